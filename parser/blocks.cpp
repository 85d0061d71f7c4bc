#include "parser/blocks.h"

#include <array>
#include <cstdint>
#include <optional>

#include "model/factory.h"
#include "model/text.h"
#include "parser/char_class.h"
#include "parser/declarations.h"

namespace cssfilter {

namespace {

bool isCombinator(char c) { return c == '>' || c == '+'; }

// The bytes that a piece's fast reading looks for: those that make it
// untidy (blanks and control bytes, which are all the other white space),
// and the marks of class and id selectors.
enum : uint8_t { kUntidy = 1, kDot = 2, kHash = 4 };

constexpr std::array<uint8_t, 256> makePieceTable() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c)
    if (isControlByte(static_cast<char>(c))) t[c] = kUntidy;
  t[' '] = kUntidy;
  t['.'] = kDot;
  t['#'] = kHash;
  return t;
}

constexpr std::array<uint8_t, 256> kPieceTable = makePieceTable();

uint8_t pieceClass(char c) { return kPieceTable[static_cast<unsigned char>(c)]; }

// A piece read in one pass: its text without the blanks and control bytes
// at its ends, and where that text has its first '.' and first '#'.
struct TidyPiece {
  std::string_view text;
  size_t dot = std::string_view::npos;
  size_t hash = std::string_view::npos;
};

// The piece as a TidyPiece when its text is not empty and holds no white
// space and no control byte (then the piece is already tidy: its tidied
// text is that text); nullopt otherwise.
std::optional<TidyPiece> alreadyTidy(std::string_view piece) {
  size_t first = 0;
  size_t last = piece.size();
  while (first < last && (pieceClass(piece[first]) & kUntidy)) ++first;
  while (last > first && (pieceClass(piece[last - 1]) & kUntidy)) --last;
  if (first == last) return std::nullopt;
  TidyPiece tidy;
  tidy.text = piece.substr(first, last - first);
  for (size_t i = 0; i < tidy.text.size(); ++i) {
    const uint8_t cls = pieceClass(tidy.text[i]);
    if (cls == 0) continue;
    if (cls & kUntidy) return std::nullopt;
    if ((cls & kDot) && tidy.dot == std::string_view::npos) tidy.dot = i;
    if ((cls & kHash) && tidy.hash == std::string_view::npos) tidy.hash = i;
  }
  return tidy;
}

// selectorFromText for a text whose first '.' and first '#' are known.
Selector* selectorOf(Arena& arena, std::string_view text, size_t dot, size_t hash) {
  CssFactory& factory = CssFactory::instance();
  if (text == "*") return factory.makeWildcardSelector(arena);
  if (dot != std::string_view::npos) return factory.makeDotSelectorOfText(arena, text, dot);
  if (hash != std::string_view::npos) return factory.makeHashSelectorOfText(arena, text, hash);
  return CssFactory::makeSimpleSelector(arena, text);
}

// Tidies the `size` bytes at `piece` in place (see normalizeSelector) and
// returns how many are left. The tidied bytes are written from the start,
// never ahead of the byte being read.
size_t tidyInPlace(char* piece, size_t size) {
  if (size < 2) return size;
  size_t first = 0;
  size_t last = size;
  while (first < last && isSpaceChar(piece[first])) ++first;
  while (last > first && isSpaceChar(piece[last - 1])) --last;
  size_t out = 0;
  bool inSpaceRun = false;
  bool afterCombinator = false;
  for (size_t i = first; i < last; ++i) {
    const char c = piece[i];
    if (isSpaceChar(c)) {
      if (!inSpaceRun && !afterCombinator) piece[out++] = c;
      inSpaceRun = true;
      continue;
    }
    // A blank at the end of the output is the kept first character of
    // the run that stands right before `c`.
    if (isCombinator(c) && out > 0 && isSpaceChar(piece[out - 1])) --out;
    piece[out++] = c;
    inSpaceRun = false;
    afterCombinator = isCombinator(c);
  }
  return out;
}

// Adds the selector of one comma-separated piece, if it keeps any bytes. Most
// pieces hold, once trimmed, no white space and no control byte: their
// selector is made from a view of the text; the others lose their control
// bytes and are tidied in `scratch`, which has room for the longest piece.
void addPieceSelector(std::string_view piece, char*& scratch, SelectorList& list, size_t room) {
  if (const auto tidy = alreadyTidy(piece)) {
    list.push_back(selectorOf(list.arena(), tidy->text, tidy->dot, tidy->hash));
    return;
  }
  if (scratch == nullptr) scratch = list.arena().allocateArray<char>(room);
  size_t kept = 0;
  for (char c : piece)
    if (!isControlByte(c)) scratch[kept++] = c;
  if (kept == 0) return;
  const std::string_view tidied(scratch, tidyInPlace(scratch, kept));
  list.push_back(selectorFromText(list.arena(), tidied));
}

// Whether the text holds a byte that is not a control byte.
bool keepsAnyByte(std::string_view text) {
  for (char c : text)
    if (!isControlByte(c)) return true;
  return false;
}

size_t countOf(std::string_view text, char c) {
  size_t count = 0;
  for (size_t at = text.find(c); at != std::string_view::npos; at = text.find(c, at + 1)) ++count;
  return count;
}

}  // namespace

bool parseSelectorGroup(std::string_view text, SelectorList& list) {
  list.clear();
  if (!keepsAnyByte(text)) return false;
  // At most one selector per piece: the list is sized once.
  list.reserve(countOf(text, ',') + 1);
  char* scratch = nullptr;  // taken from the arena when a piece needs tidying
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    const size_t end = comma == std::string_view::npos ? text.size() : comma;
    addPieceSelector(text.substr(start, end - start), scratch, list, text.size());
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return true;
}

SelectorList* parseSelectorGroup(Arena& arena, std::string_view text) {
  if (!keepsAnyByte(text)) return nullptr;
  SelectorList* list = CssFactory::instance().newSelectorList(arena);
  parseSelectorGroup(text, *list);
  return list;
}

void normalizeSelector(std::string& piece) {
  piece.resize(tidyInPlace(piece.data(), piece.size()));
}

Selector* selectorFromText(Arena& arena, std::string_view text) {
  return selectorOf(arena, text, text.find('.'), text.find('#'));
}

bool parseDeclarationBlock(std::string_view text, DeclarationList& list) {
  list.clear();
  if (!keepsAnyByte(text)) return false;
  // Room for a typical block after shorthand expansion, so that the list
  // does not regrow declaration by declaration.
  list.reserve(16);
  addDeclarationBlock(list, text);
  return true;
}

DeclarationList* parseDeclarationBlock(Arena& arena, std::string_view text) {
  if (!keepsAnyByte(text)) return nullptr;
  DeclarationList* list = CssFactory::instance().newDeclarationList(arena);
  parseDeclarationBlock(text, *list);
  return list;
}

}  // namespace cssfilter
