// Host metrics: the base cell size and the thumbnail cache, pulled from the host or pushed by it.
#include <algorithm>
#include <cstdint>

#include "control/mosaro_ctrl.h"
#include "editors/size_bar.h"

// The base cell size is the host's word; a damaged host's negative or huge sides are brought
// within what a thumbnail box can be, as the thumbnail geometry built on them would overflow.
void CMosaroCtrl::ReadBaseCellSize() {
  if (m_pHost == nullptr) return;
  m_pHost->GetBaseCellWidth(&m_iBaseW);
  m_pHost->GetBaseCellHeight(&m_iBaseH);
  m_iBaseW = std::clamp<LONG>(m_iBaseW, 0, MAX_THUMB_SIDE);
  m_iBaseH = std::clamp<LONG>(m_iBaseH, 0, MAX_THUMB_SIDE);
}

void CMosaroCtrl::RefreshHostMetrics() {
  if (m_pHost == nullptr) return;
  ReadBaseCellSize();
  HDC hCache{};
  m_pHost->GetThumbnailCache(&m_iCacheX, &m_iCacheY, &m_iCacheCnt, &hCache);
  m_dcCache.Borrow(hCache);
}

// The host pushes its cache: slot width, strip height, slot count and the DC the value at pCache
// names. Nothing is repainted.
void CMosaroCtrl::SetThumbnailCache(LONG iCacheX, LONG iCacheY, LONG iCacheCnt, LONG* pCache) {
  m_iCacheX = iCacheX;
  m_iCacheY = iCacheY;
  m_iCacheCnt = iCacheCnt;
  m_dcCache.Borrow(pCache ? HDC(static_cast<std::uint32_t>(*pCache)) : HDC());
}
