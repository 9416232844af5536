// mosaro-regsvr [-u] [MODULE]: registers (or with -u unregisters) the classes and type library of an
// in-process server module by calling its DllRegisterServer (DllUnregisterServer) export. Without a
// MODULE it takes the control module the programs use: $MOSARO_MODULE, else the MOSARO.OCX beside it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/embed/registration.h"
#include "platform/com/api.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: mosaro-regsvr [-u] [MODULE]\n");
  return 2;
}

std::string Absolute(const std::string& path) {
  // The registry records the module's full path, so later loads do not depend on the current folder.
  char* full = realpath(path.c_str(), nullptr);
  if (!full) return path;
  std::string out(full);
  std::free(full);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  std::string module;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "-u") {
      unregister = true;
    } else if (a == "-h" || a == "--help") {
      Usage();
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      return Usage();
    } else if (module.empty()) {
      module = a;
    } else {
      return Usage();
    }
  }
  if (module.empty()) module = host::control_module_path();

  const std::string path = Absolute(module);
  platform::ComInit com;
  platform::LoadedModule m(path);
  if (!m) {
    std::fprintf(stderr, "mosaro-regsvr: cannot load %s\n", path.c_str());
    return 1;
  }
  const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto fn = reinterpret_cast<PFN_DllRegisterServer>(GetProcAddress(m.get(), entry));
  if (!fn) {
    std::fprintf(stderr, "mosaro-regsvr: %s has no %s\n", path.c_str(), entry);
    return 1;
  }
  HRESULT hr = fn();
  if (FAILED(hr)) {
    const char* what = hr == SELFREG_E_TYPELIB ? " (type library)" : hr == SELFREG_E_CLASS ? " (classes)" : "";
    std::fprintf(stderr, "mosaro-regsvr: %s failed: 0x%08X%s\n", entry, static_cast<unsigned>(hr), what);
    return 1;
  }
  std::printf("%s %s in %s\n", unregister ? "unregistered" : "registered", path.c_str(),
              platform::RegistryFilePath().c_str());
  return 0;
}
