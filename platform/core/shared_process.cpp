/*
 * Walks the ELF objects loaded in the process to learn whether a shared library other than the one
 * holding this code depends on a given library. ToolkitSharesLibrary combines that answer with a
 * flag that NoteForeignLoop sets and nothing clears.
 */
#include "platform/core/shared_process.h"

#include <elf.h>
#include <link.h>

#include <atomic>
#include <cstdint>

namespace platform {

namespace {

std::atomic<bool> g_foreignLoop{false};

struct Search {
  std::string_view soname;
  std::uintptr_t self;  // an address inside the platform library
  bool found = false;
};

bool Contains(const dl_phdr_info& info, std::uintptr_t address) {
  for (int i = 0; i < info.dlpi_phnum; ++i) {
    const ElfW(Phdr)& p = info.dlpi_phdr[i];
    const std::uintptr_t start = info.dlpi_addr + p.p_vaddr;
    // Subtracting start first avoids computing the segment's end, which could overflow.
    if (p.p_type == PT_LOAD && address >= start && address - start < p.p_memsz) return true;
  }
  return false;
}

bool Needs(const dl_phdr_info& info, std::string_view soname) {
  for (int i = 0; i < info.dlpi_phnum; ++i) {
    if (info.dlpi_phdr[i].p_type != PT_DYNAMIC) continue;
    const auto* dynamic = reinterpret_cast<const ElfW(Dyn)*>(info.dlpi_addr + info.dlpi_phdr[i].p_vaddr);
    std::uintptr_t strings = 0;
    // DT_NEEDED entries are offsets into the string table and may come before DT_STRTAB, so the
    // table is located in a pass of its own.
    for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d)
      if (d->d_tag == DT_STRTAB) strings = d->d_un.d_ptr;
    if (!strings) return false;
    // The loader rewrites the table's address to where it was loaded; the vDSO's is left as linked.
    if (strings < info.dlpi_addr) strings += info.dlpi_addr;
    for (const ElfW(Dyn)* d = dynamic; d->d_tag != DT_NULL; ++d)
      if (d->d_tag == DT_NEEDED &&
          std::string_view(reinterpret_cast<const char*>(strings + d->d_un.d_val)).starts_with(soname))
        return true;
  }
  return false;
}

}  // namespace

bool AnotherLibraryNeeds(std::string_view soname) {
  // The function's own address identifies the library to skip.
  Search search{soname, reinterpret_cast<std::uintptr_t>(&AnotherLibraryNeeds)};
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* data) {
        auto* s = static_cast<Search*>(data);
        // The loader reports the main program with an empty name.
        const bool program = !info->dlpi_name || !*info->dlpi_name;
        if (program || Contains(*info, s->self) || !Needs(*info, s->soname)) return 0;
        s->found = true;
        // A nonzero result stops the walk at the first match.
        return 1;
      },
      &search);
  return search.found;
}

void NoteForeignLoop() { g_foreignLoop = true; }

// The flag is tested first, so without a foreign loop no walk takes place.
bool ToolkitSharesLibrary(std::string_view soname) { return g_foreignLoop && AnotherLibraryNeeds(soname); }

}  // namespace platform
