// A framework window that drags its selection out as the thumbnail control does: the file list
// built name by name in a growing block, cached in its data source, dragged with its own drop
// source, and dropped back on itself through its message map.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/headless/headless.h"
#include "platform/framework/afx.h"
#include "platform/shell/api.h"
#include "platform/window/tree.h"

namespace {

namespace hl = platform::headless;

// Overrides that only hand on to the standard behaviour, as the control's drop source does.
class CPassDropSource : public COleDropSource {
 public:
  SCODE QueryContinueDrag(BOOL esc, DWORD keys) override { return COleDropSource::QueryContinueDrag(esc, keys); }
  SCODE GiveFeedback(DROPEFFECT effect) override { return COleDropSource::GiveFeedback(effect); }
  BOOL OnBeginDrag(CWnd* wnd) override { return COleDropSource::OnBeginDrag(wnd); }
};

class CDragWnd : public CWnd {
 public:
  std::vector<std::string> m_selected = {"/tmp/a/b/cd", "/tmp/e/f/ghij"};
  COleDataSource m_dataSource;
  CPassDropSource m_dropSource;
  std::size_t m_blockSize = 0;
  std::vector<std::string> m_dropped;
  CPoint m_dropPt;
  DROPEFFECT m_result = 0xDEAD;

 protected:
  int OnCreate(LPCREATESTRUCT cs) {
    DragAcceptFiles(m_hWnd, TRUE);
    return CWnd::OnCreate(cs);
  }
  void OnLButtonDown(UINT, CPoint pt) {
    m_press = pt;
    m_down = true;
    SetCapture();
  }
  void OnLButtonUp(UINT, CPoint) {
    m_down = false;
    ReleaseCapture();
  }
  void OnMouseMove(UINT flags, CPoint pt) {
    if (!m_down || !(flags & MK_LBUTTON) || (std::abs(pt.x - m_press.x) <= 5 && std::abs(pt.y - m_press.y) <= 5))
      return;
    StartDrag(pt);
  }
  void OnDropFiles(HDROP drop) {
    char name[260];
    UINT n = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      DragQueryFile(drop, i, name, sizeof name);
      m_dropped.push_back(name);
    }
    POINT pt;
    DragQueryPoint(drop, &pt);
    m_dropPt = pt;
    DragFinish(drop);
  }

 private:
  void StartDrag(CPoint pt) {
    int size = 21, used = 20;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE, static_cast<std::size_t>(size));
    for (const std::string& path : m_selected) {
      size += static_cast<int>(path.size()) + 1;
      block = GlobalReAlloc(block, static_cast<std::size_t>(size), GMEM_MOVEABLE | GMEM_ZEROINIT);
      ASSERT_TRUE(block);
      std::memcpy(static_cast<char*>(GlobalLock(block)) + used, path.c_str(), path.size() + 1);
      GlobalUnlock(block);
      used += static_cast<int>(path.size()) + 1;
    }
    auto* header = static_cast<DROPFILES*>(GlobalLock(block));
    header->pFiles = 20;
    header->pt = pt;
    header->fNC = FALSE;
    header->fWide = FALSE;
    GlobalUnlock(block);
    m_blockSize = GlobalSize(block);
    POINT c;
    GetCursorPos(&c);
    CRect start(c.x - 3, c.y - 3, c.x + 3, c.y + 3);
    m_dataSource.CacheGlobalData(CF_HDROP, block);
    m_result = m_dataSource.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, start, &m_dropSource);
    m_down = false;
  }

  CPoint m_press;
  bool m_down = false;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDragWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_DROPFILES()
END_MESSAGE_MAP()

TEST(FrameworkDrag, TheControlsOwnDragDroppedBackOnItself) {
  ASSERT_TRUE(hl::Install());
  std::size_t globals = platform::LiveGlobalCount();
  {
    CDragWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "view", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, HWND(),
                             HMENU()));
    // Two paths of 11 and 13 characters make 21 + 12 + 14 bytes.
    hl::MouseDown(hl::At(wnd.m_hWnd, 40, 40));
    hl::MouseMove(hl::At(wnd.m_hWnd, 50, 40));  // past the threshold: the drag starts here
    hl::SetIdleHandler([&, step = 0]() mutable {
      switch (step++) {
        case 0: hl::MouseMove(hl::At(wnd.m_hWnd, 200, 150)); return true;
        case 1: hl::MouseUp(hl::At(wnd.m_hWnd, 210, 160)); return true;
        default: return false;
      }
    });
    hl::PumpMessages();
    hl::SetIdleHandler(nullptr);
    hl::PumpMessages();

    EXPECT_EQ(wnd.m_blockSize, 47u);
    EXPECT_EQ(wnd.m_result, DROPEFFECT_COPY);
    EXPECT_EQ(wnd.m_dropped, wnd.m_selected);
    EXPECT_EQ(wnd.m_dropPt, CPoint(210, 160));
    // The data source still holds the block, with the point where the threshold was crossed.
    POINT start;
    DragQueryPoint(wnd.m_dataSource.GetCachedGlobal(CF_HDROP), &start);
    EXPECT_EQ(start, (POINT{50, 40}));
    EXPECT_EQ(GetCapture(), HWND());
    wnd.DestroyWindow();
  }
  EXPECT_EQ(platform::LiveGlobalCount(), globals);
  EXPECT_EQ(platform::window::LiveWindowCount(), 0u);
  hl::Reset();
}

}  // namespace
