// Host metrics: the base cell size and the thumbnail cache, pulled from the host or pushed by it.
#include <cstdint>

#include "control/mosaro_ctrl.h"

void CMosaroCtrl::RefreshHostMetrics() {
  if (m_pHost == nullptr) return;
  m_pHost->GetBaseCellWidth(&m_iBaseW);
  m_pHost->GetBaseCellHeight(&m_iBaseH);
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
