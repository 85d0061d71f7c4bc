/*
 * Renders a decoded import result as JSON or as text, and the filter's info record as text. Each
 * flagged field of a style record or table block becomes an Item that carries both forms, so
 * resultJson and resultText walk the same recordFields list and each takes its half. Attribute
 * records go through describeAttribute, which fills a JSON object and text lines in one pass; the
 * caller drops the form it does not need. The JSON keeps raw numbers beside names and converted
 * units, so a value without a known name still shows up. Nothing is shared between calls: each
 * builds its output from its arguments.
 */
#include "host/result_listing.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "format/style_list_header.h"
#include "model/filter_info.h"

namespace cssfilter::host {
namespace {

// One described value: its JSON form and its text form.
struct Item {
  // Serves both as the key in the JSON object and as the label in the text listing, so renaming an
  // item changes both outputs.
  std::string name;
  Json json;
  // The value alone: the code that lists the item adds the indentation, the padded label and the
  // line end.
  std::string text;
};

// `digits` is a minimum, filled with leading zeros: 10 with 4 digits gives 0x000A. A larger value
// is not cut, and even eight digits fit the buffer.
std::string hex(uint32_t v, int digits) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%0*X", digits, v);
  return buf;
}

// A name that fills the column or overruns it still gets one space, so that label and value never
// run together.
std::string padded(const std::string& name, std::size_t width) {
  return name.size() >= width ? name + " " : name + std::string(width - name.size(), ' ');
}

// A point has 20 twips, so 250 twips are 12.5 points. The division is by 20.0 because an integer
// division would lose the half.
Json twipsJson(int32_t twips) { return Json{{"twips", twips}, {"points", twips / 20.0}}; }

std::string twipsText(int32_t twips) {
  return std::to_string(twips) + " twips (" + pointsText(twips) + " pt)";
}

Item twipsItem(std::string name, int32_t twips) {
  return {std::move(name), twipsJson(twips), twipsText(twips)};
}

// Null means an ordinary colour. Callers test for the markers first, since rgb() would turn a
// marker into a colour that looks real.
const char* colorMarker(uint32_t color) {
  switch (color) {
    case TextColorNone: return "TextColorNone";
    case BackgroundNone: return "BackgroundNone";
    case BackgroundCleared: return "BackgroundCleared";
    default: return nullptr;
  }
}

// Red lies in the lowest byte and blue in the third, the reverse of the CSS order: 0x000000FF
// becomes #FF0000. The top byte is left out here; colorText shows it when it is not 0.
std::string rgb(uint32_t color) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF,
                (color >> 16) & 0xFF);
  return buf;
}

// A marker gives a null "color" and an additional "marker" key, so a reader of the JSON can tell
// "no colour" from black. The number itself stays in "value" in both cases.
Json colorJson(uint32_t color) {
  Json j{{"value", color}};
  if (const char* marker = colorMarker(color)) {
    j["color"] = nullptr;
    j["marker"] = marker;
  } else {
    j["color"] = rgb(color);
  }
  return j;
}

Item colorItem(std::string name, uint32_t color) {
  return {std::move(name), colorJson(color), colorText(color)};
}

// Without a `meaning` the JSON has no "name" key and the text is the bare number. The name
// functions below return null for values they do not know, and this is where that null ends up.
Item numberItem(std::string name, int64_t value, const char* meaning = nullptr) {
  Json j{{"value", value}};
  std::string text = std::to_string(value);
  if (meaning) {
    j["name"] = meaning;
    text += std::string(" (") + meaning + ")";
  }
  return {std::move(name), std::move(j), std::move(text)};
}

// "names" is present in the JSON even when it is an empty array, while the text leaves out the
// parentheses then. The hexadecimal number shows bits that have no name in the list.
Item namesItem(std::string name, uint32_t value, int digits,
               const std::vector<std::string>& names) {
  Json list = Json::array();
  std::string text = hex(value, digits);
  for (const std::string& n : names) list.push_back(n);
  if (!names.empty()) {
    text += " (";
    for (std::size_t i = 0; i < names.size(); ++i) text += (i ? " " : "") + names[i];
    text += ")";
  }
  return {std::move(name), Json{{"value", value}, {"names", std::move(list)}}, std::move(text)};
}

Item textItem(std::string name, const std::string& utf8) {
  return {std::move(name), Json{{"value", utf8}}, "\"" + utf8 + "\""};
}

// The ANSI face name (up to 32 bytes, zero-filled) in UTF-8.
std::string ansiText(const uint8_t* bytes, std::size_t max) {
  // The count stops at `max`, so a name that fills the field needs no terminator.
  std::size_t n = 0;
  while (n < max && bytes[n] != 0) ++n;
  // MultiByteToWideChar treats a length of 0 as an error, so an empty name does not reach it.
  if (n == 0) return {};
  std::u16string wide(n, u'\0');
  // A buffer of n units is enough, because a multi-byte character never yields more UTF-16 units
  // than it has bytes. The real count replaces the size afterwards.
  const int units = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes),
                                        static_cast<int>(n), wide.data(), static_cast<int>(n));
  // If the conversion fails, the bytes are listed as they are. They may not be valid UTF-8, which
  // runImport allows for by dumping the JSON with the `replace` error handler.
  if (units <= 0) return std::string(reinterpret_cast<const char*>(bytes), n);
  wide.resize(static_cast<std::size_t>(units));
  return toUtf8(wide);
}

// Reads the field unit by unit up to the first zero unit or the end of the field, so a name that
// fills the field needs no terminator here either. The size constant counts bytes, hence the
// division by 2.
std::string wideFaceText(ConstStyleRecordView r) {
  std::u16string wide;
  for (std::size_t i = 0; i < StyleRecord::kFaceNameWideSize / 2; ++i) {
    const uint16_t unit = readU16(r.faceNameWide() + 2 * i);
    if (unit == 0) break;
    wide.push_back(static_cast<char16_t>(unit));
  }
  return toUtf8(wide);
}

// Any other kind reads "None", not only 0; both listings print the number beside the name, which
// tells such values apart.
const char* styleKindName(uint16_t kind) {
  switch (kind) {
    case StyleKind::Paragraph: return "Paragraph";
    case StyleKind::Character: return "Character";
    default: return "None";
  }
}

// Only the two named weights get a word. Any other weight returns null and is listed as a number.
const char* weightName(uint16_t weight) {
  return weight == FontWeight::Bold ? "bold" : weight == FontWeight::Normal ? "normal" : nullptr;
}

const char* underlineName(uint8_t underline) {
  switch (underline) {
    case Underline::None: return "none";
    case Underline::Single: return "single";
    case Underline::Double: return "double";
    default: return nullptr;
  }
}

// Only the bits under the mask choose the name. The caller passes the unmasked byte to numberItem,
// so other bits remain visible in the number.
const char* capsName(uint8_t caps) {
  switch (caps & CapsMode::Mask) {
    case CapsMode::All: return "All";
    case CapsMode::Small: return "Small";
    case CapsMode::Petite: return "Petite";
    default: return nullptr;
  }
}

// Must not return null, because recordFields puts the result straight into a JSON value and a
// std::string. Whatever pattern is left under the mask therefore falls to "justify".
const char* alignmentName(uint16_t format) {
  switch (format & ParagraphFormatBits::AlignMask) {
    case ParagraphFormatBits::AlignLeft: return "left";
    case ParagraphFormatBits::AlignRight: return "right";
    case ParagraphFormatBits::AlignCenter: return "center";
    default: return "justify";
  }
}

const char* listTypeName(uint16_t type) {
  switch (type) {
    case ListType::None: return "None";
    case ListType::Bullet: return "Bullet";
    case ListType::Decimal: return "Decimal";
    case ListType::LowerAlpha: return "LowerAlpha";
    case ListType::UpperAlpha: return "UpperAlpha";
    case ListType::UpperRoman: return "UpperRoman";
    case ListType::LowerRoman: return "LowerRoman";
    default: return nullptr;
  }
}

// Names come out in the order of the list, not of the bits. `Code` cannot be deduced from nested
// braces, so callers write it out, as in bitNames<uint16_t>.
template <class Code>
std::vector<std::string> bitNames(uint32_t value,
                                  std::initializer_list<std::pair<Code, const char*>> bits) {
  std::vector<std::string> names;
  for (const auto& [bit, name] : bits) {
    if (value & bit) names.push_back(name);
  }
  return names;
}

// One field holds two units, told apart by the LineSpacingExact bit. With the bit set, the rest is
// a distance in twips: a rest of 240 reads "exact 240 twips (12 pt)". Without it the number is a
// percentage: 150 reads "150 % of single spacing".
Item lineSpacingItem(uint16_t spacing) {
  if (spacing & LineSpacingExact) {
    const int32_t twips = spacing & ~LineSpacingExact;
    Json j = twipsJson(twips);
    // "value" keeps the stored number with its flag bit, while "twips" has the bit removed.
    j["value"] = spacing;
    j["exact"] = true;
    return {"lineSpacing", std::move(j), "exact " + twipsText(twips)};
  }
  return {"lineSpacing", Json{{"value", spacing}, {"exact", false}, {"percent", spacing}},
          std::to_string(spacing) + " % of single spacing"};
}

// Units below 0x20 are control characters, which could break up the text listing, so they show
// only their code and an empty "character". 0x2022 gives U+2022 followed by the bullet in quotes.
Item bulletItem(uint16_t unit) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", unit);
  const std::string character =
      unit >= 0x20 ? toUtf8(std::u16string(1, static_cast<char16_t>(unit))) : std::string();
  return {"bulletChar", Json{{"value", unit}, {"code", code}, {"character", character}},
          std::string(code) + (character.empty() ? "" : " \"" + character + "\"")};
}

// The fields that the record's flags mark as set, in the order of the flags.
std::vector<Item> recordFields(ConstStyleRecordView r) {
  std::vector<Item> items;
  const uint32_t c = r.charFlags();
  // One flag covers both stored forms of the face name, so they are listed together and a
  // difference between them can be seen.
  if (c & CharAttributeFlags::FaceName) {
    items.push_back(textItem("faceName", ansiText(r.faceName(), StyleRecord::kFaceNameSize)));
    items.push_back(textItem("faceNameWide", wideFaceText(r)));
  }
  if (c & CharAttributeFlags::FontHeight) {
    // twipsItem would report -12 points for -240, so the points and the text are made again from
    // the absolute value. "twips" keeps the stored sign.
    Item item = twipsItem("fontHeight", r.fontHeight());
    // Stored negative: -240 is a 12-point font.
    item.json["points"] = std::abs(r.fontHeight()) / 20.0;
    item.text =
        std::to_string(r.fontHeight()) + " twips (" + pointsText(std::abs(r.fontHeight())) + " pt)";
    items.push_back(std::move(item));
  }
  if (c & CharAttributeFlags::FontWeight)
    items.push_back(numberItem("fontWeight", r.fontWeight(), weightName(r.fontWeight())));
  if (c & CharAttributeFlags::Italic)
    items.push_back(numberItem("italic", r.italic(), r.italic() ? "italic" : "upright"));
  if (c & CharAttributeFlags::Underline)
    items.push_back(numberItem("underline", r.underline(), underlineName(r.underline())));
  if (c & CharAttributeFlags::Strikeout)
    items.push_back(
        numberItem("strikeout", r.strikeout(), r.strikeout() ? "struck out" : "not struck out"));
  if (c & CharAttributeFlags::Baseline)
    items.push_back(twipsItem("baselineOffset", r.baselineOffset()));
  if (c & CharAttributeFlags::TextColor) items.push_back(colorItem("textColor", r.textColor()));
  if (c & CharAttributeFlags::TextBackground)
    items.push_back(colorItem("textBackground", r.textBackground()));
  if (c & CharAttributeFlags::Caps)
    items.push_back(numberItem("capsMode", r.capsMode(), capsName(r.capsMode())));
  if (c & CharAttributeFlags::LetterSpacing)
    items.push_back(twipsItem("letterSpacing", r.letterSpacing()));

  // The paragraph flags are followed whatever the style kind is, so a character style that has
  // some of them set lists those fields too.
  const uint32_t p = r.paraFlags();
  // Alignment and break control are two parts of the same paragraphFormat field, each with its own
  // flag. Each item masks out its part, so neither shows bits that only the other flag vouches
  // for.
  if (p & ParaAttributeFlags::Alignment) {
    items.push_back({"alignment",
                     Json{{"value", r.paragraphFormat() & ParagraphFormatBits::AlignMask},
                          {"name", alignmentName(r.paragraphFormat())}},
                     alignmentName(r.paragraphFormat())});
  }
  if (p & ParaAttributeFlags::BreakControl) {
    items.push_back(
        namesItem("breakControl", r.paragraphFormat() & ParagraphFormatBits::BreakMask, 2,
                  bitNames<uint16_t>(r.paragraphFormat(),
                                     {{ParagraphFormatBits::KeepLinesTogether, "KeepLinesTogether"},
                                      {ParagraphFormatBits::KeepWithNext, "KeepWithNext"},
                                      {ParagraphFormatBits::PageBreakBefore, "PageBreakBefore"},
                                      {ParagraphFormatBits::WidowControl2, "WidowControl2"},
                                      {ParagraphFormatBits::WidowControl3, "WidowControl3"},
                                      {ParagraphFormatBits::WidowControl4, "WidowControl4"}})));
  }
  if (p & ParaAttributeFlags::LeftIndent) items.push_back(twipsItem("leftIndent", r.leftIndent()));
  if (p & ParaAttributeFlags::RightIndent)
    items.push_back(twipsItem("rightIndent", r.rightIndent()));
  if (p & ParaAttributeFlags::FirstLineIndent)
    items.push_back(twipsItem("firstLineIndent", r.firstLineIndent()));
  if (p & ParaAttributeFlags::SpaceBefore)
    items.push_back(twipsItem("spaceBefore", r.spaceBefore()));
  if (p & ParaAttributeFlags::SpaceAfter) items.push_back(twipsItem("spaceAfter", r.spaceAfter()));
  if (p & ParaAttributeFlags::LineSpacing) items.push_back(lineSpacingItem(r.lineSpacing()));
  if (p & ParaAttributeFlags::Frame) {
    items.push_back(
        namesItem("frameFlags", r.frameFlags(), 4,
                  bitNames<uint16_t>(r.frameFlags(), {{FrameFlags::Left, "Left"},
                                                      {FrameFlags::Right, "Right"},
                                                      {FrameFlags::Top, "Top"},
                                                      {FrameFlags::Bottom, "Bottom"},
                                                      {FrameFlags::Single, "Single"},
                                                      {FrameFlags::Double, "Double"},
                                                      {FrameFlags::ColorsValid, "ColorsValid"}})));
  }
  // Width, distance and colour of the frame have flags of their own and can be listed without
  // frameFlags.
  if (p & ParaAttributeFlags::FrameLineWidth)
    items.push_back(twipsItem("frameLineWidth", r.frameLineWidth()));
  if (p & ParaAttributeFlags::FrameDistance)
    items.push_back(twipsItem("frameDistance", r.frameDistance()));
  if (p & ParaAttributeFlags::FrameColor) items.push_back(colorItem("frameColor", r.frameColor()));
  if (p & ParaAttributeFlags::List)
    items.push_back(numberItem("listType", r.listType(), listTypeName(r.listType())));
  if (p & ParaAttributeFlags::BulletChar) items.push_back(bulletItem(r.bulletChar()));
  if (p & ParaAttributeFlags::ListSettingA)
    items.push_back(numberItem("listSettingA", r.listSettingA()));
  if (p & ParaAttributeFlags::ListSettingB)
    items.push_back(numberItem("listSettingB", r.listSettingB()));
  if (p & ParaAttributeFlags::ListSettingC)
    items.push_back(numberItem("listSettingC", r.listSettingC()));
  if (p & ParaAttributeFlags::ListSettingD)
    items.push_back(numberItem("listSettingD", r.listSettingD()));
  if (p & ParaAttributeFlags::ListSettingE)
    items.push_back(numberItem("listSettingE", r.listSettingE()));
  if (p & ParaAttributeFlags::ListSettingF)
    items.push_back(numberItem("listSettingF", r.listSettingF()));
  if (p & ParaAttributeFlags::ListSettingG)
    items.push_back(numberItem("listSettingG", r.listSettingG()));
  return items;
}

// The order is that of the flag bits and of the per-side values in the table block, so it must not
// change alone. `side` is not checked and must be 0 to 3.
const char* sideName(std::size_t side) {
  static const char* const kNames[] = {"Left", "Top", "Right", "Bottom"};
  return kNames[side];
}

const char* verticalAlignName(uint8_t align) {
  switch (align) {
    case TableVerticalAlign::Top: return "Top";
    case TableVerticalAlign::Middle: return "Middle";
    case TableVerticalAlign::Bottom: return "Bottom";
    default: return nullptr;
  }
}

// The table block's fields that its flags mark as set.
std::vector<Item> tableBlockFields(ConstTableBlockView b) {
  std::vector<Item> items;
  const uint32_t f = b.flags();
  // The flags of the four sides are taken to be neighbouring bits in sideName's order: s = 2 tests
  // BorderLeft << 2 and lists "borderRight". The colour and padding loops below rely on the same
  // layout.
  for (std::size_t s = 0; s < 4; ++s) {
    if (f & (TableBlockFlags::BorderLeft << s))
      items.push_back(twipsItem(std::string("border") + sideName(s), b.borderWidth(s)));
  }
  for (std::size_t s = 0; s < 4; ++s) {
    if (f & (TableBlockFlags::BorderColorLeft << s))
      items.push_back(colorItem(std::string("borderColor") + sideName(s), b.borderColor(s)));
  }
  for (std::size_t s = 0; s < 4; ++s) {
    if (f & (TableBlockFlags::PaddingLeft << s))
      items.push_back(twipsItem(std::string("padding") + sideName(s), b.padding(s)));
  }
  if (f & TableBlockFlags::Background) items.push_back(colorItem("background", b.background()));
  if (f & TableBlockFlags::VerticalAlign)
    items.push_back(
        numberItem("verticalAlign", b.verticalAlign(), verticalAlignName(b.verticalAlign())));
  return items;
}

// One attribute record: its JSON object and its text lines.
void describeAttribute(const DecodedAttribute& a, Json& json, std::string& text) {
  const std::string idName = attributeIdName(a.attributeId);
  const std::string kindName = attributeKindName(a.kind);
  // These keys are common to all kinds; the switch below adds those that depend on the kind.
  json = Json{{"offset", a.offset},
              {"id", a.attributeId},
              {"idName", idName},
              {"kind", a.kind},
              {"kindName", kindName},
              {"value", a.value},
              {"payloadType", a.payloadType}};
  text = "  " + idName + " (" + std::to_string(a.attributeId) + "): " + kindName + " (" +
         std::to_string(a.kind) + ")";
  // The kind decides what `value` means: a code with a name for Enumerated and TableDisplay, but
  // the unit for Measure, whose number comes from measure().
  switch (a.kind) {
    case AttributeKind::Enumerated:
    case AttributeKind::TableDisplay: {
      const std::string valueName = attributeValueName(a.value);
      json["valueName"] = valueName;
      text += ", " + valueName;
      // When the name is just the number in digits, it is not repeated: "7" rather than "7 (7)".
      if (valueName != std::to_string(a.value)) text += " (" + std::to_string(a.value) + ")";
      break;
    }
    case AttributeKind::Measure: {
      const int32_t m = a.measure();
      json["unit"] = measureUnitName(a.value);
      json["measure"] = m;
      // Only twips and em hundredths get a converted number in the JSON: a measure of 150 becomes
      // 7.5 points or 1.5 em. The other units are complete with "measure" and "unit".
      switch (a.value) {
        case MeasureUnit::Twips:
          json["points"] = m / 20.0;
          text += ", " + twipsText(m);
          break;
        case MeasureUnit::EmHundredths:
          json["em"] = m / 100.0;
          text += ", " + std::to_string(m) + " em/100";
          break;
        case MeasureUnit::Percent: text += ", " + std::to_string(m) + " %"; break;
        case MeasureUnit::Number: text += ", " + std::to_string(m); break;
        default: text += ", " + std::to_string(m) + " in " + measureUnitName(a.value); break;
      }
      break;
    }
    case AttributeKind::ByteValue:
      json["byte"] = a.byteValue();
      text += ", " + std::to_string(a.byteValue()) + " of 255";
      break;
    // Other kinds get no further text; their value and payload type appear only in the JSON.
    default: break;
  }
  text += "\n";
  // Comes after the line end above, because the table block takes lines of its own below the
  // attribute's line.
  if (a.kind == AttributeKind::TableDisplay) {
    const ConstTableBlockView block = a.tableBlock();
    Json tableJson{{"flags", block.flags()}};
    text += "    table block, flags " + hex(block.flags(), 4) + "\n";
    // Not const, so that the JSON half can be moved out; the text half is a separate member and is
    // not affected.
    for (Item& item : tableBlockFields(block)) {
      text += "      " + padded(item.name, 20) + item.text + "\n";
      tableJson[item.name] = std::move(item.json);
    }
    json["tableBlock"] = std::move(tableJson);
  }
}

}  // namespace

// Works in integers, so the result is exact and has no more decimals than needed: 240 gives "12",
// 250 "12.5", 241 "12.05".
std::string pointsText(int32_t twips) {
  // Widened first, because the lowest int32_t value has no positive counterpart in 32 bits.
  const int64_t value = twips;
  const int64_t magnitude = value < 0 ? -value : value;
  // The sign is written separately, since -5 / 20 is 0 and would lose it; -5 twips give "-0.25".
  std::string out = (value < 0 ? "-" : "") + std::to_string(magnitude / 20);
  // One twip is 5 hundredths of a point, so this is at most 95 and fits two digits. The leading
  // zero matters: 5 must become ".05".
  const int64_t hundredths = (magnitude % 20) * 5;
  if (hundredths != 0) {
    char buf[4];
    std::snprintf(buf, sizeof buf, "%02d", static_cast<int>(hundredths));
    out += '.';
    out += buf[1] == '0' ? std::string(1, buf[0]) : std::string(buf);
  }
  return out;
}

// A top byte other than 0 does not show in the #RRGGBB form, so the whole number is added:
// 0x010000FF, if it is no marker, gives "#FF0000 (0x010000FF)".
std::string colorText(uint32_t color) {
  if (const char* marker = colorMarker(color)) return std::string("none (") + marker + ")";
  if (color >> 24) return rgb(color) + " (" + hex(color, 8) + ")";
  return rgb(color);
}

// `size` is the number of bytes that may be read from `bytes`; runInfo passes the record's own
// size field, capped at its buffer.
std::string filterInfoText(const uint8_t* bytes, std::size_t size) {
  struct Field {
    const char* name;
    std::size_t offset;
    // In bytes, 4 or 2. It selects the read function and, doubled, the number of hexadecimal
    // digits.
    int width;
  };
  static constexpr Field kFields[] = {
      {"size", FilterInfo::kSizeOffset, 4},
      {"minVersion", FilterInfo::kMinVersionOffset, 4},
      {"maxVersion", FilterInfo::kMaxVersionOffset, 4},
      {"infoA", FilterInfo::kInfoAOffset, 4},
      {"infoB", FilterInfo::kInfoBOffset, 4},
      {"infoC", FilterInfo::kInfoCOffset, 2},
      {"infoD", FilterInfo::kInfoDOffset, 2},
  };
  std::string out;
  for (const Field& f : kFields) {
    // The first field that does not fit ends the list, so a short record shows only its complete
    // leading fields.
    if (f.offset + static_cast<std::size_t>(f.width) > size) break;
    const uint32_t v = f.width == 4 ? readU32(bytes + f.offset) : readU16(bytes + f.offset);
    out += padded(f.name, 12) + std::to_string(v) + " (" + hex(v, f.width * 2) + ")\n";
  }
  // The reserved area is summed up only when it lies wholly within `size`. The line counts the
  // bytes that are not 0 rather than printing them all.
  if (size >= FilterInfo::kReservedOffset + FilterInfo::kReservedSize) {
    std::size_t nonZero = 0;
    for (std::size_t i = 0; i < FilterInfo::kReservedSize; ++i)
      nonZero += bytes[FilterInfo::kReservedOffset + i] != 0;
    out += padded("reserved", 12) + std::to_string(FilterInfo::kReservedSize) + " bytes, " +
           (nonZero ? std::to_string(nonZero) + " not 0" : std::string("all 0")) + "\n";
  }
  return out;
}

Json resultJson(const DecodedResult& result) {
  Json records = Json::array();
  for (std::size_t i = 0; i < result.records.size(); ++i) {
    const DecodedRecord& record = result.records[i];
    const ConstStyleRecordView r = record.fixed();
    Json fields = Json::object();
    for (Item& item : recordFields(r)) fields[item.name] = std::move(item.json);
    Json attributes = Json::array();
    for (const DecodedAttribute& a : record.attributes) {
      Json json;
      std::string text;
      // The text form is made as well and dropped here.
      describeAttribute(a, json, text);
      attributes.push_back(std::move(json));
    }
    // "index" starts at 1, like the record numbers in resultText and in the host's export error
    // message.
    records.push_back(Json{{"index", i + 1},
                           {"offset", record.offset},
                           {"name", toUtf8(record.name)},
                           {"recordSize", r.recordSize()},
                           {"nameSize", r.nameSize()},
                           {"styleKind", r.styleKind()},
                           {"styleKindName", styleKindName(r.styleKind())},
                           {"charFlags", r.charFlags()},
                           {"paraFlags", r.paraFlags()},
                           {"fields", std::move(fields)},
                           {"attributes", std::move(attributes)}});
  }
  // The header values are those stored in the result, while the array is built from the decoded
  // records themselves.
  return Json{{"header",
               {{"totalSize", result.totalSize},
                {"recordsOffset", result.recordsOffset},
                {"recordCount", result.recordCount}}},
              {"records", std::move(records)}};
}

std::string resultText(const DecodedResult& result) {
  std::string out = "result block: " + std::to_string(result.totalSize) + " bytes, records at " +
                    std::to_string(result.recordsOffset) + ", " +
                    std::to_string(result.recordCount) +
                    (result.recordCount == 1 ? " record\n" : " records\n");
  for (std::size_t i = 0; i < result.records.size(); ++i) {
    const DecodedRecord& record = result.records[i];
    const ConstStyleRecordView r = record.fixed();
    out += "\nrecord " + std::to_string(i + 1) + " \"" + toUtf8(record.name) +
           "\": " + styleKindName(r.styleKind()) + " (kind " + std::to_string(r.styleKind()) +
           "), " + std::to_string(r.recordSize()) + " bytes\n";
    // The raw flags are printed in full, so bits for which recordFields has no item can still be
    // seen.
    out += "  charFlags " + hex(r.charFlags(), 8) + ", paraFlags " + hex(r.paraFlags(), 8) + "\n";
    for (const Item& item : recordFields(r)) out += "  " + padded(item.name, 18) + item.text + "\n";
    if (!record.attributes.empty()) {
      out += "  attribute records:\n";
      for (const DecodedAttribute& a : record.attributes) {
        Json json;
        std::string text;
        describeAttribute(a, json, text);
        // Indented one step further under the record.
        for (std::size_t at = 0; at < text.size();) {
          // describeAttribute ends its last line with a newline, so the search finds one each
          // time. Without it `end` would be npos, `end + 1` would wrap to 0 and the loop would
          // start over without end.
          const std::size_t end = text.find('\n', at);
          out += "  " + text.substr(at, end - at + 1);
          at = end + 1;
        }
      }
    }
  }
  return out;
}

}  // namespace cssfilter::host
