// The type library of the control module, built from one table of IMosaro's methods, carried as the
// module's "TYPELIB" resource, and loaded by the control for its type information.
#include "control/type_library.h"

#include <cstddef>
#include <string_view>
#include <vector>

#include "control/control_ids.h"
#include "control/mosaro_ctrl.h"
#include "platform/com/resource_formats.h"
#include "platform/framework/afx_ole.h"

// The library id and version here are the same constants that MosaroTypeLibrary puts in the
// library it builds, so the control asks for exactly the library this module carries.
IMPLEMENT_OLETYPELIB(CMosaroCtrl, LIBID_MOSAROLib, MOSAROLIB_VER_MAJOR, MOSAROLIB_VER_MINOR)

namespace {

// Stands for a 32-bit integer passed by reference. The table also uses it for parameters such as
// lpPFE and lpTitle, so their entries tell a caller only that an address is passed, not what lies
// behind it.
constexpr VARTYPE VT_PI4 = VT_BYREF | VT_I4;

struct ParamSpec {
  const char* name;
  VARTYPE vt;
};
// One row of the method table. It holds no id, because the id follows from the row's place;
// VT_EMPTY as the result marks a method that returns nothing.
struct MethodSpec {
  const char* name;
  VARTYPE vtResult;
  std::vector<ParamSpec> params;
};

// IMosaro in id order (ids 1 to 26). GetSelItems reads its count through a reference, and is
// described so, so that callers guided by this library pass what the dispatch map accepts.
const std::vector<MethodSpec>& MosaroMethods() {
  // Built on the first call, so the table is ready even when the library is assembled during
  // static initialization, as s_typeLibResources does. Row order is part of the interface: a row
  // inserted or moved renumbers the rows after it in both IMosaro and IMosaro2, and breaks clients
  // that stored the old ids.
  static const std::vector<MethodSpec> methods = {
      {"GetCount", VT_I4, {}},
      {"GetSelCount", VT_I4, {}},
      {"GetSel", VT_I4, {{"lSel", VT_I4}}},
      {"GetSelItems", VT_I4, {{"lCnt", VT_PI4}, {"lpItems", VT_PI4}}},
      {"FindItem", VT_I4, {{"lStart", VT_I4}, {"lFind", VT_I4}}},
      {"SelItemRange", VT_EMPTY, {{"bSelect", VT_BOOL}, {"lFirst", VT_I4}, {"lLast", VT_I4}}},
      {"InsertThumbnail", VT_BOOL, {{"iItem", VT_I4}, {"lpPFE", VT_PI4}}},
      {"DeleteAllItems", VT_BOOL, {}},
      {"GetWindow", VT_EMPTY, {{"pHwnd", VT_PI4}}},
      {"CustomSizeThumbnails", VT_EMPTY, {{"piSize", VT_PI4}, {"pdbi", VT_PI4}}},
      {"SetControlFont", VT_EMPTY, {{"pHFont", VT_PI4}}},
      {"UpdateItem", VT_EMPTY, {{"lItem", VT_I4}}},
      {"SetSel", VT_I4, {{"bSel", VT_BOOL}, {"lItem", VT_I4}}},
      {"DeleteItem", VT_BOOL, {{"iItem", VT_I4}}},
      {"SetFirstVisible", VT_I4, {{"iItem", VT_I4}}},
      {"GetFirstVisible", VT_I4, {}},
      {"GetListIndex", VT_I4, {{"iItem", VT_I4}}},
      {"GetListSeq", VT_I4, {{"iIdx", VT_I4}}},
      {"SetThumbnailCache",
       VT_EMPTY,
       {{"iCacheX", VT_I4}, {"iCacheY", VT_I4}, {"iCacheCnt", VT_I4}, {"pCache", VT_PI4}}},
      {"SetControlColor", VT_EMPTY, {{"dwtext", VT_I4}, {"clr", VT_I4}}},
      {"SetDispMode", VT_EMPTY, {{"lDispMode", VT_I4}}},
      {"SetArrangeMode", VT_EMPTY, {{"lArrangeMode", VT_I4}}},
      {"SetShowFlags", VT_EMPTY, {{"lFlags", VT_I4}}},
      {"RenameSelectedFile", VT_EMPTY, {}},
      {"SetContentsTitle", VT_EMPTY, {{"lpTitle", VT_PI4}}},
      {"SetRedraw", VT_EMPTY, {{"bRedraw", VT_BOOL}}},
  };
  return methods;
}

// Turns a row into a library entry under the id the caller counted. Parameters keep their table
// order, and the method name doubles as its help text.
platform::TypeLibFunc Describe(const MethodSpec& m, MEMBERID memid) {
  platform::TypeLibFunc f;
  f.memid = memid;
  f.name = m.name;
  f.help = m.name;
  f.vtResult = m.vtResult;
  for (const ParamSpec& p : m.params) f.params.push_back({p.name, p.vt});
  return f;
}

// IMosaro: every method, ids from 1.
std::vector<platform::TypeLibFunc> DispatchFuncs() {
  std::vector<platform::TypeLibFunc> funcs;
  MEMBERID id = 1;
  for (const MethodSpec& m : MosaroMethods()) funcs.push_back(Describe(m, id++));
  return funcs;
}

// IMosaro2: the same order without SetShowFlags, numbered on from MOSARO2_FIRST_MEMID.
std::vector<platform::TypeLibFunc> DualFuncs() {
  std::vector<platform::TypeLibFunc> funcs;
  MEMBERID id = MOSARO2_FIRST_MEMID;
  // The id advances only for rows that are kept, so the skipped one leaves no gap. SetArrangeMode,
  // row 22, gets MOSARO2_FIRST_MEMID + 21 and RenameSelectedFile, row 24, gets + 22. The match is
  // by text: renaming the SetShowFlags row without changing this string would add it to IMosaro2
  // and shift the three methods after it.
  for (const MethodSpec& m : MosaroMethods())
    if (std::string_view(m.name) != "SetShowFlags") funcs.push_back(Describe(m, id++));
  return funcs;
}

// Takes the function list by value so that the temporary lists from DualFuncs and DispatchFuncs
// are moved into the type. An empty list is valid and gives an interface without methods, as for
// IMosaroEvents.
platform::TypeLibType Interface(TYPEKIND kind, const GUID& guid, const char* name, const char* help, WORD flags,
                                std::vector<platform::TypeLibFunc> funcs) {
  platform::TypeLibType t;
  t.kind = kind;
  t.guid = guid;
  t.name = name;
  t.help = help;
  t.flags = flags;
  t.funcs = std::move(funcs);
  return t;
}

platform::TypeLibType Coclass() {
  platform::TypeLibType t;
  t.kind = TKIND_COCLASS;
  t.guid = CLSID_MosaroCtrl;
  t.name = "Mosaro";
  t.help = "Mosaro Thumbnail Control";
  t.flags = TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL;
  // IMosaro2 is the default interface for callers, while IMosaro is listed without being the
  // default. IMosaroEvents is the default source: the control calls it and the container
  // implements it.
  t.impls = {{kTypeIMosaro2, IMPLTYPEFLAG_FDEFAULT},
             {kTypeIMosaro, 0},
             {kTypeIMosaroEvents, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}};
  return t;
}

// Declared here, next to the library it carries, so that the resource comes with the control's code.
const platform::ModuleResources s_typeLibResources{
    platform::TypeLibResource(IDR_TYPELIB, MosaroTypeLibrary()),
};

}  // namespace

// Builds a fresh description on each call from constants and the method table, with no other
// state, so it can run before main.
platform::TypeLibData MosaroTypeLibrary() {
  platform::TypeLibData lib;
  lib.guid = LIBID_MOSAROLib;
  lib.major = MOSAROLIB_VER_MAJOR;
  lib.minor = MOSAROLIB_VER_MINOR;
  lib.lcid = MOSAROLIB_LCID;
  lib.flags = LIBFLAG_FCONTROL;
  lib.name = "MOSAROLib";
  lib.help = "Mosaro ActiveX Control module";
  lib.helpFile = "Mosaro.hlp";
  lib.types = {
      Interface(TKIND_INTERFACE, IID_IMosaro2, "IMosaro2", "Interface for Mosaro Control",
                TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION, DualFuncs()),
      Interface(TKIND_DISPATCH, IID_DMosaro, "IMosaro", "Dispatch interface for Mosaro Control", TYPEFLAG_FHIDDEN,
                DispatchFuncs()),
      Interface(TKIND_DISPATCH, IID_DMosaroEvents, "IMosaroEvents", "Event interface for Mosaro Control", 0, {}),
      Coclass(),
  };
  return lib;
}
