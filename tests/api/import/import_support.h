// Helpers of the import's API tests: calling ZV_Import, decoding what it
// hands back, and building UTF-16 texts.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "include/cssfilter.h"
#ifndef _WIN32
#include "platform/fault_injection.h"
#endif
#include "platform/win.h"
#include "tests/support/result_decoder.h"

namespace cssfilter::test {

// A handle value that no import writes; a failed call must leave it alone.
inline HGLOBAL sentinelHandle() {
  return reinterpret_cast<HGLOBAL>(static_cast<uintptr_t>(0x5A5A5A5A));
}

inline uint16_t callImport(const char* text, HGLOBAL* resultOut) {
  return ZV_Import(0x11111111u, 0x22222222u, text, resultOut, 0x55555555u, 0x66666666u);
}

// The bytes of the result block, or empty after a failure (with the failure
// recorded). Frees the block.
inline std::vector<uint8_t> importBytes(const char* text) {
  HGLOBAL block = nullptr;
  const uint16_t status = callImport(text, &block);
  EXPECT_EQ(status, 0) << "text: " << text;
  if (status != 0 || block == nullptr) return {};
  std::vector<uint8_t> bytes(GlobalSize(block));
  const void* data = GlobalLock(block);
  EXPECT_NE(data, nullptr);
  if (data) std::memcpy(bytes.data(), data, bytes.size());
  GlobalUnlock(block);
  EXPECT_EQ(GlobalFree(block), nullptr);
  return bytes;
}

inline std::vector<uint8_t> importBytes(const std::string& text) {
  return importBytes(text.c_str());
}

// Imports and decodes; a malformed block fails the test.
inline DecodedResult importDecoded(const std::string& text) {
  const std::vector<uint8_t> bytes = importBytes(text);
  DecodedResult result;
  std::string error;
  if (!bytes.empty()) {
    EXPECT_TRUE(decodeResult(bytes.data(), bytes.size(), result, error)) << error;
  }
  return result;
}

// The text as UTF-16 bytes of the given byte order, with a leading
// byte-order mark when `mark` is set, and a terminating zero unit.
inline std::string utf16Bytes(std::u16string_view text, bool bigEndian, bool mark = true) {
  std::string out;
  auto put = [&](char16_t u) {
    const char lo = static_cast<char>(u & 0xFF);
    const char hi = static_cast<char>(u >> 8);
    if (bigEndian) {
      out.push_back(hi);
      out.push_back(lo);
    } else {
      out.push_back(lo);
      out.push_back(hi);
    }
  };
  if (mark) put(u'\uFEFF');
  for (char16_t u : text) put(u);
  put(u'\0');
  return out;
}

// An ASCII text widened unit by unit.
inline std::u16string widen(std::string_view ascii) {
  return std::u16string(ascii.begin(), ascii.end());
}

}  // namespace cssfilter::test
