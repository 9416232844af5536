/*
 * Runs an OLE control inside a container and shows its property pages. Container calls arrive at
 * small interface objects held in the control, which forward to it through their owner pointer; a
 * verb passes from DoVerb through OnDoVerb to activation, hiding or the property sheet. Activation
 * needs a client site first, then gets the in-place site and frame, makes the window and, if
 * asked, takes UI activation; deactivation gives up the UI first and the window after. Both sides
 * share the window handles, the active flags and the held site and frame pointers. Property pages
 * are separate objects that live as long as the sheet showing them.
 */
#include "platform/framework/afx_olectl.h"

#include "platform/com/runtime.h"

#include <cstring>
#include <vector>

#include "platform/com/resource_formats.h"

namespace {

constexpr const char* kClipClass = "AfxOleControlClip";

// Shared edges count as inside, so a clip rectangle equal to the control's rectangle does not cut
// it.
bool Contains(const RECT& outer, const RECT& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right && inner.bottom <= outer.bottom;
}

// Inverted rectangles count as empty too: left 10, right 5 is as empty as left 10, right 10.
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Clears the pointer before calling Release, so code that Release runs and that comes back to this
// object finds null and not a pointer being let go. A null pointer is left alone, which makes
// repeated calls harmless.
template <class I>
void ReleaseInto(I*& p) {
  if (I* q = p) {
    p = nullptr;
    q->Release();
  }
}

}  // namespace

// Loading yields the stored version, or the default when nothing was stored; storing records the
// default as the new version. With 3 stored and a default of 5, loading gives 3, while storing
// replaces it with 5. Both paths leave the result in m_dwVersion as well.
BOOL CPropExchange::ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, BOOL) {
  if (m_bLoading) {
    dwVersionLoaded = m_bHasStored ? m_dwStored : dwVersionDefault;
  } else {
    m_dwStored = dwVersionDefault;
    m_bHasStored = TRUE;
    dwVersionLoaded = dwVersionDefault;
  }
  m_dwVersion = dwVersionLoaded;
  return TRUE;
}

// The interface objects reach the control through owner alone, so it is set here, before
// GetInterface can hand any of them out.
COleControl::COleControl() {
  m_xOleObject.owner = this;
  m_xOleInPlaceObject.owner = this;
  m_xOleInPlaceActiveObject.owner = this;
}

COleControl::~COleControl() {
  // The control window goes with its clipping window; without one, CWnd destroys it.
  if (m_hWndClip && ::IsWindow(m_hWndClip)) ::DestroyWindow(m_hWndClip);
  ReleaseInPlaceInterfaces();
  ReleaseInto(m_pClientSite);
}

void* COleControl::GetInterface(REFIID iid) {
  if (iid == IID_IOleObject) return static_cast<IOleObject*>(&m_xOleObject);
  // IOleWindow is a base of both in-place interfaces; this one answers for it. The other reports
  // the same window, since its GetWindow forwards here.
  if (iid == IID_IOleInPlaceObject || iid == IID_IOleWindow) return static_cast<IOleInPlaceObject*>(&m_xOleInPlaceObject);
  if (iid == IID_IOleInPlaceActiveObject) return static_cast<IOleInPlaceActiveObject*>(&m_xOleInPlaceActiveObject);
  return COleDispatchTarget::GetInterface(iid);
}

void COleControl::DoPropExchange(CPropExchange*) {}  // no stock properties are persisted

void COleControl::ReleaseInPlaceInterfaces() {
  ReleaseInto(m_pInPlaceFrame);
  ReleaseInto(m_pInPlaceSite);
}

// The class of the clipping outer windows: plain windows that only hold the control window.
LPCSTR ClipClassName() {
  // A function-local static runs the registration on the first call alone, however many controls
  // need a clipping window.
  static const bool registered = [] {
    WNDCLASS clip;
    clip.lpfnWndProc = &::DefWindowProc;
    clip.lpszClassName = kClipClass;
    return ::RegisterClass(&clip) != 0;
  }();
  (void)registered;
  return kClipClass;
}

// Yields the visible part of the control and where the full-size control window sits inside it.
// Position (10,20)-(110,80) with clip (30,0)-(200,200) gives visible (30,20)-(110,80) and offset
// (-20,0): the 20 units cut off at the left hang outside the clipping window. A null or empty clip
// rectangle means no clipping.
void COleControl::GetClippingCoordinates(LPCRECT pPosRect, LPCRECT pClipRect, LPRECT pIntersectRect,
                                         LPPOINT pOffsetPoint) {
  POINT clipOrigin{0, 0};
  if (!pClipRect || IsEmpty(*pClipRect)) {
    *pIntersectRect = *pPosRect;
  } else {
    ::IntersectRect(pIntersectRect, pPosRect, pClipRect);
    clipOrigin = {pClipRect->left, pClipRect->top};
  }
  LONG dx = pPosRect->left - clipOrigin.x, dy = pPosRect->top - clipOrigin.y;
  // A positive distance means the clip begins before the control does, so the visible part starts
  // at the control's own edge and needs no shift.
  pOffsetPoint->x = dx > 0 ? 0 : dx;
  pOffsetPoint->y = dy > 0 ? 0 : dy;
}

// Leaves an existing window as it is and reports success; OnActivateInPlace positions it
// afterwards with OnSetObjectRects.
BOOL COleControl::CreateControlWindow(HWND hWndParent, const RECT& rcPos, LPCRECT prcClip) {
  if (m_hWnd) return TRUE;
  LPCSTR cls = AfxRegisterWndClass(CS_DBLCLKS);
  m_rcPos = rcPos;
  const int w = rcPos.right - rcPos.left, h = rcPos.bottom - rcPos.top;
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  HWND parent = hWndParent;
  RECT visible = rcPos;
  // Relative to the container's window here; when a clipping window becomes the parent, it is
  // replaced by an offset within that window.
  POINT offset{rcPos.left, rcPos.top};
  if (prcClip && !IsEmpty(*prcClip) && !Contains(*prcClip, rcPos)) {
    // The clip rectangle cuts the control: an outer window the size of the visible part holds it.
    POINT inner;
    GetClippingCoordinates(&rcPos, prcClip, &visible, &inner);
    m_hWndClip = ::CreateWindowEx(0, ClipClassName(), "", style, visible.left, visible.top, visible.right - visible.left,
                                visible.bottom - visible.top, hWndParent, HMENU(), HINSTANCE(), nullptr);
    if (!m_hWndClip) return FALSE;
    parent = m_hWndClip;
    offset = inner;
  }
  if (!CreateEx(0, cls, "", style, offset.x, offset.y, w, h, parent, HMENU(), nullptr)) {
    // The clipping window would otherwise remain in the container as an empty child, and a later
    // attempt would find a stale handle.
    if (m_hWndClip) ::DestroyWindow(m_hWndClip);
    m_hWndClip = HWND();
    return FALSE;
  }
  // The outermost window is the one to show, hide and report to the container; it equals m_hWnd
  // when there is no clipping window.
  m_hWndOuter = m_hWndClip ? m_hWndClip : m_hWnd;
  return TRUE;
}

// Fails only on a null position. The rectangle is recorded even when there is no window yet.
BOOL COleControl::OnSetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) {
  if (!lprcPosRect) return FALSE;
  RECT visible;
  POINT offset;
  GetClippingCoordinates(lprcPosRect, lprcClipRect, &visible, &offset);
  m_rcPos = *lprcPosRect;
  if (!m_hWndOuter || !::IsWindow(m_hWndOuter)) return TRUE;
  const int w = lprcPosRect->right - lprcPosRect->left, h = lprcPosRect->bottom - lprcPosRect->top;
  const UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW;
  // Without a clipping window the control window takes the position rectangle directly, in the
  // container's coordinates.
  if (m_hWndOuter == m_hWnd) {
    ::SetWindowPos(m_hWnd, HWND(), lprcPosRect->left, lprcPosRect->top, w, h, flags);
    return TRUE;
  }
  ::SetWindowPos(m_hWndOuter, HWND(), visible.left, visible.top, visible.right - visible.left,
               visible.bottom - visible.top, flags);
  // The control window keeps its full width and height, so the outer window cuts the picture and
  // does not shrink it.
  if (m_hWnd) ::SetWindowPos(m_hWnd, HWND(), offset.x, offset.y, w, h, flags);
  return TRUE;
}

// Can be called again while active: the held site is reused, the activation notice is not
// repeated, and the window is shown and repositioned instead of created.
HRESULT COleControl::OnActivateInPlace(BOOL bUIActivate, LPMSG) {
  if (!m_pClientSite) return E_UNEXPECTED;
  if (!m_pInPlaceSite &&
      FAILED(m_pClientSite->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&m_pInPlaceSite))))
    return E_NOINTERFACE;
  if (!m_bInPlaceActive) {
    // Compared with S_OK because a site refuses with S_FALSE, which SUCCEEDED would accept.
    if (m_pInPlaceSite->CanInPlaceActivate() != S_OK) return E_FAIL;
    m_pInPlaceSite->OnInPlaceActivate();
    m_bInPlaceActive = TRUE;
  }
  // A reference held for this call alone, so each return after GetWindowContext must release it.
  IOleInPlaceUIWindow* doc = nullptr;
  HWND parent;
  if (m_pInPlaceSite->GetWindow(&parent) == S_OK) {
    OLEINPLACEFRAMEINFO info;
    info.cb = sizeof info;
    IOleInPlaceFrame* frame = nullptr;
    RECT pos{}, clip{};
    if (SUCCEEDED(m_pInPlaceSite->GetWindowContext(&frame, &doc, &pos, &clip, &info))) {
      // GetWindowContext returns a fresh frame reference on each activation; the previous one is
      // released before it is overwritten.
      ReleaseInto(m_pInPlaceFrame);
      m_pInPlaceFrame = frame;
      if (m_hWnd) {
        ::ShowWindow(m_hWndOuter, SW_SHOW);
        ::ShowWindow(m_hWnd, SW_SHOW);
      } else {
        m_bInPlaceActive = CreateControlWindow(parent, pos, &clip);
      }
      OnSetObjectRects(&pos, &clip);
    }
  }
  if (bUIActivate && !m_bUIActive) {
    // Set before the site is told, so a UIDeactivate made from within OnUIActivate takes effect;
    // taken back if the site refuses.
    m_bUIActive = TRUE;
    HRESULT hr = m_pInPlaceSite->OnUIActivate();
    if (FAILED(hr)) {
      m_bUIActive = FALSE;
      ReleaseInto(doc);
      return hr;
    }
    if (m_hWnd) ::SetFocus(m_hWnd);
    if (m_pInPlaceFrame) m_pInPlaceFrame->SetActiveObject(&m_xOleInPlaceActiveObject, nullptr);
    if (doc) doc->SetActiveObject(&m_xOleInPlaceActiveObject, nullptr);
    // A null border space tells the container that the control adds no tools of its own, so the
    // container's toolbars can stay.
    if (m_pInPlaceFrame) m_pInPlaceFrame->SetBorderSpace(nullptr);
    if (doc) doc->SetBorderSpace(nullptr);
  }
  ReleaseInto(doc);
  m_pClientSite->ShowObject();
  return S_OK;
}

namespace {

// Acts only on an in-place active control that lacks the focus, which avoids needless focus
// messages on repeated clicks.
void TakeFocusOnPress(const COleControl& ctrl) {
  if (ctrl.m_bInPlaceActive && ctrl.m_hWnd && ::GetFocus() != ctrl.m_hWnd) ::SetFocus(ctrl.m_hWnd);
}

}  // namespace

void COleControl::OnLButtonDown(UINT nFlags, CPoint point) {
  TakeFocusOnPress(*this);
  CWnd::OnLButtonDown(nFlags, point);
}

void COleControl::OnRButtonDown(UINT nFlags, CPoint point) {
  TakeFocusOnPress(*this);
  CWnd::OnRButtonDown(nFlags, point);
}

// Makes one page object for each page class id and shows them in one sheet. Ids without a factory,
// or whose object is not a usable page, are skipped. FALSE means no page was left, which OnDoVerb
// turns into E_NOTIMPL.
BOOL COleControl::OnProperties(LPMSG, HWND hWndParent, LPCRECT) {
  ULONG count = 0;
  LPCLSID ids = GetPropPageIDs(count);
  std::vector<COlePropertyPage*> pages;
  std::vector<PROPSHEETPAGE> entries;
  for (ULONG i = 0; ids && i < count; ++i) {
    COleObjectFactory* factory = COleObjectFactory::FindAny(ids[i]);
    COleDispatchTarget* obj = factory ? factory->CreateObject() : nullptr;
    auto* page = dynamic_cast<COlePropertyPage*>(obj);
    PROPSHEETPAGE entry;
    if (page && page->GetPageInfo(factory->GetModule(), entry)) {
      pages.push_back(page);
      // The entry points at the template, caption and object held by the page, so the page's
      // reference is kept until the sheet has returned.
      entries.push_back(entry);
    } else if (obj) {
      // CreateObject gave a reference that nothing else will release once the object is left out
      // of the list.
      obj->ExternalRelease();
    }
  }
  if (entries.empty()) return FALSE;
  // Owned by the window that contains the control window.
  HWND owner = m_hWndOuter ? ::GetParent(m_hWndOuter) : hWndParent;
  // The frame titles itself "Properties for" the control's user type name.
  char name[256] = "";
  LoadString(GetModule(), GetUserTypeNameID(), name, sizeof name);
  std::string caption = *name ? name : "Control";
  PROPSHEETHEADER sheet;
  sheet.hwndParent = owner;
  sheet.pszCaption = caption.c_str();
  sheet.nPages = static_cast<UINT>(entries.size());
  sheet.ppsp = entries.data();
  ::PropertySheet(&sheet);
  // Drops the creation references; doing so before PropertySheet returns would leave its entries
  // pointing into freed pages.
  for (COlePropertyPage* p : pages) p->ExternalRelease();
  return TRUE;
}

// ---- COlePropertyPage -------------------------------------------------------------------------

void COlePropertyPage::DoDataExchange(CDataExchange*) { ++m_nExchanges; }

// FALSE selects the direction from the page's members to its dialog controls; OnApply passes TRUE
// for the way back.
BOOL COlePropertyPage::OnInitDialog() {
  CDataExchange dx(m_hWnd, FALSE);
  DoDataExchange(&dx);
  return TRUE;
}

BOOL COlePropertyPage::OnApply() {
  CDataExchange dx(m_hWnd, TRUE);
  DoDataExchange(&dx);
  return TRUE;
}

// Fills the sheet entry with pointers into this object, so the page must outlive the entry. FALSE
// when the template cannot be loaded.
BOOL COlePropertyPage::GetPageInfo(HMODULE module, PROPSHEETPAGE& page) {
  auto tmpl = platform::LoadDialogTemplate(module, static_cast<WORD>(m_idTemplate));
  if (!tmpl) return FALSE;
  m_template = std::move(*tmpl);
  char caption[256];
  // Falls back to the dialog template's own title when the caption string is missing or empty.
  m_caption = LoadString(module, m_idCaption, caption, sizeof caption) > 0 ? caption : m_template.title;
  page = PROPSHEETPAGE{};
  page.hInstance = module;
  page.pResource = &m_template;
  page.pszTitle = m_caption.c_str();
  page.pfnDlgProc = &COlePropertyPage::PageProc;
  page.lParam = reinterpret_cast<LPARAM>(this);
  return TRUE;
}

// One static procedure serves all pages. WM_INITDIALOG stores the page pointer in the dialog's
// DWLP_USER slot, and later messages find it there.
INT_PTR CALLBACK COlePropertyPage::PageProc(HWND hwnd, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* page = reinterpret_cast<COlePropertyPage*>(lParam);
    ::SetWindowLongPtr(hwnd, DWLP_USER, lParam);
    page->m_hWnd = hwnd;
    return page->OnInitDialog();
  }
  auto* page = reinterpret_cast<COlePropertyPage*>(::GetWindowLongPtr(hwnd, DWLP_USER));
  // Messages sent before WM_INITDIALOG find no page yet and get default handling.
  if (!page) return FALSE;
  if (msg == WM_NOTIFY) {
    const auto* n = reinterpret_cast<const NMHDR*>(lParam);
    if (n->code == PSN_APPLY) {
      ::SetWindowLongPtr(hwnd, DWLP_MSGRESULT, page->OnApply() ? PSNRET_NOERROR : PSNRET_INVALID);
      // The answer to the sheet travels in DWLP_MSGRESULT; TRUE just says the message was handled,
      // even when the apply was refused.
      return TRUE;
    }
  }
  // The page object outlives its window, so the handle is cleared here to keep it from naming a
  // destroyed window.
  if (msg == WM_NCDESTROY) page->m_hWnd = HWND();
  return FALSE;
}

// Gives up UI activation but stays in-place active and keeps the window, so a later show verb just
// makes it visible again.
HRESULT COleControl::OnHide() {
  m_xOleInPlaceObject.UIDeactivate();
  if (m_hWndOuter) ::ShowWindow(m_hWndOuter, SW_HIDE);
  if (m_pClientSite) m_pClientSite->OnShowWindow(FALSE);
  return S_OK;
}

// FALSE means the verb is unknown here, not that it failed; a failure is passed on through
// SetVerbResult and DoVerb returns it.
BOOL COleControl::OnDoVerb(LONG iVerb, LPMSG lpMsg, HWND hWndParent, LPCRECT lpRect) {
  HRESULT hr = S_OK;
  switch (iVerb) {
    case OLEIVERB_INPLACEACTIVATE:
      // The same rectangle serves as position and clip, so nothing is cut. Before the window
      // exists this merely records the position.
      if (lpRect) m_xOleInPlaceObject.SetObjectRects(lpRect, lpRect);
      hr = OnActivateInPlace(FALSE, lpMsg);
      break;
    case OLEIVERB_PRIMARY:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE:
      if (lpRect) m_xOleInPlaceObject.SetObjectRects(lpRect, lpRect);
      hr = OnActivateInPlace(TRUE, lpMsg);
      break;
    case OLEIVERB_HIDE:
      hr = OnHide();
      break;
    case OLEIVERB_PROPERTIES:
      if (!OnProperties(lpMsg, hWndParent, lpRect)) hr = E_NOTIMPL;
      break;
    default:
      return FALSE;
  }
  SetVerbResult(hr);
  return TRUE;
}

// ---- IOleObject -------------------------------------------------------------------------------

STDMETHODIMP COleControl::XOleObject::SetClientSite(IOleClientSite* pClientSite) {
  // The new site is referenced before the old one is released, so setting the same site again
  // cannot drop its last reference.
  if (pClientSite) pClientSite->AddRef();
  ReleaseInto(owner->m_pClientSite);
  owner->m_pClientSite = pClientSite;
  owner->OnSetClientSite();
  return S_OK;
}

STDMETHODIMP COleControl::XOleObject::GetClientSite(IOleClientSite** ppClientSite) {
  if (!ppClientSite) return E_POINTER;
  *ppClientSite = owner->m_pClientSite;
  if (*ppClientSite) (*ppClientSite)->AddRef();
  return S_OK;
}

// Ignores the save option and only deactivates; the client site stays set.
STDMETHODIMP COleControl::XOleObject::Close(DWORD) {
  owner->m_xOleInPlaceObject.InPlaceDeactivate();
  return S_OK;
}

STDMETHODIMP COleControl::XOleObject::GetMoniker(DWORD, DWORD, IUnknown** ppmk) {
  if (ppmk) *ppmk = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP COleControl::XOleObject::GetClipboardData(DWORD, IUnknown** ppDataObject) {
  if (ppDataObject) *ppDataObject = nullptr;
  return E_NOTIMPL;
}

STDMETHODIMP COleControl::XOleObject::DoVerb(LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite, LONG,
                                             HWND hwndParent, LPCRECT lprcPosRect) {
  // The caller's site is adopted only when none is set; it does not replace an existing one.
  if (pActiveSite && !owner->m_pClientSite) SetClientSite(pActiveSite);
  // The verb's work may let go of the container's last reference; the object stays until it is done.
  owner->ExternalAddRef();
  HRESULT hr = S_OK;
  // Cleared first, so an OnDoVerb that handles a verb without setting a result reports success and
  // not the previous verb's outcome.
  owner->SetVerbResult(S_OK);
  if (owner->OnDoVerb(iVerb, lpmsg, hwndParent, lprcPosRect)) {
    hr = owner->m_hrVerb;
  } else if (iVerb < 0) {
    hr = E_NOTIMPL;
  } else {
    // An unknown positive verb does the primary one and says so.
    owner->OnDoVerb(OLEIVERB_PRIMARY, lpmsg, hwndParent, lprcPosRect);
    // Verb 7, if unhandled, runs the primary verb and returns OLEOBJ_S_INVALIDVERB when that
    // succeeds, or the primary verb's own error when it fails.
    hr = FAILED(owner->m_hrVerb) ? owner->m_hrVerb : OLEOBJ_S_INVALIDVERB;
  }
  // May destroy the control and this interface object with it, so the result is already in a local
  // and no member is touched afterwards.
  owner->ExternalRelease();
  return hr;
}

STDMETHODIMP COleControl::XOleObject::EnumVerbs(IUnknown** ppEnumOleVerb) {
  if (ppEnumOleVerb) *ppEnumOleVerb = nullptr;
  return OLEOBJ_E_NOVERBS;
}

STDMETHODIMP COleControl::XOleObject::GetUserClassID(CLSID* pClsid) {
  if (!pClsid) return E_POINTER;
  owner->GetClassID(pClsid);
  return S_OK;
}

// The text comes from the module's string resource. The caller owns the returned copy and frees it
// with CoTaskMemFree.
STDMETHODIMP COleControl::XOleObject::GetUserType(DWORD, LPOLESTR* pszUserType) {
  if (!pszUserType) return E_POINTER;
  CLSID clsid;
  owner->GetClassID(&clsid);
  char text[256];
  int n = LoadString(owner->GetModule(), owner->GetUserTypeNameID(), text, sizeof text);
  if (n <= 0) {
    *pszUserType = nullptr;
    return E_FAIL;
  }
  *pszUserType = static_cast<LPOLESTR>(CoTaskMemAlloc(static_cast<std::size_t>(n) + 1));
  if (!*pszUserType) return E_OUTOFMEMORY;
  // The extra byte carries the terminator: a name of 5 characters copies 6 bytes.
  std::memcpy(*pszUserType, text, static_cast<std::size_t>(n) + 1);
  return S_OK;
}

// Records the size for GetExtent and does not resize the window, which follows SetObjectRects.
// Aspects other than content are refused.
STDMETHODIMP COleControl::XOleObject::SetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
  if (!psizel) return E_POINTER;
  if (dwDrawAspect != DVASPECT_CONTENT) return E_FAIL;
  owner->m_sizeExtent = *psizel;
  return S_OK;
}

STDMETHODIMP COleControl::XOleObject::GetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
  if (!psizel) return E_POINTER;
  if (dwDrawAspect != DVASPECT_CONTENT) return E_FAIL;
  *psizel = owner->m_sizeExtent;
  return S_OK;
}

STDMETHODIMP COleControl::XOleObject::Advise(IUnknown*, DWORD* pdwConnection) {
  if (pdwConnection) *pdwConnection = 0;
  return OLE_E_ADVISENOTSUPPORTED;
}

STDMETHODIMP COleControl::XOleObject::EnumAdvise(IUnknown** ppenumAdvise) {
  if (ppenumAdvise) *ppenumAdvise = nullptr;
  return OLE_E_ADVISENOTSUPPORTED;
}

STDMETHODIMP COleControl::XOleObject::GetMiscStatus(DWORD, DWORD* pdwStatus) {
  if (!pdwStatus) return E_POINTER;
  *pdwStatus = owner->GetMiscStatus();
  return S_OK;
}

// ---- IOleInPlaceObject ------------------------------------------------------------------------

STDMETHODIMP COleControl::XOleInPlaceObject::GetWindow(HWND* phwnd) {
  if (!phwnd) return E_POINTER;
  *phwnd = owner->m_hWndOuter;
  // An inactive control has no window: the caller gets a null handle along with E_FAIL.
  return owner->m_hWndOuter ? S_OK : E_FAIL;
}

// Does nothing when already inactive, so Close can call it at any time. UI activation ends first,
// while the frame and site it must notify are still held.
STDMETHODIMP COleControl::XOleInPlaceObject::InPlaceDeactivate() {
  if (!owner->m_bInPlaceActive) return S_OK;
  UIDeactivate();
  // Cleared before the window goes, so a nested call made during destruction returns at once.
  owner->m_bInPlaceActive = FALSE;
  // Destroying the clipping window takes the control window, its child, along; the control window
  // is destroyed directly only when it stands alone.
  if (owner->m_hWndClip && ::IsWindow(owner->m_hWndClip))
    ::DestroyWindow(owner->m_hWndClip);
  else if (owner->m_hWnd && ::IsWindow(owner->m_hWnd))
    ::DestroyWindow(owner->m_hWnd);
  owner->m_hWndClip = HWND();
  owner->m_hWndOuter = HWND();
  // The site must hear of the deactivation before its pointer is released on the next step.
  if (owner->m_pInPlaceSite) owner->m_pInPlaceSite->OnInPlaceDeactivate();
  owner->ReleaseInPlaceInterfaces();
  return S_OK;
}

STDMETHODIMP COleControl::XOleInPlaceObject::UIDeactivate() {
  if (!owner->m_bUIActive) return S_OK;
  // Cleared before the frame and site are called, so a call back into this method ends at the
  // check above.
  owner->m_bUIActive = FALSE;
  if (owner->m_pInPlaceFrame) owner->m_pInPlaceFrame->SetActiveObject(nullptr, nullptr);
  if (owner->m_pInPlaceSite) owner->m_pInPlaceSite->OnUIDeactivate(FALSE);
  return S_OK;
}

STDMETHODIMP COleControl::XOleInPlaceObject::SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) {
  if (!lprcPosRect) return E_INVALIDARG;
  return owner->OnSetObjectRects(lprcPosRect, lprcClipRect) ? S_OK : E_FAIL;
}

STDMETHODIMP COleControl::XOleInPlaceActiveObject::GetWindow(HWND* phwnd) {
  return owner->m_xOleInPlaceObject.GetWindow(phwnd);
}
