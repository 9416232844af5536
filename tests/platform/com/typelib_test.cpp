/*
 * Builds a small type library in memory, serializes it, reads it back and checks what the ITypeLib
 * and ITypeInfo calls report about it, then gives the reader damaged or contradictory input.
 * Sample supplies both the input and the expected values, and a fresh copy is altered for each
 * contradictory case. The serialized form ends in a CRC-32 of the bytes before it, which is
 * checked ahead of the format version. A test that wants its change to get past that check must
 * therefore call Reseal first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/byte_io.h"
#include "platform/com/guid.h"
#include "platform/com/typelib.h"

namespace {

using platform::ComPtr;

platform::TypeLibData Sample() {
  platform::TypeLibData lib;
  lib.guid = platform::MakeGuid("{11111111-2222-3333-4444-555555555555}");
  lib.major = 1;
  lib.minor = 2;
  lib.lcid = 0x409;
  lib.flags = LIBFLAG_FCONTROL;
  lib.name = "SampleLib";
  lib.help = "Sample library";
  lib.helpFile = "Sample.hlp";
  // The coclass refers to the other types by index and lists them in reverse, type 1 as the
  // default and type 0 second. A reader that confused the order of interfaces with the order of
  // types would be caught.
  lib.types = {
      {TKIND_DISPATCH, platform::MakeGuid("{11111111-2222-3333-4444-000000000001}"), "ISample", "Dispatch interface",
       TYPEFLAG_FHIDDEN,
       {{1, "GetCount", "GetCount", VT_I4, {}}, {2, "SetSel", "SetSel", VT_I4, {{"bSel", VT_BOOL}, {"lItem", VT_I4}}}},
       {}},
      {TKIND_INTERFACE, platform::MakeGuid("{11111111-2222-3333-4444-000000000002}"), "ISample2", "Dual",
       TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION, {{0x60010000, "GetCount", "GetCount", VT_I4, {}}}, {}},
      {TKIND_COCLASS, platform::MakeGuid("{11111111-2222-3333-4444-000000000003}"), "Sample", "Sample control",
       TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL, {}, {{1, IMPLTYPEFLAG_FDEFAULT}, {0, 0}}},
  };
  return lib;
}

// Takes ownership of the string and frees it, so a BSTR may be passed here only once. Null becomes
// an empty string.
std::string Text(BSTR b) {
  std::string s = b ? b : "";
  SysFreeString(b);
  return s;
}

TEST(TypeLib, DescribesLibraryInterfacesMethodsAndCoclass) {
  auto bytes = platform::SerializeTypeLib(Sample());
  ComPtr<ITypeLib> lib;
  ASSERT_EQ(platform::LoadTypeLibFromMemory(bytes, lib.Put()), S_OK);
  TLIBATTR* la = nullptr;
  ASSERT_EQ(lib->GetLibAttr(&la), S_OK);
  EXPECT_EQ(la->guid, Sample().guid);
  EXPECT_EQ(la->wMajorVerNum, 1);
  EXPECT_EQ(la->wMinorVerNum, 2);
  EXPECT_EQ(la->lcid, 0x409u);
  EXPECT_EQ(la->wLibFlags, LIBFLAG_FCONTROL);
  lib->ReleaseTLibAttr(la);
  BSTR name = nullptr, doc = nullptr, file = nullptr;
  // -1 (MEMBERID_NIL) asks about the library itself instead of one of its types. The help context
  // is not wanted, hence the null.
  ASSERT_EQ(lib->GetDocumentation(-1, &name, &doc, nullptr, &file), S_OK);
  EXPECT_EQ(Text(name), "SampleLib");
  EXPECT_EQ(Text(doc), "Sample library");
  EXPECT_EQ(Text(file), "Sample.hlp");
  ASSERT_EQ(lib->GetTypeInfoCount(), 3u);

  ComPtr<ITypeInfo> disp;
  ASSERT_EQ(lib->GetTypeInfoOfGuid(Sample().types[0].guid, disp.Put()), S_OK);
  TYPEATTR* ta = nullptr;
  disp->GetTypeAttr(&ta);
  EXPECT_EQ(ta->typekind, TKIND_DISPATCH);
  EXPECT_EQ(ta->cFuncs, 2);
  EXPECT_EQ(ta->wTypeFlags, TYPEFLAG_FHIDDEN);
  disp->ReleaseTypeAttr(ta);
  FUNCDESC* fd = nullptr;
  // The argument is a position counted from 0, not a member id: position 1 is SetSel, whose id is
  // 2. Position 2 is past the end and is refused below.
  ASSERT_EQ(disp->GetFuncDesc(1, &fd), S_OK);
  EXPECT_EQ(fd->memid, 2);
  EXPECT_EQ(fd->cParams, 2);
  EXPECT_EQ(fd->lprgelemdescParam[0].tdesc.vt, VT_BOOL);
  EXPECT_EQ(fd->elemdescFunc.tdesc.vt, VT_I4);
  disp->ReleaseFuncDesc(fd);
  EXPECT_EQ(disp->GetFuncDesc(2, &fd), TYPE_E_ELEMENTNOTFOUND);
  BSTR names[3] = {};
  UINT got = 0;
  // Here the argument is the member id. The method's own name comes first and its parameters
  // follow in order, so SetSel with two parameters fills all three places.
  ASSERT_EQ(disp->GetNames(2, names, 3, &got), S_OK);
  ASSERT_EQ(got, 3u);
  EXPECT_EQ(Text(names[0]), "SetSel");
  EXPECT_EQ(Text(names[1]), "bSel");
  EXPECT_EQ(Text(names[2]), "lItem");
  // Written in lower case to show that names are matched without regard to case.
  LPOLESTR n = const_cast<LPOLESTR>("setsel");
  MEMBERID id = 0;
  EXPECT_EQ(disp->GetIDsOfNames(&n, 1, &id), S_OK);
  EXPECT_EQ(id, 2);
  ASSERT_EQ(disp->GetDocumentation(1, &name, &doc, nullptr, nullptr), S_OK);
  EXPECT_EQ(Text(name), "GetCount");
  EXPECT_EQ(Text(doc), "GetCount");

  ComPtr<ITypeInfo> coclass;
  ASSERT_EQ(lib->GetTypeInfo(2, coclass.Put()), S_OK);
  coclass->GetTypeAttr(&ta);
  EXPECT_EQ(ta->typekind, TKIND_COCLASS);
  EXPECT_EQ(ta->wTypeFlags, TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL);
  EXPECT_EQ(ta->cImplTypes, 2);
  coclass->ReleaseTypeAttr(ta);
  HREFTYPE ref = 0;
  INT flags = 0;
  // The reference is an opaque value that only GetRefTypeInfo turns into a type. Interface 0 of
  // the coclass leads to type 1, ISample2.
  ASSERT_EQ(coclass->GetRefTypeOfImplType(0, &ref), S_OK);
  ASSERT_EQ(coclass->GetImplTypeFlags(0, &flags), S_OK);
  EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT);
  ComPtr<ITypeInfo> dual;
  ASSERT_EQ(coclass->GetRefTypeInfo(ref, dual.Put()), S_OK);
  ASSERT_EQ(dual->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(Text(name), "ISample2");
  ComPtr<ITypeLib> owner;
  // Starts at a value that is not a valid index, so the check below proves that the call wrote it.
  UINT index = 9;
  ASSERT_EQ(dual->GetContainingTypeLib(owner.Put(), &index), S_OK);
  // The very same object is expected, not a second copy of the library.
  EXPECT_EQ(owner.Get(), lib.Get());
  EXPECT_EQ(index, 1u);
}

// Rewrites the trailing checksum so a change inside the body reaches the structural checks.
void Reseal(std::vector<std::uint8_t>& b) {
  // The checksum covers everything except its own last 4 bytes. The buffer must hold at least
  // those 4.
  std::uint32_t crc = platform::Crc32(std::span<const std::uint8_t>(b).first(b.size() - 4));
  std::memcpy(b.data() + b.size() - 4, &crc, 4);
}

TEST(TypeLib, DamagedLibrariesAreRefusedNeverRead) {
  const auto good = platform::SerializeTypeLib(Sample());
  ComPtr<ITypeLib> lib;
  // Every truncation.
  for (std::size_t n = 0; n < good.size(); ++n) {
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(platform::LoadTypeLibFromMemory(cut, lib.Put()), TYPE_E_INVDATAREAD) << n;
  }
  // Every single byte changed, with and without a matching checksum: refused, or (when the change
  // happens to keep the structure valid) read as a consistent library; never a crash.
  for (std::size_t i = 0; i + 4 < good.size(); ++i) {
    std::vector<std::uint8_t> bad = good;
    // XOR with a non-zero value changes the byte whatever it was. Without resealing, the checksum
    // must catch it.
    bad[i] ^= 0x5A;
    EXPECT_EQ(platform::LoadTypeLibFromMemory(bad, lib.Put()), TYPE_E_INVDATAREAD) << i;
    Reseal(bad);
    HRESULT hr = platform::LoadTypeLibFromMemory(bad, lib.Put());
    EXPECT_TRUE(hr == S_OK || hr == TYPE_E_INVDATAREAD || hr == TYPE_E_UNSUPFORMAT) << i;
    if (hr == S_OK) {
      // A change that still loads may alter a name or a flag, but must not lose or add a type.
      EXPECT_EQ(lib->GetTypeInfoCount(), 3u);
    }
  }
  // A newer format version.
  std::vector<std::uint8_t> newer = good;
  // Byte 4 is the low byte of the version, right after the 4-byte signature. It is resealed
  // because a wrong checksum would give TYPE_E_INVDATAREAD instead.
  newer[4] = 2;
  Reseal(newer);
  EXPECT_EQ(platform::LoadTypeLibFromMemory(newer, lib.Put()), TYPE_E_UNSUPFORMAT);
  // A forged type count far beyond the data.
  std::vector<std::uint8_t> forged = good;
  // Adds up the fields in front of the type count: signature, version, GUID, major, minor, lcid
  // and flags take 34 bytes, then come three strings with a 4-byte length each, 13 + 18 + 14. The
  // count is at offset 79. Changing a text in Sample moves it.
  const std::size_t typeCountAt = 4 + 4 + 16 + 2 + 2 + 4 + 2 + (4 + 9) + (4 + 14) + (4 + 10);
  std::uint32_t huge = 0x7FFFFFFF;
  std::memcpy(forged.data() + typeCountAt, &huge, 4);
  Reseal(forged);
  EXPECT_EQ(platform::LoadTypeLibFromMemory(forged, lib.Put()), TYPE_E_INVDATAREAD);
  // A refused load leaves the pointer empty, even though earlier loads in this test may have
  // filled it.
  EXPECT_FALSE(lib);
}

TEST(TypeLib, InconsistentDescriptionsAreRefused) {
  ComPtr<ITypeLib> lib;
  auto badImpl = Sample();
  // Only indexes 0 to 2 exist in the sample.
  badImpl.types[2].impls[0].type = 7;  // no such type
  EXPECT_EQ(platform::CreateTypeLibFromData(badImpl, lib.Put()), E_INVALIDARG);
  auto coclassImpl = Sample();
  coclassImpl.types[2].impls[0].type = 2;  // a coclass implementing a coclass
  EXPECT_EQ(platform::CreateTypeLibFromData(coclassImpl, lib.Put()), E_INVALIDARG);
  auto dupId = Sample();
  // Gives SetSel the id that GetCount already has; ids must be unique within a type.
  dupId.types[0].funcs[1].memid = 1;
  EXPECT_EQ(platform::CreateTypeLibFromData(dupId, lib.Put()), E_INVALIDARG);
  // The serializer writes what it is given; the reader refuses it.
  EXPECT_EQ(platform::LoadTypeLibFromMemory(platform::SerializeTypeLib(dupId), lib.Put()), TYPE_E_INVDATAREAD);
}

}  // namespace
