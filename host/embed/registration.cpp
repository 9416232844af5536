#include "host/embed/registration.h"

#include "host/embed/hresult_text.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/com/api.h"

namespace host {

namespace {

namespace fs = std::filesystem;

bool IsFile(const std::string& path) {
  // The error_code overload keeps an unreadable path from throwing; it counts as no file.
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

// The module file the registry names for the program id, or "" when it names none.
std::string RegisteredModule() {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(kControlProgId, &clsid))) return {};
  std::string path;
  platform::RegistryReadString(HKEY_CLASSES_ROOT, "CLSID\\" + platform::FormatGuid(clsid) + "\\InprocServer32", "",
                               path);
  return path;
}

// The registry keeps the module's path as it was loaded: make it absolute first.
std::string Absolute(const std::string& path) {
  std::error_code ec;
  fs::path full = fs::weakly_canonical(fs::absolute(path, ec), ec);
  return ec ? path : full.string();
}

std::string Reason(HRESULT hr) {
  if (hr == SELFREG_E_TYPELIB) return "its type library could not be registered";
  if (hr == SELFREG_E_CLASS) return "its classes could not be registered";
  return "it answered " + hresult_text(hr);
}

// The folder of the platform library this process runs on, "" when it cannot be told.
fs::path PlatformLibraryFolder() {
  Dl_info info{};
  // Any function of the platform library names the file it was loaded from.
  if (!dladdr(reinterpret_cast<const void*>(&CLSIDFromProgID), &info) || !info.dli_fname) return {};
  std::error_code ec;
  fs::path library = fs::canonical(info.dli_fname, ec);
  return ec ? fs::path() : library.parent_path();
}

}  // namespace

std::string control_module_path() {
  if (const char* module = std::getenv("MOSARO_MODULE"); module && *module) return Absolute(module);
  std::error_code ec;
  const fs::path program = fs::read_symlink("/proc/self/exe", ec);
  const fs::path beside = ec ? fs::path("MOSARO.OCX") : program.parent_path() / "MOSARO.OCX";
  if (IsFile(beside.string())) return beside.string();
  // An installed prefix keeps the module in mosaro/ beside the platform library.
  if (const fs::path folder = PlatformLibraryFolder(); !folder.empty())
    if (const fs::path installed = folder / "mosaro" / "MOSARO.OCX"; IsFile(installed.string()))
      return installed.string();
  return beside.string();
}

Result<void> ensure_control_registered() {
  if (IsFile(RegisteredModule())) return {};
  const std::string path = control_module_path();
  if (!IsFile(path)) return Error{"The control module " + path + " does not exist."};
  platform::LoadedModule module(path);
  if (!module) return Error{"The control module " + path + " cannot be loaded."};
  auto do_register = reinterpret_cast<PFN_DllRegisterServer>(GetProcAddress(module.get(), "DllRegisterServer"));
  if (!do_register) return Error{"The control module " + path + " cannot register itself."};
  HRESULT hr = S_OK;
  {
    const platform::RegistryBatch batch;  // the module's dozens of keys in one write
    hr = do_register();
  }
  if (FAILED(hr)) return Error{"Registering the control module " + path + " failed: " + Reason(hr) + "."};
  if (!IsFile(RegisteredModule()))
    return Error{"The control module " + path + " did not register " + kControlProgId + "."};
  return {};
}

}  // namespace host
