/*
 * Serves a module's cursors and bitmaps from its resources. Cursor requests arrive through
 * ModuleCursor, hooked in at static initialisation, which answers from a shared cache under a
 * mutex and builds the cursor when no live one is there. Withdrawing a module's resources calls
 * DropModuleCursors, which removes its entries. LoadBitmap stands apart: it caches nothing, and
 * each successful call makes a new bitmap.
 */
#include "platform/com/resource_images.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/com/resource_formats.h"
#include "platform/window/api.h"
#include "platform/window/cursor.h"

namespace {

// Module cursors, made on first use and destroyed when the module's resources are withdrawn.
struct CursorCache {
  std::mutex mutex;
  std::map<std::pair<std::uint32_t, WORD>, HCURSOR> cursors;
  // Set once the cache is destroyed at exit: resource tables withdrawn later find nothing to drop.
  static inline bool gone = false;
  // Only raises the flag; a plain bool has no destructor, so DropModuleCursors can still read it
  // after the cache itself is destroyed.
  ~CursorCache() { gone = true; }
  static CursorCache& Get() {
    static CursorCache c;
    return c;
  }
};

HCURSOR MakeCursor(HMODULE module, WORD id) {
  auto image = platform::ParseCursorResource(platform::FindResourceBytes(module, RT_CURSOR, id));
  if (!image) return HCURSOR();
  std::vector<std::uint32_t> pixels = platform::CursorPixels(*image);
  platform::CursorPicture picture{image->width, image->height, image->hotspot, pixels};
  return platform::CreateCursorFromPicture(picture);
}

HCURSOR ModuleCursor(HINSTANCE module, LPCSTR name) {
  if (!IS_INTRESOURCE(name)) return HCURSOR();
  const WORD id = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
  CursorCache& c = CursorCache::Get();
  std::lock_guard lock(c.mutex);
  auto key = std::make_pair(module.v, id);
  auto it = c.cursors.find(key);
  platform::CursorInfo info;
  // A cached handle may have been destroyed elsewhere, so it is checked before reuse and a dead
  // one is replaced under the same key. Failures are not stored, so the next call tries again.
  if (it != c.cursors.end() && platform::GetCursorInfoOf(it->second, &info)) return it->second;
  HCURSOR h = MakeCursor(module, id);
  if (h) c.cursors[key] = h;
  return h;
}

void DropModuleCursors(HMODULE module) {
  if (CursorCache::gone) return;
  std::vector<HCURSOR> gone;
  {
    CursorCache& c = CursorCache::Get();
    std::lock_guard lock(c.mutex);
    for (auto it = c.cursors.begin(); it != c.cursors.end();) {
      if (it->first.first == module.v) {
        gone.push_back(it->second);
        it = c.cursors.erase(it);
      } else {
        ++it;
      }
    }
  }
  // The handles were collected under the lock and are destroyed after its release, so
  // DestroyCursor does not run with this mutex held.
  for (HCURSOR h : gone) DestroyCursor(h);
}

// Installed with the platform library, before any module can ask.
const bool s_installed = [] {
  platform::SetModuleCursorLoader(&ModuleCursor);
  platform::AddResourceWithdrawListener(&DropModuleCursors);
  return true;
}();

}  // namespace

HBITMAP LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName) {
  if (!hInstance || !lpBitmapName) return HBITMAP();
  auto image = platform::ParseBitmapResource(platform::FindResourceBytes(hInstance, RT_BITMAP, lpBitmapName));
  if (!image) return HBITMAP();
  // BITMAPINFO already includes one colour entry, so room for one is kept even without a palette:
  // 40 + 4 = 44 bytes, against 40 + 1024 for 256 colours.
  std::vector<std::uint8_t> infoBytes(sizeof(BITMAPINFOHEADER) + std::max<std::size_t>(1, image->palette.size()) * sizeof(RGBQUAD));
  auto* info = reinterpret_cast<BITMAPINFO*>(infoBytes.data());
  info->bmiHeader = BITMAPINFOHEADER{};
  info->bmiHeader.biWidth = image->width;
  info->bmiHeader.biHeight = image->height;
  info->bmiHeader.biBitCount = image->bitCount;
  info->bmiHeader.biClrUsed = static_cast<DWORD>(image->palette.size());
  for (std::size_t i = 0; i < image->palette.size(); ++i) {
    const DWORD c = image->palette[i];
    RGBQUAD q;
    q.rgbRed = static_cast<BYTE>((c >> 16) & 0xFF);
    q.rgbGreen = static_cast<BYTE>((c >> 8) & 0xFF);
    q.rgbBlue = static_cast<BYTE>(c & 0xFF);
    std::memcpy(infoBytes.data() + sizeof(BITMAPINFOHEADER) + i * sizeof(RGBQUAD), &q, sizeof q);
  }
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(HDC(), info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bmp) return bmp;
  // The positive biHeight matches the bottom-up order of the rows. Unless every row was taken, the
  // bitmap is deleted, so no half-filled one is returned.
  if (SetDIBits(HDC(), bmp, 0, static_cast<UINT>(image->height), image->rows.data(), info, DIB_RGB_COLORS) !=
      image->height) {
    DeleteObject(bmp);
    return HBITMAP();
  }
  return bmp;
}

namespace platform {
std::size_t ModuleCursorCount() {
  CursorCache& c = CursorCache::Get();
  std::lock_guard lock(c.mutex);
  return c.cursors.size();
}
}  // namespace platform
