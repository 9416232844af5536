// The AT-SPI 2 roles and state bits this layer reports (the numbers of the protocol's AtspiRole and
// AtspiStateType enumerations).
#pragma once

#include <cstdint>

namespace platform::a11y {

// These numbers go to clients unchanged in the answer to GetRole, so they must stay equal to the
// protocol's. RoleName in atspi_methods.cpp turns them into text: a role added here needs an entry
// there too, or GetRoleName answers "unknown", as it does for kRoleUnknown.
inline constexpr std::uint32_t kRoleAlert = 2;
inline constexpr std::uint32_t kRoleCheckBox = 7;
inline constexpr std::uint32_t kRoleDialog = 16;
inline constexpr std::uint32_t kRoleFrame = 23;
inline constexpr std::uint32_t kRoleLabel = 29;
inline constexpr std::uint32_t kRoleList = 31;
inline constexpr std::uint32_t kRoleListItem = 32;
inline constexpr std::uint32_t kRoleMenuItem = 35;
inline constexpr std::uint32_t kRolePanel = 39;
inline constexpr std::uint32_t kRolePopupMenu = 41;
inline constexpr std::uint32_t kRolePushButton = 43;
inline constexpr std::uint32_t kRoleRadioButton = 44;
inline constexpr std::uint32_t kRoleScrollBar = 48;
inline constexpr std::uint32_t kRoleSpinButton = 52;
inline constexpr std::uint32_t kRoleStatusBar = 54;
inline constexpr std::uint32_t kRoleTable = 55;
inline constexpr std::uint32_t kRoleText = 61;
inline constexpr std::uint32_t kRoleToolBar = 63;
inline constexpr std::uint32_t kRoleUnknown = 67;
inline constexpr std::uint32_t kRoleWindow = 69;
inline constexpr std::uint32_t kRoleApplication = 75;
inline constexpr std::uint32_t kRoleEntry = 79;
inline constexpr std::uint32_t kRoleTableRow = 90;

// These are bit positions and not masks. A state is tested with a 64-bit one shifted by the
// constant, as in std::uint64_t{1} << kStateChecked, which is 16; a 32-bit shift could not reach
// the positions above 31.
inline constexpr unsigned kStateActive = 1;
inline constexpr unsigned kStateChecked = 4;
inline constexpr unsigned kStateEditable = 7;
inline constexpr unsigned kStateEnabled = 8;
inline constexpr unsigned kStateFocusable = 11;
inline constexpr unsigned kStateFocused = 12;
inline constexpr unsigned kStateHorizontal = 14;
inline constexpr unsigned kStateMultiLine = 17;
inline constexpr unsigned kStateMultiSelectable = 18;
inline constexpr unsigned kStateResizable = 21;
inline constexpr unsigned kStateSelectable = 22;
inline constexpr unsigned kStateSelected = 23;
inline constexpr unsigned kStateSensitive = 24;
inline constexpr unsigned kStateShowing = 25;
inline constexpr unsigned kStateSingleLine = 26;
inline constexpr unsigned kStateVertical = 29;
inline constexpr unsigned kStateVisible = 30;
inline constexpr unsigned kStateManagesDescendants = 31;
// From here on the positions fall in the second 32-bit word of GetState's answer: 39 becomes bit 7
// there, since 39 - 32 = 7.
inline constexpr unsigned kStateIsDefault = 39;
inline constexpr unsigned kStateCheckable = 41;
inline constexpr unsigned kStateReadOnly = 43;

}  // namespace platform::a11y
