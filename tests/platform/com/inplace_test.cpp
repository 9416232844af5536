// In-place activation of a test control in a test container window: every interface call the
// control makes on the container, in order, and the control window's place afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/com/api.h"
#include "platform/framework/afx_olectl.h"
#include "platform/window/api.h"
#include "platform/window/modal.h"
#include "platform/window/tree.h"

namespace {

using platform::ComPtr;

// One list shared by the site and both frames, so the order of calls across different objects can
// be compared. It outlives a single test, which is why SetUp clears it.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// Stands in for the container's frame window and, as a second instance, for its document window.
// The name prefix tells the two apart in the log.
class TestFrame final : public platform::ComObject<IOleInPlaceFrame> {
 public:
  explicit TestFrame(const char* name) : name_(name) {}
  HWND hwnd;
  // An owned reference: SetActiveObject takes it, and the next SetActiveObject or the destructor
  // gives it back.
  IOleInPlaceActiveObject* active = nullptr;
  STDMETHODIMP GetWindow(HWND* p) override {
    *p = hwnd;
    return S_OK;
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  // Refuses border space for toolbars; a control has to activate without it.
  STDMETHODIMP GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
  STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS b) override {
    Log().push_back(name_ + ".SetBorderSpace" + (b ? "" : "(none)"));
    return S_OK;
  }
  STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject* p, LPCOLESTR) override {
    Log().push_back(name_ + ".SetActiveObject" + (p ? "" : "(none)"));
    // AddRef comes before Release so that passing the object already held cannot destroy it in
    // between.
    if (p) p->AddRef();
    if (active) active->Release();
    active = p;
    return S_OK;
  }
  STDMETHODIMP InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
  STDMETHODIMP SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
  STDMETHODIMP RemoveMenus(HMENU) override { return S_OK; }
  STDMETHODIMP SetStatusText(LPCOLESTR) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  // S_FALSE says that the key was not used here.
  STDMETHODIMP TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }
  ~TestFrame() override {
    if (active) active->Release();
  }

 private:
  std::string name_;
};

class TestContainer final : public platform::ComObject<IOleContainer> {
 public:
  STDMETHODIMP ParseDisplayName(IUnknown*, LPOLESTR, ULONG*, IUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP EnumObjects(DWORD, IUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP LockContainer(BOOL) override { return S_OK; }
};

// The container's side of one embedded control. Most calls only append their name to the log;
// GetWindowContext hands out the frames and rectangles, and `canActivate` lets a test turn
// activation down.
class TestSite final : public platform::ComObject<IOleClientSite, IOleInPlaceSite> {
 public:
  HWND window;
  // Position and clip in client coordinates of `window`. A test changes them before activating,
  // since GetWindowContext copies them out at that moment.
  RECT pos{10, 20, 110, 80};
  RECT clip{0, 0, 300, 200};
  ComPtr<TestFrame> frame = platform::ComObject<IOleInPlaceFrame>::Create<TestFrame>("Frame");
  ComPtr<TestFrame> doc = platform::ComObject<IOleInPlaceFrame>::Create<TestFrame>("Doc");
  ComPtr<TestContainer> container = platform::ComObject<IOleContainer>::Create<TestContainer>();
  UINT frameInfoSize = 0;
  HRESULT canActivate = S_OK;

  // IOleClientSite
  STDMETHODIMP SaveObject() override { return Mark("SaveObject"); }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IUnknown** p) override {
    *p = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetContainer(IOleContainer** p) override {
    // The pointer handed out below must carry a reference of its own for the caller to release:
    // the temporary ComPtr adds it and Detach keeps the temporary from dropping it.
    Log().push_back("GetContainer");
    *p = ComPtr<IOleContainer>(container.Get()).Detach();
    return S_OK;
  }
  STDMETHODIMP ShowObject() override { return Mark("ShowObject"); }
  STDMETHODIMP OnShowWindow(BOOL) override { return Mark("OnShowWindow"); }
  STDMETHODIMP RequestNewObjectLayout() override { return E_NOTIMPL; }
  // IOleInPlaceSite
  STDMETHODIMP GetWindow(HWND* p) override {
    *p = window;
    return Mark("GetWindow");
  }
  STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP CanInPlaceActivate() override {
    Log().push_back("CanInPlaceActivate");
    // S_FALSE is a success code but means no here, so the control has to compare with S_OK and not
    // merely test for failure.
    return canActivate;
  }
  STDMETHODIMP OnInPlaceActivate() override { return Mark("OnInPlaceActivate"); }
  STDMETHODIMP OnUIActivate() override { return Mark("OnUIActivate"); }
  STDMETHODIMP GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT p, LPRECT c,
                                LPOLEINPLACEFRAMEINFO info) override {
    Log().push_back("GetWindowContext");
    // The caller fills in `cb` before the call. It is kept so that a test can check that the
    // control did so.
    frameInfoSize = info->cb;
    info->hwndFrame = window;
    *ppFrame = ComPtr<IOleInPlaceFrame>(frame.Get()).Detach();
    *ppDoc = ComPtr<IOleInPlaceUIWindow>(doc.Get()).Detach();
    *p = pos;
    *c = clip;
    return S_OK;
  }
  STDMETHODIMP Scroll(SIZE) override { return E_NOTIMPL; }
  STDMETHODIMP OnUIDeactivate(BOOL) override { return Mark("OnUIDeactivate"); }
  STDMETHODIMP OnInPlaceDeactivate() override { return Mark("OnInPlaceDeactivate"); }
  STDMETHODIMP DiscardUndoState() override { return E_NOTIMPL; }
  STDMETHODIMP DeactivateAndUndo() override { return E_NOTIMPL; }
  STDMETHODIMP OnPosRectChange(LPCRECT) override { return Mark("OnPosRectChange"); }

 private:
  // Logs the call and reports success, for methods with nothing else to do.
  HRESULT Mark(const char* what) {
    Log().push_back(what);
    return S_OK;
  }
};

// The page of the test control, made by its factory in this program.
class CTestPage : public COlePropertyPage {
 public:
  // The two numbers name resources of different kinds: the dialog template 200 and the caption
  // string 200, both in s_programResources.
  CTestPage() : COlePropertyPage(200, 200) {}
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_OLECREATE_EX(CTestPage)
};
// Defines the page's class id and its factory. The property frame creates the page from this id,
// which CTestCtrl lists in its page table, so no test has to construct one.
IMPLEMENT_OLECREATE_EX(CTestPage, "MOSAROTEST.Page.1", "{6B1C2E10-5A3D-4C8E-9F21-0D4E7A1B2C10}")
BOOL CTestPage::CTestPageFactory::UpdateRegistry(BOOL bRegister) {
  return bRegister ? AfxOleRegisterPropertyPageClass(AfxGetInstanceHandle(), guid, 200)
                   : AfxOleUnregisterClass(guid, nullptr);
}
// Counts data exchanges over the whole program; a test sets it to 0 before it measures.
int g_pageExchanges = 0;
void CTestPage::DoDataExchange(CDataExchange* pDX) {
  ++g_pageExchanges;
  COlePropertyPage::DoDataExchange(pDX);
}

platform::controls::DialogTemplate PageTemplate() {
  platform::controls::DialogTemplate d;
  d.cx = 250;
  d.cy = 110;
  return d;
}
// At namespace scope so that the resources exist before a test runs. String 1 is the control's
// user type name, which also ends up in the caption of the properties dialog.
const platform::ModuleResources s_programResources{
    platform::StringResource(1, "Test Control"),
    platform::StringResource(200, "General"),
    platform::DialogResource(200, PageTemplate()),
};

// A small control with one property page, one automation method and a version stamp, enough to
// exercise activation, persistence and Invoke.
class CTestCtrl : public COleControl {
 public:
  UINT GetUserTypeNameID() override { return 1; }
  DECLARE_PROPPAGEIDS(CTestCtrl)
 public:
  // Marks the control as loaded without going through persistence. While the flag is FALSE, Invoke
  // answers E_UNEXPECTED.
  CTestCtrl() { m_bInitialized = TRUE; }
  DWORD GetMiscStatus() override { return 0x20191; }
  // Adds to the base class's flags; returning only the two new ones would drop the defaults.
  DWORD GetControlFlags() override { return COleControl::GetControlFlags() | noFlickerActivate | canOptimizeDraw; }
  void DoPropExchange(CPropExchange* pPX) override {
    // MAKELONG(0, 1) puts the minor version in the low word and the major one in the high word:
    // 1.0 is 0x00010000. The version is exchanged first, so it is known by the time the base class
    // reads its properties.
    pPX->ExchangeVersion(m_dwVersion, MAKELONG(0, 1));
    COleControl::DoPropExchange(pPX);
  }
  DWORD m_dwVersion = 0;
  LONG Twice(LONG v) { return v * 2; }
  DECLARE_DISPATCH_MAP()
};

BEGIN_PROPPAGEIDS(CTestCtrl, 1)
  PROPPAGEID(CTestPage::guid)
END_PROPPAGEIDS(CTestCtrl)

BEGIN_DISPATCH_MAP(CTestCtrl, COleControl)
  DISP_FUNCTION(CTestCtrl, "Twice", Twice, VT_I4, VTS_I4)
END_DISPATCH_MAP()

class InPlace : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(platform::headless::Install());
    // Runs once per process, because registering the same class name a second time would fail.
    static bool registered = [] {
      WNDCLASS wc;
      wc.lpfnWndProc = &DefWindowProc;
      wc.lpszClassName = "InPlaceContainer";
      return RegisterClass(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    container = CreateWindowEx(0, "InPlaceContainer", "container", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, HWND(),
                               HMENU(), HINSTANCE(), nullptr);
    ASSERT_TRUE(container);
    site = platform::ComObject<IOleClientSite, IOleInPlaceSite>::Create<TestSite>();
    site->window = container;
    site->frame->hwnd = container;
    site->doc->hwnd = container;
    // Created with one reference. The query below adds a second, and only then may the first be
    // released; the other way round the object would be destroyed. From here on `ctrl` is a plain
    // pointer, valid as long as `ole` holds the object.
    ctrl = new CTestCtrl;
    ASSERT_EQ(ctrl->ExternalQueryInterface(IID_IOleObject, ole.PutVoid()), S_OK);
    ctrl->ExternalRelease();  // the interface pointer holds the object now
    Log().clear();
  }
  void TearDown() override {
    // `ole` is null when an ASSERT ended SetUp early. Close ends activation while the container
    // window still exists.
    if (ole) ole->Close(OLECLOSE_NOSAVE);
    // Breaks the cycle in which the control holds the site and the site's frames hold the
    // control's active object.
    if (ole) ole->SetClientSite(nullptr);
    ole.Reset();
    site.Reset();
    DestroyWindow(container);
    // Counted after everything was released, so a control or clipping window that outlived its
    // owner shows up here.
    EXPECT_EQ(platform::window::LiveWindowCount(), 0u) << "windows left alive";
    platform::headless::Reset();
  }
  // GetWindowRect gives screen coordinates; converting both corners allows direct comparison with
  // the site's rectangles.
  RECT WindowRectInContainer(HWND h) {
    RECT r;
    GetWindowRect(h, &r);
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    ScreenToClient(container, &tl);
    ScreenToClient(container, &br);
    return {tl.x, tl.y, br.x, br.y};
  }

  HWND container;
  ComPtr<TestSite> site;
  CTestCtrl* ctrl = nullptr;
  ComPtr<IOleObject> ole;
};

TEST_F(InPlace, UIActivationCallsTheContainerInOrder) {
  ASSERT_EQ(ole->SetClientSite(static_cast<IOleClientSite*>(site.Get())), S_OK);
  // The position argument is null, so the control takes its place from the rectangles that
  // GetWindowContext returns.
  ASSERT_EQ(ole->DoVerb(OLEIVERB_UIACTIVATE, nullptr, static_cast<IOleClientSite*>(site.Get()), 0, container, nullptr),
            S_OK);
  // The in-place steps come first, then the UI steps, and ShowObject closes the sequence. The null
  // border space tells each frame that the control brings no toolbars of its own.
  EXPECT_EQ(Log(), (std::vector<std::string>{"CanInPlaceActivate", "OnInPlaceActivate", "GetWindow", "GetWindowContext",
                                              "OnUIActivate", "Frame.SetActiveObject", "Doc.SetActiveObject",
                                              "Frame.SetBorderSpace(none)", "Doc.SetBorderSpace(none)", "ShowObject"}));
  EXPECT_EQ(site->frameInfoSize, 20u);
  EXPECT_TRUE(ctrl->m_bInPlaceActive);
  EXPECT_TRUE(ctrl->m_bUIActive);
  ASSERT_TRUE(IsWindow(ctrl->m_hWnd));
  EXPECT_EQ(GetParent(ctrl->m_hWnd), container);
  EXPECT_EQ(WindowRectInContainer(ctrl->m_hWnd), site->pos);
  EXPECT_EQ(ctrl->m_rcPos, site->pos);
  EXPECT_TRUE(IsWindowVisible(ctrl->m_hWnd));
  EXPECT_EQ(GetFocus(), ctrl->m_hWnd);
  EXPECT_NE(site->frame->active, nullptr) << "the frame holds the control's active object";

  // The container asks for the control's window through its in-place object.
  ComPtr<IOleInPlaceObject> ipo;
  ASSERT_EQ(ole->QueryInterface(IID_IOleInPlaceObject, ipo.PutVoid()), S_OK);
  HWND w;
  ASSERT_EQ(ipo->GetWindow(&w), S_OK);
  EXPECT_EQ(w, ctrl->m_hWnd);
  // A new place with a new size, 200 by 100 instead of 100 by 60, well inside the clip, so the
  // window must match it exactly.
  RECT moved{30, 40, 230, 140};
  ASSERT_EQ(ipo->SetObjectRects(&moved, &site->clip), S_OK);
  EXPECT_EQ(WindowRectInContainer(ctrl->m_hWnd), moved);

  Log().clear();
  ASSERT_EQ(ipo->InPlaceDeactivate(), S_OK);
  // Only the frame is told to let go. The document frame keeps the reference it took at activation
  // until its destructor runs.
  EXPECT_EQ(Log(), (std::vector<std::string>{"Frame.SetActiveObject(none)", "OnUIDeactivate", "OnInPlaceDeactivate"}));
  EXPECT_FALSE(ctrl->m_bInPlaceActive);
  EXPECT_FALSE(ctrl->m_bUIActive);
  EXPECT_FALSE(ctrl->m_hWnd);
}

TEST_F(InPlace, InPlaceActivateVerbWithoutUIAndARefusingSite) {
  ASSERT_EQ(ole->SetClientSite(static_cast<IOleClientSite*>(site.Get())), S_OK);
  site->canActivate = S_FALSE;
  // A null site argument makes the control fall back on the one from SetClientSite. After the
  // refusal nothing more is asked of the container, as the one-entry log shows.
  EXPECT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, container, nullptr), E_FAIL);
  EXPECT_EQ(Log(), (std::vector<std::string>{"CanInPlaceActivate"}));
  EXPECT_FALSE(ctrl->m_bInPlaceActive);
  site->canActivate = S_OK;
  Log().clear();
  ASSERT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, container, &site->pos), S_OK);
  // Compared with UI activation, OnUIActivate and the calls on the two frames are absent.
  EXPECT_EQ(Log(), (std::vector<std::string>{"CanInPlaceActivate", "OnInPlaceActivate", "GetWindow", "GetWindowContext",
                                              "ShowObject"}));
  EXPECT_TRUE(ctrl->m_bInPlaceActive);
  EXPECT_FALSE(ctrl->m_bUIActive);
  // A second activation does not ask again whether it may activate.
  Log().clear();
  ASSERT_EQ(ole->DoVerb(OLEIVERB_UIACTIVATE, nullptr, nullptr, 0, container, nullptr), S_OK);
  EXPECT_EQ(Log().front(), "GetWindow");
}

TEST_F(InPlace, APositionReachingOutsideTheClipGetsAClippingOuterWindow) {
  site->pos = {-20, -10, 80, 50};
  site->clip = {0, 0, 300, 200};
  ASSERT_EQ(ole->SetClientSite(static_cast<IOleClientSite*>(site.Get())), S_OK);
  ASSERT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, container, nullptr), S_OK);
  // The parent is an extra window between control and container. It covers only the visible part,
  // and the control keeps its full size inside it.
  HWND outer = GetParent(ctrl->m_hWnd);
  ASSERT_NE(outer, container);
  EXPECT_EQ(GetParent(outer), container);
  // Position {-20, -10, 80, 50} cut by clip {0, 0, 300, 200} leaves {0, 0, 80, 50}.
  EXPECT_EQ(WindowRectInContainer(outer), (RECT{0, 0, 80, 50})) << "the visible part";
  RECT inner;
  GetWindowRect(ctrl->m_hWnd, &inner);
  POINT tl{inner.left, inner.top};
  ScreenToClient(outer, &tl);
  EXPECT_EQ(tl, (POINT{-20, -10})) << "the control at a negative offset inside it";
  // Still 80 - (-20) = 100 wide: clipping hides part of the control and does not shrink it.
  EXPECT_EQ(inner.right - inner.left, 100);
  RECT pos, clip, vis;
  POINT off;
  pos = {50, 60, 150, 160};
  clip = {60, 50, 300, 300};
  // The visible part is the intersection: left max(50, 60) = 60, top max(60, 50) = 60. The offset
  // is position minus visible corner: 50 - 60 = -10 and 60 - 60 = 0.
  COleControl::GetClippingCoordinates(&pos, &clip, &vis, &off);
  EXPECT_EQ(vis, (RECT{60, 60, 150, 160}));
  EXPECT_EQ(off, (POINT{-10, 0}));
  // Without a clip rectangle the whole position is visible and the offset is zero.
  COleControl::GetClippingCoordinates(&pos, nullptr, &vis, &off);
  EXPECT_EQ(vis, pos);
  EXPECT_EQ(off, (POINT{0, 0}));
}

TEST_F(InPlace, ControlStateAndAutomation) {
  DWORD misc = 0;
  ASSERT_EQ(ole->GetMiscStatus(DVASPECT_CONTENT, &misc), S_OK);
  EXPECT_EQ(misc, 0x20191u);
  LPOLESTR userType = nullptr;
  ASSERT_EQ(ole->GetUserType(1, &userType), S_OK);
  EXPECT_STREQ(userType, "Test Control") << "string 1 of the module holding the control class";
  // The string was allocated for the caller, who has to free it with the COM allocator.
  CoTaskMemFree(userType);
  EXPECT_EQ(ctrl->GetControlFlags() & (noFlickerActivate | canOptimizeDraw), DWORD{noFlickerActivate | canOptimizeDraw});
  // A load with nothing stored takes the default version handed to ExchangeVersion.
  CPropExchange load(TRUE);
  ctrl->DoPropExchange(&load);
  EXPECT_EQ(ctrl->m_dwVersion, 0x00010000u) << "default version stamp 1.0";
  CPropExchange stored(TRUE);
  // Major 2, minor 3. A stored version wins over the default of 1.0.
  stored.SetStoredVersion(0x00020003);
  ctrl->DoPropExchange(&stored);
  EXPECT_EQ(ctrl->m_dwVersion, 0x00020003u);

  ComPtr<IDispatch> disp;
  ASSERT_EQ(ole->QueryInterface(IID_IDispatch, disp.PutVoid()), S_OK);
  // Id 1 is Twice, the first entry in the control's own map: 21 * 2 = 42.
  VARIANT arg = platform::Variant(LONG{21}).get(), r;
  DISPPARAMS dp{&arg, nullptr, 1, 0};
  ASSERT_EQ(disp->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &dp, &r, nullptr, nullptr), S_OK);
  EXPECT_EQ(r.lVal, 42);
  ctrl->m_bInitialized = FALSE;
  EXPECT_EQ(disp->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &dp, &r, nullptr, nullptr), E_UNEXPECTED)
      << "IsInvokeAllowed refuses calls";
  // Put back so that TearDown closes the control in its usual state.
  ctrl->m_bInitialized = TRUE;
}

TEST_F(InPlace, PropertiesVerbShowsThePagesOwnedByTheContainerWindow) {
  ASSERT_EQ(ole->SetClientSite(static_cast<IOleClientSite*>(site.Get())), S_OK);
  ASSERT_EQ(ole->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, nullptr, 0, container, nullptr), S_OK);
  g_pageExchanges = 0;
  platform::modal::DialogRequest seen;
  std::string tab;
  // Answers the modal dialog in place of a user: it copies the request for the checks below and
  // returns IDOK, so DoVerb can come back. It must be in place before DoVerb runs.
  platform::modal::ScopedAnswerer<platform::modal::DialogRequest> answer(
      [&](const platform::modal::DialogRequest& r) -> INT_PTR {
        seen = r;
        return IDOK;
      });
  EXPECT_EQ(ole->DoVerb(OLEIVERB_PROPERTIES, nullptr, nullptr, 0, container, nullptr), S_OK);
  EXPECT_EQ(seen.owner, container) << "owned by the window holding the control";
  EXPECT_EQ(seen.caption, "Properties for Test Control");
  EXPECT_GE(g_pageExchanges, 1) << "the page was made and filled from its object";
  // Zero even though the test control is still alive: it was made with `new` and not by a factory,
  // so only a leaked page would show here.
  EXPECT_EQ(AfxOleGetObjectCount(GetModuleHandle(nullptr)), 0) << "the page object is gone again";
}

}  // namespace
