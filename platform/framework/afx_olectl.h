// COleControl: the framework's control base. It answers IOleObject, IOleInPlaceObject and
// IOleInPlaceActiveObject for the container, keeps the in-place and UI-active state and the stored
// position, carries out the verbs (OLEIVERB_INPLACEACTIVATE and the others of in-place activation,
// OLEIVERB_PROPERTIES), positions the control window (OnSetObjectRects, with a clipping outer window
// when the container's clip rectangle cuts the control), and routes automation through its dispatch map.
//
// The control window is a framework window (CWnd): its messages reach the control's message map.
#pragma once

#include <string>

#include "platform/com/ole.h"
#include "platform/controls/property_sheet.h"
#include "platform/framework/afx_ole.h"
#include "platform/framework/cwnd.h"

// Bits of GetControlFlags.
enum ControlFlags : DWORD {
  fastBeginPaint = 0x0001,
  clipPaintDC = 0x0002,
  pointerInactive = 0x0004,
  noFlickerActivate = 0x0008,
  windowlessActivate = 0x0010,
  canOptimizeDraw = 0x0020,
};

// The framework's string id of the properties verb.
inline constexpr UINT AFX_IDS_VERB_PROPERTIES = 0xF002;

// A version stamp exchanged first by DoPropExchange (major in the high word, minor in the low word).
class CPropExchange {
 public:
  explicit CPropExchange(BOOL bLoading) : m_bLoading(bLoading) {}
  BOOL IsLoading() const { return m_bLoading; }
  DWORD GetVersion() const { return m_dwVersion; }
  // Loading: takes the stored stamp (or the default when none was stored); saving: stores it.
  BOOL ExchangeVersion(DWORD& dwVersionLoaded, DWORD dwVersionDefault, BOOL bConvert = TRUE);
  void SetStoredVersion(DWORD v) {
    m_dwStored = v;
    m_bHasStored = TRUE;
  }

 private:
  BOOL m_bLoading;
  DWORD m_dwVersion = 0;
  DWORD m_dwStored = 0;
  BOOL m_bHasStored = FALSE;
};

class COleControl : public CWnd, public COleDispatchTarget {
 public:
  COleControl();
  ~COleControl() override;

  // ---- State ---------------------------------------------------------------------------------
  BOOL m_bInPlaceActive = FALSE;
  BOOL m_bUIActive = FALSE;
  // The framework's initialised flag: automation calls are accepted while it is set.
  BOOL m_bInitialized = FALSE;
  RECT m_rcPos;  // the stored position rectangle, in the container window's client coordinates
  IOleClientSite* m_pClientSite = nullptr;
  IOleInPlaceSite* m_pInPlaceSite = nullptr;
  IOleInPlaceFrame* m_pInPlaceFrame = nullptr;
  HWND m_hWndOuter;  // the control window, or the clipping window that holds it

  // ---- Default button handling ---------------------------------------------------------------
  // A press on an in-place active control gives its window the keyboard focus, as a list box takes
  // it, so that keys reach the control after a click; then the window's default processing.
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnRButtonDown(UINT nFlags, CPoint point);

  // ---- Overridables --------------------------------------------------------------------------
  virtual void GetClassID(CLSID* pClsid) { *pClsid = CLSID_NULL; }
  virtual UINT GetUserTypeNameID() { return 0; }
  virtual DWORD GetMiscStatus() { return 0; }
  virtual DWORD GetControlFlags() { return clipPaintDC; }
  virtual void DoPropExchange(CPropExchange* pPX);
  BOOL IsInvokeAllowed(DISPID) override { return m_bInitialized; }
  // Verbs: OLEIVERB_INPLACEACTIVATE, OLEIVERB_UIACTIVATE, OLEIVERB_PRIMARY and OLEIVERB_SHOW activate in
  // place; OLEIVERB_HIDE deactivates; OLEIVERB_PROPERTIES runs OnProperties. Answers whether the verb is
  // known; its outcome goes to SetVerbResult (S_OK unless set), which IOleObject::DoVerb answers.
  virtual BOOL OnDoVerb(LONG iVerb, LPMSG lpMsg, HWND hWndParent, LPCRECT lpRect);
  void SetVerbResult(HRESULT hr) { m_hrVerb = hr; }
  // The framework's in-place activation sequence (UI activation as well when bUIActivate).
  virtual HRESULT OnActivateInPlace(BOOL bUIActivate, LPMSG pMsg);
  virtual BOOL OnSetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect);
  // Shows the property frame with the pages of GetPropPageIDs, owned by the window that holds the
  // control; FALSE when the control has no page that can be made.
  virtual BOOL OnProperties(LPMSG lpMsg, HWND hWndParent, LPCRECT lpRect);
  // The class ids of the control's property pages (BEGIN_PROPPAGEIDS ... END_PROPPAGEIDS).
  virtual LPCLSID GetPropPageIDs(ULONG& cPropPages) {
    cPropPages = 0;
    return nullptr;
  }
  virtual void OnSetClientSite() {}

  // ---- Framework services --------------------------------------------------------------------
  // Creates the control window in the container's window at the position, clipped by clip: inside a
  // clipping outer window at a negative offset when the position reaches outside the clip rectangle.
  BOOL CreateControlWindow(HWND hWndParent, const RECT& rcPos, LPCRECT prcClip = nullptr);
  // The visible part of the position and the control window's offset inside it.
  static void GetClippingCoordinates(LPCRECT pPosRect, LPCRECT pClipRect, LPRECT pIntersectRect, LPPOINT pOffsetPoint);
  HRESULT OnHide();
  void ReleaseInPlaceInterfaces();
  LPUNKNOWN GetInterfaceOf(REFIID iid) { return static_cast<LPUNKNOWN>(GetInterface(iid)); }
  void* GetInterface(REFIID iid) override;
  IOleInPlaceObject* GetInPlaceObject() { return &m_xOleInPlaceObject; }

 private:
  struct XOleObject final : IOleObject {
    COleControl* owner;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return owner->ExternalQueryInterface(riid, ppv); }
    STDMETHODIMP_(ULONG) AddRef() override { return owner->ExternalAddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner->ExternalRelease(); }
    STDMETHODIMP SetClientSite(IOleClientSite* pClientSite) override;
    STDMETHODIMP GetClientSite(IOleClientSite** ppClientSite) override;
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD dwSaveOption) override;
    STDMETHODIMP SetMoniker(DWORD, IUnknown*) override { return E_NOTIMPL; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IUnknown** ppmk) override;
    STDMETHODIMP InitFromData(IUnknown*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IUnknown** ppDataObject) override;
    STDMETHODIMP DoVerb(LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent,
                        LPCRECT lprcPosRect) override;
    STDMETHODIMP EnumVerbs(IUnknown** ppEnumOleVerb) override;
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* pClsid) override;
    STDMETHODIMP GetUserType(DWORD dwFormOfType, LPOLESTR* pszUserType) override;
    STDMETHODIMP SetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
    STDMETHODIMP GetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
    STDMETHODIMP Advise(IUnknown*, DWORD* pdwConnection) override;
    STDMETHODIMP Unadvise(DWORD) override { return OLE_E_NOCONNECTION; }
    STDMETHODIMP EnumAdvise(IUnknown** ppenumAdvise) override;
    STDMETHODIMP GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) override;
    STDMETHODIMP SetColorScheme(void*) override { return E_NOTIMPL; }
  };
  struct XOleInPlaceObject final : IOleInPlaceObject {
    COleControl* owner;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return owner->ExternalQueryInterface(riid, ppv); }
    STDMETHODIMP_(ULONG) AddRef() override { return owner->ExternalAddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner->ExternalRelease(); }
    STDMETHODIMP GetWindow(HWND* phwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP InPlaceDeactivate() override;
    STDMETHODIMP UIDeactivate() override;
    STDMETHODIMP SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override;
    STDMETHODIMP ReactivateAndUndo() override { return E_NOTIMPL; }
  };
  struct XOleInPlaceActiveObject final : IOleInPlaceActiveObject {
    COleControl* owner;
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return owner->ExternalQueryInterface(riid, ppv); }
    STDMETHODIMP_(ULONG) AddRef() override { return owner->ExternalAddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner->ExternalRelease(); }
    STDMETHODIMP GetWindow(HWND* phwnd) override;
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP TranslateAccelerator(LPMSG) override { return S_FALSE; }
    STDMETHODIMP OnFrameWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP OnDocWindowActivate(BOOL) override { return S_OK; }
    STDMETHODIMP ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
    STDMETHODIMP EnableModeless(BOOL) override { return S_OK; }
  };
  XOleObject m_xOleObject;
  XOleInPlaceObject m_xOleInPlaceObject;
  XOleInPlaceActiveObject m_xOleInPlaceActiveObject;
  SIZEL m_sizeExtent{2540, 2540};  // HIMETRIC: one inch
  HWND m_hWndClip;                 // the clipping outer window when there is one
  HRESULT m_hrVerb = S_OK;
};

// The property pages of a control class:
//   BEGIN_PROPPAGEIDS(CMyCtrl, 1)
//     PROPPAGEID(CMyPropPage::guid)
//   END_PROPPAGEIDS(CMyCtrl)
#define DECLARE_PROPPAGEIDS(class_name) \
 public:                                \
  LPCLSID GetPropPageIDs(ULONG& cPropPages) override;
#define BEGIN_PROPPAGEIDS(class_name, count) \
  LPCLSID class_name::GetPropPageIDs(ULONG& cPropPages) { \
    static CLSID ids[] = {
#define PROPPAGEID(clsid) clsid,
#define END_PROPPAGEIDS(class_name)                           \
  }                                                           \
  ;                                                           \
  cPropPages = static_cast<ULONG>(sizeof(ids) / sizeof(ids[0])); \
  return ids;                                                 \
  }

// Data exchange between a page's controls and its object.
class CDataExchange {
 public:
  CDataExchange(HWND hWndDlg, BOOL bSaveAndValidate) : m_hWndDlg(hWndDlg), m_bSaveAndValidate(bSaveAndValidate) {}
  HWND m_hWndDlg;
  BOOL m_bSaveAndValidate;
};

// A property page: a framework object made by its class factory, shown in the property frame from its
// module's dialog template, with the caption of its string.
class COlePropertyPage : public COleDispatchTarget {
 public:
  COlePropertyPage(UINT idTemplate, UINT idCaption) : m_idTemplate(idTemplate), m_idCaption(idCaption) {}
  virtual void GetClassID(CLSID* pClsid) { *pClsid = CLSID_NULL; }
  // Moves values between the page's controls and its object; the framework's part is the
  // post-processing of the properties exchanged, of which a page without properties has none.
  virtual void DoDataExchange(CDataExchange* pDX);
  virtual BOOL OnInitDialog();
  // OK or Apply: the values go back from the controls.
  virtual BOOL OnApply();
  // The page's entry of the property frame, from the module's dialog template and caption string.
  BOOL GetPageInfo(HMODULE module, PROPSHEETPAGE& page);

  HWND m_hWnd;  // the page window while the frame shows it
  UINT m_idTemplate;
  UINT m_idCaption;
  int m_nExchanges = 0;  // data exchanges run so far, either way

 private:
  static INT_PTR CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  platform::controls::DialogTemplate m_template;
  std::string m_caption;
};
