// Typed 32-bit handles and the tables behind them.
// A handle is an index plus a generation and a kind tag, never a pointer: a stale, foreign or
// wrong-kind handle is found out on lookup, and the call that received it fails instead of crashing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

struct GdiKind {};
struct HgdiobjTag;

template <class Tag>
struct Handle {
  std::uint32_t v = 0;

  constexpr Handle() = default;
  constexpr Handle(std::nullptr_t) {}
  // From any integer, as the classic casts (HWND)lParam or (HFONT)lValue do; the upper bits of a
  // wider integer are dropped, so a forged value is just an unknown handle.
  template <class I>
    requires std::is_integral_v<I>
  explicit constexpr Handle(I value) : v(static_cast<std::uint32_t>(value)) {}
  // Explicit conversion between kinds, as the classic casts (HPEN)SelectObject(...) do.
  template <class Other>
  explicit constexpr Handle(Handle<Other> other) : v(other.v) {}

  // GDI object kinds pass where a generic HGDIOBJ is expected.
  template <class T = Tag>
    requires std::is_base_of_v<GdiKind, T>
  constexpr operator Handle<HgdiobjTag>() const { return Handle<HgdiobjTag>(v); }

  template <class I>
    requires std::is_integral_v<I>
  explicit constexpr operator I() const { return static_cast<I>(v); }
  constexpr bool operator!() const { return v == 0; }
  friend constexpr bool operator==(Handle a, Handle b) { return a.v == b.v; }
  friend constexpr bool operator==(Handle a, std::nullptr_t) { return a.v == 0; }
};

namespace platform {

// Handle layout: kind (6 bits) | generation (8 bits) | slot index (18 bits). Kind 0 never occurs,
// so no valid handle is 0.
inline constexpr unsigned kHandleIndexBits = 18;
inline constexpr unsigned kHandleGenBits = 8;
inline constexpr std::uint32_t kHandleIndexMask = (1u << kHandleIndexBits) - 1;
inline constexpr std::uint32_t kHandleGenMask = (1u << kHandleGenBits) - 1;

inline constexpr std::uint32_t HandleKindOf(std::uint32_t h) { return h >> (kHandleIndexBits + kHandleGenBits); }

// Owns objects of type T addressed by 32-bit handles of one kind (or several kinds sharing one
// table, such as the GDI objects). Lookups check kind, slot and generation.
template <class T>
class HandleTable {
 public:
  // Slot 0 stays unused, so a handle's index bits are never all zero.
  explicit HandleTable(std::uint32_t kind) : kind_(kind) { slots_.emplace_back(); }

  // Stores the object and returns its handle value; 0 when the table is full.
  std::uint32_t Add(std::unique_ptr<T> obj) {
    std::uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
    } else {
      if (slots_.size() > kHandleIndexMask) return 0;
      index = static_cast<std::uint32_t>(slots_.size());
      slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.obj = std::move(obj);
    ++live_;
    return Encode(index, s.gen);
  }

  T* Get(std::uint32_t h) const {
    const Slot* s = Find(h);
    return s ? s->obj.get() : nullptr;
  }

  // Removes the object and returns it (so the caller can finish tearing it down); null if stale.
  std::unique_ptr<T> Remove(std::uint32_t h) {
    Slot* s = const_cast<Slot*>(Find(h));
    if (!s) return nullptr;
    std::unique_ptr<T> out = std::move(s->obj);
    s->gen = (s->gen + 1) & kHandleGenMask;
    free_.push_back(Decode(h));
    --live_;
    return out;
  }

  std::size_t Live() const { return live_; }
  std::uint32_t Kind() const { return kind_; }

  // Calls f(handle, object&) for every live object.
  template <class F>
  void ForEach(F&& f) const {
    for (std::uint32_t i = 0; i < slots_.size(); ++i)
      if (slots_[i].obj) f(Encode(i, slots_[i].gen), *slots_[i].obj);
  }

 private:
  struct Slot {
    std::unique_ptr<T> obj;
    std::uint32_t gen = 0;
  };

  std::uint32_t Encode(std::uint32_t index, std::uint32_t gen) const {
    return (kind_ << (kHandleIndexBits + kHandleGenBits)) | (gen << kHandleIndexBits) | index;
  }
  static std::uint32_t Decode(std::uint32_t h) { return h & kHandleIndexMask; }

  const Slot* Find(std::uint32_t h) const {
    if (h == 0 || HandleKindOf(h) != kind_) return nullptr;
    std::uint32_t index = Decode(h);
    if (index >= slots_.size()) return nullptr;
    const Slot& s = slots_[index];
    if (!s.obj || s.gen != ((h >> kHandleIndexBits) & kHandleGenMask)) return nullptr;
    return &s;
  }

  std::uint32_t kind_;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> free_;
  std::size_t live_ = 0;
};

// Kind tags of the handle tables. Each table uses its own kind, so a handle of one kind
// handed to a call expecting another fails the lookup.
enum HandleKind : std::uint32_t {
  kKindWindow = 1,
  kKindDC = 2,
  kKindGdiObject = 3,  // pens, brushes, fonts, bitmaps, regions share one table
  kKindCursor = 4,
  kKindMenu = 5,
  kKindGlobal = 6,
  kKindModule = 7,
  kKindImageList = 8,
  kKindKey = 9,
  kKindResource = 10,
};

}  // namespace platform
