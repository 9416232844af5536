/*
 * Translates X key symbols to virtual-key codes, by arithmetic for the runs that are consecutive
 * on both sides and by two tables for the rest. VirtualKeyOf tries letters, digits and function
 * keys first, then the keypad table, where Num Lock picks the column, then the general table. A
 * symbol found nowhere gives 0, on which the key event code passes on the text alone.
 */
#include "platform/backend/x11/keymap.h"

#include "platform/window/constants.h"

#define XK_MISCELLANY
#define XK_LATIN1
#define XK_XKB_KEYS
#include <X11/keysymdef.h>

namespace platform::x11 {
namespace {

struct Entry {
  unsigned long keysym;
  int vk;
};

// Several symbols may share a code: left and right Shift, Control and Alt fold into one each,
// while the two Super keys stay apart. Only unshifted punctuation is listed, so a colon is not
// found though the semicolon is. XK_ISO_Left_Tab is what Shift+Tab usually produces.
constexpr Entry kKeys[] = {
    {XK_BackSpace, VK_BACK},   {XK_Tab, VK_TAB},         {XK_ISO_Left_Tab, VK_TAB},
    {XK_Return, VK_RETURN},    {XK_KP_Enter, VK_RETURN}, {XK_Escape, VK_ESCAPE},
    {XK_space, VK_SPACE},      {XK_Pause, VK_PAUSE},     {XK_Break, VK_CANCEL},
    {XK_Prior, VK_PRIOR},      {XK_Next, VK_NEXT},       {XK_End, VK_END},
    {XK_Home, VK_HOME},        {XK_Left, VK_LEFT},       {XK_Up, VK_UP},
    {XK_Right, VK_RIGHT},      {XK_Down, VK_DOWN},       {XK_Select, VK_SELECT},
    {XK_Print, VK_SNAPSHOT},   {XK_Insert, VK_INSERT},   {XK_Delete, VK_DELETE},
    {XK_Help, VK_HELP},        {XK_Menu, VK_APPS},       {XK_Clear, VK_CLEAR},
    {XK_Shift_L, VK_SHIFT},    {XK_Shift_R, VK_SHIFT},   {XK_Control_L, VK_CONTROL},
    {XK_Control_R, VK_CONTROL}, {XK_Alt_L, VK_MENU},     {XK_Alt_R, VK_MENU},
    {XK_Meta_L, VK_MENU},      {XK_Meta_R, VK_MENU},     {XK_ISO_Level3_Shift, VK_MENU},
    {XK_Super_L, VK_LWIN},     {XK_Super_R, VK_RWIN},    {XK_Caps_Lock, VK_CAPITAL},
    {XK_Num_Lock, VK_NUMLOCK}, {XK_Scroll_Lock, VK_SCROLL},
    {XK_KP_Multiply, VK_MULTIPLY}, {XK_KP_Add, VK_ADD},   {XK_KP_Separator, VK_SEPARATOR},
    {XK_KP_Subtract, VK_SUBTRACT}, {XK_KP_Divide, VK_DIVIDE},
    {XK_semicolon, VK_OEM_1},  {XK_equal, VK_OEM_PLUS},  {XK_comma, VK_OEM_COMMA},
    {XK_minus, VK_OEM_MINUS},  {XK_period, VK_OEM_PERIOD}, {XK_slash, VK_OEM_2},
    {XK_grave, VK_OEM_3},      {XK_bracketleft, VK_OEM_4}, {XK_backslash, VK_OEM_5},
    {XK_bracketright, VK_OEM_6}, {XK_apostrophe, VK_OEM_7},
};

// The keypad: navigation without Num Lock, digits with it.
struct KeypadEntry {
  unsigned long keysym;
  int navigation;
  int digit;
};

// A keypad key is listed under both its symbols, so XK_KP_7 and XK_KP_Home give VK_NUMPAD7 with
// Num Lock and VK_HOME without, whichever symbol arrives.
constexpr KeypadEntry kKeypad[] = {
    {XK_KP_Insert, VK_INSERT, VK_NUMPAD0}, {XK_KP_0, VK_INSERT, VK_NUMPAD0},
    {XK_KP_End, VK_END, VK_NUMPAD1},       {XK_KP_1, VK_END, VK_NUMPAD1},
    {XK_KP_Down, VK_DOWN, VK_NUMPAD2},     {XK_KP_2, VK_DOWN, VK_NUMPAD2},
    {XK_KP_Next, VK_NEXT, VK_NUMPAD3},     {XK_KP_3, VK_NEXT, VK_NUMPAD3},
    {XK_KP_Left, VK_LEFT, VK_NUMPAD4},     {XK_KP_4, VK_LEFT, VK_NUMPAD4},
    {XK_KP_Begin, VK_CLEAR, VK_NUMPAD5},   {XK_KP_5, VK_CLEAR, VK_NUMPAD5},
    {XK_KP_Right, VK_RIGHT, VK_NUMPAD6},   {XK_KP_6, VK_RIGHT, VK_NUMPAD6},
    {XK_KP_Home, VK_HOME, VK_NUMPAD7},     {XK_KP_7, VK_HOME, VK_NUMPAD7},
    {XK_KP_Up, VK_UP, VK_NUMPAD8},         {XK_KP_8, VK_UP, VK_NUMPAD8},
    {XK_KP_Prior, VK_PRIOR, VK_NUMPAD9},   {XK_KP_9, VK_PRIOR, VK_NUMPAD9},
    {XK_KP_Delete, VK_DELETE, VK_DECIMAL}, {XK_KP_Decimal, VK_DELETE, VK_DECIMAL},
};

}  // namespace

int VirtualKeyOf(unsigned long keysym, bool numLock) {
  // Both letter cases give the capital's code: 'c' becomes 'A' + 2 = 'C'.
  if (keysym >= XK_a && keysym <= XK_z) return static_cast<int>('A' + (keysym - XK_a));
  if (keysym >= XK_A && keysym <= XK_Z) return static_cast<int>('A' + (keysym - XK_A));
  if (keysym >= XK_0 && keysym <= XK_9) return static_cast<int>('0' + (keysym - XK_0));
  // XK_F5 is 4 past XK_F1 and becomes VK_F1 + 4, which is VK_F5.
  if (keysym >= XK_F1 && keysym <= XK_F24) return VK_F1 + static_cast<int>(keysym - XK_F1);
  for (const KeypadEntry& k : kKeypad)
    if (k.keysym == keysym) return numLock ? k.digit : k.navigation;
  for (const Entry& e : kKeys)
    if (e.keysym == keysym) return e.vk;
  return 0;
}

}  // namespace platform::x11
