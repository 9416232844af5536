// IClassFactory and the reference-counting helpers: ComPtr (an owning interface pointer) and
// ComObject (IUnknown over a list of interfaces, freed on its last Release).
#pragma once

#include <atomic>
#include <concepts>
#include <new>
#include <tuple>
#include <utility>

#include "platform/com/base.h"

// {00000001-0000-0000-C000-000000000046}
inline constexpr IID IID_IClassFactory = {0x00000001, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IClassFactory : IUnknown {
  static constexpr const IID& iid = IID_IClassFactory;
  STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObject) PURE;
  STDMETHOD(LockServer)(BOOL fLock) PURE;

 protected:
  ~IClassFactory() = default;
};
using LPCLASSFACTORY = IClassFactory*;

namespace platform {

// Owning pointer to an interface: one reference while it holds it.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(std::nullptr_t) {}
  // Takes an extra reference on p.
  explicit ComPtr(T* p) : p_(p) {
    if (p_) p_->AddRef();
  }
  ComPtr(const ComPtr& o) : ComPtr(o.p_) {}
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  // Adopts a pointer whose reference the caller already holds (as from QueryInterface).
  static ComPtr Attach(T* p) {
    ComPtr c;
    c.p_ = p;
    return c;
  }
  T* Detach() { return std::exchange(p_, nullptr); }
  void Reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // Out-parameter address: releases what is held first.
  T** Put() {
    Reset();
    return &p_;
  }
  void** PutVoid() { return reinterpret_cast<void**>(Put()); }

  // QueryInterface for U by its iid; null when not supported.
  template <class U>
  ComPtr<U> As() const {
    ComPtr<U> out;
    if (p_) p_->QueryInterface(U::iid, out.PutVoid());
    return out;
  }

 private:
  T* p_ = nullptr;
};

namespace com_detail {
template <class I>
concept HasBaseInterface = requires { typename I::BaseInterface; };

// True when riid names I or one of the interfaces I derives from.
template <class I>
bool Implements(REFIID riid) {
  if (riid == I::iid) return true;
  if constexpr (HasBaseInterface<I>) return Implements<typename I::BaseInterface>(riid);
  return false;
}
}  // namespace com_detail

// IUnknown for a class implementing the listed interfaces. QueryInterface answers each of them,
// the interfaces they derive from (declared with `using BaseInterface = ...`) and IUnknown.
// Objects are made with Create and destroyed by their last Release.
template <class... Interfaces>
class ComObject : public Interfaces... {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (riid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(static_cast<First*>(this));
    } else {
      (TryInterface<Interfaces>(riid, ppv) || ...);
    }
    if (!*ppv) return QueryExtraInterface(riid, ppv);
    AddRef();
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  // Makes a new object with one reference, held by the returned pointer.
  template <class Derived, class... Args>
    requires std::derived_from<Derived, ComObject>
  static ComPtr<Derived> Create(Args&&... args) {
    Derived* p = new (std::nothrow) Derived(std::forward<Args>(args)...);
    return ComPtr<Derived>::Attach(p);
  }

  ULONG RefCount() const { return refs_; }

 protected:
  ComObject() = default;
  virtual ~ComObject() = default;
  // Interfaces not in the list (aggregated helpers); the default supports none.
  virtual HRESULT QueryExtraInterface(REFIID, void**) { return E_NOINTERFACE; }

 private:
  using First = std::tuple_element_t<0, std::tuple<Interfaces...>>;
  template <class I>
  bool TryInterface(REFIID riid, void** ppv) {
    if (!com_detail::Implements<I>(riid)) return false;
    *ppv = static_cast<I*>(this);
    return true;
  }
  std::atomic<ULONG> refs_{1};
};

}  // namespace platform
