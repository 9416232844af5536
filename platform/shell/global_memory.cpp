/*
 * Keeps global memory blocks in one handle table guarded by one mutex, and reports failures
 * through the thread's last error. GlobalAlloc builds a zeroed block and files it in the table;
 * the other calls take the mutex, look the handle up and work on the block they find. Lock counts
 * decide whether GlobalReAlloc may move the bytes, so a pointer from GlobalLock on a movable block
 * stays valid across resizing until the matching GlobalUnlock.
 */
#include "platform/shell/global_memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/core/handle.h"
#include "platform/core/last_error.h"

namespace platform {
namespace {

// Callers do 32-bit arithmetic on block sizes; larger requests are refused outright.
constexpr std::size_t kMaxBlockBytes = 0x7FFFFFFF;
constexpr UINT kAllocFlags = GMEM_MOVEABLE | GMEM_NOCOMPACT | GMEM_NODISCARD | GMEM_ZEROINIT | GMEM_DISCARDABLE |
                             GMEM_DDESHARE | 0x1000 /* not banked */ | 0x4000 /* notify */;

struct FreeDeleter {
  void operator()(std::byte* p) const { std::free(p); }
};

// `size` is what the caller asked for and `capacity` what is really allocated, so size <= capacity
// holds throughout. The bytes between them may hold leftovers, which GlobalReAlloc clears before
// exposing them.
struct GlobalBlock {
  std::unique_ptr<std::byte, FreeDeleter> data;
  std::size_t size = 0;
  std::size_t capacity = 0;
  UINT flags = 0;
  unsigned locks = 0;
};

struct GlobalHeap {
  std::mutex mutex;
  HandleTable<GlobalBlock> table{kKindGlobal};
};

// A function-local static is built on first use, so static initializers in other files can already
// allocate blocks.
GlobalHeap& Heap() {
  static GlobalHeap heap;
  return heap;
}

// Call with the heap mutex held and use the result only while holding it: another thread could
// free the block as soon as it is released.
GlobalBlock* Find(HGLOBAL mem) { return Heap().table.Get(mem.v); }

// Grows the block's storage to hold `bytes`, with room to spare so that a block grown a little
// at a time (a file list built name by name) is not copied on every step.
bool Reserve(GlobalBlock& b, std::size_t bytes) {
  if (bytes <= b.capacity) return true;
  // Grows by half, or straight to the request if that is larger: from capacity 100, asking for 101
  // gives 150 and asking for 400 gives 400. The inner min keeps the spare room from passing
  // kMaxBlockBytes.
  std::size_t want = std::max(bytes, std::min(kMaxBlockBytes, b.capacity + b.capacity / 2));
  void* p = std::realloc(b.data.get(), want);
  // A failed realloc leaves the old storage intact and still owned by `data`. After success the
  // old pointer is already gone, so it must be released, not freed, before the new one is stored.
  if (!p) return false;
  (void)b.data.release();
  b.data.reset(static_cast<std::byte*>(p));
  b.capacity = want;
  return true;
}

}  // namespace

std::size_t LiveGlobalCount() {
  std::lock_guard lock(Heap().mutex);
  return Heap().table.Live();
}

}  // namespace platform

using platform::GlobalBlock;

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes) {
  if (flags & ~platform::kAllocFlags) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HGLOBAL();
  }
  if (bytes > platform::kMaxBlockBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return HGLOBAL();
  }
  auto block = std::make_unique<GlobalBlock>();
  // At least one byte is allocated even for an empty block, so its data pointer is never null and
  // GlobalLock's null can only mean a bad handle.
  std::size_t capacity = std::max<std::size_t>(bytes, 1);
  block->data.reset(static_cast<std::byte*>(std::calloc(capacity, 1)));
  if (!block->data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return HGLOBAL();
  }
  block->size = bytes;
  block->capacity = capacity;
  block->flags = flags;
  std::lock_guard lock(platform::Heap().mutex);
  HGLOBAL h(platform::Heap().table.Add(std::move(block)));
  if (!h) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return h;
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, std::size_t bytes, UINT flags) {
  std::lock_guard lock(platform::Heap().mutex);
  GlobalBlock* b = platform::Find(mem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return HGLOBAL();
  }
  if (flags & ~(platform::kAllocFlags | GMEM_MODIFY)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return HGLOBAL();
  }
  // `bytes` is ignored here. GMEM_MOVEABLE can be added but not taken away, while GMEM_DISCARDABLE
  // is replaced by whatever `flags` says.
  if (flags & GMEM_MODIFY) {
    b->flags |= flags & GMEM_MOVEABLE;
    b->flags = (b->flags & ~GMEM_DISCARDABLE) | (flags & GMEM_DISCARDABLE);
    return mem;
  }
  if (bytes > platform::kMaxBlockBytes) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return HGLOBAL();
  }
  // Bytes that someone holds a pointer to must not move.
  bool pinned = b->locks > 0 || (!(b->flags & GMEM_MOVEABLE) && !(flags & GMEM_MOVEABLE));
  // Only growth past the capacity needs a move. A locked block with capacity 150 can still go from
  // 101 to 150 bytes, but 151 fails. Shrinking keeps the capacity.
  if (bytes > b->capacity && (pinned || !platform::Reserve(*b, bytes))) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return HGLOBAL();
  }
  // Shrinking leaves old bytes behind and realloc does not clear new ones. A block cut from 10 to
  // 4 bytes and grown to 8 gets bytes 4 to 7 zeroed here.
  if (bytes > b->size) std::memset(b->data.get() + b->size, 0, bytes - b->size);
  b->size = bytes;
  return mem;
}

LPVOID GlobalLock(HGLOBAL mem) {
  std::lock_guard lock(platform::Heap().mutex);
  GlobalBlock* b = platform::Find(mem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Fixed blocks are not counted, so unlocking one reports ERROR_NOT_LOCKED.
  if (b->flags & GMEM_MOVEABLE) ++b->locks;
  return b->data.get();
}

BOOL GlobalUnlock(HGLOBAL mem) {
  std::lock_guard lock(platform::Heap().mutex);
  GlobalBlock* b = platform::Find(mem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (b->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  if (--b->locks > 0) return TRUE;
  // The last unlock also answers FALSE, so the error is cleared to let callers tell it from a
  // failure.
  SetLastError(NO_ERROR);
  return FALSE;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  std::unique_ptr<GlobalBlock> freed;  // released outside the lock
  std::lock_guard lock(platform::Heap().mutex);
  // The lock count is not consulted: pointers obtained from GlobalLock die with the block.
  freed = platform::Heap().table.Remove(mem.v);
  if (!freed) {
    SetLastError(ERROR_INVALID_HANDLE);
    return mem;
  }
  return HGLOBAL();
}

std::size_t GlobalSize(HGLOBAL mem) {
  std::lock_guard lock(platform::Heap().mutex);
  GlobalBlock* b = platform::Find(mem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return b->size;
}

UINT GlobalFlags(HGLOBAL mem) {
  std::lock_guard lock(platform::Heap().mutex);
  GlobalBlock* b = platform::Find(mem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return GMEM_INVALID_HANDLE;
  }
  // The count is clamped to keep it out of the flag bits: 300 locks read as 255.
  return std::min(b->locks, GMEM_LOCKCOUNT) | (b->flags & (GMEM_DDESHARE | GMEM_DISCARDABLE));
}

HGLOBAL GlobalHandle(LPCVOID ptr) {
  if (!ptr) return HGLOBAL();
  std::lock_guard lock(platform::Heap().mutex);
  HGLOBAL found;
  platform::Heap().table.ForEach([&](std::uint32_t h, const GlobalBlock& b) {
    if (b.data.get() == ptr) found = HGLOBAL(h);
  });
  if (!found) SetLastError(ERROR_INVALID_HANDLE);
  return found;
}
