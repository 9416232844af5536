// The control as the view benchmarks run it: in a plain pop-up window of the given size on the
// headless screen, linked to a long-list host, its metrics and size percent read; items go in with
// the redraw off (no refresh timer per insertion).
#pragma once

#include <memory>
#include <vector>

#include "bench/view/long_list_host.h"
#include "control/mosaro_ctrl.h"
#include "platform/window/api.h"

namespace mosaro::bench {

class BenchControl {
 public:
  BenchControl(LongListHost& host, int width, int height) : host_(host) {
    parent = CreateWindowEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, width, height, HWND(), HMENU(),
                            HINSTANCE(), nullptr);
    ctrl = std::make_unique<CMosaroCtrl>();
    ctrl->CreateControlWindow(parent, RECT{0, 0, width, height});
    hwnd = ctrl->m_hWnd;
    ctrl->m_pHost = &host;
    ctrl->LinkItemList();
    ctrl->RefreshHostMetrics();
    ctrl->ReadSizePercent();
  }
  ~BenchControl() {
    ctrl->DestroyWindow();
    ctrl.reset();
    DestroyWindow(parent);
  }
  BenchControl(const BenchControl&) = delete;
  BenchControl& operator=(const BenchControl&) = delete;

  // Inserts the host's entries of the given ids, in that order.
  void Insert(const std::vector<LONG>& ids) {
    ctrl->m_bRedraw = FALSE;
    for (LONG id : ids) ctrl->InsertThumbnail(id, host_.EntryArg(id));
    ctrl->m_bRedraw = TRUE;
  }
  // Ids 0 to count - 1 in order.
  static std::vector<LONG> FirstIds(LONG count) {
    std::vector<LONG> ids(static_cast<std::size_t>(count));
    for (LONG id = 0; id < count; ++id) ids[static_cast<std::size_t>(id)] = id;
    return ids;
  }

  HWND parent;
  std::unique_ptr<CMosaroCtrl> ctrl;
  HWND hwnd;

 private:
  LongListHost& host_;
};

}  // namespace mosaro::bench
