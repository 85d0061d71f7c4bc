// platform/: the Windows layer under everything else, and the filter's
// platform interface. On Windows the system's own headers and libraries;
// elsewhere the stand-in libwinapi.so (winapi.h and its sources) with the
// fault controls that the tests use. The lowest layer: it includes only its
// own headers.
#pragma once

#ifdef _WIN32
#include <windows.h>
#define CSSFILTER_EXPORT extern "C"
#else
#include "platform/winapi.h"
#define CSSFILTER_EXPORT extern "C" __attribute__((visibility("default")))
#endif
