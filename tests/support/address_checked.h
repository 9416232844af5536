// MOSARO_ADDRESS_CHECKED is defined when the build runs under the address checker: the tests that
// look for its reports (memory kept by a pool reads as freed) need it.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define MOSARO_ADDRESS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MOSARO_ADDRESS_CHECKED 1
#endif
#endif
