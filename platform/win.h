// The platform interface of the filter: the system's own headers on Windows,
// the stand-in layer elsewhere.
#pragma once

#ifdef _WIN32
#include <windows.h>
#define CSSFILTER_EXPORT extern "C"
#else
#include "platform/winapi.h"
#define CSSFILTER_EXPORT extern "C" __attribute__((visibility("default")))
#endif
