// Global memory: blocks addressed by HGLOBAL handles, locked to reach their bytes. Every block is
// movable in the classic sense: its bytes stay put while it is locked and may move when it is
// grown unlocked. Handles are checked on every call; a stale or foreign handle fails the call.
#pragma once

#include <cstddef>

#include "platform/core/types.h"

inline constexpr UINT GMEM_FIXED = 0x0000;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_NOCOMPACT = 0x0010;
inline constexpr UINT GMEM_NODISCARD = 0x0020;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_MODIFY = 0x0080;
inline constexpr UINT GMEM_DISCARDABLE = 0x0100;
inline constexpr UINT GMEM_DDESHARE = 0x2000;
inline constexpr UINT GMEM_SHARE = GMEM_DDESHARE;
inline constexpr UINT GMEM_LOCKCOUNT = 0x00FF;
inline constexpr UINT GMEM_INVALID_HANDLE = 0x8000;
inline constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;
inline constexpr UINT GPTR = GMEM_FIXED | GMEM_ZEROINIT;

// A new block of `bytes` bytes (its contents are always zeroed, GMEM_ZEROINIT or not); NULL with
// ERROR_NOT_ENOUGH_MEMORY when it cannot be had, ERROR_INVALID_PARAMETER for unknown flags.
HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
// Resizes a block, keeping its contents up to the smaller size and zeroing what is added; answers
// the same handle. A locked block is only resized where it lies: a growth that would move it fails
// (NULL, the block unchanged). GMEM_MODIFY changes only the GMEM_MOVEABLE flag of a fixed block.
HGLOBAL GlobalReAlloc(HGLOBAL mem, std::size_t bytes, UINT flags);
// The block's bytes; counts a lock on a movable block (up to 255). NULL for a bad handle.
LPVOID GlobalLock(HGLOBAL mem);
// Takes back one lock: nonzero while the block is still locked; 0 when unlocked (last error
// NO_ERROR), or 0 with ERROR_NOT_LOCKED when it was not locked.
BOOL GlobalUnlock(HGLOBAL mem);
// NULL when freed; the handle itself (ERROR_INVALID_HANDLE) when it names no block.
HGLOBAL GlobalFree(HGLOBAL mem);
// The size asked for, 0 for a bad handle.
std::size_t GlobalSize(HGLOBAL mem);
// The lock count in the low byte plus GMEM_DDESHARE / GMEM_DISCARDABLE as allocated;
// GMEM_INVALID_HANDLE for a bad handle.
UINT GlobalFlags(HGLOBAL mem);
// The handle of the block whose bytes start at ptr (as GlobalLock answered it); NULL if none.
HGLOBAL GlobalHandle(LPCVOID ptr);

namespace platform {
// Blocks allocated and not freed (for leak checks).
std::size_t LiveGlobalCount();

// Locks a block for a scope: Get() is null when the handle was bad.
class GlobalLockGuard {
 public:
  explicit GlobalLockGuard(HGLOBAL mem) : mem_(mem), ptr_(GlobalLock(mem)) {}
  ~GlobalLockGuard() {
    if (ptr_) GlobalUnlock(mem_);
  }
  GlobalLockGuard(const GlobalLockGuard&) = delete;
  GlobalLockGuard& operator=(const GlobalLockGuard&) = delete;
  void* Get() const { return ptr_; }
  std::size_t Size() const { return ptr_ ? GlobalSize(mem_) : 0; }

 private:
  HGLOBAL mem_;
  void* ptr_;
};
}  // namespace platform
