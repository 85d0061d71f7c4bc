// Decodes the import's result block for tests. The decoder lives in the host
// library (host/lib), which the stand-in host shares; its names stay
// available here under cssfilter::test, next to the listing used by the
// expected-output fixtures.
#pragma once

#include <string>

#include "host/lib/result_decoder.h"

namespace cssfilter::test {

using host::attributeIdName;
using host::attributeKindName;
using host::attributeValueName;
using host::DecodedAttribute;
using host::DecodedRecord;
using host::DecodedResult;
using host::decodeResult;
using host::decodeResultBlock;
using host::measureUnitName;
using host::toUtf8;

// A readable listing: per record its name, kind and sizes, every fixed field
// that differs from what a freshly begun import record holds, and every
// attribute record with its payload. Stable, for expected-output fixtures.
std::string dumpResult(const DecodedResult& result);
std::string dumpRecord(const DecodedRecord& record);

}  // namespace cssfilter::test
