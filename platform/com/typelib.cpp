// ITypeLib and ITypeInfo over a checked description. The attribute and description structures are
// built once with the library and handed out by address; they live as long as the library object.
#include "platform/com/typelib.h"

#include <cstring>

namespace platform {
namespace {

// Folds only A to Z, so the result does not depend on the locale and all other bytes must match
// exactly. Equal lengths are checked first, which keeps both indexes in range.
bool SameNameNoCase(std::string_view a, const char* b) {
  std::size_t n = std::strlen(b);
  if (n != a.size()) return false;
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// Callers may pass null for a text they do not want. The string is made by length, and the caller
// frees it with SysFreeString.
void SetText(BSTR* out, const std::string& s) {
  if (out) *out = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
}

// The structures the interfaces hand out, made once per library.
struct CompiledType {
  TYPEATTR attr;
  std::vector<FUNCDESC> funcs;
  // One parameter array per function, in the order of funcs, whose lprgelemdescParam pointers lead
  // into these arrays.
  std::vector<std::vector<ELEMDESC>> params;
};

// Built once and then shared as const. The FUNCDESCs hold raw pointers into params, so changing
// those vectors later, or copying the whole object, would leave pointers to the wrong storage.
struct CompiledLib {
  TypeLibData data;
  TLIBATTR attr;
  std::vector<CompiledType> types;

  explicit CompiledLib(TypeLibData d) : data(std::move(d)) {
    attr.guid = data.guid;
    attr.lcid = data.lcid;
    attr.wMajorVerNum = data.major;
    attr.wMinorVerNum = data.minor;
    attr.wLibFlags = data.flags;
    types.resize(data.types.size());
    for (std::size_t i = 0; i < data.types.size(); ++i) Compile(data.types[i], types[i]);
  }

  void Compile(const TypeLibType& t, CompiledType& c) {
    c.attr.guid = t.guid;
    c.attr.lcid = data.lcid;
    c.attr.typekind = t.kind;
    c.attr.cFuncs = static_cast<WORD>(t.funcs.size());
    c.attr.cImplTypes = static_cast<WORD>(t.impls.size());
    c.attr.wTypeFlags = t.flags;
    c.attr.wMajorVerNum = data.major;
    c.attr.wMinorVerNum = data.minor;
    c.params.resize(t.funcs.size());
    c.funcs.resize(t.funcs.size());
    for (std::size_t f = 0; f < t.funcs.size(); ++f) {
      // The array must be complete before its address is taken below, as push_back may move the
      // elements.
      for (const TypeLibParam& p : t.funcs[f].params) c.params[f].push_back(ELEMDESC{TYPEDESC{p.vt}, 0});
      FUNCDESC& d = c.funcs[f];
      d.memid = t.funcs[f].memid;
      // Members of a dispatch type are reported as called by id, those of a plain interface as
      // called through the vtable.
      d.funckind = t.kind == TKIND_DISPATCH ? FUNC_DISPATCH : FUNC_PUREVIRTUAL;
      d.invkind = INVOKE_FUNC;
      d.cParams = static_cast<SHORT>(c.params[f].size());
      d.lprgelemdescParam = c.params[f].empty() ? nullptr : c.params[f].data();
      d.elemdescFunc.tdesc.vt = t.funcs[f].vtResult;
    }
  }
};

class TypeLib;

// One type of the library, seen through its index. It holds a reference to the library, which
// keeps no list of its infos, so no cycle arises; sharing the compiled data keeps the pointers it
// hands out valid for as long as it lives.
class TypeInfo final : public ComObject<ITypeInfo> {
 public:
  TypeInfo(ComPtr<TypeLib> lib, std::shared_ptr<const CompiledLib> data, UINT index)
      : lib_(std::move(lib)), data_(std::move(data)), index_(index) {}

  // The interface wants a non-const pointer, but the structure is shared by all infos of this
  // library and must not be written to. Nothing is allocated here, hence the empty
  // ReleaseTypeAttr.
  STDMETHODIMP GetTypeAttr(TYPEATTR** pp) override {
    if (!pp) return E_INVALIDARG;
    *pp = const_cast<TYPEATTR*>(&Compiled().attr);
    return S_OK;
  }
  STDMETHODIMP GetFuncDesc(UINT index, FUNCDESC** pp) override {
    if (!pp) return E_INVALIDARG;
    *pp = nullptr;
    if (index >= Compiled().funcs.size()) return TYPE_E_ELEMENTNOTFOUND;
    *pp = const_cast<FUNCDESC*>(&Compiled().funcs[index]);
    return S_OK;
  }
  // Writes the member's name, then parameter names until cMax is reached. With three parameters
  // and a cMax of 2 the caller gets the member, the first parameter and a count of 2.
  STDMETHODIMP GetNames(MEMBERID memid, BSTR* names, UINT cMax, UINT* pc) override {
    if (!names || !pc) return E_INVALIDARG;
    *pc = 0;
    const TypeLibFunc* f = Find(memid);
    if (!f) return TYPE_E_ELEMENTNOTFOUND;
    if (cMax > 0) SetText(&names[(*pc)++], f->name);
    for (const TypeLibParam& p : f->params)
      if (*pc < cMax) SetText(&names[(*pc)++], p.name);
    return S_OK;
  }
  // The reference is simply the type's index in the library, which GetRefTypeInfo passes on to
  // GetTypeInfo.
  STDMETHODIMP GetRefTypeOfImplType(UINT index, HREFTYPE* ref) override {
    if (!ref) return E_INVALIDARG;
    if (index >= Type().impls.size()) return TYPE_E_ELEMENTNOTFOUND;
    *ref = Type().impls[index].type;
    return S_OK;
  }
  STDMETHODIMP GetImplTypeFlags(UINT index, INT* flags) override {
    if (!flags) return E_INVALIDARG;
    if (index >= Type().impls.size()) return TYPE_E_ELEMENTNOTFOUND;
    *flags = Type().impls[index].flags;
    return S_OK;
  }
  // The first name is the member, the others are its parameters, whose ids are their zero-based
  // positions. For a function with parameters row and col, asking for the function and col sets
  // ids[1] to 1. A null or unmatched parameter name leaves MEMBERID_NIL in its place and makes the
  // result DISP_E_UNKNOWNNAME, but ids that were found stay filled.
  STDMETHODIMP GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
    if (!names || !ids || count == 0) return E_INVALIDARG;
    for (UINT i = 0; i < count; ++i) ids[i] = MEMBERID_NIL;
    if (!names[0]) return DISP_E_UNKNOWNNAME;
    for (const TypeLibFunc& f : Type().funcs) {
      if (!SameNameNoCase(f.name, names[0])) continue;
      ids[0] = f.memid;
      HRESULT hr = S_OK;
      for (UINT i = 1; i < count; ++i) {
        for (std::size_t p = 0; names[i] && p < f.params.size(); ++p)
          if (SameNameNoCase(f.params[p].name, names[i])) ids[i] = static_cast<MEMBERID>(p);
        if (ids[i] == MEMBERID_NIL) hr = DISP_E_UNKNOWNNAME;
      }
      return hr;
    }
    return DISP_E_UNKNOWNNAME;
  }
  // The help file is the library's, since types carry none of their own, and the help context is
  // reported as 0.
  STDMETHODIMP GetDocumentation(MEMBERID memid, BSTR* name, BSTR* doc, DWORD* ctx, BSTR* file) override {
    if (memid == MEMBERID_NIL) {
      SetText(name, Type().name);
      SetText(doc, Type().help);
    } else {
      const TypeLibFunc* f = Find(memid);
      if (!f) return TYPE_E_ELEMENTNOTFOUND;
      SetText(name, f->name);
      SetText(doc, f->help);
    }
    if (ctx) *ctx = 0;
    SetText(file, data_->data.helpFile);
    return S_OK;
  }
  STDMETHODIMP GetRefTypeInfo(HREFTYPE ref, ITypeInfo** pp) override;
  STDMETHODIMP GetContainingTypeLib(ITypeLib** pp, UINT* index) override;
  STDMETHODIMP_(void) ReleaseTypeAttr(TYPEATTR*) override {}
  STDMETHODIMP_(void) ReleaseFuncDesc(FUNCDESC*) override {}

 private:
  const TypeLibType& Type() const { return data_->data.types[index_]; }
  const CompiledType& Compiled() const { return data_->types[index_]; }
  const TypeLibFunc* Find(MEMBERID memid) const {
    for (const TypeLibFunc& f : Type().funcs)
      if (f.memid == memid) return &f;
    return nullptr;
  }
  ComPtr<TypeLib> lib_;
  std::shared_ptr<const CompiledLib> data_;
  UINT index_;
};

class TypeLib final : public ComObject<ITypeLib> {
 public:
  explicit TypeLib(TypeLibData data) : data_(std::make_shared<const CompiledLib>(std::move(data))) {}

  STDMETHODIMP_(UINT) GetTypeInfoCount() override { return static_cast<UINT>(data_->types.size()); }
  // Makes a new TypeInfo at each call, so two requests for one index give separate objects over
  // the same data. Detach hands the object's reference to the caller.
  STDMETHODIMP GetTypeInfo(UINT index, ITypeInfo** pp) override {
    if (!pp) return E_INVALIDARG;
    *pp = nullptr;
    if (index >= data_->types.size()) return TYPE_E_ELEMENTNOTFOUND;
    auto info = ComObject<ITypeInfo>::Create<TypeInfo>(ComPtr<TypeLib>(this), data_, index);
    if (!info) return E_OUTOFMEMORY;
    *pp = info.Detach();
    return S_OK;
  }
  STDMETHODIMP GetTypeInfoType(UINT index, TYPEKIND* kind) override {
    if (!kind) return E_INVALIDARG;
    if (index >= data_->types.size()) return TYPE_E_ELEMENTNOTFOUND;
    *kind = data_->data.types[index].kind;
    return S_OK;
  }
  // The first type with this id in library order is the one returned.
  STDMETHODIMP GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** pp) override {
    if (!pp) return E_INVALIDARG;
    *pp = nullptr;
    for (UINT i = 0; i < data_->types.size(); ++i)
      if (data_->data.types[i].guid == guid) return GetTypeInfo(i, pp);
    return TYPE_E_ELEMENTNOTFOUND;
  }
  STDMETHODIMP GetLibAttr(TLIBATTR** pp) override {
    if (!pp) return E_INVALIDARG;
    *pp = const_cast<TLIBATTR*>(&data_->attr);
    return S_OK;
  }
  STDMETHODIMP GetDocumentation(INT index, BSTR* name, BSTR* doc, DWORD* ctx, BSTR* file) override {
    const TypeLibData& d = data_->data;
    if (index == -1) {
      SetText(name, d.name);
      SetText(doc, d.help);
    } else if (index >= 0 && static_cast<std::size_t>(index) < d.types.size()) {
      SetText(name, d.types[static_cast<std::size_t>(index)].name);
      SetText(doc, d.types[static_cast<std::size_t>(index)].help);
    } else {
      return TYPE_E_ELEMENTNOTFOUND;
    }
    if (ctx) *ctx = 0;
    SetText(file, d.helpFile);
    return S_OK;
  }
  STDMETHODIMP_(void) ReleaseTLibAttr(TLIBATTR*) override {}

 private:
  std::shared_ptr<const CompiledLib> data_;
};

// Defined after TypeLib because the call needs its complete type. A reference beyond the last type
// gives TYPE_E_ELEMENTNOTFOUND from GetTypeInfo.
STDMETHODIMP TypeInfo::GetRefTypeInfo(HREFTYPE ref, ITypeInfo** pp) {
  if (!pp) return E_INVALIDARG;
  return lib_->GetTypeInfo(ref, pp);
}

// The temporary ComPtr takes a reference for the caller, and Detach keeps it from being released
// at the end of the statement.
STDMETHODIMP TypeInfo::GetContainingTypeLib(ITypeLib** pp, UINT* index) {
  if (!pp) return E_INVALIDARG;
  *pp = ComPtr<ITypeLib>(lib_.Get()).Detach();
  if (index) *index = index_;
  return S_OK;
}

}  // namespace

HRESULT CreateTypeLibFromData(TypeLibData lib, ITypeLib** pptlib) {
  if (!pptlib) return E_INVALIDARG;
  *pptlib = nullptr;
  // After this check each coclass entry points to an interface inside the library, so
  // GetRefTypeInfo can follow it.
  if (!ValidateTypeLib(lib)) return E_INVALIDARG;
  auto tl = ComObject<ITypeLib>::Create<TypeLib>(std::move(lib));
  if (!tl) return E_OUTOFMEMORY;
  *pptlib = tl.Detach();
  return S_OK;
}

// A parse error is passed on unchanged, with the output left null. The description is validated
// again in CreateTypeLibFromData, which also takes descriptions that never went through the
// parser.
HRESULT LoadTypeLibFromMemory(std::span<const std::uint8_t> bytes, ITypeLib** pptlib) {
  if (!pptlib) return E_INVALIDARG;
  *pptlib = nullptr;
  TypeLibData lib;
  HRESULT hr = ParseTypeLib(bytes, lib);
  if (FAILED(hr)) return hr;
  return CreateTypeLibFromData(std::move(lib), pptlib);
}

}  // namespace platform
