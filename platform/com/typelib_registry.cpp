// Loading type libraries from files and modules, and their entries in the registry store:
//   TypeLib\{libid}\{major.minor}          default: the library's help string; FLAGS; HELPDIR
//   TypeLib\{libid}\{major.minor}\{lcid}\linux   default: the file holding the library
//   Interface\{iid}                        default: the interface name; TypeLib (default: libid, Version)
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "platform/com/byte_io.h"
#include "platform/com/guid.h"
#include "platform/com/module.h"
#include "platform/com/registry.h"
#include "platform/com/typelib.h"

namespace {

using platform::ComPtr;

constexpr std::size_t kMaxTypeLibFile = 16u << 20;
constexpr const char* kPlatformKey = "linux";

// Lowercase hex without padding, so 10 becomes "a" and 1033 becomes "409"; the buffer's 16 bytes
// hold the eight digits of a 32-bit value with room to spare.
std::string Hex(unsigned v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%x", v);
  return buf;
}

// Both parts are hex, so version 1.10 is stored under "1.a"; FindRegisteredVersion has to parse
// the names the same way.
std::string VersionText(WORD major, WORD minor) { return Hex(major) + "." + Hex(minor); }

std::string LibKey(REFGUID libid) { return "TypeLib\\" + platform::FormatGuid(libid); }

bool IsElf(const std::vector<std::uint8_t>& head) {
  return head.size() >= 4 && head[0] == 0x7F && head[1] == 'E' && head[2] == 'L' && head[3] == 'F';
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

HRESULT LoadFromModule(const std::string& path, WORD resource, ITypeLib** pptlib) {
  platform::LoadedModule module(path);
  if (!module) return TYPE_E_CANTLOADLIBRARY;
  auto bytes = platform::FindResourceBytes(module.get(), RT_TYPELIB, resource);
  if (bytes.empty()) return TYPE_E_CANTLOADLIBRARY;
  // The library object keeps its own copy of the description, so the module may unload afterwards.
  return platform::LoadTypeLibFromMemory(bytes, pptlib);
}

// Accepts one to four hex digits in either case, which is what keeps the value within a WORD:
// "ffff" gives 65535, while "10000" is refused for its length. On failure out keeps its old value.
bool ParseHexWord(const std::string& s, WORD& out) {
  if (s.empty() || s.size() > 4) return false;
  unsigned v = 0;
  for (char c : s) {
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    v = v * 16 + static_cast<unsigned>(d);
  }
  out = static_cast<WORD>(v);
  return true;
}

// The registered version of libid with that major version and the highest minor at least `minor`.
bool FindRegisteredVersion(REFGUID libid, WORD major, WORD minor, std::string& versionKey) {
  HKEY lib;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, LibKey(libid).c_str(), 0, KEY_READ, &lib) != ERROR_SUCCESS) return false;
  bool found = false;
  WORD best = 0;
  char name[256];
  for (DWORD i = 0; RegEnumKey(lib, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
    std::string v(name);
    auto dot = v.find('.');
    WORD ma = 0, mi = 0;
    // Subkeys that don't read as two hex numbers around the first dot are passed over instead of
    // ending the search.
    if (dot == std::string::npos || !ParseHexWord(v.substr(0, dot), ma) || !ParseHexWord(v.substr(dot + 1), mi)) continue;
    // Minor versions are compared as numbers, not text. Asked for 2.1 among 2.0, 2.3, 2.a and 3.0,
    // the loop drops 2.0 and 3.0, takes 2.3, then replaces it with 2.a because 10 is above 3. The
    // found test lets a minor of 0 win the first time, when best is still 0.
    if (ma != major || mi < minor || (found && mi <= best)) continue;
    found = true;
    best = mi;
    versionKey = v;
  }
  RegCloseKey(lib);
  return found;
}

// The library file registered under the version key: for that locale, else for locale 0, else for
// whichever locale the library was registered with.
bool RegisteredFile(const std::string& versionKey, LCID lcid, std::string& file) {
  if (platform::RegistryReadString(HKEY_CLASSES_ROOT, versionKey + "\\" + Hex(lcid) + "\\" + kPlatformKey, "", file) ||
      platform::RegistryReadString(HKEY_CLASSES_ROOT, versionKey + "\\0\\" + kPlatformKey, "", file))
    return true;
  HKEY k;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, versionKey.c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS) return false;
  bool found = false;
  char name[256];
  for (DWORD i = 0; !found && RegEnumKey(k, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
    WORD ignored = 0;
    // The version key also holds FLAGS and HELPDIR; at five and seven characters they fail the
    // four-digit limit, so they are not taken for locales. A locale without a file for this
    // platform leaves found false and the loop goes on.
    if (ParseHexWord(name, ignored))
      found = platform::RegistryReadString(HKEY_CLASSES_ROOT, versionKey + "\\" + name + "\\" + kPlatformKey, "", file);
  }
  RegCloseKey(k);
  return found;
}

}  // namespace

// Chooses by content, not by file extension: ELF files go to LoadFromModule, other non-empty files
// are parsed as a bare library. *pptlib is cleared before the path is examined, so the early
// failures leave it null.
HRESULT LoadTypeLib(LPCOLESTR szFile, ITypeLib** pptlib) {
  if (!pptlib) return E_INVALIDARG;
  *pptlib = nullptr;
  if (!szFile || !*szFile) return E_INVALIDARG;
  std::string path(szFile);
  WORD resource = 1;
  // "module\N" names the resource N of the module.
  if (!FileExists(path)) {
    auto slash = path.rfind('\\');
    WORD n = 0;
    // The length counts the backslash, so one to five digits may follow it. For /opt/app.so\12 the
    // difference is 3, the loop builds 1 and then 12, and the path is cut back to /opt/app.so.
    // With no backslash the first test makes digits false and the loop never runs.
    bool digits = slash != std::string::npos && slash + 1 < path.size() && path.size() - slash <= 6;
    for (std::size_t i = slash + 1; digits && i < path.size(); ++i) {
      if (path[i] < '0' || path[i] > '9') digits = false;
      else n = static_cast<WORD>(n * 10 + (path[i] - '0'));
    }
    if (!digits || !FileExists(path.substr(0, slash))) return TYPE_E_CANTLOADLIBRARY;
    path.resize(slash);
    resource = n;
  }
  std::vector<std::uint8_t> head;
  if (!platform::ReadWholeFile(path, head, kMaxTypeLibFile)) {
    // Too large for a library file, or unreadable: a module is tried before giving up.
    head.clear();
  }
  if (head.empty() || IsElf(head)) return LoadFromModule(path, resource, pptlib);
  return platform::LoadTypeLibFromMemory(head, pptlib);
}

// Resolves the version key, then the file, then loads it and checks what came out. The major
// version must match exactly; a higher minor is accepted, so a request for 1.0 can return 1.2.
HRESULT LoadRegTypeLib(REFGUID rguid, WORD wVerMajor, WORD wVerMinor, LCID lcid, ITypeLib** pptlib) {
  if (!pptlib) return E_INVALIDARG;
  *pptlib = nullptr;
  std::string version;
  if (!FindRegisteredVersion(rguid, wVerMajor, wVerMinor, version)) return TYPE_E_LIBNOTREGISTERED;
  std::string file;
  if (!RegisteredFile(LibKey(rguid) + "\\" + version, lcid, file)) return TYPE_E_LIBNOTREGISTERED;
  ComPtr<ITypeLib> lib;
  HRESULT hr = LoadTypeLib(file.c_str(), lib.Put());
  if (FAILED(hr)) return hr;
  TLIBATTR* attr = nullptr;
  lib->GetLibAttr(&attr);
  const bool same = attr->guid == rguid && attr->wMajorVerNum == wVerMajor && attr->wMinorVerNum >= wVerMinor;
  lib->ReleaseTLibAttr(attr);
  if (!same) return TYPE_E_LIBNOTREGISTERED;  // the file now holds another library
  *pptlib = lib.Detach();
  return S_OK;
}

// Writes the version entry first and then one entry per interface. The first failed write stops
// the rest, but what was already written stays in the store.
HRESULT RegisterTypeLib(ITypeLib* ptlib, LPCOLESTR szFullPath, LPCOLESTR szHelpDir) {
  if (!ptlib || !szFullPath || !*szFullPath) return E_INVALIDARG;
  TLIBATTR* attr = nullptr;
  HRESULT hr = ptlib->GetLibAttr(&attr);
  if (FAILED(hr)) return hr;
  const TLIBATTR a = *attr;
  ptlib->ReleaseTLibAttr(attr);

  BSTR name = nullptr, doc = nullptr;
  ptlib->GetDocumentation(-1, &name, &doc, nullptr, nullptr);
  std::string help = doc && *doc ? doc : (name ? name : "");
  SysFreeString(name);
  SysFreeString(doc);

  std::string path(szFullPath);
  // Without a help directory the folder of the file is used: /usr/lib/a.tlb gives /usr/lib, and a
  // path with no slash gives an empty string.
  std::string helpDir = szHelpDir ? szHelpDir : path.substr(0, path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/'));
  const std::string libid = platform::FormatGuid(a.guid);
  const std::string base = LibKey(a.guid) + "\\" + VersionText(a.wMajorVerNum, a.wMinorVerNum);
  bool ok = platform::RegistryWriteString(HKEY_CLASSES_ROOT, base, "", help) == ERROR_SUCCESS &&
            platform::RegistryWriteString(HKEY_CLASSES_ROOT, base + "\\FLAGS", "", std::to_string(a.wLibFlags)) == ERROR_SUCCESS &&
            platform::RegistryWriteString(HKEY_CLASSES_ROOT, base + "\\HELPDIR", "", helpDir) == ERROR_SUCCESS &&
            platform::RegistryWriteString(HKEY_CLASSES_ROOT, base + "\\" + Hex(a.lcid) + "\\" + kPlatformKey, "", path) ==
                ERROR_SUCCESS;

  for (UINT i = 0; ok && i < ptlib->GetTypeInfoCount(); ++i) {
    ComPtr<ITypeInfo> info;
    if (FAILED(ptlib->GetTypeInfo(i, info.Put()))) continue;
    TYPEATTR* ta = nullptr;
    info->GetTypeAttr(&ta);
    const bool iface = ta->typekind == TKIND_DISPATCH || ta->typekind == TKIND_INTERFACE;
    const std::string key = "Interface\\" + platform::FormatGuid(ta->guid);
    info->ReleaseTypeAttr(ta);
    if (!iface) continue;
    BSTR iname = nullptr;
    info->GetDocumentation(MEMBERID_NIL, &iname, nullptr, nullptr, nullptr);
    // Takes the interface over from whichever library registered it before; UnRegisterTypeLib
    // later compares this libid to decide whether the entry is still its own.
    ok = platform::RegistryWriteString(HKEY_CLASSES_ROOT, key, "", iname ? iname : "") == ERROR_SUCCESS &&
         platform::RegistryWriteString(HKEY_CLASSES_ROOT, key + "\\TypeLib", "", libid) == ERROR_SUCCESS &&
         platform::RegistryWriteString(HKEY_CLASSES_ROOT, key + "\\TypeLib", "Version",
                                       VersionText(a.wMajorVerNum, a.wMinorVerNum)) == ERROR_SUCCESS;
    SysFreeString(iname);
  }
  return ok ? S_OK : TYPE_E_REGISTRYACCESS;
}

// Needs the exact version, without the search for a higher minor that LoadRegTypeLib makes.
// Interface entries go first, because finding the library file depends on the version key that is
// deleted after them.
HRESULT UnRegisterTypeLib(REFGUID libID, WORD wVerMajor, WORD wVerMinor, LCID lcid, SYSKIND) {
  const std::string libKey = LibKey(libID);
  const std::string base = libKey + "\\" + VersionText(wVerMajor, wVerMinor);
  HKEY version;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, base.c_str(), 0, KEY_READ, &version) != ERROR_SUCCESS)
    return TYPE_E_REGISTRYACCESS;
  RegCloseKey(version);

  // The interfaces the library describes, when its file still loads.
  std::string file;
  // Failing to find or load the file isn't an error here: the version is still removed, but its
  // Interface entries stay, as the list of interfaces comes from the library itself.
  if (RegisteredFile(base, lcid, file)) {
    ComPtr<ITypeLib> lib;
    if (SUCCEEDED(LoadTypeLib(file.c_str(), lib.Put()))) {
      const std::string libid = platform::FormatGuid(libID);
      for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i) {
        ComPtr<ITypeInfo> info;
        if (FAILED(lib->GetTypeInfo(i, info.Put()))) continue;
        TYPEATTR* ta = nullptr;
        info->GetTypeAttr(&ta);
        const std::string key = "Interface\\" + platform::FormatGuid(ta->guid);
        info->ReleaseTypeAttr(ta);
        std::string owner;
        // Only entries that still name this library: another library may have taken the interface over.
        if (platform::RegistryReadString(HKEY_CLASSES_ROOT, key + "\\TypeLib", "", owner) && owner == libid)
          RegDeleteTree(HKEY_CLASSES_ROOT, key.c_str());
      }
    }
  }
  if (RegDeleteTree(HKEY_CLASSES_ROOT, base.c_str()) != ERROR_SUCCESS) return TYPE_E_REGISTRYACCESS;
  // The library's key goes when no version is left.
  HKEY lib;
  if (RegOpenKeyEx(HKEY_CLASSES_ROOT, libKey.c_str(), 0, KEY_READ, &lib) == ERROR_SUCCESS) {
    char name[256];
    // Only a definite end of the list at index 0 counts as empty; any other result, an error
    // included, keeps the library key.
    const bool empty = RegEnumKey(lib, 0, name, sizeof name) == ERROR_NO_MORE_ITEMS;
    RegCloseKey(lib);
    if (empty) RegDeleteTree(HKEY_CLASSES_ROOT, libKey.c_str());
  }
  return S_OK;
}
