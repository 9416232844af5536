#include "host/embed/embedded_control.h"

#include "host/embed/hresult_text.h"

#include <string>

#include "platform/window/api.h"

namespace host {

// The container's one object for the control: client site, in-place site, container, frame and
// document window. It lives as long as anyone holds a reference; once its EmbeddedControl is gone
// (detached) it answers nothing more, so a control that kept a reference cannot reach freed state.
using SiteBase = platform::ComObject<IOleClientSite, IOleInPlaceSite, IOleContainer, IOleInPlaceFrame>;

class EmbeddingSite final : public SiteBase {
 public:
  EmbeddingSite(HWND parent, const RECT& rect, IThumbHost* host) : m_parent(parent), m_rect(rect), m_host(host) {}

  const RECT& rect() const { return m_rect; }
  void set_rect(const RECT& rect) { m_rect = rect; }
  IOleInPlaceActiveObject* active_object() const { return m_active.Get(); }
  void set_object(IOleInPlaceObject* object) { m_object = object; }
  // Lets go of the host and the control's active object; later calls find no container behind it.
  void Detach() {
    m_detached = true;
    m_host = nullptr;
    m_object = nullptr;
    m_active.Reset();
  }

  // ---- IOleClientSite ----
  STDMETHODIMP SaveObject() override { return S_OK; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IUnknown** ppmk) override {
    if (ppmk) *ppmk = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** ppContainer) override {
    if (!ppContainer) return E_POINTER;
    *ppContainer = nullptr;
    if (m_detached) return E_UNEXPECTED;
    *ppContainer = this;
    AddRef();
    return S_OK;
  }
  STDMETHODIMP ShowObject() override { return S_OK; }
  STDMETHODIMP OnShowWindow(BOOL) override { return S_OK; }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }

  // ---- IOleWindow (the in-place site's and the frame's): the program's window holding the control ----
  STDMETHODIMP GetWindow(HWND* phwnd) override {
    if (!phwnd) return E_POINTER;
    *phwnd = m_detached ? HWND() : m_parent;
    return m_detached ? E_FAIL : S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

  // ---- IOleInPlaceSite ----
  STDMETHODIMP CanInPlaceActivate() override { return m_detached || !IsWindow(m_parent) ? S_FALSE : S_OK; }
  STDMETHODIMP OnInPlaceActivate() override { return S_OK; }
  STDMETHODIMP OnUIActivate() override { return S_OK; }
  // The control's position is also its clip rectangle: the parent clips its children by itself.
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override {
    if (ppFrame) *ppFrame = nullptr;
    if (ppDoc) *ppDoc = nullptr;
    if (!ppFrame || !ppDoc || !lprcPosRect || !lprcClipRect) return E_POINTER;
    if (m_detached) return E_UNEXPECTED;
    *ppFrame = this;
    AddRef();
    *ppDoc = static_cast<IOleInPlaceUIWindow*>(static_cast<IOleInPlaceFrame*>(this));
    AddRef();
    *lprcPosRect = m_rect;
    *lprcClipRect = m_rect;
    if (lpFrameInfo) {
      lpFrameInfo->fMDIApp = FALSE;
      lpFrameInfo->hwndFrame = m_parent;
      lpFrameInfo->haccel = HACCEL();
      lpFrameInfo->cAccelEntries = 0;
    }
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return S_FALSE; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return S_OK; }
  STDMETHODIMP OnInPlaceDeactivate() override {
    m_active.Reset();
    return S_OK;
  }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  // The control asks for another position: granted as asked.
  STDMETHODIMP OnPosRectChange(LPCRECT lprcPosRect) override {
    if (!lprcPosRect) return E_INVALIDARG;
    if (m_detached) return E_UNEXPECTED;
    m_rect = *lprcPosRect;
    return m_object ? m_object->SetObjectRects(&m_rect, &m_rect) : S_OK;
  }

  // ---- IOleContainer ----
  STDMETHODIMP ParseDisplayName(IUnknown*, LPOLESTR, ULONG* pchEaten, IUnknown** ppmkOut) override {
    if (pchEaten) *pchEaten = 0;
    if (ppmkOut) *ppmkOut = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP EnumObjects(DWORD, IUnknown** ppenum) override {
    if (ppenum) *ppenum = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP LockContainer(BOOL) override { return S_OK; }

  // ---- IOleInPlaceUIWindow and IOleInPlaceFrame: no tool space, menus or accelerators ----
  STDMETHODIMP GetBorder(LPRECT lprectBorder) override {
    if (!lprectBorder) return E_POINTER;
    return GetClientRect(m_parent, lprectBorder) ? S_OK : E_FAIL;
  }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS pborderwidths) override {
    return pborderwidths ? INPLACE_E_NOTOOLSPACE : S_OK;
  }
  // The frame and the document window are one: the control's active object is kept once.
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR) override {
    m_active = m_detached ? nullptr : platform::ComPtr<IOleInPlaceActiveObject>(pActiveObject);
    return S_OK;
  }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

 protected:
  // The container answers the host's interface with the host itself.
  HRESULT QueryExtraInterface(REFIID riid, void** ppv) override {
    if (riid != IID_IThumbHost || !m_host) return E_NOINTERFACE;
    m_host->AddRef();
    *ppv = m_host;
    return S_OK;
  }

 private:

  HWND m_parent;
  RECT m_rect;
  IThumbHost* m_host;
  IOleInPlaceObject* m_object = nullptr;  // not counted: the EmbeddedControl holds it
  platform::ComPtr<IOleInPlaceActiveObject> m_active;
  bool m_detached = false;
};

struct EmbeddedControl::Token {};

EmbeddedControl::EmbeddedControl(const Token&, HWND parent, const RECT& rect, IThumbHost* host)
    : m_parent(parent), m_site(SiteBase::Create<EmbeddingSite>(parent, rect, host)) {}

Result<std::unique_ptr<EmbeddedControl>> EmbeddedControl::create(HWND parent, const RECT& rect, IThumbHost* host,
                                                                 std::string_view prog_id) {
  if (!IsWindow(parent)) return Error{"The control needs a window to be placed in."};
  auto embedded = std::make_unique<EmbeddedControl>(Token{}, parent, rect, host);
  if (!embedded->m_site) return Error{"Out of memory for the control's site."};
  if (Result<void> activated = embedded->activate(prog_id); !activated) return activated.error();
  return embedded;
}

Result<void> EmbeddedControl::activate(std::string_view prog_id) {
  const std::string id(prog_id);
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(id.c_str(), &clsid))) return Error{"The control \"" + id + "\" is not registered."};
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, m_object.PutVoid());
  if (FAILED(hr) || !m_object)
    return Error{"The control \"" + id + "\" cannot be created (" + hresult_text(hr) + ")."};
  m_inplace = m_object.As<IOleInPlaceObject>();
  auto dispatch = m_object.As<IDispatch>();
  if (!m_inplace || !dispatch) return Error{"\"" + id + "\" is not a control that can be placed in a window."};
  m_client.emplace(dispatch.Get());
  m_site->set_object(m_inplace.Get());

  auto* site = static_cast<IOleClientSite*>(m_site.Get());
  hr = m_object->SetClientSite(site);
  if (FAILED(hr)) return Error{"The control refused its site (" + hresult_text(hr) + ")."};
  const RECT rect = m_site->rect();
  hr = m_object->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site, 0, m_parent, &rect);
  if (FAILED(hr)) return Error{"The control cannot be activated in its window (" + hresult_text(hr) + ")."};

  m_window = m_client->GetWindow();
  if (!IsWindow(m_window)) m_inplace->GetWindow(&m_window);
  if (!IsWindow(m_window)) return Error{"The control made no window."};
  // The control picks its edge while its window is being made, after the window's frame was
  // measured: the frame is measured again now, as a resize would, so that the first picture already
  // has the edge every later one has.
  SetWindowPos(m_window, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return {};
}

EmbeddedControl::~EmbeddedControl() {
  if (m_object) {
    m_object->Close(OLECLOSE_NOSAVE);  // deactivates in place: the control's windows go
    m_object->SetClientSite(nullptr);
  }
  if (m_site) m_site->Detach();
  m_client.reset();
  m_inplace.Reset();
  m_object.Reset();  // the control's last reference: it releases the host as it goes
  m_site.Reset();
}

void EmbeddedControl::move(const RECT& rect) {
  const RECT before = m_site->rect();
  m_site->set_rect(rect);
  if (!m_inplace) return;
  m_inplace->SetObjectRects(&rect, &rect);
  // The control moves its windows without repainting them; the container repaints what changed:
  // the control whole with its edge (its layout follows its size) and the part of its own window it
  // uncovered.
  if (EqualRect(&before, &rect)) return;
  if (IsWindow(m_window)) RedrawWindow(m_window, nullptr, HRGN(), RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
  if (IsWindow(m_parent)) InvalidateRect(m_parent, &before, TRUE);
}

const RECT& EmbeddedControl::rect() const { return m_site->rect(); }

void EmbeddedControl::focus() {
  if (IsWindow(m_window)) SetFocus(m_window);
}

bool EmbeddedControl::frame_activated(bool active) {
  IOleInPlaceActiveObject* object = m_site->active_object();
  return object && SUCCEEDED(object->OnFrameWindowActivate(active ? TRUE : FALSE));
}

ULONG EmbeddedControl::site_references() const { return m_site ? m_site->RefCount() - 1 : 0; }

}  // namespace host
