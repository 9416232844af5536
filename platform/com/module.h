// Modules: shared objects loaded with dlopen and addressed by HMODULE handles, and the resource table
// each module declares (bitmaps, cursors, strings, dialog templates, type libraries, the version block),
// found by type and id. A module declares its resources with one static ModuleResources object.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/last_error.h"
#include "platform/core/types.h"

using FARPROC = void (*)();

// Resource ids and types are small integers carried in a name pointer, or real names.
#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(i))))
#define MAKEINTRESOURCE(i) MAKEINTRESOURCEA(i)
#define IS_INTRESOURCE(p) ((reinterpret_cast<std::uintptr_t>(p) >> 16) == 0)
#endif

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_VERSION MAKEINTRESOURCE(16)
#define RT_TYPELIB "TYPELIB"

HMODULE LoadLibrary(LPCSTR lpLibFileName);
// Ends one LoadLibrary; the module is unloaded when the last one ends.
BOOL FreeLibrary(HMODULE hLibModule);
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// Null: the program itself. Otherwise a loaded module by its path or file name.
HMODULE GetModuleHandle(LPCSTR lpModuleName);
// The module's path, cut to the buffer with its NUL; answers the characters copied without the NUL.
DWORD GetModuleFileName(HMODULE hModule, LPSTR lpFilename, DWORD nSize);

HRSRC FindResource(HMODULE hModule, LPCSTR lpName, LPCSTR lpType);
DWORD SizeofResource(HMODULE hModule, HRSRC hResInfo);
// The resource's bytes, valid while the module stays loaded; null for a stale handle.
const void* LockResource(HMODULE hModule, HRSRC hResInfo);
// String resource text cut to the buffer with its NUL; answers the characters copied (0: no such string).
// With cchBufferMax 0 the buffer receives a read-only pointer to the text instead.
int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int cchBufferMax);

namespace platform {

// A resource name: a 16-bit id, or a text compared without regard to case.
struct ResourceName {
  WORD id = 0;
  std::string text;
  ResourceName(WORD i) : id(i) {}  // NOLINT: ids are written as plain numbers
  ResourceName(const char* p);     // NOLINT: MAKEINTRESOURCE values or names
  bool Matches(const ResourceName& o) const;
};

struct Resource {
  ResourceName type;
  ResourceName name;
  std::vector<std::uint8_t> data;
};

// A module's resource table. Declared once per module as a static object; it belongs to the module
// whose code holds it and is withdrawn when that module unloads.
class ModuleResources {
 public:
  ModuleResources(std::initializer_list<Resource> resources);
  ~ModuleResources();
  ModuleResources(const ModuleResources&) = delete;
  ModuleResources& operator=(const ModuleResources&) = delete;
  const Resource* Find(const ResourceName& type, const ResourceName& name) const;

 private:
  std::vector<Resource> resources_;
  HMODULE module_;
};

// The module whose code or data holds `address` (the program itself for its own addresses).
HMODULE ModuleFromAddress(const void* address);
// Called with the module whenever a module's resource table is withdrawn (the module unloads), so
// objects made from its resources (cursors) can go with it.
void AddResourceWithdrawListener(std::function<void(HMODULE)> listener);
// Called once, just before the module is unloaded by its last FreeLibrary (the module's code is still there).
void SetModuleUnloadHandler(HMODULE module, std::function<void()> handler);
// The bytes of a resource of the module; empty when it has none of that type and name.
std::span<const std::uint8_t> FindResourceBytes(HMODULE module, const ResourceName& type, const ResourceName& name);
// A file path's module, loaded for the duration of a scope (LoadLibrary / FreeLibrary).
class LoadedModule {
 public:
  explicit LoadedModule(const std::string& path) : h_(LoadLibrary(path.c_str())) {}
  ~LoadedModule() {
    if (h_) FreeLibrary(h_);
  }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;
  HMODULE get() const { return h_; }
  explicit operator bool() const { return h_ != nullptr; }

 private:
  HMODULE h_;
};

// Resource contents in the module's table, made from plain descriptions.
Resource StringResource(WORD id, std::string_view text);
Resource DataResource(ResourceName type, ResourceName name, std::span<const std::uint8_t> bytes);

}  // namespace platform

// The handle of the module whose code expands this (a module's own HINSTANCE, as AfxGetInstanceHandle).
extern "C" void* __dso_handle;
#define MOSARO_THIS_MODULE() (::platform::ModuleFromAddress(&__dso_handle))
