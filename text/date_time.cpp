#include "text/date_time.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/locale/api.h"
#include "text/text_buffer.h"

namespace {

// The regional date and time settings, shared by every control of the module.
struct DateSettings {
  char szDate[5];        // date separator, put in place of each "/" of the picture
  char szShortDate[20];  // short date picture
  char szTime[5];        // time separator
  UINT iTime;            // 1: 24-hour clock, else 12-hour with AM/PM
  UINT iTLZero;          // 0: a leading zero of the hour is shown as a space
};

DateSettings s_dateSettings{};

// Reads one text key through a roomy buffer, then cuts it to its field at a character boundary.
template <std::size_t N>
void ReadProfileText(const char* key, const char* def, char (&field)[N]) {
  char value[256] = {};
  GetProfileString("Intl", key, def, value, sizeof value);
  mosaro::CopyText(field, mosaro::BoundedText(value, sizeof value));
}

void ReadDateSettings() {
  ReadProfileText("sDate", "/", s_dateSettings.szDate);
  ReadProfileText("sShortDate", "m/d/yy", s_dateSettings.szShortDate);
  ReadProfileText("sTime", ":", s_dateSettings.szTime);
  s_dateSettings.iTime = GetProfileInt("Intl", "iTime", 0);
  s_dateSettings.iTLZero = GetProfileInt("Intl", "iTLZero", 0);
}

// Appends to a destination buffer, cutting at its end.
class TextOut {
 public:
  TextOut(char* dest, std::size_t cb) : dest_(dest), cb_(cb) { mosaro::CopyText(dest_, cb_, {}); }
  void Put(std::string_view s) { mosaro::AppendText(dest_, cb_, &len_, s); }
  void Number(const char* fmt, int v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, fmt, v);
    Put(buf);
  }
  std::size_t Length() const { return len_; }
  char* Text() const { return dest_; }

 private:
  char* dest_;
  std::size_t cb_;
  std::size_t len_ = 0;
};

bool IsLetter(char c, char lower) { return c == lower || c == lower - 'a' + 'A'; }

// Length of the run of `lower` (either case) that starts at p.
std::size_t RunLength(const char* p, char lower) {
  std::size_t n = 0;
  while (IsLetter(p[n], lower)) ++n;
  return n;
}

void WriteDate(TextOut& out, const std::tm& tm) {
  const char* p = s_dateSettings.szShortDate;
  while (*p != '\0') {
    if (IsLetter(*p, 'd') || IsLetter(*p, 'm')) {
      const char letter = IsLetter(*p, 'd') ? 'd' : 'm';
      const std::size_t run = RunLength(p, letter);
      const int value = letter == 'd' ? tm.tm_mday : tm.tm_mon + 1;
      out.Number(run > 1 ? "%02d" : "%d", value);
      p += run;
    } else if (IsLetter(*p, 'y')) {
      const std::size_t run = RunLength(p, 'y');
      const int year = tm.tm_year + 1900;
      if (run >= 4) {
        out.Number("%4d", year);
      } else {
        out.Number("%02d", (year % 100 + 100) % 100);
      }
      p += run;
    } else if (*p == '/') {
      out.Put(s_dateSettings.szDate);
      ++p;
    } else {
      out.Put(std::string_view(p, 1));
      ++p;
    }
  }
}

void WriteTime(TextOut& out, const std::tm& tm) {
  const std::size_t start = out.Length();
  int hour = tm.tm_hour;
  const bool twelve = s_dateSettings.iTime != 1;
  if (twelve) {
    if (hour > 12) hour -= 12;
    if (hour == 0) hour = 12;
  }
  out.Number("%02d", hour);
  out.Put(s_dateSettings.szTime);
  out.Number("%02d", tm.tm_min);
  out.Put(s_dateSettings.szTime);
  out.Number("%02d", tm.tm_sec);
  if (twelve) out.Put(tm.tm_hour < 12 ? " AM" : " PM");
  if (s_dateSettings.iTLZero == 0 && out.Length() > start && out.Text()[start] == '0') {
    out.Text()[start] = ' ';
  }
}

}  // namespace

LPSTR FormatDateTime(LPSTR lpszDest, std::size_t cbDest, std::time_t tTime, int nParts) {
  if (lpszDest == nullptr || cbDest == 0) return lpszDest;
  TextOut out(lpszDest, cbDest);
  std::tm tm{};
  if (localtime_r(&tTime, &tm) == nullptr) {
    out.Put("(null time)");
    return lpszDest;
  }
  if (s_dateSettings.szDate[0] == '\0') ReadDateSettings();
  if ((nParts & FDT_DATE) != 0 && s_dateSettings.szShortDate[0] != '\0') WriteDate(out, tm);
  if (nParts == FDT_DATETIME) out.Put(" ");
  if ((nParts & FDT_TIME) != 0) WriteTime(out, tm);
  return lpszDest;
}

void ResetDateSettingsForTesting() { s_dateSettings = DateSettings{}; }
