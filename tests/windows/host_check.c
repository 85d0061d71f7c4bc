/* A host of cssfilter.dll in C89, as an integrator writes one: it includes
 * only the public header and links the DLL through its import library, and
 * it also finds the three exports by their plain names, as a host that loads
 * filters at run time does. It imports a text, wraps the records into a
 * style table, exports the table, and checks failures that hand nothing
 * out. Prints one line per failed check; exits 0 when all pass. */
#include <stdio.h>
#include <string.h>

#include "cssfilter.h"

static int failures = 0;

static void check(int ok, const char* what) {
  if (!ok) {
    printf("FAILED: %s\n", what);
    ++failures;
  }
}

static unsigned long u32At(const unsigned char* p) {
  return (unsigned long)p[0] | (unsigned long)p[1] << 8 | (unsigned long)p[2] << 16 |
         (unsigned long)p[3] << 24;
}

static void putU16(unsigned char* p, unsigned int v) {
  p[0] = (unsigned char)(v & 0xFF);
  p[1] = (unsigned char)(v >> 8 & 0xFF);
}

static void putU32(unsigned char* p, unsigned long v) {
  putU16(p, (unsigned int)(v & 0xFFFF));
  putU16(p + 2, (unsigned int)(v >> 16 & 0xFFFF));
}

static const char kCss[] =
    "p { color: red }\r\nspan.em { display: inline; font-style: italic }\r\n";
static const char kLastRule[] = "span.em {\r\n\tfont-style: italic;\r\n}\r\n";

/* Bytes of a style table before its first record: the 14-byte header, one
 * named entry of 10 bytes at 14 and the 42-byte header of the style section
 * at 24. */
#define TABLE_HEAD 66
#define SECTION_AT 24

/* The smallest style table that holds the records of an import's result
 * block: version 1800, one named entry of type 2 without name or data, and
 * the style section (its header size 34, both variable parts empty) holding
 * the records as they are. Null when a block cannot be had. */
static HGLOBAL tableOf(HGLOBAL result) {
  const unsigned char* records = (const unsigned char*)GlobalLock(result);
  unsigned long size, count;
  HGLOBAL table;
  unsigned char* t;
  if (!records) return NULL;
  size = u32At(records) - 12;
  count = u32At(records + 8);
  table = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, TABLE_HEAD + size);
  t = table ? (unsigned char*)GlobalLock(table) : NULL;
  if (t) {
    putU16(t, 1800);       /* version */
    putU16(t + 2, 1);      /* named entries */
    putU32(t + 4, 14);     /* where they start */
    putU16(t + 14 + 2, 2); /* the entry's type; no name, no data */
    putU32(t + SECTION_AT + 4, 42 + size);
    putU16(t + SECTION_AT + 8, 34);
    putU16(t + SECTION_AT + 40, (unsigned int)count);
    memcpy(t + TABLE_HEAD, records + 12, size);
    GlobalUnlock(table);
  }
  GlobalUnlock(result);
  return t ? table : NULL;
}

/* Imports kCss, exports the records again and checks the text. */
static void checkRoundTrip(void) {
  HGLOBAL result = NULL, table, text = NULL;
  DWORD length = 0;
  unsigned char options[CSSFILTER_EXPORT_OPTIONS_SIZE];
  const char* bytes;
  memset(options, 0, sizeof options);
  check(ZV_Import(0, 0, kCss, &result, 0, 0) == CSSFILTER_STATUS_OK, "ZV_Import returns 0");
  if (!result) {
    check(0, "ZV_Import hands back a block");
    return;
  }
  bytes = (const char*)GlobalLock(result);
  check(bytes && u32At((const unsigned char*)bytes) <= GlobalSize(result) &&
            u32At((const unsigned char*)bytes + 4) == 12 &&
            u32At((const unsigned char*)bytes + 8) == 2,
        "the result block holds its size, 12 and two records");
  GlobalUnlock(result);

  table = tableOf(result);
  GlobalFree(result);
  check(table != NULL, "a style table of the records");
  if (!table) return;
  check(ZV_Export(table, INVALID_HANDLE_VALUE, &text, options, &length) == CSSFILTER_STATUS_OK,
        "ZV_Export returns 0");
  GlobalFree(table);
  if (!text) {
    check(0, "ZV_Export hands back a block");
    return;
  }
  bytes = (const char*)GlobalLock(text);
  check(bytes && GlobalSize(text) >= length + 1 && bytes[length] == 0 && strlen(bytes) == length,
        "the text block holds the length's bytes and a zero byte");
  check(bytes && strncmp(bytes, "p {\r\n\t", 6) == 0, "the text starts with the rule of p");
  check(bytes && length >= sizeof kLastRule - 1 &&
            strcmp(bytes + length - (sizeof kLastRule - 1), kLastRule) == 0,
        "the text ends with the rule of span.em");
  GlobalUnlock(text);
  GlobalFree(text);
}

static void checkFailures(void) {
  HGLOBAL untouched = NULL;
  DWORD length = 7;
  unsigned char header[14];
  HGLOBAL table = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof header);
  check(ZV_Import(0, 0, "", &untouched, 0, 0) == CSSFILTER_STATUS_BAD_INPUT,
        "ZV_Import of an empty text returns BAD_INPUT");
  check(untouched == NULL, "a failed import hands back nothing");

  memset(header, 0, sizeof header);
  putU16(header, 1000);
  memcpy(GlobalLock(table), header, sizeof header);
  GlobalUnlock(table);
  check(ZV_Export(table, INVALID_HANDLE_VALUE, &untouched, NULL, &length) ==
            CSSFILTER_STATUS_BAD_INPUT,
        "ZV_Export of a 14-byte block returns BAD_INPUT");
  check(untouched == NULL && length == 7, "a failed export hands back nothing");
  GlobalFree(table);
}

/* A function that GetProcAddress found, as a pointer of no particular type
 * that converts to the header's types without a warning. */
typedef void (*AnyFunction)(void);

/* The exports by their plain names, called through the header's types. */
static void checkByName(void) {
  HMODULE module = LoadLibraryA("cssfilter.dll");
  CssFilterInfoFunction info;
  CssFilterImportFunction import;
  HGLOBAL result = NULL;
  unsigned char record[64];
  check(module != NULL, "LoadLibraryA(\"cssfilter.dll\")");
  if (!module) return;
  info = (CssFilterInfoFunction)(AnyFunction)GetProcAddress(module, "GetFilterInfo");
  import = (CssFilterImportFunction)(AnyFunction)GetProcAddress(module, "ZV_Import");
  check(info && import && GetProcAddress(module, "ZV_Export"), "the three plain names");
  if (info) {
    memset(record, 0xAB, sizeof record);
    putU32(record, 1000);
    info(record);
    check(u32At(record) == CSSFILTER_INFO_SIZE && u32At(record + 4) == 900 &&
              u32At(record + 8) == 1800 && record[CSSFILTER_INFO_SIZE] == 0xAB,
          "GetFilterInfo copies 56 bytes with the versions 900 and 1800");
  }
  if (import) {
    check(import(1, 2, kCss, &result, 5, 6) == CSSFILTER_STATUS_OK && result,
          "ZV_Import by name returns 0 and a block");
    if (result) GlobalFree(result);
  }
  FreeLibrary(module);
}

int main(void) {
  checkRoundTrip();
  checkFailures();
  checkByName();
  printf("host check: %s\n", failures ? "FAILED" : "all checks passed");
  return failures ? 1 : 0;
}
