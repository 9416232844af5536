// The binary form of a type library.
//   "MTLB" u16 format-version u16 0
//   library: guid, major u16, minor u16, lcid u32, flags u16, name, help, helpFile (u32 length + bytes)
//   types: count u32, each: kind u32, guid, flags u16, name, help,
//          funcs: count u32, each: memid i32, name, help, vtResult u16, params: count u32, each: name, vt u16
//          impls: count u32, each: type index u32, flags i32
//   crc32 u32 of every byte before it
#include <algorithm>

#include "platform/com/byte_io.h"
#include "platform/com/typelib.h"

namespace platform {
namespace {

constexpr char kMagic[4] = {'M', 'T', 'L', 'B'};
// Limits handed to the reader for each count and text length. kMaxTypes also bounds a coclass's
// interface list.
constexpr std::uint32_t kMaxTypes = 4096;
constexpr std::uint32_t kMaxFuncs = 4096;
constexpr std::uint32_t kMaxParams = 64;
constexpr std::size_t kMaxName = 255;
constexpr std::size_t kMaxText = 4096;

// VT_BYREF is the only modifier accepted: VT_BYREF | VT_I4 passes, while VT_ARRAY | VT_I4 fails
// because VT_ARRAY lies outside both masks.
bool KnownVt(VARTYPE vt) {
  VARTYPE base = vt & VT_TYPEMASK;
  if ((vt & ~(VT_TYPEMASK | VT_BYREF)) != 0) return false;
  switch (base) {
    case VT_EMPTY: case VT_I2: case VT_I4: case VT_R8: case VT_BSTR: case VT_DISPATCH: case VT_ERROR:
    case VT_BOOL: case VT_VARIANT: case VT_UNKNOWN: case VT_UI1: case VT_UI4: case VT_INT: case VT_VOID:
    case VT_HRESULT:
      return true;
    default:
      return false;
  }
}

// The form has no field tags, so ReadType must take the fields in exactly this order, each list
// after its count. A change here needs the same change there and a new kTypeLibFormatVersion.
void WriteType(ByteWriter& w, const TypeLibType& t) {
  w.U32(static_cast<std::uint32_t>(t.kind));
  w.Guid(t.guid);
  w.U16(t.flags);
  w.Str(t.name);
  w.Str(t.help);
  w.U32(static_cast<std::uint32_t>(t.funcs.size()));
  for (const TypeLibFunc& f : t.funcs) {
    w.I32(f.memid);
    w.Str(f.name);
    w.Str(f.help);
    w.U16(f.vtResult);
    w.U32(static_cast<std::uint32_t>(f.params.size()));
    for (const TypeLibParam& p : f.params) {
      w.Str(p.name);
      w.U16(p.vt);
    }
  }
  w.U32(static_cast<std::uint32_t>(t.impls.size()));
  for (const TypeLibImpl& i : t.impls) {
    w.U32(i.type);
    w.I32(i.flags);
  }
}

// The loops stop once the reader has failed, so the result may be only partly filled and the
// caller must check before using it.
TypeLibType ReadType(ByteReader& r) {
  TypeLibType t;
  std::uint32_t kind = r.U32();
  // An unknown kind such as 9 becomes TKIND_MAX, which ValidType refuses, so the whole library is
  // rejected later.
  t.kind = kind < TKIND_MAX ? static_cast<TYPEKIND>(kind) : TKIND_MAX;
  t.guid = r.Guid();
  t.flags = r.U16();
  t.name = r.Str(kMaxName);
  t.help = r.Str(kMaxText);
  std::uint32_t nf = r.Count(18, kMaxFuncs);  // smallest function: memid, two lengths, vt, count
  for (std::uint32_t i = 0; i < nf && r.ok(); ++i) {
    TypeLibFunc f;
    f.memid = r.I32();
    f.name = r.Str(kMaxName);
    f.help = r.Str(kMaxText);
    f.vtResult = r.U16();
    // Smallest parameter: a 4-byte name length and a 2-byte vt, 6 bytes together.
    std::uint32_t np = r.Count(6, kMaxParams);
    for (std::uint32_t k = 0; k < np && r.ok(); ++k) {
      TypeLibParam p;
      p.name = r.Str(kMaxName);
      p.vt = r.U16();
      f.params.push_back(std::move(p));
    }
    t.funcs.push_back(std::move(f));
  }
  // Each entry is a 4-byte index and 4 bytes of flags, 8 in all.
  std::uint32_t ni = r.Count(8, kMaxTypes);
  for (std::uint32_t i = 0; i < ni && r.ok(); ++i) {
    TypeLibImpl impl;
    impl.type = r.U32();
    impl.flags = r.I32();
    t.impls.push_back(impl);
  }
  return t;
}

// Interfaces may have functions but no implemented types, and coclasses the reverse. Kinds other
// than these three are refused, although TYPEKIND names them.
bool ValidType(const TypeLibData& lib, const TypeLibType& t) {
  if (t.name.empty()) return false;
  switch (t.kind) {
    case TKIND_DISPATCH:
    case TKIND_INTERFACE:
      if (!t.impls.empty()) return false;
      for (const TypeLibFunc& f : t.funcs) {
        if (f.name.empty() || !KnownVt(f.vtResult)) return false;
        for (const TypeLibParam& p : f.params)
          if (!KnownVt(p.vt)) return false;
        // Member ids are unique within a type.
        if (std::count_if(t.funcs.begin(), t.funcs.end(), [&](const TypeLibFunc& g) { return g.memid == f.memid; }) != 1)
          return false;
      }
      return true;
    case TKIND_COCLASS:
      if (!t.funcs.empty()) return false;
      for (const TypeLibImpl& i : t.impls) {
        // The index may point forward to a later type, so validation has to wait until the whole
        // list is present. Since the target must be an interface, a coclass cannot name itself or
        // another coclass.
        if (i.type >= lib.types.size()) return false;
        TYPEKIND k = lib.types[i.type].kind;
        if (k != TKIND_DISPATCH && k != TKIND_INTERFACE) return false;
        // Only bits 0x1 and 0x2 may be set: flags of 3 pass, 4 fails.
        if (i.flags & ~(IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE)) return false;
      }
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ValidateTypeLib(const TypeLibData& lib) {
  if (lib.name.empty() || lib.name.size() > kMaxName || lib.types.size() > kMaxTypes) return false;
  for (const TypeLibType& t : lib.types)
    if (!ValidType(lib, t)) return false;
  return true;
}

std::vector<std::uint8_t> SerializeTypeLib(const TypeLibData& lib) {
  ByteWriter w;
  w.Raw(kMagic, 4);
  w.U16(kTypeLibFormatVersion);
  w.U16(0);
  w.Guid(lib.guid);
  w.U16(lib.major);
  w.U16(lib.minor);
  w.U32(lib.lcid);
  w.U16(lib.flags);
  w.Str(lib.name);
  w.Str(lib.help);
  w.Str(lib.helpFile);
  w.U32(static_cast<std::uint32_t>(lib.types.size()));
  for (const TypeLibType& t : lib.types) WriteType(w, t);
  // The checksum covers what has been written so far, the magic included, so it has to remain the
  // last field.
  w.U32(Crc32(w.data()));
  return w.Take();
}

// The output is assigned only after the last check, so a failed parse leaves the caller's
// description as it was.
HRESULT ParseTypeLib(std::span<const std::uint8_t> bytes, TypeLibData& out) {
  // The 12 bytes are magic 4, version 2, zero field 2 and checksum 4. The minimum also keeps the
  // subtraction below from wrapping.
  if (bytes.size() < 12 || !std::equal(kMagic, kMagic + 4, bytes.begin())) return TYPE_E_INVDATAREAD;
  std::span<const std::uint8_t> body = bytes.first(bytes.size() - 4);
  ByteReader tail(bytes.last(4));
  // Compared before the version is looked at, so a damaged version field counts as bad data and
  // not as an unsupported format.
  if (Crc32(body) != tail.U32()) return TYPE_E_INVDATAREAD;
  ByteReader r(body.subspan(4));
  if (r.U16() != kTypeLibFormatVersion) return TYPE_E_UNSUPFORMAT;
  // Steps over the zero field after the version; its value is not examined.
  r.U16();
  TypeLibData lib;
  lib.guid = r.Guid();
  lib.major = r.U16();
  lib.minor = r.U16();
  lib.lcid = r.U32();
  lib.flags = r.U16();
  lib.name = r.Str(kMaxName);
  lib.help = r.Str(kMaxText);
  lib.helpFile = r.Str(kMaxText);
  std::uint32_t nt = r.Count(30, kMaxTypes);  // smallest type: kind, guid, flags, two lengths, two counts
  for (std::uint32_t i = 0; i < nt && r.ok(); ++i) lib.types.push_back(ReadType(r));
  // Bytes left over after the last type make the data invalid even when the checksum matches.
  if (!r.AtEnd() || !ValidateTypeLib(lib)) return TYPE_E_INVDATAREAD;
  out = std::move(lib);
  return S_OK;
}

}  // namespace platform
