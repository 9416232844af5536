#include "platform/shell/drop_files.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/core/utf8.h"
#include "platform/shell/global_memory.h"
#include "platform/window/manager.h"

namespace platform {
namespace {

constexpr std::size_t kHeaderBytes = sizeof(DROPFILES);

// Walks the names of a locked block, never reading past its size. A name that runs into the end
// of the block ends there; an empty name ends the list.
class NameWalker {
 public:
  NameWalker(const std::byte* data, std::size_t size, bool wide, std::size_t offset)
      : data_(data), size_(size), wide_(wide), pos_(offset) {}

  // The next name, or nullopt at the end of the list.
  std::optional<std::string> Next() {
    std::string name;
    if (!wide_) {
      const char* p = reinterpret_cast<const char*>(data_) + pos_;
      std::size_t room = pos_ < size_ ? size_ - pos_ : 0;
      std::size_t len = strnlen(p, room);
      if (len == 0) return std::nullopt;
      name.assign(p, len);
      pos_ += len + 1;
      return name;
    }
    char16_t high = 0;
    for (;;) {
      if (pos_ + 2 > size_) break;
      char16_t u = static_cast<char16_t>(std::to_integer<unsigned>(data_[pos_]) |
                                         (std::to_integer<unsigned>(data_[pos_ + 1]) << 8));
      pos_ += 2;
      if (u == 0) break;
      if (u >= 0xD800 && u < 0xDC00) {
        high = u;
        continue;
      }
      if (u >= 0xDC00 && u < 0xE000 && high) {
        AppendUtf8(name, 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (u - 0xDC00));
      } else {
        AppendUtf8(name, (u >= 0xD800 && u < 0xE000) ? U'\uFFFD' : u);
      }
      high = 0;
    }
    if (name.empty()) return std::nullopt;
    return name;
  }
  std::size_t Pos() const { return pos_; }

 private:
  const std::byte* data_;
  std::size_t size_;
  bool wide_;
  std::size_t pos_;
};

// Reads the header; false when the block cannot be a file list.
bool ReadHeader(const void* data, std::size_t size, DROPFILES* header) {
  if (!data || size < kHeaderBytes) return false;
  std::memcpy(header, data, kHeaderBytes);
  return header->pFiles >= kHeaderBytes && header->pFiles <= size;
}

// Where the last DragQueryFile of this thread stopped, so that reading the names one after
// another walks the block once instead of once per name.
struct QueryCursor {
  std::uint32_t handle = 0;
  const void* base = nullptr;
  std::size_t size = 0;
  UINT next = 0;        // index of the name at pos
  std::size_t pos = 0;
};
thread_local QueryCursor t_cursor;

}  // namespace

HDROP CreateDropFiles(std::span<const std::string> names, POINT pt, bool nonClient) {
  // A name ends at its first NUL: what follows one would read as the next name.
  auto length = [](const std::string& n) { return strnlen(n.c_str(), n.size()); };
  std::size_t bytes = kHeaderBytes + 1;
  for (const std::string& n : names) bytes += length(n) + 1;
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, bytes);
  if (!mem) return HDROP();
  GlobalLockGuard lock(mem);
  auto* out = static_cast<std::byte*>(lock.Get());
  DROPFILES header{static_cast<DWORD>(kHeaderBytes), pt, nonClient ? TRUE : FALSE, FALSE};
  std::memcpy(out, &header, kHeaderBytes);
  std::size_t at = kHeaderBytes;
  for (const std::string& n : names) {
    std::memcpy(out + at, n.data(), length(n));
    at += length(n) + 1;
  }
  return mem;
}

std::optional<DropFilesContent> ReadDropFiles(HDROP drop) {
  GlobalLockGuard lock(drop);
  DROPFILES header;
  if (!ReadHeader(lock.Get(), lock.Size(), &header)) return std::nullopt;
  DropFilesContent content;
  content.pt = header.pt;
  content.nonClient = header.fNC != 0;
  NameWalker walker(static_cast<const std::byte*>(lock.Get()), lock.Size(), header.fWide != 0, header.pFiles);
  while (std::optional<std::string> name = walker.Next()) content.names.push_back(std::move(*name));
  return content;
}

}  // namespace platform

UINT DragQueryFile(HDROP drop, UINT index, LPSTR buf, UINT size) {
  platform::GlobalLockGuard lock(drop);
  DROPFILES header;
  if (!platform::ReadHeader(lock.Get(), lock.Size(), &header)) return 0;
  platform::NameWalker walker(static_cast<const std::byte*>(lock.Get()), lock.Size(), header.fWide != 0,
                              header.pFiles);
  if (index == platform::kDragQueryCount) {
    UINT count = 0;
    while (walker.Next()) ++count;
    return count;
  }
  UINT i = 0;
  platform::QueryCursor& c = platform::t_cursor;
  if (c.handle == drop.v && c.base == lock.Get() && c.size == lock.Size() && c.next <= index) {
    walker = platform::NameWalker(static_cast<const std::byte*>(lock.Get()), lock.Size(), header.fWide != 0, c.pos);
    i = c.next;
  }
  std::optional<std::string> name;
  for (; i <= index; ++i)
    if (!(name = walker.Next())) return 0;
  c = {drop.v, lock.Get(), lock.Size(), index + 1, walker.Pos()};
  if (!buf) return static_cast<UINT>(name->size());
  if (size == 0) return 0;
  std::size_t n = std::min<std::size_t>(name->size(), size - 1);
  std::memcpy(buf, name->data(), n);
  buf[n] = '\0';
  return static_cast<UINT>(n);
}

BOOL DragQueryPoint(HDROP drop, POINT* pt) {
  platform::GlobalLockGuard lock(drop);
  DROPFILES header;
  if (!platform::ReadHeader(lock.Get(), lock.Size(), &header)) return FALSE;
  if (pt) *pt = header.pt;
  return header.fNC ? FALSE : TRUE;
}

void DragFinish(HDROP drop) { GlobalFree(drop); }

namespace {
// A WM_DROPFILES thrown away unread (its window destroyed before handling it) still frees its list.
const bool kDropDisposerSet = [] {
  platform::window::SetMessageDisposer(WM_DROPFILES, [](const MSG& m) {
    DragFinish(HDROP(static_cast<std::uint32_t>(m.wParam)));
  });
  return true;
}();
}  // namespace
