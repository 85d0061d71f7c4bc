// What a host receives, made readable: the filter description, and the
// import's result block as text or as JSON (the same content in both).
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "host/lib/result_decoder.h"

namespace cssfilter::host {

using Json = nlohmann::ordered_json;

// The filter description record, field by field (`bytes` holds `size` bytes
// as GetFilterInfo left them).
std::string filterInfoText(const uint8_t* bytes, std::size_t size);

// The result block: the header, then per record its name, kind, every field
// that its flags mark as set and its attribute records.
Json resultJson(const DecodedResult& result);
std::string resultText(const DecodedResult& result);

// Twips as points with at most two decimals: 240 -> "12", -15 -> "-0.75".
std::string pointsText(int32_t twips);
// 0x00BBGGRR as "#RRGGBB"; the no-colour markers by name.
std::string colorText(uint32_t color);

}  // namespace cssfilter::host
