// The control module's type library MOSAROLib, version 1.0: the dual IMosaro2, the dispatch
// interface IMosaro the control answers, the empty event interface IMosaroEvents and the coclass
// Mosaro. The module carries it as its "TYPELIB" resource 1.
#pragma once

#include "platform/com/typelib.h"

inline constexpr WORD IDR_TYPELIB = 1;
inline constexpr LCID MOSAROLIB_LCID = 0x409;
// IMosaro2 numbers its members from here, in the order of IMosaro.
inline constexpr MEMBERID MOSARO2_FIRST_MEMID = 0x60010000;

// The four types in library order.
enum MosaroTypeIndex : std::uint32_t { kTypeIMosaro2, kTypeIMosaro, kTypeIMosaroEvents, kTypeMosaro };

platform::TypeLibData MosaroTypeLibrary();
