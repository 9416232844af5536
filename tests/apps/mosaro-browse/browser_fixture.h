// The browser window on the headless backend over a generated folder, with everything it keeps (the
// registry, catalogue, thumbnails, settings, Trash, layout file) in a temporary folder and a fake opener.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "apps/mosaro-browse/browser_window.h"
#include "fake_opener.h"
#include "host/session/settle.h"
#include "platform/backend/headless/headless.h"
#include "platform/window/api.h"
#include "platform/window/tree.h"
#include "test_pictures.h"

namespace browse_test {

inline constexpr int kScreenW = 1000;
inline constexpr int kScreenH = 760;

// The pictures of the folder: names, sizes; natural name order b, img2, img10.
struct Picture {
  const char* name;
  int width, height;
};
inline constexpr Picture kPictures[] = {{"img10.png", 60, 40}, {"img2.png", 30, 20}, {"b.png", 120, 90}};

class BrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("MOSARO_REGISTRY", dir.file("registry").c_str(), 1);
    ::setenv("XDG_DATA_HOME", dir.file("data").c_str(), 1);
    ::setenv("MOSARO_OPENER", make_fake_opener(dir.path(), opened_log()).c_str(), 1);
    ASSERT_TRUE(platform::headless::Install({.width = kScreenW, .height = kScreenH}));
    ::mkdir(pictures.c_str(), 0700);
    for (const Picture& p : kPictures) host_test::write_png(pictures + "/" + p.name, p.width, p.height);
  }

  void TearDown() override {
    window.reset();
    EXPECT_EQ(platform::window::LiveWindowCount(), 0u);
    platform::headless::Reset();
    ::unsetenv("MOSARO_OPENER");
  }

  browse::BrowserOptions options(browse::Settings settings = {}) {
    browse::BrowserOptions o;
    o.folder = pictures;
    o.settings_path = settings_file();
    o.settings = std::move(settings);
    o.session.catalogue_path = dir.file("catalogue.db");
    o.session.desktop_root = dir.file("thumbnails");
    o.session.home = "/home/nobody-here";
    o.session.threads = 2;
    o.layout = browse::LayoutReport(layout_file());
    return o;
  }

  void start(browse::BrowserOptions o) {
    auto made = browse::BrowserWindow::create(std::move(o));
    ASSERT_TRUE(made.ok()) << made.error().message;
    window = std::move(*made);
    settle();
  }
  void start() { start(options()); }

  void settle() { ASSERT_TRUE(host::settle(window->session(), std::chrono::seconds(60))); }

  // Dispatches what is queued as the program's loop does, shortcuts first.
  void pump() {
    MSG msg;
    while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) break;
      if (window && window->pre_translate(msg)) continue;
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }

  void click(HWND w, int x = 5, int y = 5) {
    platform::headless::Click(platform::headless::At(w, x, y));
    pump();
  }

  std::vector<std::string> shown_names() {
    std::vector<std::string> names;
    for (const std::int32_t id : window->session().shown_entries()) {
      const std::string& path = window->session().table().folder_entry(id)->path;
      names.push_back(path.substr(path.rfind('/') + 1));
    }
    return names;
  }

  // The client point of a display position's cell, from the grid's first cell at the view's top left.
  HWND control() { return window->session().control_window(); }

  std::string settings_file() const { return dir.file("config/mosaro/browse.ini"); }
  std::string layout_file() const { return dir.file("layout"); }
  std::string opened_log() const { return dir.file("opened"); }

  host_test::TempFolder dir;
  std::string pictures = dir.file("pictures");
  std::unique_ptr<browse::BrowserWindow> window;
};

}  // namespace browse_test
