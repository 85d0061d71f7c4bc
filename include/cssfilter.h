/* cssfilter.h: the interface of cssfilter.dll, a filter that turns CSS style
 * sheets into a word-processing host's style records and the host's style
 * table back into CSS.
 *
 * The DLL exports three functions under their plain names (ZV_Import,
 * ZV_Export, GetFilterInfo) with the Windows API calling convention
 * (__stdcall); its import library binds the decorated names _ZV_Import@24,
 * _ZV_Export@20 and _GetFilterInfo@4 to them. Plain C: this header compiles
 * as C89 and as C++ and needs nothing but <windows.h>.
 *
 * Memory blocks are movable global memory (GlobalAlloc with GMEM_MOVEABLE).
 * A block that a function hands back belongs to the caller, who frees it
 * with GlobalFree; the filter keeps nothing between calls. The three
 * functions may be called from any thread, also at the same time.
 *
 * The formats of the blocks (the import's result block, the export's style
 * table) are described in docs/formats.md.
 */
#ifndef CSSFILTER_H
#define CSSFILTER_H

#ifdef _WIN32
#include <windows.h>
#define CSSFILTER_CALL WINAPI
#else
/* Off Windows the filter is built over a stand-in for the Windows functions
 * whose handles are plain pointers; the same types are declared here. */
typedef void* HANDLE;
typedef void* HGLOBAL;
typedef unsigned int DWORD;
#define CSSFILTER_CALL
#endif

/* The status that ZV_Import and ZV_Export return. */
#define CSSFILTER_STATUS_OK 0 /* success */
/* The text is missing, empty, unreadable or cannot be converted to the ANSI
 * code page; or the style table block is missing, unreadable, of a version
 * below 900, or its header or entry lists are malformed. */
#define CSSFILTER_STATUS_BAD_INPUT 1
/* Allocating, growing or locking a memory block failed. */
#define CSSFILTER_STATUS_OUT_OF_MEMORY 3
/* The export's file cannot be truncated or written, or in memory mode there
 * is no writable place for the output block's handle. */
#define CSSFILTER_STATUS_WRITE_ERROR 5
/* The import's result pointer is unusable, the text is not a style sheet (an
 * HTML document, only comments or at-rules, no rule with a declaration), or
 * any other failure. */
#define CSSFILTER_STATUS_FAILED 9
/* The style table's version is above 1800. */
#define CSSFILTER_STATUS_VERSION_TOO_NEW 10
/* A style name holds one of the characters # { } / @ \ and cannot become a
 * CSS selector; the whole export fails. */
#define CSSFILTER_STATUS_INVALID_STYLE_NAME 11

/* Bytes of the description record that GetFilterInfo fills. */
#define CSSFILTER_INFO_SIZE 56
/* Bytes of the export's options record. */
#define CSSFILTER_EXPORT_OPTIONS_SIZE 410

#ifdef __cplusplus
extern "C" {
#endif

/* Imports CSS text into a new block of style records, one record for each
 * distinct selector of the style sheet.
 *
 * unused1, unused2, unused5, unused6: accepted and never read; pass 0.
 * text: the CSS text, which the filter only reads: bytes of the ANSI code
 *   page ending at the first zero byte, or UTF-16 of either byte order that
 *   begins with its byte-order mark (bytes FF FE or FE FF) and ends at the
 *   first zero unit.
 * result: where the handle of the result block goes, only on success: a new
 *   movable block holding a 12-byte header (total size, 12, record count)
 *   and the records. The caller owns it and frees it with GlobalFree. On
 *   failure *result is left as it was.
 *
 * Returns CSSFILTER_STATUS_OK, _BAD_INPUT, _OUT_OF_MEMORY or _FAILED. */
unsigned short CSSFILTER_CALL ZV_Import(unsigned int unused1, unsigned int unused2,
                                        const char* text, HGLOBAL* result, unsigned int unused5,
                                        unsigned int unused6);

/* Exports the paragraph and character styles of the host's style table as
 * CSS text, one rule per style, lines ending in CR LF.
 *
 * table: a movable block holding the style table (versions 900 to 1800). The
 *   filter locks it for the call and only reads it; the caller keeps it and
 *   must not free or resize it during the call.
 * file: an open file handle with write access: the file is truncated at its
 *   current position and the text written from there (no zero byte). The
 *   caller keeps it and closes it. INVALID_HANDLE_VALUE selects memory
 *   output instead.
 * result: memory output only: where the handle of a new movable block goes,
 *   only on success; it holds the text followed by one zero byte. The caller
 *   owns it and frees it with GlobalFree. Not read with a file (may be NULL).
 * options: a CSSFILTER_EXPORT_OPTIONS_SIZE-byte options record of the
 *   host's; unused (its contents are never read); may be NULL.
 * length: receives the number of bytes of text written, the zero byte not
 *   counted, only on success; may be NULL.
 *
 * On failure nothing is handed out; a file may have been truncated and may
 * hold part of the text.
 * Returns CSSFILTER_STATUS_OK, _BAD_INPUT, _OUT_OF_MEMORY, _WRITE_ERROR,
 * _FAILED, _VERSION_TOO_NEW or _INVALID_STYLE_NAME. */
unsigned short CSSFILTER_CALL ZV_Export(HGLOBAL table, HANDLE file, HGLOBAL* result, void* options,
                                        DWORD* length);

/* Describes the filter.
 *
 * info: the caller's record, whose first 4 bytes hold its size in bytes
 *   (little-endian). The filter copies the first min(size, 56) bytes of its
 *   description there: at 0 the bytes copied, at 4 and 8 the lowest and
 *   highest style-table versions that ZV_Export accepts (900 and 1800), at
 *   12, 16, 20 and 22 the values 1 (32 bits), 0 (32 bits), 0 (16 bits) and
 *   47 (16 bits), then 32 zero bytes. Nothing is written when info is NULL,
 *   its size is below 4 or the record is not writable. */
void CSSFILTER_CALL GetFilterInfo(void* info);

/* The three functions as GetProcAddress finds them, by their plain names. */
typedef unsigned short(CSSFILTER_CALL* CssFilterImportFunction)(unsigned int, unsigned int,
                                                                const char*, HGLOBAL*, unsigned int,
                                                                unsigned int);
typedef unsigned short(CSSFILTER_CALL* CssFilterExportFunction)(HGLOBAL, HANDLE, HGLOBAL*, void*,
                                                                DWORD*);
typedef void(CSSFILTER_CALL* CssFilterInfoFunction)(void*);

#ifdef __cplusplus
}
#endif

#endif /* CSSFILTER_H */
