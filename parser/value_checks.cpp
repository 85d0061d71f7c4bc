/*
 * Decides whether a CSS value suits a property, and cuts shorthand values into words. A property
 * id picks its rule from a table that the preprocessor builds out of the property list, and judge
 * runs the test that the rule's kind calls for. On that path capitals count as small letters,
 * while the public length and colour tests share the same readers but take letters as written. The
 * tables are constant and checked at compile time, so the checks keep no state between calls. The
 * word cursor reads a value in place where it can and otherwise from a buffer of its own, so its
 * words must not outlive it.
 */
#include "parser/value_checks.h"

#include <array>
#include <cstring>
#include <iterator>
#include <span>

#include "model/color.h"
#include "model/length.h"
#include "model/properties.h"
#include "model/text.h"
#include "parser/char_class.h"

namespace cssfilter {

namespace {

// How a property judges its (case-folded) value.
enum class RuleKind : uint8_t {
  Never,             // every value is refused
  Any,               // any value at all
  NonEmpty,          // any non-empty value
  Color,             // isColor
  ColorOrInvert,     // isColor, or "invert"
  BorderStyle,       // one of the ten border style keywords
  BorderWidth,       // "thin", "medium", "thick", or a length
  Length,            // isLength
  AutoOrLength,      // "auto", or a length
  NormalOrLength,    // "normal", or a length
  FontSize,          // a length, digits only, or a size keyword
  Digits,            // digits only
  Number,            // isNumber
  IntegerOrAuto,     // isInteger, or "auto"
  Keywords,          // one keyword of the property's own set
  KeywordsOrLength,  // one keyword of the property's own set, or a length
};

using Keywords = std::span<const std::string_view>;

constexpr std::string_view kBorderStyles[] = {"none",   "hidden", "dotted", "dashed", "solid",
                                              "double", "groove", "ridge",  "inset",  "outset"};
// The order carries meaning: borderWidthKeywordPx derives the pixel width from a keyword's
// position here, so a reordered or inserted keyword changes those widths.
constexpr std::string_view kBorderWidths[] = {"thin", "medium", "thick"};

constexpr std::string_view kBackgroundAttachment[] = {"fixed", "scroll"};
constexpr std::string_view kBorderCollapse[] = {"collapse", "separate"};
constexpr std::string_view kCaptionSide[] = {"top", "bottom"};
constexpr std::string_view kClear[] = {"none", "left", "right", "both"};
constexpr std::string_view kDirection[] = {"ltr", "rtl"};
constexpr std::string_view kDisplay[] = {"none",
                                         "inline",
                                         "block",
                                         "list-item",
                                         "run-in",
                                         "table",
                                         "inline-table",
                                         "table-row-group",
                                         "table-header-group",
                                         "table-footer-group",
                                         "table-row",
                                         "table-column-group",
                                         "table-column",
                                         "table-cell",
                                         "table-caption"};
constexpr std::string_view kEmptyCells[] = {"show", "hide"};
constexpr std::string_view kFloat[] = {"none", "left", "right"};
constexpr std::string_view kFontStyle[] = {"italic", "oblique", "normal"};
constexpr std::string_view kFontVariant[] = {"small-caps", "normal", "petite-caps"};
constexpr std::string_view kFontWeight[] = {"normal", "bold", "bolder", "lighter", "light",
                                            "100",    "200",  "300",    "400",     "500",
                                            "600",    "700",  "800",    "900"};
constexpr std::string_view kListStylePosition[] = {"outside", "inside"};
constexpr std::string_view kListStyleType[] = {"none",        "disc",        "circle",
                                               "square",      "decimal",     "decimal-leading-zero",
                                               "lower-roman", "upper-roman", "lower-greek",
                                               "lower-alpha", "lower-latin", "upper-alpha",
                                               "upper-latin", "armenian",    "georgian"};
constexpr std::string_view kOverflow[] = {"hidden", "auto", "visible", "scroll"};
constexpr std::string_view kPageBreak[] = {"left", "right", "auto", "always", "avoid"};
constexpr std::string_view kPageBreakInside[] = {"auto", "avoid"};
constexpr std::string_view kPosition[] = {"absolute", "fixed", "relative", "static"};
constexpr std::string_view kTableLayout[] = {"auto", "fixed"};
constexpr std::string_view kTextAlign[] = {"left", "right", "center", "justify"};
constexpr std::string_view kTextTransform[] = {"none", "capitalize", "uppercase", "lowercase"};
constexpr std::string_view kUnicodeBidi[] = {"normal", "bidi-override", "embed"};
constexpr std::string_view kVerticalAlign[] = {"baseline", "sub",    "super",  "top",
                                               "text-top", "middle", "bottom", "text-bottom"};
constexpr std::string_view kVisibility[] = {"hidden", "visible", "collapse"};
constexpr std::string_view kWhiteSpace[] = {"normal", "nowrap", "pre"};

// A rule is plain constant data. The span only points at one of the static arrays above, and it
// stays empty for the kinds that need no set of their own.
struct PropertyRule {
  RuleKind kind;
  Keywords keywords{};  // for Keywords and KeywordsOrLength
};

// The value rules that model/property_list.h names, one per way of judging.
namespace rules {
// These names are pasted from the valueRule column of the property list as rules::name, so
// renaming or removing one that the list uses stops the build.
constexpr PropertyRule Never{RuleKind::Never};
constexpr PropertyRule Any{RuleKind::Any};
constexpr PropertyRule NonEmpty{RuleKind::NonEmpty};
constexpr PropertyRule Color{RuleKind::Color};
constexpr PropertyRule ColorOrInvert{RuleKind::ColorOrInvert};
constexpr PropertyRule BorderStyle{RuleKind::BorderStyle};
constexpr PropertyRule BorderWidth{RuleKind::BorderWidth};
constexpr PropertyRule Length{RuleKind::Length};
constexpr PropertyRule AutoOrLength{RuleKind::AutoOrLength};
constexpr PropertyRule NormalOrLength{RuleKind::NormalOrLength};
constexpr PropertyRule FontSize{RuleKind::FontSize};
constexpr PropertyRule Digits{RuleKind::Digits};
constexpr PropertyRule Number{RuleKind::Number};
constexpr PropertyRule IntegerOrAuto{RuleKind::IntegerOrAuto};
constexpr PropertyRule Attachment{RuleKind::Keywords, kBackgroundAttachment};
constexpr PropertyRule BorderCollapse{RuleKind::Keywords, kBorderCollapse};
constexpr PropertyRule CaptionSide{RuleKind::Keywords, kCaptionSide};
constexpr PropertyRule Clear{RuleKind::Keywords, kClear};
constexpr PropertyRule Direction{RuleKind::Keywords, kDirection};
constexpr PropertyRule Display{RuleKind::Keywords, kDisplay};
constexpr PropertyRule EmptyCells{RuleKind::Keywords, kEmptyCells};
constexpr PropertyRule Float{RuleKind::Keywords, kFloat};
constexpr PropertyRule FontStyle{RuleKind::Keywords, kFontStyle};
constexpr PropertyRule FontVariant{RuleKind::Keywords, kFontVariant};
constexpr PropertyRule FontWeight{RuleKind::Keywords, kFontWeight};
constexpr PropertyRule ListStylePosition{RuleKind::Keywords, kListStylePosition};
constexpr PropertyRule ListStyleType{RuleKind::Keywords, kListStyleType};
constexpr PropertyRule Overflow{RuleKind::Keywords, kOverflow};
constexpr PropertyRule PageBreak{RuleKind::Keywords, kPageBreak};
constexpr PropertyRule PageBreakInside{RuleKind::Keywords, kPageBreakInside};
constexpr PropertyRule Position{RuleKind::Keywords, kPosition};
constexpr PropertyRule TableLayout{RuleKind::Keywords, kTableLayout};
constexpr PropertyRule TextAlign{RuleKind::Keywords, kTextAlign};
constexpr PropertyRule TextTransform{RuleKind::Keywords, kTextTransform};
constexpr PropertyRule UnicodeBidi{RuleKind::Keywords, kUnicodeBidi};
// Takes a keyword or a length, so "middle" and "3px" both pass.
constexpr PropertyRule VerticalAlign{RuleKind::KeywordsOrLength, kVerticalAlign};
constexpr PropertyRule Visibility{RuleKind::Keywords, kVisibility};
constexpr PropertyRule WhiteSpace{RuleKind::Keywords, kWhiteSpace};
}  // namespace rules

// One rule per property id, in id order.
constexpr PropertyRule kRules[] = {
#define CSSFILTER_PROPERTY(constant, name, initialValue, inherited, valueRule) rules::valueRule,
#include "model/property_list.h"
};
// isValidValue and haveSameValueRule check an id against kPropertyCount and then index kRules with
// it, so the two sizes must agree.
static_assert(std::size(kRules) == kPropertyCount);

using R = RuleKind;

constexpr bool isLowerCase(std::string_view keyword) {
  for (char c : keyword)
    if (c >= 'A' && c <= 'Z') return false;
  return true;
}

// The first loop reaches the keyword sets that some property's rule points at. The three lists in
// the second loop belong to no rule's span, since judge names them directly; another list used
// that way has to be added there to be checked.
constexpr bool keywordsAreLowerCase() {
  for (const PropertyRule& rule : kRules)
    for (std::string_view k : rule.keywords)
      if (!isLowerCase(k)) return false;
  for (auto list : {Keywords(kBorderStyles), Keywords(kBorderWidths), Keywords(fontSizeKeywords)})
    for (std::string_view k : list)
      if (!isLowerCase(k)) return false;
  return true;
}
// The keywords are matched against values in any case by folding only the value.
static_assert(keywordsAreLowerCase());

// One of the lower-case keywords, in any case.
bool isOneOf(std::string_view text, Keywords keywords) {
  // The text is compared as a whole with one keyword after another, so a rule with an empty
  // keyword set matches nothing.
  for (std::string_view k : keywords)
    if (equalsLowerCase(text, k)) return true;
  return false;
}

// How the letters of a text are read: as written, or as if folded to lower
// case first. Only letters in keywords and units differ; digits and marks
// read the same either way.
enum class Letters { AsWritten, AnyCase };

char letterAt(std::string_view text, size_t i, Letters letters) {
  return letters == Letters::AnyCase ? toLowerChar(text[i]) : text[i];
}

// Reads an optional '-', then the number, then the unit. For "12px" the number ends at p = 2,
// where 'p' followed by 'x' is accepted. A leading '+' or a letter is refused by the test of the
// first byte, and a lone '-' leaves nothing after the sign and is refused too.
bool isLengthText(std::string_view text, Letters letters) {
  if (text.empty()) return false;
  char first = text[0];
  if (!isDigitChar(first) && first != '-' && first != '.') return false;
  size_t p = 0;
  if (text[p] == '-') ++p;
  while (p < text.size() && isNumberChar(text[p])) ++p;
  if (p >= text.size()) return false;  // a bare number is no length
  char c = text[p];
  // One byte is left after the number, as in "50%", where p is 2 and the size 3. Returning here
  // also guarantees that the read of text[p + 1] below stays inside the text.
  if (p + 1 == text.size()) return c == '%';
  if (c == '%') return true;
  // At least two bytes follow the number: the unit is the first two, one
  // of cm, mm, em, in, pt, px, pc.
  const char unit1 = letterAt(text, p + 1, letters);
  // The first unit letter decides which second letters are allowed: c, m and e all need an m (cm,
  // mm, em), i needs an n, and p takes t, x or c.
  switch (letterAt(text, p, letters)) {
    case 'c':
    case 'm':
    case 'e': return unit1 == 'm';
    case 'i': return unit1 == 'n';
    case 'p': return unit1 == 't' || unit1 == 'x' || unit1 == 'c';
    default: return false;
  }
}

constexpr std::array<bool, 256> makeColorCallBytes() {
  std::array<bool, 256> t{};
  for (int c = '0'; c <= '9'; ++c) t[c] = true;
  // The cast keeps the index from going negative where char is signed; isColorCallByte casts in
  // the same way before it looks a byte up.
  for (char c : {',', ' ', ')', '.', '%'}) t[static_cast<unsigned char>(c)] = true;
  return t;
}

constexpr std::array<bool, 256> kColorCallBytes = makeColorCallBytes();

// A byte that may follow "rgb(" or "rgba(" in a colour: digits , blank ) . %
bool isColorCallByte(char c) { return kColorCallBytes[static_cast<unsigned char>(c)]; }

// Tries three forms in turn: "rgb" or "rgba" with its arguments, '#' with hex digits, then a
// colour name. A text that begins with one of the first two is decided there and does not reach
// the name lookup. White space is removed at the right end only.
bool isColorText(std::string_view text, Letters letters) {
  const std::string_view copy = trimmedRight(text);
  if (copy.size() < 3) return false;
  if (letterAt(copy, 0, letters) == 'r' && letterAt(copy, 1, letters) == 'g' &&
      letterAt(copy, 2, letters) == 'b') {
    // p becomes the place where '(' must stand: 3 for "rgb(1,2,3)", and 4 for "rgba(0,0,0,.5)"
    // once the 'a' is passed.
    size_t p = 3;
    if (p == copy.size()) return false;  // "rgb" alone
    if (letterAt(copy, p, letters) == 'a') ++p;
    if (p < copy.size() && copy[p] != '(') return false;
    // Each byte after the '(' is tested on its own, so a letter, a '-' or a second '(' refuses the
    // value.
    for (size_t i = p + 1; i < copy.size(); ++i)
      if (!isColorCallByte(copy[i])) return false;
    return true;
  }
  if (copy[0] == '#') {
    // The sizes include the '#': 4 is the form with three hex digits, such as "#fff", and 7 the
    // one with six, such as "#ff8000".
    if (copy.size() != 4 && copy.size() != 7) return false;
    for (size_t i = 1; i < copy.size(); ++i)
      if (!isHexByte(copy[i])) return false;
    return true;
  }
  // The lookup is not told about `letters`, so a name is judged the same way in both modes.
  return namedColors.findFolded(copy) != nullptr;
}

// The rules read the value as if folded to lower case; no folded copy is
// made, the comparisons ignore the case instead.
bool judge(const PropertyRule& rule, std::string_view v) {
  constexpr Letters any = Letters::AnyCase;
  switch (rule.kind) {
    case R::Never: return false;
    case R::Any: return true;
    case R::NonEmpty: return !v.empty();
    case R::Color: return isColorText(v, any);
    case R::ColorOrInvert: return equalsLowerCase(v, "invert") || isColorText(v, any);
    case R::BorderStyle: return isOneOf(v, kBorderStyles);
    case R::BorderWidth: return isOneOf(v, kBorderWidths) || isLengthText(v, any);
    case R::Length: return isLengthText(v, any);
    case R::AutoOrLength: return equalsLowerCase(v, "auto") || isLengthText(v, any);
    case R::NormalOrLength: return equalsLowerCase(v, "normal") || isLengthText(v, any);
    // isLengthText refuses a bare number, so "12" gets in through isDigits, while "12px" passes as
    // a length and a size keyword through its list.
    case R::FontSize: return isLengthText(v, any) || isDigits(v) || isOneOf(v, fontSizeKeywords);
    case R::Digits: return isDigits(v);
    case R::Number: return isNumber(v);
    // Unlike Digits, this admits a minus sign: "-1" passes here and is refused there.
    case R::IntegerOrAuto: return equalsLowerCase(v, "auto") || isInteger(v);
    case R::Keywords: return isOneOf(v, rule.keywords);
    case R::KeywordsOrLength: return isOneOf(v, rule.keywords) || isLengthText(v, any);
  }
  // Reached only if the kind is none of the enumerators. The switch has no default, so a compiler
  // can warn when a new kind lacks its case.
  return false;
}

}  // namespace

// An id outside the table refuses every value. The negative test comes first because the cast to
// size_t would turn a negative id into a huge one. Keywords are compared with the whole value, so
// the caller has to remove trailing white space beforehand.
bool isValidValue(int16_t propertyId, std::string_view value) {
  if (propertyId < 0 || static_cast<size_t>(propertyId) >= kPropertyCount) return false;
  return judge(kRules[static_cast<size_t>(propertyId)], value);
}

// True when the properties judge values alike, so that a verdict for one id holds for the others.
// judge looks at nothing but the kind and the keywords, hence these are what is compared. An id
// outside the table gives false, and an empty list gives true.
bool haveSameValueRule(std::span<const int16_t> propertyIds) {
  const PropertyRule* first = nullptr;
  for (int16_t id : propertyIds) {
    if (id < 0 || static_cast<size_t>(id) >= kPropertyCount) return false;
    const PropertyRule& rule = kRules[static_cast<size_t>(id)];
    if (first == nullptr) first = &rule;
    // Keyword sets are compared by address and size, not word by word: two separate arrays with
    // the same words count as different rules. The first id is compared with itself, which does no
    // harm.
    if (rule.kind != first->kind || rule.keywords.data() != first->keywords.data() ||
        rule.keywords.size() != first->keywords.size())
      return false;
  }
  return true;
}

// Unit letters must be small here: "12PX" is refused, although isValidValue admits it for a length
// property.
bool isLength(std::string_view text) { return isLengthText(text, Letters::AsWritten); }

// Accepts an optional '-', then blanks, then digits with at most one point. "- 1.5" passes: the
// sign and the blank are skipped and one point is counted. "1.2.3" fails at its second point, and
// a sign with nothing but blanks after it fails before the loop.
bool isNumber(std::string_view text) {
  if (text.empty()) return false;
  size_t p = 0;
  if (text[p] == '-') ++p;
  while (p < text.size() && text[p] == ' ') ++p;
  if (p >= text.size()) return false;
  int points = 0;
  for (; p < text.size(); ++p) {
    if (text[p] == '.') {
      if (++points > 1) return false;
    } else if (!isDigitChar(text[p])) {
      return false;
    }
  }
  return true;
}

// For "-12" the digits are tested from p = 1. A lone '-' is refused before isDigits would see an
// empty text, and blanks after the sign are not skipped as they are in isNumber.
bool isInteger(std::string_view text) {
  if (text.empty()) return false;
  size_t p = text[0] == '-' ? 1 : 0;
  if (p >= text.size()) return false;
  return isDigits(text.substr(p));
}

// The letters of "rgb" and "rgba" count only when small here, unlike in the colour rules of judge.
bool isColor(std::string_view text) { return isColorText(text, Letters::AsWritten); }

// Ignores the letter case, unlike isLength and isColor.
bool isBorderStyle(std::string_view text) { return isOneOf(text, kBorderStyles); }

// Each step through kBorderWidths adds 2, so "thin" gives 2, "medium" 4 and "thick" 6. Since no
// keyword gives 0, that result means the text is not a width keyword.
int borderWidthKeywordPx(std::string_view text) {
  int px = 2;
  for (std::string_view k : kBorderWidths) {
    if (equalsLowerCase(text, k)) return px;
    px += 2;
  }
  return 0;
}

// prepare runs while the members are still being initialised and may store a buffer in large_.
// That member must therefore be declared before cursor_, or its own initialisation would come
// afterwards and lose the buffer.
ShorthandWords::ShorthandWords(std::string_view value) : cursor_(prepare(value)) {}

namespace {

// Where "rgb" first stands in `text`, or npos.
size_t findRgb(std::string_view text) {
  // The size is tested before the two bytes after the 'r' are read. After a miss the search goes
  // on one byte further: in "red rgb(" the 'r' at 0 fails and the one at 4 is returned. Only small
  // letters are found.
  for (size_t p = 0; (p = text.find('r', p)) != std::string_view::npos; ++p)
    if (text.size() - p >= 3 && text[p + 1] == 'g' && text[p + 2] == 'b') return p;
  return std::string_view::npos;
}

}  // namespace

// Returns the text that the cursor walks: a view of the caller's bytes, or of this object's buffer
// when colour functions have to be compacted. "1px solid red" is read in place, while "1px rgb(1,
// 2, 3)" is copied because a blank follows its "rgb". The caller's text must stay alive in the
// first case, and this object in the second.
std::string_view ShorthandWords::prepare(std::string_view value) {
  const std::string_view text = unquoted(value);
  // Only blanks after an "rgb" can go; most texts have none and are read
  // in place.
  const size_t rgb = findRgb(text);
  if (rgb == std::string_view::npos || text.find(' ', rgb) == std::string_view::npos) return text;
  char* copy = small_;
  if (text.size() > sizeof small_) {
    large_ = std::make_unique<char[]>(text.size());
    copy = large_.get();
  }
  // Compacting rewrites the bytes in place, so it works on a copy and the caller's value stays
  // unchanged. The length it returns becomes the length of the view.
  std::memcpy(copy, text.data(), text.size());
  return std::string_view(copy, compactColorFunctions(copy, text.size()));
}

// The words are copied into strings because the cursor, and any buffer its views point into, is
// gone when this returns.
std::vector<std::string> splitWords(std::string_view value) {
  ShorthandWords cursor(value);
  std::vector<std::string> words;
  words.reserve(8);  // shorthands have few words: one allocation, not one per doubling
  for (std::string_view word; cursor.next(word);) words.emplace_back(word);
  return words;
}

}  // namespace cssfilter
