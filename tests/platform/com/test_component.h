// Ids of the test component module (a tiny automation class with a type library).
#pragma once

#include "platform/com/guid.h"

namespace testcomp {
inline constexpr const char* kProgId = "MOSAROTEST.Calc.1";
inline constexpr const char* kClsidText = "{6B1C2E10-5A3D-4C8E-9F21-0D4E7A1B2C01}";
inline constexpr CLSID kClsid = platform::MakeGuid("{6B1C2E10-5A3D-4C8E-9F21-0D4E7A1B2C01}");
inline constexpr GUID kLibId = platform::MakeGuid("{6B1C2E10-5A3D-4C8E-9F21-0D4E7A1B2C02}");
inline constexpr IID kDispId = platform::MakeGuid("{6B1C2E10-5A3D-4C8E-9F21-0D4E7A1B2C03}");
inline constexpr IID kDualId = platform::MakeGuid("{6B1C2E10-5A3D-4C8E-9F21-0D4E7A1B2C04}");
inline constexpr DWORD kMiscStatus = 0x20191;
}  // namespace testcomp
