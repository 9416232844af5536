// The registry store: a tree of keys with named values, kept in one file whose place the setting
// MOSARO_REGISTRY names (default: $XDG_DATA_HOME/mosaro/registry, else ~/.local/share/mosaro/registry).
// Key names compare without regard to case. Every change is written at once, atomically; a file that is
// damaged is refused (calls answer ERROR_REGISTRY_CORRUPT) and never overwritten.
#pragma once

#include <string>

#include "platform/core/last_error.h"
#include "platform/core/types.h"

using REGSAM = DWORD;
using PHKEY = HKEY*;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;
using PLONG = LONG*;

// Predefined roots: fixed values that no opened key takes.
inline constexpr HKEY HKEY_CLASSES_ROOT{0x27FFFFFFu};
inline constexpr HKEY HKEY_CURRENT_USER{0x27FFFFFEu};
inline constexpr HKEY HKEY_LOCAL_MACHINE{0x27FFFFFDu};

inline constexpr DWORD REG_NONE = 0;
inline constexpr DWORD REG_SZ = 1;
inline constexpr DWORD REG_EXPAND_SZ = 2;
inline constexpr DWORD REG_BINARY = 3;
inline constexpr DWORD REG_DWORD = 4;
inline constexpr DWORD REG_MULTI_SZ = 7;

inline constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
inline constexpr DWORD REG_CREATED_NEW_KEY = 1;
inline constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_SET_VALUE = 0x0002;
inline constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr REGSAM KEY_WRITE = 0x20006;
inline constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// A null or empty sub-key names the key itself. Values named null or "" are the key's default value.
LONG RegCreateKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions, REGSAM samDesired,
                    void* lpSecurityAttributes, PHKEY phkResult, LPDWORD lpdwDisposition);
LONG RegCreateKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
LONG RegOpenKeyEx(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LONG RegOpenKey(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult);
LONG RegCloseKey(HKEY hKey);
// REG_SZ data is kept up to its first NUL, with a NUL added when the caller left none.
LONG RegSetValueEx(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData, DWORD cbData);
// Without lpData the size is answered; a buffer too small gives ERROR_MORE_DATA with the size needed.
LONG RegQueryValueEx(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                     LPDWORD lpcbData);
// The default (unnamed) REG_SZ value of a sub-key, which RegSetValue creates when missing.
LONG RegSetValue(HKEY hKey, LPCSTR lpSubKey, DWORD dwType, LPCSTR lpData, DWORD cbData);
LONG RegQueryValue(HKEY hKey, LPCSTR lpSubKey, LPSTR lpData, PLONG lpcbData);
// Deletes a key without sub-keys (ERROR_ACCESS_DENIED when it has some); RegDeleteTree deletes a whole
// branch (with a null sub-key: every sub-key and value of hKey, keeping hKey).
LONG RegDeleteKey(HKEY hKey, LPCSTR lpSubKey);
LONG RegDeleteTree(HKEY hKey, LPCSTR lpSubKey);
LONG RegDeleteValue(HKEY hKey, LPCSTR lpValueName);
// Sub-key names in order; ERROR_NO_MORE_ITEMS past the last, ERROR_MORE_DATA when the name does not fit.
LONG RegEnumKey(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName);
// Changes are on disk when each call returns; flushing only confirms the key is valid.
LONG RegFlushKey(HKEY hKey);

namespace platform {
// The file the store uses now (the setting is read on each access, so tests can point it elsewhere).
std::string RegistryFilePath();
// Convenience for platform code: the default REG_SZ value of root\path, or "" with false when missing.
bool RegistryReadString(HKEY root, const std::string& path, const std::string& valueName, std::string& out);
LONG RegistryWriteString(HKEY root, const std::string& path, const std::string& valueName, const std::string& value);

// While one is alive, the changes of every thread reach the file together when it goes: one write under
// one lock held throughout (a module registering itself sets dozens of values). Batches nest.
class RegistryBatch {
 public:
  RegistryBatch();
  ~RegistryBatch();
  RegistryBatch(const RegistryBatch&) = delete;
  RegistryBatch& operator=(const RegistryBatch&) = delete;
};
}  // namespace platform
