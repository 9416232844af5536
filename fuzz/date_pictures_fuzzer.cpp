// Date pictures: the regional settings of the profile's "Intl" section (the date and time
// separators, the short date picture, the clock and leading-zero keys) come from the input, and
// the control's text code formats dates and times of any value with them into buffers of any size.
// The destination is exactly as large as the caller says, so a write past it is caught, and the
// text must end inside it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_input.h"
#include "text/date_time.h"

namespace {

using mosaro::fuzz::FuzzInput;

// The profile this process reads: a file of its own in a private folder.
const std::string& ProfileFile() {
  static const std::string path = [] {
    char folder[] = "/tmp/mosaro-fuzz-profile-XXXXXX";
    if (!mkdtemp(folder)) std::abort();
    const std::string file = std::string(folder) + "/win.ini";
    setenv("MOSARO_PROFILE", file.c_str(), 1);
    return file;
  }();
  return path;
}

std::string Value(FuzzInput& in, std::size_t usualMax) {
  return in.Byte() % 8 == 0 ? in.Line(300) : in.Line(usualMax);
}

std::string Number(FuzzInput& in) {
  switch (in.Byte() % 4) {
    case 0: return std::to_string(in.InRange(0, 2));
    case 1: return std::to_string(in.Int32());
    case 2: return "0x" + std::to_string(in.Value<std::uint32_t>());
    default: return in.Line(12);
  }
}

void WriteProfile(FuzzInput& in) {
  std::ofstream out(ProfileFile(), std::ios::trunc);
  out << "[Intl]\n";
  const std::uint8_t present = in.Byte();
  if (present & 1) out << "sDate=" << Value(in, 6) << "\n";
  if (present & 2) out << "sShortDate=" << Value(in, 24) << "\n";
  if (present & 4) out << "sTime=" << Value(in, 6) << "\n";
  if (present & 8) out << "iTime=" << Number(in) << "\n";
  if (present & 16) out << "iTLZero=" << Number(in) << "\n";
}

std::time_t Time(FuzzInput& in) {
  switch (in.Byte() % 4) {
    case 0: return static_cast<std::time_t>(in.Value<std::uint32_t>());  // what a record holds
    case 1: return static_cast<std::time_t>(in.Int32());
    case 2: return static_cast<std::time_t>(in.Value<std::int64_t>());   // beyond any calendar
    default: return 1700000000 + in.InRange(-86400 * 400, 86400 * 400);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in({data, size});
  WriteProfile(in);
  ResetDateSettingsForTesting();
  for (int k = 0; k < 8 && (k == 0 || !in.Empty()); ++k) {
    const std::size_t cb = in.Byte() % 4 == 0 ? static_cast<std::size_t>(in.InRange(1, 16)) : 128;
    std::vector<char> dest(cb, '\x55');
    static constexpr int kParts[] = {FDT_DATE, FDT_TIME, FDT_DATETIME, 0};
    const int parts = kParts[in.Byte() % 4];
    const char* text = FormatDateTime(dest.data(), cb, Time(in), parts);
    if (text != dest.data() || std::memchr(dest.data(), '\0', cb) == nullptr) {
      std::fprintf(stderr, "FormatDateTime left no terminated text in its %zu-byte buffer\n", cb);
      std::abort();
    }
  }
  return 0;
}
