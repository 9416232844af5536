// In-place activation: the verb that puts the control into its container's window and connects the
// host, and the container's positioning requests.
#include "control/mosaro_ctrl.h"
#include "platform/window/api.h"

namespace {

template <class I>
void ReleaseInterface(I*& p) {
  if (I* q = p) {
    p = nullptr;
    q->Release();
  }
}

}  // namespace

BOOL CMosaroCtrl::OnDoVerb(LONG iVerb, LPMSG lpMsg, HWND hWndParent, LPCRECT lpRect) {
  if (iVerb == OLEIVERB_INPLACEACTIVATE) {
    SetVerbResult(ActivateInPlace(lpMsg, hWndParent, lpRect));
    return TRUE;
  }
  return COleControl::OnDoVerb(iVerb, lpMsg, hWndParent, lpRect);
}

HRESULT CMosaroCtrl::ActivateInPlace(LPMSG, HWND, LPCRECT lpRect) {
  if (lpRect) GetInPlaceObject()->SetObjectRects(lpRect, lpRect);
  if (!m_pClientSite) return E_UNEXPECTED;

  // The site is asked for once; again only when a deactivation let it go.
  if (!m_bSiteReady || !m_pInPlaceSite) {
    IOleInPlaceSite* pSite = nullptr;
    if (FAILED(m_pClientSite->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&pSite))) || !pSite)
      return E_NOINTERFACE;
    m_pInPlaceSite = pSite;
    m_bSiteReady = TRUE;
  }

  if (!m_bInPlaceActive) {
    if (FAILED(m_pInPlaceSite->CanInPlaceActivate())) return E_FAIL;
    m_pInPlaceSite->OnInPlaceActivate();
    m_bInPlaceActive = TRUE;
  }

  IOleInPlaceUIWindow* pDoc = nullptr;
  HWND hWndSite;
  if (SUCCEEDED(m_pInPlaceSite->GetWindow(&hWndSite))) {
    IOleInPlaceFrame* pFrame = nullptr;
    RECT rcPos{}, rcClip{};
    OLEINPLACEFRAMEINFO frameInfo;
    frameInfo.cb = sizeof frameInfo;
    if (SUCCEEDED(m_pInPlaceSite->GetWindowContext(&pFrame, &pDoc, &rcPos, &rcClip, &frameInfo))) {
      ReleaseInterface(m_pInPlaceFrame);
      m_pInPlaceFrame = pFrame;
      if (m_hWnd) {
        if (m_hWndOuter && m_hWndOuter != m_hWnd) ::ShowWindow(m_hWndOuter, SW_SHOW);
        ShowWindow(SW_SHOW);
        SetFocus();
      } else {
        // The stored position decides the clipping; without one yet, the container's position does.
        const RECT rcCreate = IsRectEmpty(&m_rcPos) ? rcPos : m_rcPos;
        m_bInPlaceActive = CreateControlWindow(hWndSite, rcCreate, &rcClip);
      }
      OnSetObjectRects(&rcPos, &rcClip);
    }
  }

  // The control's own active object, handed to the frame and the document window below.
  auto* pActive = static_cast<IOleInPlaceActiveObject*>(GetInterface(IID_IOleInPlaceActiveObject));
  if (pActive) pActive->AddRef();

  ConnectHost();

  HRESULT hr = S_OK;
  if (!m_bUIActive) {
    m_bUIActive = TRUE;
    hr = m_pInPlaceSite->OnUIActivate();
    if (FAILED(hr)) {
      m_bUIActive = FALSE;
    } else {
      if (m_hWnd) SetFocus();
      if (pActive) {
        if (m_pInPlaceFrame) m_pInPlaceFrame->SetActiveObject(pActive, nullptr);
        if (pDoc) pDoc->SetActiveObject(pActive, nullptr);
      }
      if (m_pInPlaceFrame) m_pInPlaceFrame->SetBorderSpace(nullptr);
      if (pDoc) pDoc->SetBorderSpace(nullptr);
    }
  }
  ReleaseInterface(pActive);
  ReleaseInterface(pDoc);
  if (FAILED(hr)) return hr;

  m_pClientSite->ShowObject();
  return S_OK;
}

// Connects the host: the container's IThumbHost, stored in the control and the item list, then the
// base cell size. A container without one leaves the control without a host.
void CMosaroCtrl::ConnectHost() {
  IThumbHost* pHost = nullptr;
  IOleContainer* pContainer = nullptr;
  if (SUCCEEDED(m_pClientSite->GetContainer(&pContainer)) && pContainer) {
    if (FAILED(pContainer->QueryInterface(IID_IThumbHost, reinterpret_cast<void**>(&pHost)))) pHost = nullptr;
    pContainer->Release();
  }
  IThumbHost* pOld = m_pHost;
  m_pHost = pHost;
  if (pOld) pOld->Release();
  LinkItemList();
  ReadBaseCellSize();
}

// The visible part of the position is the outer window; the control window sits in it at the offset
// (negative where the position reaches before the clip rectangle).
BOOL CMosaroCtrl::OnSetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) {
  if (!lprcPosRect) return FALSE;
  RECT rcVisible;
  POINT ptOffset;
  GetClippingCoordinates(lprcPosRect, lprcClipRect, &rcVisible, &ptOffset);
  m_rcPos = *lprcPosRect;
  if (!m_hWndOuter || !::IsWindow(m_hWndOuter)) return TRUE;
  constexpr UINT kFlags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
  ::SetWindowPos(m_hWndOuter, HWND(), rcVisible.left, rcVisible.top, rcVisible.right - rcVisible.left,
                 rcVisible.bottom - rcVisible.top, kFlags);
  if (m_hWnd && m_hWnd != m_hWndOuter)
    ::SetWindowPos(m_hWnd, HWND(), ptOffset.x, ptOffset.y, lprcPosRect->right - lprcPosRect->left,
                   lprcPosRect->bottom - lprcPosRect->top, kFlags);
  return TRUE;
}
