// A private user for one end-to-end test: a temporary folder holding the home, configuration, data,
// cache, registry, catalogue and profile, named in the environment the programs under test inherit,
// so nothing touches the real user's files. The folder goes when the object does.
#pragma once

#include <string>

namespace e2e {

class TestHome {
 public:
  TestHome();
  ~TestHome();
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  const std::string& root() const { return root_; }
  std::string path(const std::string& name) const { return root_ + "/" + name; }
  // The configuration folder ($XDG_CONFIG_HOME).
  std::string config() const { return path("config"); }
  // The file the browser's layout hook writes ($MOSARO_BROWSE_LAYOUT).
  std::string layout_file() const { return path("layout.txt"); }

 private:
  std::string root_;
};

}  // namespace e2e
