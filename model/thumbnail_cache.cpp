// Host metrics: the base cell size and the thumbnail cache, pulled from the host.
#include "control/mosaro_ctrl.h"

void CMosaroCtrl::RefreshHostMetrics() {
  if (m_pHost == nullptr) return;
  m_pHost->GetBaseCellWidth(&m_iBaseW);
  m_pHost->GetBaseCellHeight(&m_iBaseH);
  HDC hCache{};
  m_pHost->GetThumbnailCache(&m_iCacheX, &m_iCacheY, &m_iCacheCnt, &hCache);
  m_dcCache.Borrow(hCache);
}
