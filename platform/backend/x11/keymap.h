// X key symbols to virtual-key codes.
#pragma once

namespace platform::x11 {

// The virtual-key code of a key symbol (0: no such key). `keysym` is the key's unshifted symbol,
// `numLock` whether Num Lock is on (the keypad then makes digits).
int VirtualKeyOf(unsigned long keysym, bool numLock);

}  // namespace platform::x11
