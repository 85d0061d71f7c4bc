// Stand-in for the Windows kernel and user functions that the filter calls,
// for builds off Windows. Names, argument orders and failure conventions are
// those of the Windows functions, so that on Windows the system libraries take
// this layer's place unchanged. Implemented by libwinapi.so, which the filter
// and any host program share (one set of handles for both).
#pragma once

#include <cstddef>
#include <cstdint>

#define WINAPI

typedef void* HANDLE;
typedef void* HGLOBAL;
typedef int BOOL;
typedef unsigned int UINT;
typedef uint32_t DWORD;
typedef size_t SIZE_T;
typedef uintptr_t UINT_PTR;
typedef char16_t WCHAR;
typedef char CHAR;
typedef BOOL* LPBOOL;
typedef DWORD* LPDWORD;
typedef const void* LPCVOID;
typedef void* LPVOID;
typedef const char* LPCSTR;
typedef char* LPSTR;
typedef const WCHAR* LPCWSTR;
typedef WCHAR* LPWSTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

#define GMEM_MOVEABLE 0x0002u
#define GMEM_ZEROINIT 0x0040u
#define GHND (GMEM_MOVEABLE | GMEM_ZEROINIT)
#define CP_ACP 0u
#define INVALID_HANDLE_VALUE ((HANDLE)(intptr_t)-1)

extern "C" {

// Movable global memory. A handle is not the block's address; a block may
// move when it is reallocated; locks nest.
HGLOBAL WINAPI GlobalAlloc(UINT flags, SIZE_T bytes);
HGLOBAL WINAPI GlobalReAlloc(HGLOBAL block, SIZE_T bytes, UINT flags);
LPVOID WINAPI GlobalLock(HGLOBAL block);
BOOL WINAPI GlobalUnlock(HGLOBAL block);
SIZE_T WINAPI GlobalSize(HGLOBAL block);
HGLOBAL WINAPI GlobalFree(HGLOBAL block);  // null on success

// Files: a file handle carries a POSIX file descriptor, (HANDLE)(intptr_t)fd.
BOOL WINAPI WriteFile(HANDLE file, LPCVOID data, DWORD count, LPDWORD written, LPVOID overlapped);
BOOL WINAPI SetEndOfFile(HANDLE file);

// Pointer probes: never crash, never write to the probed memory.
BOOL WINAPI IsBadReadPtr(const void* p, UINT_PTR bytes);
BOOL WINAPI IsBadWritePtr(void* p, UINT_PTR bytes);
BOOL WINAPI IsBadStringPtrA(LPCSTR p, UINT_PTR max);

// Code pages. CP_ACP is 1252, or the number in WINAPI_ACP read at load.
int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR text, int bytes, LPWSTR out,
                               int outUnits);
int WINAPI WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR text, int units, LPSTR out,
                               int outBytes, LPCSTR defaultChar, LPBOOL usedDefault);

int WINAPI lstrlenW(LPCWSTR text);
int WINAPI lstrlenA(LPCSTR text);
int WINAPI lstrcmpA(LPCSTR a, LPCSTR b);

// The classic standard colour scheme, 0x00BBGGRR.
DWORD WINAPI GetSysColor(int index);

}  // extern "C"
