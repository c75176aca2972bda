// The Windows API for this folder. windows.h defines MOD_ALT, MOD_SHIFT, MOD_CONTROL and MOD_WIN
// as macros for hot keys, which would rewrite the key-translation flags of the same names.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef MOD_ALT
#undef MOD_CONTROL
#undef MOD_SHIFT
#undef MOD_WIN
