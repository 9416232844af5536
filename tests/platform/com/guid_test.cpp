/*
 * Checks GUID parsing and formatting, both at compile time and through the COM string functions,
 * and the mapping of error codes to HRESULTs. One sample GUID serves as the reference value for
 * the round trips and as the marker for outputs that must stay unchanged.
 */
#include <gtest/gtest.h>

#include "platform/com/guid.h"

namespace {

// The lower-case "89ef" is deliberate: parsing takes either case, while formatting gives upper
// case.
constexpr GUID kSample = platform::MakeGuid("{0123ABCD-4567-89ef-A1B2-C3D4E5F60718}");

TEST(Guid, ParsesAtCompileTimeAndFormatsUpperCase) {
  static_assert(kSample.Data1 == 0x0123ABCD && kSample.Data2 == 0x4567 && kSample.Data3 == 0x89EF);
  static_assert(kSample.Data4[0] == 0xA1 && kSample.Data4[7] == 0x18);
  EXPECT_EQ(platform::FormatGuid(kSample), "{0123ABCD-4567-89EF-A1B2-C3D4E5F60718}");
  EXPECT_EQ(platform::ParseGuid(platform::FormatGuid(kSample)), kSample);
}

TEST(Guid, RefusesMalformedText) {
  const char* bad[] = {
      "",
      "0123ABCD-4567-89EF-A1B2-C3D4E5F60718",     // no braces
      "{0123ABCD-4567-89EF-A1B2-C3D4E5F6071}",    // short
      "{0123ABCD-4567-89EF-A1B2-C3D4E5F607189}",  // long
      "{0123ABCD+4567-89EF-A1B2-C3D4E5F60718}",   // separator
      "{0123ABCG-4567-89EF-A1B2-C3D4E5F60718}",   // not hex
      "{0123ABCD-4567-89EF-A1B2-C3D4E5F6071 }",
  };
  for (const char* s : bad) {
    EXPECT_FALSE(platform::ParseGuid(s).has_value()) << s;
    // Preloaded with a known value so that a partial write by a failing parse would show.
    CLSID c = kSample;
    EXPECT_EQ(CLSIDFromString(s, &c), CO_E_CLASSSTRING) << s;
    EXPECT_EQ(c, kSample) << "a refused text leaves the output alone";
  }
  IID i;
  EXPECT_EQ(IIDFromString(nullptr, &i), CO_E_IIDSTRING);
}

TEST(Guid, StringFromGuid2NeedsRoomForTheNul) {
  // The text form takes 38 characters including the braces, so 39 with the NUL. A buffer of 38
  // gives 0; success returns 39, the NUL counted.
  char buf[39];
  EXPECT_EQ(StringFromGUID2(kSample, buf, 38), 0);
  EXPECT_EQ(StringFromGUID2(kSample, buf, 39), 39);
  EXPECT_STREQ(buf, "{0123ABCD-4567-89EF-A1B2-C3D4E5F60718}");
  CLSID back;
  EXPECT_EQ(CLSIDFromString(buf, &back), S_OK);
  EXPECT_EQ(back, kSample);
}

TEST(HResult, Win32CodesAndSeverity) {
  // Zero must stay S_OK and not become a failure code; 5 turns into 0x80070005.
  EXPECT_EQ(HRESULT_FROM_WIN32(0), S_OK);
  EXPECT_EQ(HRESULT_FROM_WIN32(5), E_ACCESSDENIED);
  EXPECT_TRUE(FAILED(DISP_E_TYPEMISMATCH));
  // S_FALSE is 1. Only the top bit marks failure, so it counts as success although it is not S_OK.
  EXPECT_TRUE(SUCCEEDED(S_FALSE));
  EXPECT_EQ(static_cast<std::uint32_t>(SELFREG_E_TYPELIB), 0x80040200u);
  EXPECT_EQ(static_cast<std::uint32_t>(SELFREG_E_CLASS), 0x80040201u);
}

}  // namespace
