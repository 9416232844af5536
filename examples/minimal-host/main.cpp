// minimal-host [--snapshot FILE.ppm] [FOLDER]: the smallest program that embeds the Mosaro control.
//
// It opens a window, creates the control in it, and shows the files of FOLDER (else the current
// folder) through an IThumbHost of its own: each file's name and size from its FileEntry record,
// and a thumbnail drawn with the platform's drawing calls into the host's thumbnail cache. With a
// display (DISPLAY set) it runs until the window is closed. Without one, the platform's headless
// backend ends the message loop once everything is drawn; --snapshot then writes the control's
// window as a PPM picture.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "host/embed/embedded_control.h"
#include "host/embed/registration.h"
#include "host/embed/thumb_host_base.h"
#include "host/embed/thumbnail_strip.h"
#include "platform/windows.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCellWidth = 96;   // the thumbnail box at 100 percent, and one cache slot
constexpr int kCellHeight = 72;
constexpr int kMostFiles = 256;  // one slot per file
// Thumbnail colours, by the file's place in name order.
constexpr COLORREF kSwatches[] = {RGB(200, 40, 40),  RGB(40, 160, 60),  RGB(40, 80, 200),  RGB(220, 160, 20),
                                  RGB(150, 50, 170), RGB(20, 160, 170), RGB(120, 90, 40),  RGB(230, 100, 150)};

// The host: one FileEntry and one ImageInfo per file. The control reads both in place, so they
// stay where they are for as long as the control shows the files.
class FolderHost final : public host::ThumbHostBase {
 public:
  explicit FolderHost(const fs::path& folder) : m_strip(kCellWidth, kCellHeight, kMostFiles) {
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(folder, ec))
      if (item.is_regular_file(ec)) files.push_back(item.path());
    std::sort(files.begin(), files.end());
    files.resize(std::min<std::size_t>(files.size(), kMostFiles));
    m_entries.resize(files.size());
    m_infos.resize(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) describe(static_cast<int>(i), files[i]);
  }

  LONG size() const { return static_cast<LONG>(m_entries.size()); }
  FileEntry* entry(LONG id) { return id >= 0 && id < size() ? &m_entries[id] : nullptr; }
  HDC cache() const { return m_strip.dc(); }

  // The record of an entry id; the control asks while it draws.
  STDMETHODIMP FetchEntry(LONG iEntry, FileEntry** ppEntry) override {
    if (!ppEntry) return E_POINTER;
    *ppEntry = entry(iEntry);
    return S_OK;
  }
  // The image record of a path (entries with FE_HASINFO): where its thumbnail is in the cache.
  STDMETHODIMP LookupImageInfo(LPCSTR pszPath, ImageInfo** ppInfo) override {
    if (!ppInfo) return E_POINTER;
    *ppInfo = nullptr;
    for (LONG i = 0; pszPath && i < size(); ++i)
      if (std::strncmp(m_entries[i].szPath, pszPath, FE_PATH_ROOM) == 0) *ppInfo = &m_infos[i];
    return S_OK;
  }
  // Insertion order: by path.
  STDMETHODIMP CompareEntries(CompareRequest* pRequest, LONG* plResult) override {
    if (!pRequest || !plResult) return E_POINTER;
    const FileEntry* a = entry(pRequest->iNewEntry);
    const FileEntry* b = entry(pRequest->iListEntry);
    *plResult = a && b ? std::strncmp(a->szPath, b->szPath, FE_PATH_ROOM) : 0;
    return S_OK;
  }
  STDMETHODIMP GetListSize(LONG* plSize) override {
    if (!plSize) return E_POINTER;
    *plSize = size();
    return S_OK;
  }
  STDMETHODIMP GetBaseCellWidth(LONG* plWidth) override {
    if (!plWidth) return E_POINTER;
    *plWidth = kCellWidth;
    return S_OK;
  }
  STDMETHODIMP GetBaseCellHeight(LONG* plHeight) override {
    if (!plHeight) return E_POINTER;
    *plHeight = kCellHeight;
    return S_OK;
  }
  STDMETHODIMP GetThumbnailCache(LONG* plWidth, LONG* plHeight, LONG* plCount, HDC* phDC) override {
    if (plWidth) *plWidth = kCellWidth;
    if (plHeight) *plHeight = kCellHeight;
    if (plCount) *plCount = m_strip.valid() ? m_strip.slot_count() : 0;
    if (phDC) *phDC = m_strip.dc();
    return S_OK;
  }
  STDMETHODIMP SelectionChanged() override {
    LONG selected = 0;
    for (const FileEntry& e : m_entries) selected += e.bSelected ? 1 : 0;  // the control writes bSelected
    std::printf("selected %d\n", static_cast<int>(selected));
    return S_OK;
  }

 private:
  // Fills the records of file `id` and draws its thumbnail, a swatch of its colour, into slot `id`.
  void describe(int id, const fs::path& file) {
    FileEntry& e = m_entries[id];
    std::error_code ec;
    const auto bytes = fs::file_size(file, ec);
    e.lFileSize = ec ? 0 : static_cast<LONG>(std::min<std::uintmax_t>(bytes, 0x7FFFFFFF));
    const std::string path = file.string();
    std::snprintf(e.szPath, sizeof e.szPath, "%s", path.c_str());
    e.wColorType = CT_NONE;  // no picture dimensions to show
    e.dwFlags = FE_HASINFO;  // the control looks up its ImageInfo for the thumbnail
    ImageInfo& info = m_infos[id];
    info.lInfoStamp = II_STAMP_NOCHECK;
    info.wColorType = CT_NONE;
    const int w = kCellWidth * 3 / 4, h = kCellHeight * 3 / 4;
    const RECT slot = m_strip.slot_rect(id);
    const RECT swatch{slot.left, slot.top, slot.left + w, slot.top + h};
    HBRUSH brush = CreateSolidBrush(kSwatches[id % std::size(kSwatches)]);
    FillRect(m_strip.dc(), &swatch, brush);
    DeleteObject(brush);
    info.wThumbWidth = static_cast<WORD>(w);
    info.wThumbHeight = static_cast<WORD>(h);
    m_strip.hold(id, w, h, info);
    std::printf("entry %d %s %d\n", id, file.filename().string().c_str(), static_cast<int>(e.lFileSize));
  }

  host::ThumbnailStrip m_strip;
  std::vector<FileEntry> m_entries;
  std::vector<ImageInfo> m_infos;
};

std::unique_ptr<host::EmbeddedControl> g_control;

LRESULT CALLBACK FrameProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_SIZE:  // the control fills the client area
      if (g_control) g_control->move(RECT{0, 0, LOWORD(lp), HIWORD(lp)});
      return 0;
    case WM_SETFOCUS:
      if (g_control) g_control->focus();
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

// The control window's pixels as a binary PPM.
bool WriteSnapshot(HWND window, const char* file) {
  RECT rc;
  GetClientRect(window, &rc);
  const int w = rc.right, h = rc.bottom;
  if (w <= 0 || h <= 0) return false;
  HDC screen = GetDC(window);
  HDC copy = CreateCompatibleDC(screen);
  BITMAPINFO bi{};
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(copy, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  bool written = false;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(copy, bitmap);
    BitBlt(copy, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    std::ofstream out(file, std::ios::binary);
    out << "P6\n" << w << " " << h << "\n255\n";
    const auto* px = static_cast<const std::uint32_t*>(bits);
    for (int i = 0; i < w * h; ++i) {
      const char rgb[3] = {static_cast<char>(px[i] >> 16), static_cast<char>(px[i] >> 8), static_cast<char>(px[i])};
      out.write(rgb, 3);
    }
    written = static_cast<bool>(out);
    SelectObject(copy, old);
    DeleteObject(bitmap);
  }
  DeleteDC(copy);
  ReleaseDC(window, screen);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  std::string folder = ".";
  const char* snapshot = nullptr;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--snapshot" && i + 1 < argc) {
      snapshot = argv[++i];
    } else if (!arg.starts_with('-')) {
      folder = argv[i];
    } else {
      std::fprintf(stderr, "usage: minimal-host [--snapshot FILE.ppm] [FOLDER]\n");
      return 2;
    }
  }

  // The control is created through the registry by its program id; this registers the installed
  // MOSARO.OCX the first time.
  if (auto registered = host::ensure_control_registered(); !registered) {
    std::fprintf(stderr, "minimal-host: %s\n", registered.error().message.c_str());
    return 1;
  }

  WNDCLASS wc{};
  wc.lpfnWndProc = FrameProc;
  wc.lpszClassName = "MinimalHostFrame";
  RegisterClass(&wc);
  const std::string title = "Minimal host - " + folder;
  HWND frame = CreateWindowEx(0, "MinimalHostFrame", title.c_str(), WS_OVERLAPPEDWINDOW, 40, 40, 640, 480, HWND(),
                              HMENU(), HINSTANCE(), nullptr);
  if (!frame) return 1;

  // The host lives until after the control lets go of it.
  platform::ComPtr<FolderHost> folder_host =
      platform::ComObject<host::ThumbHostInterface>::Create<FolderHost>(fs::path(folder));
  RECT client;
  GetClientRect(frame, &client);
  auto created = host::EmbeddedControl::create(frame, client, folder_host.Get());
  if (!created) {
    std::fprintf(stderr, "minimal-host: %s\n", created.error().message.c_str());
    return 1;
  }
  g_control = std::move(*created);
  host::ControlClient& control = g_control->control();
  control.SetThumbnailCache(kCellWidth, kCellHeight, kMostFiles, folder_host->cache());
  for (LONG id = 0; id < folder_host->size(); ++id) control.InsertThumbnail(id, folder_host->entry(id));
  std::printf("count %d\n", static_cast<int>(control.GetCount()));
  std::fflush(stdout);

  ShowWindow(frame, SW_SHOW);
  g_control->focus();
  MSG msg;
  while (GetMessage(&msg, HWND(), 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  int status = 0;
  if (snapshot && IsWindow(frame) && !WriteSnapshot(g_control->window(), snapshot)) {
    std::fprintf(stderr, "minimal-host: cannot write %s\n", snapshot);
    status = 1;
  }
  g_control.reset();  // the control releases the host
  if (IsWindow(frame)) DestroyWindow(frame);
  return status;
}
