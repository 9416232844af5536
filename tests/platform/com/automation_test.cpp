/*
 * Pins down the string and variant helpers of the automation layer: counted strings, conversion
 * between variant types, and who owns a string after a copy or clear. Conversions run from a table
 * that pairs each input with a target type, result code and value, and a separate test converts
 * one variant in place.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/com/automation.h"

namespace {

TEST(Bstr, CarriesLengthAndEmbeddedNuls) {
  BSTR b = SysAllocStringLen("ab\0cd", 5);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(SysStringLen(b), 5u);
  // Six bytes are the five counted ones, including the NUL in the middle, plus the terminator.
  EXPECT_EQ(std::memcmp(b, "ab\0cd", 6), 0) << "terminated after its length";
  EXPECT_TRUE(SysReAllocString(&b, "longer text"));
  EXPECT_STREQ(b, "longer text");
  EXPECT_EQ(SysStringLen(b), 11u);
  SysFreeString(b);
  // A null source gives a string that reads as empty here, and it is released like the others.
  BSTR empty = SysAllocString(nullptr);
  EXPECT_STREQ(empty, "");
  SysFreeString(empty);
  SysFreeString(nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
}

struct Conversion {
  platform::Variant in;
  VARTYPE to;
  HRESULT hr;
  LONG lValue;  // for integer and bool results
};

TEST(VariantChangeType, ConvertsOrRefusesAsTheTypesAllow) {
  LONG target = 17;
  // The rows sit on the limits: 2147483648 is one more than a LONG holds, and 70000 is above the
  // 32767 of VT_I2. The smallest LONG is written as a subtraction because its positive form does
  // not fit the type.
  const Conversion cases[] = {
      {platform::Variant(LONG{5}), VT_I4, S_OK, 5},
      {platform::Variant::Bool(true), VT_I4, S_OK, -1},
      {platform::Variant(LONG{7}), VT_BOOL, S_OK, VARIANT_TRUE},
      {platform::Variant(LONG{0}), VT_BOOL, S_OK, VARIANT_FALSE},
      {platform::Variant::Text(" 123 "), VT_I4, S_OK, 123},
      {platform::Variant::Text("-2147483648"), VT_I4, S_OK, -2147483647 - 1},
      {platform::Variant::Text("2147483648"), VT_I4, DISP_E_OVERFLOW, 0},
      {platform::Variant::Text("twelve"), VT_I4, DISP_E_TYPEMISMATCH, 0},
      {platform::Variant::Text(""), VT_I4, DISP_E_TYPEMISMATCH, 0},
      {platform::Variant::Text("True"), VT_BOOL, S_OK, VARIANT_TRUE},
      {platform::Variant(LONG{70000}), VT_I2, DISP_E_OVERFLOW, 0},
      {platform::Variant(), VT_I4, S_OK, 0},
      {platform::Variant::RefI4(&target), VT_I4, S_OK, 17},
  };
  for (const Conversion& c : cases) {
    VARIANT out;
    HRESULT hr = VariantChangeType(&out, &c.in.get(), 0, c.to);
    EXPECT_EQ(hr, c.hr) << "from vt " << c.in.get().vt << " to " << c.to;
    // After a refusal the output is not looked at, so lValue in those rows is only a filler.
    if (hr != S_OK) continue;
    EXPECT_EQ(out.vt, c.to);
    // The value must be read through the member that matches the type, since boolVal and iVal fill
    // just 16 bits of the union.
    LONG v = c.to == VT_BOOL ? out.boolVal : c.to == VT_I2 ? out.iVal : out.lVal;
    EXPECT_EQ(v, c.lValue) << "from vt " << c.in.get().vt;
    VariantClear(&out);
  }
}

TEST(VariantChangeType, NumbersBecomeTextAndInPlaceConversionFreesTheOldString) {
  platform::Variant v(LONG{-42});
  // Source and destination are the same variant, so the old value has to be read before it is
  // replaced.
  ASSERT_EQ(VariantChangeType(v.ptr(), v.ptr(), 0, VT_BSTR), S_OK);
  EXPECT_STREQ(v.get().bstrVal, "-42");
  ASSERT_EQ(VariantChangeType(v.ptr(), v.ptr(), 0, VT_I4), S_OK);  // sanitizer: the string is freed once
  EXPECT_EQ(v.get().lVal, -42);
}

TEST(Variant, CopyDuplicatesStringsAndClearLeavesEmpty) {
  platform::Variant a = platform::Variant::Text("hello");
  platform::Variant b = a;
  // Different pointers mean separate strings, so clearing b cannot free the text held by a.
  EXPECT_NE(a.get().bstrVal, b.get().bstrVal);
  EXPECT_STREQ(b.get().bstrVal, "hello");
  VariantClear(b.ptr());
  EXPECT_EQ(b.get().vt, VT_EMPTY);
  LONG x = 3;
  platform::Variant r = platform::Variant::RefI4(&x);
  VariantClear(r.ptr());  // by-reference values own nothing
  EXPECT_EQ(x, 3);
}

}  // namespace
