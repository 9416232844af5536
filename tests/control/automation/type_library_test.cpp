// The module's type library: the "TYPELIB" resource read back with its four types, the methods of
// IMosaro matching the dispatch map, the dual IMosaro2, the coclass; the control's type information
// through IDispatch; and a registration round trip.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "control/control_ids.h"
#include "control/resources.h"
#include "control/type_library.h"
#include "platform/com/module.h"
#include "platform/com/unknown.h"
#include "tests/control/automation/automation_fixture.h"

namespace mosaro::test {
namespace {

using platform::ComPtr;

// Takes over the BSTR and frees it, so a caller must not touch the pointer afterwards. A null BSTR
// becomes an empty string, and SysFreeString accepts null.
std::string Str(BSTR b) {
  std::string s = b ? b : "";
  SysFreeString(b);
  return s;
}

struct Doc {
  std::string name, help, helpFile;
};

// The three pointers start at null, so a text that is not filled in comes back empty. MEMBERID_NIL
// as memid asks for the documentation of the type itself rather than of one of its methods.
Doc DocOf(ITypeInfo* info, MEMBERID memid) {
  BSTR name = nullptr, help = nullptr, file = nullptr;
  DWORD context = 0;
  EXPECT_EQ(info->GetDocumentation(memid, &name, &help, &context, &file), S_OK);
  return {Str(name), Str(help), Str(file)};
}

// Each function of a type: id, name, parameter names and types, result.
struct Func {
  MEMBERID memid;
  std::string name;
  std::string help;
  VARTYPE vtResult;
  std::vector<std::string> paramNames;
  std::vector<VARTYPE> paramTypes;
};

std::vector<Func> FuncsOf(ITypeInfo* info) {
  TYPEATTR* attr = nullptr;
  EXPECT_EQ(info->GetTypeAttr(&attr), S_OK);
  // The count is copied first because the attribute block belongs to the type info and may not be
  // read after ReleaseTypeAttr.
  const WORD count = attr->cFuncs;
  info->ReleaseTypeAttr(attr);
  std::vector<Func> funcs;
  for (UINT i = 0; i < count; ++i) {
    FUNCDESC* fd = nullptr;
    EXPECT_EQ(info->GetFuncDesc(i, &fd), S_OK);
    Func f;
    f.memid = fd->memid;
    f.vtResult = fd->elemdescFunc.tdesc.vt;
    for (SHORT p = 0; p < fd->cParams; ++p) f.paramTypes.push_back(fd->lprgelemdescParam[p].tdesc.vt);
    // Eight slots hold the method's name and up to seven parameter names. A longer method would
    // come back cut short and show up as a mismatch between paramNames and paramTypes.
    BSTR names[8] = {};
    UINT got = 0;
    EXPECT_EQ(info->GetNames(fd->memid, names, 8, &got), S_OK);
    // Slot 0 is the method's name and the later slots are its parameters in order. With got = 3,
    // names[0] goes to f.name and names[1] and names[2] are appended to paramNames; Str frees each
    // one.
    for (UINT k = 0; k < got; ++k) (k == 0 ? f.name : f.paramNames.emplace_back()) = Str(names[k]);
    // This still reads fd->memid, so it has to come before ReleaseFuncDesc.
    f.help = DocOf(info, fd->memid).help;
    info->ReleaseFuncDesc(fd);
    funcs.push_back(std::move(f));
  }
  return funcs;
}

// The dispatch map's parameter codes as type-library types.
std::vector<VARTYPE> TypesOf(const char* params) {
  // Each character of the string is one parameter, ended by the zero byte. A code of VT_I4 (3)
  // with the by-reference bit set becomes VT_BYREF | 3 = 0x4003; without the bit it stays 3.
  std::vector<VARTYPE> types;
  for (const char* p = params; *p; ++p) {
    // A plain char may be signed. Without this cast, a code with its top bit set would widen to a
    // negative number and carry extra bits into the VARTYPE.
    const auto code = static_cast<unsigned char>(*p);
    types.push_back(code & platform::kVtsByRef ? static_cast<VARTYPE>(VT_BYREF | (code & ~platform::kVtsByRef))
                                               : static_cast<VARTYPE>(code));
  }
  return types;
}

class TypeLibrary : public AutomationTest {
 protected:
  void SetUp() override {
    AutomationTest::SetUp();
    char tmpl[] = "/tmp/mosaro-tlb-XXXXXX";
    // mkdtemp replaces the X's in place, so tmpl has to be a writable array and dir_ can be copied
    // from it only after the call.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // The last argument makes this value replace one inherited from the environment. The path lies
    // in a directory made for this test alone, so tests do not share it.
    setenv("MOSARO_REGISTRY", (dir_ + "/registry").c_str(), 1);
  }
  void TearDown() override {
    // The variable goes before the directory it points into, and the base class is torn down last,
    // mirroring SetUp.
    unsetenv("MOSARO_REGISTRY");
    std::filesystem::remove_all(dir_);
    AutomationTest::TearDown();
  }
  // The library as the module carries it.
  ComPtr<ITypeLib> FromResource() {
    // These checks are EXPECT because ASSERT cannot be used in a function that returns a value.
    // The result may therefore be null, and callers test it with ASSERT_TRUE before use.
    ComPtr<ITypeLib> lib;
    auto bytes = platform::FindResourceBytes(ControlResourceModule(), RT_TYPELIB, IDR_TYPELIB);
    EXPECT_FALSE(bytes.empty()) << "TYPELIB resource 1";
    EXPECT_EQ(platform::LoadTypeLibFromMemory(bytes, lib.Put()), S_OK);
    return lib;
  }
  ComPtr<ITypeInfo> Type(ITypeLib* lib, UINT index) {
    ComPtr<ITypeInfo> info;
    EXPECT_EQ(lib->GetTypeInfo(index, info.Put()), S_OK);
    return info;
  }
  std::string dir_;
};

TEST_F(TypeLibrary, LibraryAttributesAndItsFourTypes) {
  ComPtr<ITypeLib> lib = FromResource();
  ASSERT_TRUE(lib);
  TLIBATTR* la = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&la), S_OK);
  EXPECT_EQ(la->guid, LIBID_MOSAROLib);
  EXPECT_EQ(la->wMajorVerNum, 1);
  EXPECT_EQ(la->wMinorVerNum, 0);
  EXPECT_EQ(la->lcid, 0x409u);
  EXPECT_EQ(la->wLibFlags, LIBFLAG_FCONTROL);
  // The attribute block goes back to the library that handed it out, after the last read through
  // la.
  lib->ReleaseTLibAttr(la);
  BSTR name = nullptr, help = nullptr, file = nullptr;
  DWORD context = 0;
  // Index -1 stands for the library itself instead of one of its types.
  ASSERT_EQ(lib->GetDocumentation(-1, &name, &help, &context, &file), S_OK);
  EXPECT_EQ(Str(name), "MOSAROLib");
  EXPECT_EQ(Str(help), "Mosaro ActiveX Control module");
  EXPECT_EQ(Str(file), "Mosaro.hlp");

  struct TypeRow {
    const char* name;
    TYPEKIND kind;
    GUID guid;
    WORD flags;
    const char* help;
    WORD funcs;
  };
  // Row order is the type index order, because row i is compared with type i. Moving a type in the
  // library means moving its row here.
  const TypeRow rows[] = {
      {"IMosaro2", TKIND_INTERFACE, IID_IMosaro2, TYPEFLAG_FHIDDEN | TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION,
       "Interface for Mosaro Control", 25},
      {"IMosaro", TKIND_DISPATCH, IID_DMosaro, TYPEFLAG_FHIDDEN, "Dispatch interface for Mosaro Control", 26},
      {"IMosaroEvents", TKIND_DISPATCH, IID_DMosaroEvents, 0, "Event interface for Mosaro Control", 0},
      {"Mosaro", TKIND_COCLASS, CLSID_MosaroCtrl, TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL, "Mosaro Thumbnail Control",
       0},
  };
  ASSERT_EQ(lib->GetTypeInfoCount(), std::size(rows));
  for (UINT i = 0; i < std::size(rows); ++i) {
    const TypeRow& row = rows[i];
    ComPtr<ITypeInfo> info = Type(lib.Get(), i);
    ASSERT_TRUE(info) << row.name;
    TYPEATTR* ta = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&ta), S_OK);
    EXPECT_EQ(ta->typekind, row.kind) << row.name;
    EXPECT_EQ(ta->guid, row.guid) << row.name;
    EXPECT_EQ(ta->wTypeFlags, row.flags) << row.name;
    EXPECT_EQ(ta->cFuncs, row.funcs) << row.name;
    info->ReleaseTypeAttr(ta);
    const Doc doc = DocOf(info.Get(), MEMBERID_NIL);
    EXPECT_EQ(doc.name, row.name);
    EXPECT_EQ(doc.help, row.help) << row.name;
    // The lookup by GUID must lead to the same type. Names are compared, since nothing requires
    // the two calls to return the same object.
    ComPtr<ITypeInfo> byGuid;
    ASSERT_EQ(lib->GetTypeInfoOfGuid(row.guid, byGuid.Put()), S_OK) << row.name;
    EXPECT_EQ(DocOf(byGuid.Get(), MEMBERID_NIL).name, row.name);
  }
}

TEST_F(TypeLibrary, DispatchInterfaceDescribesTheDispatchMap) {
  ComPtr<ITypeLib> lib = FromResource();
  ASSERT_TRUE(lib);
  // The temporary ComPtr lives until the end of the full expression, so the raw pointer stays
  // valid while FuncsOf runs.
  const std::vector<Func> funcs = FuncsOf(Type(lib.Get(), kTypeIMosaro).Get());
  const platform::DispatchTable& map = *ctrl->GetDispatchMap();
  ASSERT_EQ(funcs.size(), map.count);
  for (std::size_t k = 0; k < funcs.size(); ++k) {
    const Func& f = funcs[k];
    const platform::DispatchEntry& e = map.entries[k];
    // Ids are positions counted from 1: entry 0 has id 1, and the last of the 26 entries has id
    // 26.
    EXPECT_EQ(f.memid, static_cast<MEMBERID>(k + 1)) << e.name;
    EXPECT_EQ(f.name, e.name);
    EXPECT_EQ(f.help, e.name) << "each method's help string is its name";
    EXPECT_EQ(f.vtResult, e.vtResult) << e.name;
    EXPECT_EQ(f.paramTypes, TypesOf(e.params)) << e.name << ": what the library says is what the map accepts";
    EXPECT_EQ(f.paramNames.size(), f.paramTypes.size()) << e.name;
  }
  // Parameter names as hosts see them.
  EXPECT_EQ(funcs[3].paramNames, (std::vector<std::string>{"lCnt", "lpItems"}));
  // The vector index is one less than the method's id, so funcs[18] is the method with id 19.
  EXPECT_EQ(funcs[18].paramNames, (std::vector<std::string>{"iCacheX", "iCacheY", "iCacheCnt", "pCache"}));
  EXPECT_EQ(funcs[19].paramNames, (std::vector<std::string>{"dwtext", "clr"}));
  EXPECT_EQ(funcs[25].paramNames, (std::vector<std::string>{"bRedraw"}));
  // Names resolve through the description as through the control.
  std::string name = "SetRedraw";
  // LPOLESTR is a pointer to writable characters, which is why the name is held in a std::string
  // and passed by data().
  LPOLESTR names[] = {name.data()};
  MEMBERID id = 0;
  EXPECT_EQ(Type(lib.Get(), kTypeIMosaro)->GetIDsOfNames(names, 1, &id), S_OK);
  EXPECT_EQ(id, 26);
}

TEST_F(TypeLibrary, DualInterfaceHasTheSameMethodsWithoutSetShowFlags) {
  ComPtr<ITypeLib> lib = FromResource();
  ASSERT_TRUE(lib);
  const std::vector<Func> dispatch = FuncsOf(Type(lib.Get(), kTypeIMosaro).Get());
  const std::vector<Func> dual = FuncsOf(Type(lib.Get(), kTypeIMosaro2).Get());
  ASSERT_EQ(dual.size(), 25u);
  // k moves only when a dispatch method has been compared, so it stays in step with the dual
  // interface across the skipped method.
  std::size_t k = 0;
  for (const Func& d : dispatch) {
    if (d.name == "SetShowFlags") continue;
    ASSERT_LT(k, dual.size());
    // The dual interface has its own id range without a gap: k = 0 gives 0x60010000 and k = 24,
    // the last of 25, gives 0x60010018.
    EXPECT_EQ(dual[k].memid, static_cast<MEMBERID>(0x60010000 + k)) << d.name;
    EXPECT_EQ(dual[k].name, d.name);
    EXPECT_EQ(dual[k].paramNames, d.paramNames) << d.name;
    EXPECT_EQ(dual[k].paramTypes, d.paramTypes) << d.name;
    EXPECT_EQ(dual[k].vtResult, d.vtResult) << d.name;
    ++k;
  }
  EXPECT_EQ(dual.back().memid, 0x60010018);
  EXPECT_EQ(dual[22].name, "RenameSelectedFile") << "SetShowFlags is left out, the rest close up";
}

TEST_F(TypeLibrary, CoclassImplementsTheDualByDefaultAndSourcesTheEvents) {
  ComPtr<ITypeLib> lib = FromResource();
  ASSERT_TRUE(lib);
  ComPtr<ITypeInfo> coclass = Type(lib.Get(), kTypeMosaro);
  TYPEATTR* ta = nullptr;
  ASSERT_EQ(coclass->GetTypeAttr(&ta), S_OK);
  ASSERT_EQ(ta->cImplTypes, 3);
  coclass->ReleaseTypeAttr(ta);
  struct Impl {
    const char* name;
    INT flags;
  };
  // FDEFAULT appears twice without conflict: once for the interface that callers use and once,
  // together with FSOURCE, for the one that the control calls out on.
  const Impl expected[] = {{"IMosaro2", IMPLTYPEFLAG_FDEFAULT},
                           {"IMosaro", 0},
                           {"IMosaroEvents", IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}};
  for (UINT i = 0; i < 3; ++i) {
    // A coclass gives a reference handle for each entry, and the same type info then resolves that
    // handle to the interface's description.
    HREFTYPE ref = 0;
    ASSERT_EQ(coclass->GetRefTypeOfImplType(i, &ref), S_OK);
    ComPtr<ITypeInfo> impl;
    ASSERT_EQ(coclass->GetRefTypeInfo(ref, impl.Put()), S_OK);
    EXPECT_EQ(DocOf(impl.Get(), MEMBERID_NIL).name, expected[i].name);
    // Starting at -1 keeps a call that leaves the value untouched from passing as the 0 expected
    // for IMosaro.
    INT flags = -1;
    ASSERT_EQ(coclass->GetImplTypeFlags(i, &flags), S_OK);
    EXPECT_EQ(flags, expected[i].flags) << expected[i].name;
  }
}

TEST_F(TypeLibrary, ControlAnswersItsTypeInformationThroughIDispatch) {
  UINT count = 0;
  ASSERT_EQ(Dispatch()->GetTypeInfoCount(&count), S_OK);
  EXPECT_EQ(count, 1u);
  ComPtr<ITypeInfo> info;
  ASSERT_EQ(Dispatch()->GetTypeInfo(0, 0x409, info.Put()), S_OK) << "loaded from the module, unregistered";
  TYPEATTR* ta = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&ta), S_OK);
  EXPECT_EQ(ta->guid, IID_DMosaro);
  EXPECT_EQ(ta->cFuncs, 26);
  info->ReleaseTypeAttr(ta);
  ComPtr<ITypeLib> lib;
  // 99 is no index in a library of four types, so the check below passes only if the call wrote
  // the value.
  UINT index = 99;
  ASSERT_EQ(info->GetContainingTypeLib(lib.Put(), &index), S_OK);
  EXPECT_EQ(index, static_cast<UINT>(kTypeIMosaro));
  EXPECT_EQ(lib->GetTypeInfoCount(), 4u);
}

TEST_F(TypeLibrary, RegisteredLibraryLoadsByIdAndVersion) {
  const std::vector<std::uint8_t> bytes = platform::SerializeTypeLib(MosaroTypeLibrary());
  const std::string path = dir_ + "/mosaro.tlb";
  // The stream is a temporary, so it is flushed and closed at the end of this statement.
  // LoadTypeLib below therefore finds the complete file.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  ComPtr<ITypeLib> lib;
  ASSERT_EQ(LoadTypeLib(path.c_str(), lib.Put()), S_OK);
  ASSERT_EQ(RegisterTypeLib(lib.Get(), path.c_str(), nullptr), S_OK);
  ComPtr<ITypeLib> loaded;
  ASSERT_EQ(LoadRegTypeLib(LIBID_MOSAROLib, 1, 0, 0, loaded.Put()), S_OK);
  EXPECT_EQ(loaded->GetTypeInfoCount(), 4u);
  ComPtr<ITypeInfo> dispatch;
  ASSERT_EQ(loaded->GetTypeInfoOfGuid(IID_DMosaro, dispatch.Put()), S_OK);
  EXPECT_EQ(FuncsOf(dispatch.Get())[8].name, "GetWindow");
  EXPECT_EQ(UnRegisterTypeLib(LIBID_MOSAROLib, 1, 0, 0, SYS_WIN32), S_OK);
  // mosaro.tlb is still on disk at this point. The lookup has to fail because the registration is
  // gone, not because the file is.
  EXPECT_EQ(LoadRegTypeLib(LIBID_MOSAROLib, 1, 0, 0, loaded.Put()), TYPE_E_LIBNOTREGISTERED);
}

}  // namespace
}  // namespace mosaro::test
