// A tiny in-process server module: one automation class "Calc" with a dispatch map, a type library
// carried as its TYPELIB resource, a string table, and the four module exports.
#include <cstring>

#include "platform/com/registry.h"
#include "platform/com/resource_formats.h"
#include "platform/framework/afx_ole.h"
#include "platform/framework/cwnd.h"
#include "tests/platform/com/test_component.h"

namespace {

// The same five functions are listed twice, under a dispatch interface and under a dual one, and
// the coclass names both. The ids 1 to 5 run in the same order as the entries of CCalc's dispatch
// map, which give no ids of their own, so a change to one list needs the same change in the other.
platform::TypeLibData CalcLibrary() {
  using platform::TypeLibFunc;
  using platform::TypeLibParam;
  std::vector<TypeLibFunc> funcs = {
      {1, "Add", "Add", VT_I4, {{"a", VT_I4}, {"b", VT_I4}}},
      {2, "Negate", "Negate", VT_BOOL, {{"bValue", VT_BOOL}}},
      {3, "Store", "Store", VT_EMPTY, {{"pValue", VT_BYREF | VT_I4}}},
      {4, "Length", "Length", VT_I4, {{"text", VT_BSTR}}},
      {5, "CallCount", "CallCount", VT_I4, {}},
  };
  std::vector<TypeLibFunc> dual = funcs;
  // The dual copy differs from the dispatch one in its member ids alone, which run from 0x60010000
  // for Add to 0x60010004 for CallCount.
  for (std::size_t i = 0; i < dual.size(); ++i) dual[i].memid = 0x60010000 + static_cast<MEMBERID>(i);
  platform::TypeLibData lib;
  lib.guid = testcomp::kLibId;
  lib.major = 1;
  lib.minor = 0;
  lib.lcid = 0x409;
  lib.flags = LIBFLAG_FCONTROL;
  lib.name = "CALCLib";
  lib.help = "Calc test control module";
  lib.helpFile = "Calc.hlp";
  // The coclass's pairs start with 0 and 1, the places of ICalc2 and ICalc in this list, and 0
  // carries the default flag. Keep the two interfaces first and in this order.
  lib.types = {
      {TKIND_INTERFACE, testcomp::kDualId, "ICalc2", "Interface for Calc",
       TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION, dual, {}},
      {TKIND_DISPATCH, testcomp::kDispId, "ICalc", "Dispatch interface for Calc", TYPEFLAG_FHIDDEN, funcs, {}},
      {TKIND_COCLASS, testcomp::kClsid, "Calc", "Calc Test Control", TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL, {},
       {{0, IMPLTYPEFLAG_FDEFAULT}, {1, 0}}},
  };
  return lib;
}

// A 16 x 15 picture of 4 bits per pixel: colour index = (x + y) % 16.
platform::BitmapImage ToolboxBitmap() {
  platform::BitmapImage img;
  img.width = 16;
  img.height = 15;
  img.bitCount = 4;
  // Equal red, green and blue bytes give a ramp of 16 greys from 0x000000 to 0xFFFFFF, which reads
  // the same in either channel order.
  for (DWORD i = 0; i < 16; ++i) img.palette.push_back(i * 0x111111u);
  // 16 pixels of 4 bits fill 8 bytes, already a multiple of the 4 bytes to which bitmap rows are
  // padded, so the picture is 15 * 8 = 120 bytes.
  const std::size_t row = platform::BitmapRowBytes(16, 4);
  img.rows.assign(row * 15, 0);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 16; x += 2) {
      // Rows are stored bottom-up.
      const int sy = 14 - y;
      // Two pixels share a byte, the left one in the high half. For x = 14, y = 3 the colours are
      // 1 and 2, so 0x12 goes to byte 7 of stored row 11.
      img.rows[static_cast<std::size_t>(sy) * row + static_cast<std::size_t>(x / 2)] =
          static_cast<std::uint8_t>((((x + y) % 16) << 4) | ((x + 1 + y) % 16));
    }
  return img;
}

// A 32 x 32 monochrome cursor: a white square with a black border in the middle, the rest transparent.
platform::CursorImage DividerCursor() {
  platform::CursorImage c;
  c.width = c.height = 32;
  c.hotspot = {9, 7};
  // AND 1 with XOR 0 leaves the screen as it is, so the cursor starts out wholly transparent. A
  // row of 32 pixels takes 4 bytes.
  c.andMask.assign(4 * 32, 0xFF);
  c.xorMask.assign(4 * 32, 0x00);
  for (int y = 8; y < 24; ++y)
    for (int x = 8; x < 24; ++x) {
      const std::size_t byte = static_cast<std::size_t>(y) * 4 + static_cast<std::size_t>(x) / 8;
      // The leftmost pixel is the top bit: x = 9, y = 8 is bit 0x40 of byte 8 * 4 + 1 = 33.
      const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
      c.andMask[byte] &= static_cast<std::uint8_t>(~bit);
      // With the AND bit cleared, XOR 0 shows black and XOR 1 white. The outer ring of the square
      // from 8 to 23 keeps 0, and the inner 14 x 14 pixels become white.
      if (x > 8 && x < 23 && y > 8 && y < 23) c.xorMask[byte] |= bit;
    }
  return c;
}

platform::controls::DialogTemplate PageDialog() {
  platform::controls::DialogTemplate d;
  d.style = WS_CHILD | DS_SETFONT;
  d.cx = 250;
  d.cy = 110;
  d.pointSize = 8;
  d.fontFace = "MS Sans Serif";
  return d;
}

platform::VersionInfo Version() {
  platform::VersionInfo v;
  v.fileVersion[0] = v.productVersion[0] = 1;
  v.fileVersion[3] = v.productVersion[3] = 1;
  v.strings = {{"FileDescription", "Calc Test Control Module"}, {"InternalName", "CALC"}};
  v.translations = {{0x0409, 0x04b0}};
  return v;
}

// Ids need to be unique only within one resource type, so the string, the type library and the
// bitmap can all be 1. UpdateRegistry passes the string's and the bitmap's ids by number.
const platform::ModuleResources s_resources{
    platform::StringResource(1, "Calc Control"),
    platform::StringResource(200, "General"),
    platform::TypeLibResource(1, CalcLibrary()),
    platform::BitmapResource(1, ToolboxBitmap()),
    platform::CursorResource(409, DividerCursor()),
    platform::DialogResource(200, PageDialog()),
    platform::VersionResource(Version()),
};

class CCalcModule : public COleControlModule {
 public:
  // Counts its own runs, which TestComponentInitCount reports, so a test can tell whether the
  // module was started again.
  BOOL InitInstance() override {
    ++m_nInits;
    return TRUE;
  }
  int m_nInits = 0;
};
CCalcModule theModule;

class CCalc : public COleDispatchTarget {
 public:
  // The address is handed over, not the id itself; kDispId has static storage, so it outlives
  // every object.
  CCalc() { SetPrimaryDispatchIID(&testcomp::kDispId); }

 protected:
  LONG Add(LONG a, LONG b) {
    ++m_nCalls;
    return a + b;
  }
  // Any non-zero argument counts as true: 5 gives 0, and 0 gives 1.
  LONG Negate(LONG bValue) {
    ++m_nCalls;
    return !bValue;
  }
  // The result goes back through the caller's LONG, which is why the map says VTS_PI4 and the
  // library VT_BYREF | VT_I4, with no return value.
  void Store(LONG* pValue) {
    ++m_nCalls;
    *pValue = 42;
  }
  LONG Length(LPCOLESTR text) {
    ++m_nCalls;
    // Counts char units up to the NUL, so a letter that UTF-8 writes in two bytes adds 2.
    return static_cast<LONG>(std::strlen(text));
  }
  // Reports the calls made on this object and leaves itself out of the count.
  LONG CallCount() { return m_nCalls; }

 private:
  LONG m_nCalls = 0;

  DECLARE_DISPATCH_MAP()
  DECLARE_OLECREATE_EX(CCalc)
  DECLARE_OLETYPELIB(CCalc)
};

// The types in each entry have to agree with the method's C++ signature and with the list in
// CalcLibrary().
BEGIN_DISPATCH_MAP(CCalc, COleDispatchTarget)
  DISP_FUNCTION(CCalc, "Add", Add, VT_I4, VTS_I4 VTS_I4)
  DISP_FUNCTION(CCalc, "Negate", Negate, VT_BOOL, VTS_BOOL)
  DISP_FUNCTION(CCalc, "Store", Store, VT_EMPTY, VTS_PI4)
  DISP_FUNCTION(CCalc, "Length", Length, VT_I4, VTS_BSTR)
  DISP_FUNCTION(CCalc, "CallCount", CallCount, VT_I4, VTS_NONE)
END_DISPATCH_MAP()

IMPLEMENT_OLECREATE_EX(CCalc, testcomp::kProgId, "{6B1C2E10-5A3D-4C8E-9F21-0D4E7A1B2C01}")
IMPLEMENT_OLETYPELIB(CCalc, testcomp::kLibId, 1, 0)

BOOL CCalc::CCalcFactory::UpdateRegistry(BOOL bRegister) {
  if (!bRegister) return AfxOleUnregisterClass(GetClassID(), GetProgID());
  // The two 1s after the ProgID are the ids of the "Calc Control" string and the toolbox bitmap in
  // s_resources; the last 1, 0 is the library version set in CalcLibrary().
  return AfxOleRegisterControlClass(AfxGetInstanceHandle(), GetClassID(), GetProgID(), 1, 1, afxRegApartmentThreading,
                                    testcomp::kMiscStatus, testcomp::kLibId, 1, 0);
}

}  // namespace

AFX_IMPLEMENT_DLL_EXPORTS()

STDAPI DllRegisterServer() {
  // The module is started first, then the type library is registered, then the classes. The first
  // failure ends the call, and its code tells the library step from the other two.
  if (!COleControlModule::EnsureInitialized(AfxGetInstanceHandle())) return SELFREG_E_CLASS;
  if (!AfxOleRegisterTypeLib(AfxGetInstanceHandle(), testcomp::kLibId)) return SELFREG_E_TYPELIB;
  if (!COleObjectFactory::UpdateRegistryAll(TRUE, AfxGetInstanceHandle())) return SELFREG_E_CLASS;
  return S_OK;
}

STDAPI DllUnregisterServer() {
  // The version 1, 0 must stay equal to major and minor in CalcLibrary().
  if (!AfxOleUnregisterTypeLib(testcomp::kLibId, 1, 0)) return SELFREG_E_TYPELIB;
  if (!COleObjectFactory::UpdateRegistryAll(FALSE, AfxGetInstanceHandle())) return SELFREG_E_CLASS;
  return S_OK;
}

// For tests: how often the module object was started.
extern "C" int TestComponentInitCount() { return theModule.m_nInits; }

// A window class of the module's own (its code and virtual table are in the module), wrapped round a
// window the test made, as a message handler's CWnd* parameter is: the temporary object must go with
// the module.
namespace {
class ModuleWnd : public CWnd {
 public:
  virtual int Tag() const { return 7; }
};
}  // namespace

extern "C" int TestComponentWrapWindow(HWND hwnd) {
  // A result of 7 shows that the wrapper exists and that its virtual call reached this module's
  // Tag; 0 means no wrapper was given.
  const ModuleWnd* w = CWnd::FromHandleAs<ModuleWnd>(hwnd);
  return w ? w->Tag() : 0;
}
