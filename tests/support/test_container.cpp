/*
 * Plays the OLE container side of in-place activation with canned answers and writes the calls it
 * gets to one shared log. The nested objects keep little state of their own: they reach the log,
 * the configured results and the window through their owner pointer. Their QueryInterface methods
 * all lead to one function that decides by object name what is exposed. Interface pointers go out
 * with a reference added, so the per-object counts show what the control still holds. AddRef and
 * Release only count and leave no log entry.
 */
#include "tests/support/test_container.h"

#include <algorithm>

#include "platform/window/api.h"

namespace mosaro::test {

namespace {

// Unlisted interfaces all become "other", so the log cannot tell them apart; add a row here before
// a test looks for a new name. The names are literals, so the returned view stays valid.
std::string_view InterfaceName(REFIID riid) {
  struct Known {
    const IID* iid;
    std::string_view name;
  };
  static const Known kKnown[] = {
      {&IID_IUnknown, "IUnknown"},
      {&IID_IOleClientSite, "IOleClientSite"},
      {&IID_IOleWindow, "IOleWindow"},
      {&IID_IOleInPlaceSite, "IOleInPlaceSite"},
      {&IID_IParseDisplayName, "IParseDisplayName"},
      {&IID_IOleContainer, "IOleContainer"},
      {&IID_IOleInPlaceUIWindow, "IOleInPlaceUIWindow"},
      {&IID_IOleInPlaceFrame, "IOleInPlaceFrame"},
      {&IID_IOleInPlaceActiveObject, "IOleInPlaceActiveObject"},
      {&IID_IThumbHost, "IThumbHost"},
  };
  for (const Known& k : kKnown)
    if (*k.iid == riid) return k.name;
  return "other";
}

template <class I>
HRESULT Give(I* p, void** ppv) {
  p->AddRef();
  *ppv = p;
  return S_OK;
}

}  // namespace

// The nested objects point back into this container, so it has to stay at one address. m_doc is a
// second Frame told apart by its name and by the slot its SetActiveObject writes to.
TestContainer::TestContainer(HWND hWndSite) : m_hWndSite(hWndSite) {
  m_site.owner = m_inPlaceSite.owner = m_container.owner = m_frame.owner = m_doc.owner = this;
  m_frame.active = &m_pFrameActive;
  m_doc.name = "Doc";
  m_doc.active = &m_pDocActive;
}

TestContainer::~TestContainer() = default;

// Matches the whole entry, arguments included: "Site.QueryInterface" alone does not count
// "Site.QueryInterface(IOleWindow)".
std::size_t TestContainer::CountOf(std::string_view call) const {
  return static_cast<std::size_t>(std::count(m_calls.begin(), m_calls.end(), call));
}

// To check order, pass the index of the earlier call plus 1 as from. Check that index against npos
// first, since npos + 1 wraps to 0 and searches from the start.
std::size_t TestContainer::IndexOf(std::string_view call, std::size_t from) const {
  for (std::size_t i = from; i < m_calls.size(); ++i)
    if (m_calls[i] == call) return i;
  return std::string::npos;
}

// References on the IThumbHost are not in the sum; the host counts those itself. The counts are
// signed, so a surplus Release lowers the total, below zero if nothing else is held.
long TestContainer::OutstandingRefs() const {
  return m_site.refs + m_inPlaceSite.refs + m_container.refs + m_frame.refs + m_doc.refs;
}

// One COM identity per object: the client site and its in-place site answer for each other.
HRESULT TestContainer::Answer(std::string_view object, REFIID riid, void** ppv) {
  // Logged before any check, so refused requests and null out-pointers show up too.
  Log(std::string(object) + ".QueryInterface(" + std::string(InterfaceName(riid)) + ")");
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (object == "Site") {
    // IUnknown leads to m_site even when asked through the in-place site, so both compare as the
    // same COM object.
    if (riid == IID_IUnknown || riid == IID_IOleClientSite) return Give(static_cast<IOleClientSite*>(&m_site), ppv);
    // Switching the in-place site off also refuses IOleWindow, which is reached only through it.
    if (m_bInPlaceSite && (riid == IID_IOleInPlaceSite || riid == IID_IOleWindow))
      return Give(static_cast<IOleInPlaceSite*>(&m_inPlaceSite), ppv);
  } else if (object == "Container") {
    if (riid == IID_IUnknown || riid == IID_IOleContainer || riid == IID_IParseDisplayName)
      return Give(static_cast<IOleContainer*>(&m_container), ppv);
    // The host is a separate object with its own QueryInterface and count. Without one the request
    // falls through to E_NOINTERFACE.
    if (riid == IID_IThumbHost && m_pHost) return Give(m_pHost, ppv);
  } else if (object == "Frame") {
    if (riid == IID_IUnknown || riid == IID_IOleWindow || riid == IID_IOleInPlaceUIWindow || riid == IID_IOleInPlaceFrame)
      return Give(static_cast<IOleInPlaceFrame*>(&m_frame), ppv);
  } else if (object == "Doc") {
    // m_doc is built from the same struct as the frame, but IOleInPlaceFrame is refused here so
    // that it acts as a plain document window.
    if (riid == IID_IUnknown || riid == IID_IOleWindow || riid == IID_IOleInPlaceUIWindow)
      return Give(static_cast<IOleInPlaceUIWindow*>(&m_doc), ppv);
  }
  return E_NOINTERFACE;
}

// ---- IOleClientSite -------------------------------------------------------------------------

STDMETHODIMP TestContainer::Site::QueryInterface(REFIID riid, void** ppv) { return owner->Answer("Site", riid, ppv); }
STDMETHODIMP TestContainer::Site::SaveObject() {
  owner->Log("Site.SaveObject");
  return S_OK;
}
STDMETHODIMP TestContainer::Site::GetMoniker(DWORD, DWORD, IUnknown** ppmk) {
  owner->Log("Site.GetMoniker");
  // COM expects out-pointers to be null on failure, so a caller that ignores the result finds no
  // garbage.
  if (ppmk) *ppmk = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP TestContainer::Site::GetContainer(IOleContainer** ppContainer) {
  owner->Log("Site.GetContainer");
  if (!ppContainer) return E_POINTER;
  return Give(static_cast<IOleContainer*>(&owner->m_container), reinterpret_cast<void**>(ppContainer));
}
STDMETHODIMP TestContainer::Site::ShowObject() {
  owner->Log("Site.ShowObject");
  return S_OK;
}
STDMETHODIMP TestContainer::Site::OnShowWindow(BOOL fShow) {
  owner->Log(fShow ? "Site.OnShowWindow(TRUE)" : "Site.OnShowWindow(FALSE)");
  return S_OK;
}
STDMETHODIMP TestContainer::Site::RequestNewObjectLayout() {
  owner->Log("Site.RequestNewObjectLayout");
  return E_NOTIMPL;
}

// ---- IOleInPlaceSite ------------------------------------------------------------------------

STDMETHODIMP TestContainer::InPlaceSite::QueryInterface(REFIID riid, void** ppv) {
  return owner->Answer("Site", riid, ppv);
}
// A failure set by the test comes with a null window handle; any success code comes with the site
// window.
STDMETHODIMP TestContainer::InPlaceSite::GetWindow(HWND* phwnd) {
  owner->Log("Site.GetWindow");
  if (!phwnd) return E_POINTER;
  *phwnd = SUCCEEDED(owner->m_hrGetWindow) ? owner->m_hWndSite : HWND();
  return owner->m_hrGetWindow;
}
STDMETHODIMP TestContainer::InPlaceSite::ContextSensitiveHelp(BOOL) {
  owner->Log("Site.ContextSensitiveHelp");
  return E_NOTIMPL;
}
STDMETHODIMP TestContainer::InPlaceSite::CanInPlaceActivate() {
  owner->Log("Site.CanInPlaceActivate");
  return owner->m_hrCanActivate;
}
STDMETHODIMP TestContainer::InPlaceSite::OnInPlaceActivate() {
  owner->Log("Site.OnInPlaceActivate");
  return S_OK;
}
STDMETHODIMP TestContainer::InPlaceSite::OnUIActivate() {
  owner->Log("Site.OnUIActivate");
  return owner->m_hrUIActivate;
}
STDMETHODIMP TestContainer::InPlaceSite::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                                          LPRECT lprcPosRect, LPRECT lprcClipRect,
                                                          LPOLEINPLACEFRAMEINFO lpFrameInfo) {
  owner->Log("Site.GetWindowContext");
  if (!ppFrame || !ppDoc || !lprcPosRect || !lprcClipRect || !lpFrameInfo) return E_POINTER;
  *ppFrame = nullptr;
  *ppDoc = nullptr;
  // Noted before the configured failure, so FrameInfoSize() is valid even when the call fails.
  owner->m_cbFrameInfo = lpFrameInfo->cb;
  // Leaves before any reference is given out, so a failed call does not change OutstandingRefs().
  if (FAILED(owner->m_hrWindowContext)) return owner->m_hrWindowContext;
  Give(static_cast<IOleInPlaceFrame*>(&owner->m_frame), reinterpret_cast<void**>(ppFrame));
  // Without a document window the call still succeeds and *ppDoc stays null, a case the control
  // has to handle.
  if (owner->m_bDocWindow) Give(static_cast<IOleInPlaceUIWindow*>(&owner->m_doc), reinterpret_cast<void**>(ppDoc));
  *lprcPosRect = owner->m_rcPos;
  *lprcClipRect = owner->m_rcClip;
  // Only these two members are filled in; the accelerator members keep what the caller put there.
  lpFrameInfo->fMDIApp = FALSE;
  lpFrameInfo->hwndFrame = owner->m_hWndSite;
  return S_OK;
}
STDMETHODIMP TestContainer::InPlaceSite::Scroll(SIZE) {
  owner->Log("Site.Scroll");
  return E_NOTIMPL;
}
STDMETHODIMP TestContainer::InPlaceSite::OnUIDeactivate(BOOL) {
  owner->Log("Site.OnUIDeactivate");
  return S_OK;
}
STDMETHODIMP TestContainer::InPlaceSite::OnInPlaceDeactivate() {
  owner->Log("Site.OnInPlaceDeactivate");
  return S_OK;
}
STDMETHODIMP TestContainer::InPlaceSite::DiscardUndoState() {
  owner->Log("Site.DiscardUndoState");
  return S_OK;
}
STDMETHODIMP TestContainer::InPlaceSite::DeactivateAndUndo() {
  owner->Log("Site.DeactivateAndUndo");
  return S_OK;
}
STDMETHODIMP TestContainer::InPlaceSite::OnPosRectChange(LPCRECT) {
  owner->Log("Site.OnPosRectChange");
  return S_OK;
}

// ---- IOleContainer --------------------------------------------------------------------------

STDMETHODIMP TestContainer::Container::QueryInterface(REFIID riid, void** ppv) {
  return owner->Answer("Container", riid, ppv);
}
STDMETHODIMP TestContainer::Container::ParseDisplayName(IUnknown*, LPOLESTR, ULONG*, IUnknown** ppmkOut) {
  owner->Log("Container.ParseDisplayName");
  if (ppmkOut) *ppmkOut = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP TestContainer::Container::EnumObjects(DWORD, IUnknown** ppenum) {
  owner->Log("Container.EnumObjects");
  if (ppenum) *ppenum = nullptr;
  return E_NOTIMPL;
}
STDMETHODIMP TestContainer::Container::LockContainer(BOOL) {
  owner->Log("Container.LockContainer");
  return S_OK;
}

// ---- IOleInPlaceFrame / IOleInPlaceUIWindow -------------------------------------------------

STDMETHODIMP TestContainer::Frame::QueryInterface(REFIID riid, void** ppv) { return owner->Answer(name, riid, ppv); }
STDMETHODIMP TestContainer::Frame::GetWindow(HWND* phwnd) {
  // The name prefix makes this "Frame.GetWindow" or "Doc.GetWindow"; both answer with the same
  // site window.
  owner->Log(std::string(name) + ".GetWindow");
  if (!phwnd) return E_POINTER;
  *phwnd = owner->m_hWndSite;
  return S_OK;
}
STDMETHODIMP TestContainer::Frame::ContextSensitiveHelp(BOOL) {
  owner->Log(std::string(name) + ".ContextSensitiveHelp");
  return E_NOTIMPL;
}
STDMETHODIMP TestContainer::Frame::GetBorder(LPRECT) {
  owner->Log(std::string(name) + ".GetBorder");
  return E_NOTIMPL;
}
STDMETHODIMP TestContainer::Frame::RequestBorderSpace(LPCBORDERWIDTHS) {
  owner->Log(std::string(name) + ".RequestBorderSpace");
  return S_OK;
}
STDMETHODIMP TestContainer::Frame::SetBorderSpace(LPCBORDERWIDTHS pborderwidths) {
  owner->Log(std::string(name) + (pborderwidths ? ".SetBorderSpace(widths)" : ".SetBorderSpace(null)"));
  return S_OK;
}
// Stores the pointer without AddRef, so it is good only while the control keeps the object alive.
// A null replaces the earlier value, and the log tells only whether a name was passed.
STDMETHODIMP TestContainer::Frame::SetActiveObject(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR pszObjName) {
  owner->Log(std::string(name) + (pszObjName ? ".SetActiveObject(named)" : ".SetActiveObject"));
  *active = pActiveObject;
  return S_OK;
}
// From here on the log text says "Frame" outright, because m_doc is handed out only as
// IOleInPlaceUIWindow, which lacks these methods.
STDMETHODIMP TestContainer::Frame::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) {
  owner->Log("Frame.InsertMenus");
  return E_NOTIMPL;
}
STDMETHODIMP TestContainer::Frame::SetMenu(HMENU, HOLEMENU, HWND) {
  owner->Log("Frame.SetMenu");
  return E_NOTIMPL;
}
STDMETHODIMP TestContainer::Frame::RemoveMenus(HMENU) {
  owner->Log("Frame.RemoveMenus");
  return E_NOTIMPL;
}
STDMETHODIMP TestContainer::Frame::SetStatusText(LPCOLESTR) {
  owner->Log("Frame.SetStatusText");
  return S_OK;
}
STDMETHODIMP TestContainer::Frame::EnableModeless(BOOL) {
  owner->Log("Frame.EnableModeless");
  return S_OK;
}
STDMETHODIMP TestContainer::Frame::TranslateAccelerator(LPMSG, WORD) {
  owner->Log("Frame.TranslateAccelerator");
  // S_FALSE tells the caller that the keystroke was not used.
  return S_FALSE;
}

// The class is registered once per process, on the first call; if that fails, it is not tried
// again and later calls return null too. The popup style has no caption or border, so the client
// area is the full width x height. Destroying the window is left to the caller.
HWND CreateSiteWindow(int width, int height) {
  static const bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "MosaroTestSite";
    return RegisterClass(&wc) != 0;
  }();
  if (!registered) return HWND();
  return CreateWindowEx(0, "MosaroTestSite", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, HWND(), HMENU(),
                        HINSTANCE(), nullptr);
}

}  // namespace mosaro::test
