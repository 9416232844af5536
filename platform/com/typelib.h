// Type libraries: ITypeLib and ITypeInfo describing a library, its dispatch and dual interfaces with their
// methods (ids, parameters, help strings) and its coclasses; the library's binary form of our own, which a
// module carries as a "TYPELIB" resource; loading and registration.
#pragma once

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/com/automation.h"
#include "platform/com/unknown.h"

enum TYPEKIND : INT {
  TKIND_ENUM = 0,
  TKIND_RECORD = 1,
  TKIND_MODULE = 2,
  TKIND_INTERFACE = 3,
  TKIND_DISPATCH = 4,
  TKIND_COCLASS = 5,
  TKIND_ALIAS = 6,
  TKIND_UNION = 7,
  TKIND_MAX = 8,
};

enum SYSKIND : INT { SYS_WIN16 = 0, SYS_WIN32 = 1, SYS_MAC = 2, SYS_WIN64 = 3 };

enum LIBFLAGS : WORD { LIBFLAG_FRESTRICTED = 0x1, LIBFLAG_FCONTROL = 0x2, LIBFLAG_FHIDDEN = 0x4 };

enum TYPEFLAGS : WORD {
  TYPEFLAG_FAPPOBJECT = 0x1,
  TYPEFLAG_FCANCREATE = 0x2,
  TYPEFLAG_FLICENSED = 0x4,
  TYPEFLAG_FPREDECLID = 0x8,
  TYPEFLAG_FHIDDEN = 0x10,
  TYPEFLAG_FCONTROL = 0x20,
  TYPEFLAG_FDUAL = 0x40,
  TYPEFLAG_FNONEXTENSIBLE = 0x80,
  TYPEFLAG_FOLEAUTOMATION = 0x100,
};

inline constexpr INT IMPLTYPEFLAG_FDEFAULT = 0x1;
inline constexpr INT IMPLTYPEFLAG_FSOURCE = 0x2;

enum FUNCKIND : INT { FUNC_VIRTUAL = 0, FUNC_PUREVIRTUAL = 1, FUNC_NONVIRTUAL = 2, FUNC_STATIC = 3, FUNC_DISPATCH = 4 };
enum INVOKEKIND : INT { INVOKE_FUNC = 1, INVOKE_PROPERTYGET = 2, INVOKE_PROPERTYPUT = 4, INVOKE_PROPERTYPUTREF = 8 };

using HREFTYPE = DWORD;
inline constexpr MEMBERID MEMBERID_NIL = DISPID_UNKNOWN;

struct TLIBATTR {
  GUID guid;
  LCID lcid = 0;
  SYSKIND syskind = SYS_WIN32;
  WORD wMajorVerNum = 0;
  WORD wMinorVerNum = 0;
  WORD wLibFlags = 0;
};

struct TYPEATTR {
  GUID guid;
  LCID lcid = 0;
  TYPEKIND typekind = TKIND_DISPATCH;
  WORD cFuncs = 0;
  WORD cVars = 0;
  WORD cImplTypes = 0;
  WORD wTypeFlags = 0;
  WORD wMajorVerNum = 0;
  WORD wMinorVerNum = 0;
};

struct TYPEDESC {
  VARTYPE vt = VT_EMPTY;
};
struct ELEMDESC {
  TYPEDESC tdesc;
  USHORT wParamFlags = 0;
};

struct FUNCDESC {
  MEMBERID memid = 0;
  FUNCKIND funckind = FUNC_DISPATCH;
  INVOKEKIND invkind = INVOKE_FUNC;
  SHORT cParams = 0;
  SHORT cParamsOpt = 0;
  ELEMDESC* lprgelemdescParam = nullptr;
  ELEMDESC elemdescFunc;
  WORD wFuncFlags = 0;
};

struct ITypeLib;

// {00020401-0000-0000-C000-000000000046}
inline constexpr IID IID_ITypeInfo = {0x00020401, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
// {00020402-0000-0000-C000-000000000046}
inline constexpr IID IID_ITypeLib = {0x00020402, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The descriptive part of the classic interface, in the classic relative order. Attributes and
// descriptions stay owned by the type information; the Release calls end the caller's use of them.
struct ITypeInfo : IUnknown {
  static constexpr const IID& iid = IID_ITypeInfo;
  using BaseInterface = IUnknown;
  STDMETHOD(GetTypeAttr)(TYPEATTR** ppTypeAttr) PURE;
  STDMETHOD(GetFuncDesc)(UINT index, FUNCDESC** ppFuncDesc) PURE;
  // Name of the member followed by its parameters' names.
  STDMETHOD(GetNames)(MEMBERID memid, BSTR* rgBstrNames, UINT cMaxNames, UINT* pcNames) PURE;
  STDMETHOD(GetRefTypeOfImplType)(UINT index, HREFTYPE* pRefType) PURE;
  STDMETHOD(GetImplTypeFlags)(UINT index, INT* pImplTypeFlags) PURE;
  // Case-insensitive, like IDispatch::GetIDsOfNames.
  STDMETHOD(GetIDsOfNames)(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) PURE;
  // MEMBERID_NIL describes the type itself.
  STDMETHOD(GetDocumentation)
  (MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext, BSTR* pBstrHelpFile) PURE;
  STDMETHOD(GetRefTypeInfo)(HREFTYPE hRefType, ITypeInfo** ppTInfo) PURE;
  STDMETHOD(GetContainingTypeLib)(ITypeLib** ppTLib, UINT* pIndex) PURE;
  STDMETHOD_(void, ReleaseTypeAttr)(TYPEATTR* pTypeAttr) PURE;
  STDMETHOD_(void, ReleaseFuncDesc)(FUNCDESC* pFuncDesc) PURE;

 protected:
  ~ITypeInfo() = default;
};

struct ITypeLib : IUnknown {
  static constexpr const IID& iid = IID_ITypeLib;
  using BaseInterface = IUnknown;
  STDMETHOD_(UINT, GetTypeInfoCount)() PURE;
  STDMETHOD(GetTypeInfo)(UINT index, ITypeInfo** ppTInfo) PURE;
  STDMETHOD(GetTypeInfoType)(UINT index, TYPEKIND* pTKind) PURE;
  STDMETHOD(GetTypeInfoOfGuid)(REFGUID guid, ITypeInfo** ppTinfo) PURE;
  STDMETHOD(GetLibAttr)(TLIBATTR** ppTLibAttr) PURE;
  // Index -1 describes the library itself.
  STDMETHOD(GetDocumentation)
  (INT index, BSTR* pBstrName, BSTR* pBstrDocString, DWORD* pdwHelpContext, BSTR* pBstrHelpFile) PURE;
  STDMETHOD_(void, ReleaseTLibAttr)(TLIBATTR* pTLibAttr) PURE;

 protected:
  ~ITypeLib() = default;
};
using LPTYPELIB = ITypeLib*;
using LPTYPEINFO = ITypeInfo*;

namespace platform {

// The description a library is made from and read back into.
struct TypeLibParam {
  std::string name;
  VARTYPE vt = VT_I4;
};
struct TypeLibFunc {
  MEMBERID memid = 0;
  std::string name;
  std::string help;
  VARTYPE vtResult = VT_EMPTY;
  std::vector<TypeLibParam> params;
};
struct TypeLibImpl {
  std::uint32_t type = 0;  // index of the implemented interface in the library
  INT flags = 0;           // IMPLTYPEFLAG_
};
struct TypeLibType {
  TYPEKIND kind = TKIND_DISPATCH;
  GUID guid;
  std::string name;
  std::string help;
  WORD flags = 0;  // TYPEFLAG_
  std::vector<TypeLibFunc> funcs;
  std::vector<TypeLibImpl> impls;  // coclasses only
};
struct TypeLibData {
  GUID guid;
  WORD major = 1;
  WORD minor = 0;
  LCID lcid = 0;
  WORD flags = 0;  // LIBFLAG_
  std::string name;
  std::string help;
  std::string helpFile;
  std::vector<TypeLibType> types;
};

// The binary form: "MTLB", format version, the description, CRC-32 of everything before it.
inline constexpr WORD kTypeLibFormatVersion = 1;
std::vector<std::uint8_t> SerializeTypeLib(const TypeLibData& lib);
// TYPE_E_INVDATAREAD for damaged or truncated data (bad magic, checksum, counts, indices, kinds),
// TYPE_E_UNSUPFORMAT for a format version this platform does not read.
HRESULT ParseTypeLib(std::span<const std::uint8_t> bytes, TypeLibData& out);
// Checks the description's consistency (kinds, indices, names); the parser applies it as well.
bool ValidateTypeLib(const TypeLibData& lib);

// An ITypeLib over a description; E_INVALIDARG when the description is inconsistent.
HRESULT CreateTypeLibFromData(TypeLibData lib, ITypeLib** pptlib);
HRESULT LoadTypeLibFromMemory(std::span<const std::uint8_t> bytes, ITypeLib** pptlib);

}  // namespace platform

// Loads a library from a type library file, or from a module's "TYPELIB" resource 1; "module\N" names
// resource N. TYPE_E_CANTLOADLIBRARY when the file cannot be read or holds no library.
HRESULT LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib);
// The registered library of that id whose major version equals wVerMajor and minor version is at least
// wVerMinor (the highest such); TYPE_E_LIBNOTREGISTERED when none.
HRESULT LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib);
// Records the library under TypeLib\{id}\{major.minor} with its file and help folder, and each of its
// dispatch and dual interfaces under Interface\{iid}.
HRESULT RegisterTypeLib(ITypeLib* ptlib, LPCOLESTR szFullPath, LPCOLESTR szHelpDir);
// Removes that version's entries (and the library's key when no version is left) and the interfaces
// registered for it; TYPE_E_REGISTRYACCESS when that version is not registered.
HRESULT UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID lcid, SYSKIND syskind);
