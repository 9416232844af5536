// A test container for in-place activation: a client site (IOleClientSite and IOleInPlaceSite), its
// container (IOleContainer, answering IThumbHost with a given host or not at all), a frame
// (IOleInPlaceFrame) and a document window (IOleInPlaceUIWindow). Every call the control makes is
// recorded in order as "Object.Method" (QueryInterface with the interface's name); the answers of
// the site's activation calls can be set to fail; references the control holds are counted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "control/thumb_host.h"
#include "platform/com/ole.h"

namespace mosaro::test {

// A visible top-level window of width x height at the screen's origin, of a class with default
// processing, for a container to put a control into; null when it cannot be made.
HWND CreateSiteWindow(int width, int height);

class TestContainer {
 public:
  // hWndSite: the window the control is put into.
  explicit TestContainer(HWND hWndSite);
  ~TestContainer();
  TestContainer(const TestContainer&) = delete;
  TestContainer& operator=(const TestContainer&) = delete;

  IOleClientSite* ClientSite() { return &m_site; }

  // What the container answers.
  void SetHost(IThumbHost* pHost) { m_pHost = pHost; }  // null: no IThumbHost
  void SetRects(const RECT& rcPos, const RECT& rcClip) {
    m_rcPos = rcPos;
    m_rcClip = rcClip;
  }
  void SetCanInPlaceActivate(HRESULT hr) { m_hrCanActivate = hr; }
  void SetOnUIActivate(HRESULT hr) { m_hrUIActivate = hr; }
  void SetGetWindow(HRESULT hr) { m_hrGetWindow = hr; }
  void SetGetWindowContext(HRESULT hr) { m_hrWindowContext = hr; }
  void SetInPlaceSiteAvailable(bool available) { m_bInPlaceSite = available; }
  void SetDocWindowAvailable(bool available) { m_bDocWindow = available; }

  // The log.
  const std::vector<std::string>& Calls() const { return m_calls; }
  std::size_t CountOf(std::string_view call) const;
  // Index of the first occurrence of call at or after from, or npos.
  std::size_t IndexOf(std::string_view call, std::size_t from = 0) const;
  void ClearCalls() { m_calls.clear(); }

  // What the control handed over.
  IOleInPlaceActiveObject* FrameActiveObject() const { return m_pFrameActive; }
  IOleInPlaceActiveObject* DocActiveObject() const { return m_pDocActive; }
  UINT FrameInfoSize() const { return m_cbFrameInfo; }
  // References the control holds on the container's objects (taken minus released).
  long OutstandingRefs() const;

 private:
  struct Object {
    TestContainer* owner = nullptr;
    long refs = 0;
  };
  struct Site final : IOleClientSite, Object {
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs); }
    STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs); }
    STDMETHODIMP SaveObject() override;
    STDMETHODIMP GetMoniker(DWORD, DWORD, IUnknown** ppmk) override;
    STDMETHODIMP GetContainer(IOleContainer** ppContainer) override;
    STDMETHODIMP ShowObject() override;
    STDMETHODIMP OnShowWindow(BOOL fShow) override;
    STDMETHODIMP RequestNewObjectLayout() override;
  };
  struct InPlaceSite final : IOleInPlaceSite, Object {
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs); }
    STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs); }
    STDMETHODIMP GetWindow(HWND* phwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override;
    STDMETHODIMP CanInPlaceActivate() override;
    STDMETHODIMP OnInPlaceActivate() override;
    STDMETHODIMP OnUIActivate() override;
    STDMETHODIMP GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect,
                                  LPRECT lprcClipRect, LPOLEINPLACEFRAMEINFO lpFrameInfo) override;
    STDMETHODIMP Scroll(SIZE) override;
    STDMETHODIMP OnUIDeactivate(BOOL) override;
    STDMETHODIMP OnInPlaceDeactivate() override;
    STDMETHODIMP DiscardUndoState() override;
    STDMETHODIMP DeactivateAndUndo() override;
    STDMETHODIMP OnPosRectChange(LPCRECT) override;
  };
  struct Container final : IOleContainer, Object {
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs); }
    STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs); }
    STDMETHODIMP ParseDisplayName(IUnknown*, LPOLESTR, ULONG*, IUnknown**) override;
    STDMETHODIMP EnumObjects(DWORD, IUnknown**) override;
    STDMETHODIMP LockContainer(BOOL) override;
  };
  // The frame and the document window share one implementation; the frame adds the menu calls.
  struct Frame final : IOleInPlaceFrame, Object {
    const char* name = "Frame";
    IOleInPlaceActiveObject** active = nullptr;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs); }
    STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs); }
    STDMETHODIMP GetWindow(HWND* phwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override;
    STDMETHODIMP GetBorder(LPRECT) override;
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override;
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS pborderwidths) override;
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR pszObjName) override;
    STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override;
    STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override;
    STDMETHODIMP RemoveMenus(HMENU) override;
    STDMETHODIMP SetStatusText(LPCOLESTR) override;
    STDMETHODIMP EnableModeless(BOOL) override;
    STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override;
  };

  void Log(std::string call) { m_calls.push_back(std::move(call)); }
  HRESULT Answer(std::string_view object, REFIID riid, void** ppv);

  HWND m_hWndSite;
  Site m_site;
  InPlaceSite m_inPlaceSite;
  Container m_container;
  Frame m_frame;
  Frame m_doc;  // as its IOleInPlaceUIWindow base only
  IThumbHost* m_pHost = nullptr;
  RECT m_rcPos{0, 0, 200, 150};
  RECT m_rcClip{0, 0, 200, 150};
  HRESULT m_hrCanActivate = S_OK;
  HRESULT m_hrUIActivate = S_OK;
  HRESULT m_hrGetWindow = S_OK;
  HRESULT m_hrWindowContext = S_OK;
  bool m_bInPlaceSite = true;
  bool m_bDocWindow = true;
  IOleInPlaceActiveObject* m_pFrameActive = nullptr;
  IOleInPlaceActiveObject* m_pDocActive = nullptr;
  UINT m_cbFrameInfo = 0;
  std::vector<std::string> m_calls;
};

}  // namespace mosaro::test
