// In-place activation interfaces. Every method is declared in its function-table position (the
// classic order); parameters of kinds this platform does not have (monikers, data objects, advise
// sinks, enumerators, bind contexts) are carried as IUnknown pointers.
#pragma once

#include "platform/com/automation.h"
#include "platform/com/unknown.h"
#include "platform/shell/drag_drop.h"  // DVASPECT_CONTENT, shared with the data formats

// Declares the binary contract between an embedded object and its container: the interfaces each
// side calls, with their ids, flags and argument structures. The container drives the object
// through IOleObject and IOleInPlaceObject, and the object calls back through IOleClientSite and
// IOleInPlaceSite. GetWindowContext links the two sides to the frame and document windows, where
// the object negotiates border space and registers its IOleInPlaceActiveObject. Nothing is
// implemented here, so the order of declarations and the layout of structures are what must be
// preserved.
struct MSG;
using LPMSG = MSG*;
// An empty tag that makes HACCEL a type of its own, so that it is not interchangeable with handles
// built on other tags.
struct HaccelTag {};
using HACCEL = Handle<HaccelTag>;
using HOLEMENU = HGLOBAL;

// Extents travel in this structure through IOleObject::SetExtent and GetExtent, passed by pointer
// in both directions.
struct SIZEL {
  LONG cx = 0;
  LONG cy = 0;
};
using LPSIZEL = SIZEL*;

using BORDERWIDTHS = RECT;
using LPBORDERWIDTHS = RECT*;
using LPCBORDERWIDTHS = const RECT*;

// Filled in through IOleInPlaceSite::GetWindowContext. The window and accelerator handles describe
// the frame, and cAccelEntries gives the number of entries in haccel.
struct OLEINPLACEFRAMEINFO {
  UINT cb = 0;  // set by the caller to the structure's size (20)
  BOOL fMDIApp = FALSE;
  HWND hwndFrame;
  HACCEL haccel;
  UINT cAccelEntries = 0;
};
// Five members of 4 bytes give 5 x 4 = 20. A handle as wide as a 64-bit pointer would break the
// layout, and this stops the build if that happens.
static_assert(sizeof(OLEINPLACEFRAMEINFO) == 20, "the frame information keeps its classic 20-byte size");
using LPOLEINPLACEFRAMEINFO = OLEINPLACEFRAMEINFO*;

// Six menu group counts shared by container and object while they build one menu bar; they start
// at zero, and IOleInPlaceFrame::InsertMenus receives a pointer to them.
struct OLEMENUGROUPWIDTHS {
  LONG width[6] = {};
};
using LPOLEMENUGROUPWIDTHS = OLEMENUGROUPWIDTHS*;

// Verbs.
inline constexpr LONG OLEIVERB_PRIMARY = 0;
// Negative verbs have meanings common to all objects, while positive numbers are left for an
// object's own verbs. The parameter of DoVerb is therefore signed.
inline constexpr LONG OLEIVERB_SHOW = -1;
inline constexpr LONG OLEIVERB_OPEN = -2;
inline constexpr LONG OLEIVERB_HIDE = -3;
inline constexpr LONG OLEIVERB_UIACTIVATE = -4;
inline constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
inline constexpr LONG OLEIVERB_DISCARDUNDOSTATE = -6;
inline constexpr LONG OLEIVERB_PROPERTIES = -7;

// Miscellaneous status bits (IOleObject::GetMiscStatus, the MiscStatus registry entry).
inline constexpr DWORD OLEMISC_RECOMPOSEONRESIZE = 0x1;
// Each status is a separate bit, so they are combined with OR and tested with AND. For example,
// inside-out, activate-when-visible and set-client-site-first give 0x80 + 0x100 + 0x20000 =
// 0x20180.
inline constexpr DWORD OLEMISC_ONLYICONIC = 0x2;
inline constexpr DWORD OLEMISC_INSERTNOTREPLACE = 0x4;
inline constexpr DWORD OLEMISC_STATIC = 0x8;
inline constexpr DWORD OLEMISC_CANTLINKINSIDE = 0x10;
inline constexpr DWORD OLEMISC_CANLINKBYOLE1 = 0x20;
inline constexpr DWORD OLEMISC_ISLINKOBJECT = 0x40;
inline constexpr DWORD OLEMISC_INSIDEOUT = 0x80;
// This asks the container to activate the object whenever it is visible, not only when the user
// selects it.
inline constexpr DWORD OLEMISC_ACTIVATEWHENVISIBLE = 0x100;
inline constexpr DWORD OLEMISC_RENDERINGISDEVICEINDEPENDENT = 0x200;
inline constexpr DWORD OLEMISC_INVISIBLEATRUNTIME = 0x400;
inline constexpr DWORD OLEMISC_ALWAYSRUN = 0x800;
inline constexpr DWORD OLEMISC_ACTSLIKEBUTTON = 0x1000;
inline constexpr DWORD OLEMISC_ACTSLIKELABEL = 0x2000;
inline constexpr DWORD OLEMISC_NOUIACTIVATE = 0x4000;
inline constexpr DWORD OLEMISC_ALIGNABLE = 0x8000;
inline constexpr DWORD OLEMISC_SIMPLEFRAME = 0x10000;
// A container that finds this bit hands over its site before it loads or initialises the object's
// state, so the object can use the site while doing so.
inline constexpr DWORD OLEMISC_SETCLIENTSITEFIRST = 0x20000;

// Alternatives for the dwSaveOption argument of IOleObject::Close. They are plain values, not
// bits: the first is zero and can only be tested by comparison.
inline constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0;
inline constexpr DWORD OLECLOSE_NOSAVE = 1;

// {00000112-0000-0000-C000-000000000046} and its neighbours.
inline constexpr IID IID_IOleObject = {0x00000112, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
// Only the first field changes from one id to the next; the C0...46 tail is common to them. These
// values are part of the binary contract, so an altered digit makes QueryInterface requests from
// other components miss.
inline constexpr IID IID_IOleInPlaceObject = {0x00000113, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleWindow = {0x00000114, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleInPlaceUIWindow = {0x00000115, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleInPlaceFrame = {0x00000116, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleInPlaceActiveObject = {0x00000117, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleClientSite = {0x00000118, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleInPlaceSite = {0x00000119, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IParseDisplayName = {0x0000011A, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
inline constexpr IID IID_IOleContainer = {0x0000011B, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Declared early because IOleClientSite and IOleInPlaceUIWindow take pointers to these types
// before their definitions appear.
struct IOleContainer;
struct IOleInPlaceActiveObject;

// Common base of the in-place interfaces. IUnknown fills slots 0 to 2 and these two methods fill 3
// and 4, so interfaces derived directly from it start at slot 5.
struct IOleWindow : IUnknown {
  // Ties the type to its id, so templates can get the id from the interface type alone.
  // BaseInterface likewise has to name the direct base used in the declaration.
  static constexpr const IID& iid = IID_IOleWindow;
  using BaseInterface = IUnknown;
  STDMETHOD(GetWindow)(HWND* phwnd) PURE;                    // 3
  STDMETHOD(ContextSensitiveHelp)(BOOL fEnterMode) PURE;    // 4

 protected:
  // Being protected, it prevents deletion through an interface pointer; lifetime goes through
  // Release. It is not virtual, because a virtual destructor would add entries to the function
  // table and shift the slots of derived interfaces.
  ~IOleWindow() = default;
};

// The container's side of an embedding, given to the object through IOleObject::SetClientSite.
// GetContainer leads from one site to the container that holds it.
struct IOleClientSite : IUnknown {
  static constexpr const IID& iid = IID_IOleClientSite;
  using BaseInterface = IUnknown;
  STDMETHOD(SaveObject)() PURE;                                                      // 3
  STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IUnknown** ppmk) PURE;  // 4
  STDMETHOD(GetContainer)(IOleContainer** ppContainer) PURE;                         // 5
  STDMETHOD(ShowObject)() PURE;                                                      // 6
  STDMETHOD(OnShowWindow)(BOOL fShow) PURE;                                          // 7
  STDMETHOD(RequestNewObjectLayout)() PURE;                                          // 8

 protected:
  ~IOleClientSite() = default;
};

struct IParseDisplayName : IUnknown {
  static constexpr const IID& iid = IID_IParseDisplayName;
  using BaseInterface = IUnknown;
  STDMETHOD(ParseDisplayName)(IUnknown* pbc, LPOLESTR pszDisplayName, ULONG* pchEaten, IUnknown** ppmkOut) PURE;  // 3

 protected:
  ~IParseDisplayName() = default;
};

// Inherits ParseDisplayName in slot 3, so its own methods begin at 4. Deriving straight from
// IUnknown would move both of them down by one.
struct IOleContainer : IParseDisplayName {
  static constexpr const IID& iid = IID_IOleContainer;
  using BaseInterface = IParseDisplayName;
  STDMETHOD(EnumObjects)(DWORD grfFlags, IUnknown** ppenum) PURE;  // 4
  STDMETHOD(LockContainer)(BOOL fLock) PURE;                      // 5

 protected:
  ~IOleContainer() = default;
};

// The main interface of an embedded object. Its methods fill slots 3 to 23, which makes a table of
// 24 entries with IUnknown. A method that an object does not support still needs its entry, so it
// is answered with an error code and not left out.
struct IOleObject : IUnknown {
  static constexpr const IID& iid = IID_IOleObject;
  using BaseInterface = IUnknown;
  STDMETHOD(SetClientSite)(IOleClientSite* pClientSite) PURE;                                        // 3
  STDMETHOD(GetClientSite)(IOleClientSite** ppClientSite) PURE;                                      // 4
  STDMETHOD(SetHostNames)(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) PURE;                  // 5
  STDMETHOD(Close)(DWORD dwSaveOption) PURE;                                                         // 6
  STDMETHOD(SetMoniker)(DWORD dwWhichMoniker, IUnknown* pmk) PURE;                                   // 7
  STDMETHOD(GetMoniker)(DWORD dwAssign, DWORD dwWhichMoniker, IUnknown** ppmk) PURE;                 // 8
  STDMETHOD(InitFromData)(IUnknown* pDataObject, BOOL fCreation, DWORD dwReserved) PURE;             // 9
  STDMETHOD(GetClipboardData)(DWORD dwReserved, IUnknown** ppDataObject) PURE;                       // 10
  // The verb numbers above arrive here as iVerb. The site, parent window and position rectangle
  // give the object what it needs to activate in place.
  STDMETHOD(DoVerb)
  (LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite, LONG lindex, HWND hwndParent, LPCRECT lprcPosRect) PURE;  // 11
  STDMETHOD(EnumVerbs)(IUnknown** ppEnumOleVerb) PURE;                                               // 12
  STDMETHOD(Update)() PURE;                                                                          // 13
  STDMETHOD(IsUpToDate)() PURE;                                                                      // 14
  STDMETHOD(GetUserClassID)(CLSID* pClsid) PURE;                                                     // 15
  STDMETHOD(GetUserType)(DWORD dwFormOfType, LPOLESTR* pszUserType) PURE;                            // 16
  STDMETHOD(SetExtent)(DWORD dwDrawAspect, SIZEL* psizel) PURE;                                      // 17
  STDMETHOD(GetExtent)(DWORD dwDrawAspect, SIZEL* psizel) PURE;                                      // 18
  STDMETHOD(Advise)(IUnknown* pAdvSink, DWORD* pdwConnection) PURE;                                  // 19
  STDMETHOD(Unadvise)(DWORD dwConnection) PURE;                                                      // 20
  STDMETHOD(EnumAdvise)(IUnknown** ppenumAdvise) PURE;                                               // 21
  STDMETHOD(GetMiscStatus)(DWORD dwAspect, DWORD* pdwStatus) PURE;                                   // 22
  STDMETHOD(SetColorScheme)(void* pLogpal) PURE;                                                     // 23

 protected:
  ~IOleObject() = default;
};

// The container's control over an object that is active in place. UIDeactivate removes only the
// user interface, whereas InPlaceDeactivate ends the in-place state as a whole.
struct IOleInPlaceObject : IOleWindow {
  static constexpr const IID& iid = IID_IOleInPlaceObject;
  using BaseInterface = IOleWindow;
  STDMETHOD(InPlaceDeactivate)() PURE;                                  // 5
  STDMETHOD(UIDeactivate)() PURE;                                       // 6
  STDMETHOD(SetObjectRects)(LPCRECT lprcPosRect, LPCRECT lprcClipRect) PURE;  // 7
  STDMETHOD(ReactivateAndUndo)() PURE;                                  // 8

 protected:
  ~IOleInPlaceObject() = default;
};

struct IOleInPlaceUIWindow : IOleWindow {
  static constexpr const IID& iid = IID_IOleInPlaceUIWindow;
  using BaseInterface = IOleWindow;
  // Border negotiation runs in this order: GetBorder tells the available rectangle,
  // RequestBorderSpace asks whether the widths fit, and SetBorderSpace claims them.
  STDMETHOD(GetBorder)(LPRECT lprectBorder) PURE;                                              // 5
  STDMETHOD(RequestBorderSpace)(LPCBORDERWIDTHS pborderwidths) PURE;                           // 6
  STDMETHOD(SetBorderSpace)(LPCBORDERWIDTHS pborderwidths) PURE;                               // 7
  STDMETHOD(SetActiveObject)(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR pszObjName) PURE;  // 8

 protected:
  ~IOleInPlaceUIWindow() = default;
};

// The channel from frame and document windows to the active object. It carries keystrokes,
// activation changes and border resizing, and the object hands it over with SetActiveObject.
struct IOleInPlaceActiveObject : IOleWindow {
  static constexpr const IID& iid = IID_IOleInPlaceActiveObject;
  using BaseInterface = IOleWindow;
  STDMETHOD(TranslateAccelerator)(LPMSG lpmsg) PURE;                                                   // 5
  STDMETHOD(OnFrameWindowActivate)(BOOL fActivate) PURE;                                               // 6
  STDMETHOD(OnDocWindowActivate)(BOOL fActivate) PURE;                                                 // 7
  STDMETHOD(ResizeBorder)(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow, BOOL fFrameWindow) PURE;  // 8
  STDMETHOD(EnableModeless)(BOOL fEnable) PURE;                                                        // 9

 protected:
  ~IOleInPlaceActiveObject() = default;
};

// Extends the window interface, whose last slot is 8, so the frame's methods begin at 9.
// EnableModeless is slot 13 here but slot 9 in IOleInPlaceActiveObject, so the two interfaces are
// not interchangeable despite the shared names.
struct IOleInPlaceFrame : IOleInPlaceUIWindow {
  static constexpr const IID& iid = IID_IOleInPlaceFrame;
  using BaseInterface = IOleInPlaceUIWindow;
  STDMETHOD(InsertMenus)(HMENU hmenuShared, LPOLEMENUGROUPWIDTHS lpMenuWidths) PURE;           // 9
  STDMETHOD(SetMenu)(HMENU hmenuShared, HOLEMENU holemenu, HWND hwndActiveObject) PURE;        // 10
  STDMETHOD(RemoveMenus)(HMENU hmenuShared) PURE;                                              // 11
  STDMETHOD(SetStatusText)(LPCOLESTR pszStatusText) PURE;                                      // 12
  STDMETHOD(EnableModeless)(BOOL fEnable) PURE;                                                // 13
  STDMETHOD(TranslateAccelerator)(LPMSG lpmsg, WORD wID) PURE;                                 // 14

 protected:
  ~IOleInPlaceFrame() = default;
};

// Notifications come in pairs: OnInPlaceActivate is undone by OnInPlaceDeactivate, and
// OnUIActivate by OnUIDeactivate. The UI pair nests inside the in-place pair.
struct IOleInPlaceSite : IOleWindow {
  static constexpr const IID& iid = IID_IOleInPlaceSite;
  using BaseInterface = IOleWindow;
  STDMETHOD(CanInPlaceActivate)() PURE;  // 5
  STDMETHOD(OnInPlaceActivate)() PURE;   // 6
  STDMETHOD(OnUIActivate)() PURE;        // 7
  STDMETHOD(GetWindowContext)
  (IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc, LPRECT lprcPosRect, LPRECT lprcClipRect,
   LPOLEINPLACEFRAMEINFO lpFrameInfo) PURE;                // 8
  // The extent is passed by value, unlike the rectangles around it; changing it to a pointer would
  // alter the calling convention of this slot.
  STDMETHOD(Scroll)(SIZE scrollExtant) PURE;               // 9
  STDMETHOD(OnUIDeactivate)(BOOL fUndoable) PURE;          // 10
  STDMETHOD(OnInPlaceDeactivate)() PURE;                   // 11
  STDMETHOD(DiscardUndoState)() PURE;                      // 12
  STDMETHOD(DeactivateAndUndo)() PURE;                     // 13
  STDMETHOD(OnPosRectChange)(LPCRECT lprcPosRect) PURE;    // 14

 protected:
  ~IOleInPlaceSite() = default;
};
