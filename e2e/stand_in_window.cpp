// e2e-stand-in: the smallest program with the browser's outside behaviour, so the end-to-end
// machinery tests itself: a captioned window "Mosaro - <folder>" whose client area is a teal
// "control" above a grey "status" band, the browser's layout report after every size change,
// a left click in the control counted as "selected", and WM_CLOSE ending the program with status 0.
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/windows.h"

namespace {

constexpr int kStatusH = 22;
constexpr COLORREF kControl = RGB(10, 140, 150);
constexpr COLORREF kStatus = RGB(192, 192, 192);
int g_clicks = 0;

void WriteLayout(HWND hwnd) {
  const char* file = std::getenv("MOSARO_BROWSE_LAYOUT");
  if (!file || !*file) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  std::string tmp = std::string(file) + ".tmp";
  {
    std::ofstream out(tmp, std::ios::trunc);
    out << "control 0 0 " << rc.right << " " << rc.bottom - kStatusH << "\n";
    out << "status 0 " << rc.bottom - kStatusH << " " << rc.right << " " << kStatusH << "\n";
    out << "state entries=0 selected=" << g_clicks << " mode=1 arrange=1 pending=0\n";
  }
  std::rename(tmp.c_str(), file);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  RECT control{0, 0, rc.right, rc.bottom - kStatusH}, status{0, rc.bottom - kStatusH, rc.right, rc.bottom};
  for (auto [r, c] : {std::pair{control, kControl}, std::pair{status, kStatus}}) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(dc, &r, b);
    DeleteObject(b);
  }
  EndPaint(hwnd, &ps);
}

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_SIZE: WriteLayout(hwnd); return 0;
    case WM_LBUTTONDOWN: {
      RECT rc;
      GetClientRect(hwnd, &rc);
      if (static_cast<short>(HIWORD(lp)) < rc.bottom - kStatusH) ++g_clicks;
      WriteLayout(hwnd);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string title = std::string("Mosaro - ") + (argc > 1 ? argv[1] : ".");
  WNDCLASS wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = "E2EStandIn";
  RegisterClass(&wc);
  HWND hwnd = CreateWindowEx(0, "E2EStandIn", title.c_str(), WS_OVERLAPPEDWINDOW, 20, 20, 480, 320, HWND(), HMENU(),
                             HINSTANCE(), nullptr);
  ShowWindow(hwnd, SW_SHOW);
  MSG msg;
  while (GetMessage(&msg, HWND(), 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}
