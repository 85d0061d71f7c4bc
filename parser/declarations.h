#pragma once

#include <cstdint>
#include <string_view>

#include "model/declaration.h"

namespace cssfilter {

// Declaration dispatch: every declaration that a rule keeps is appended by
// addDeclaration, after its value has passed isValidValue. Shorthands are
// reduced to longhands first. Nothing here reports an error: whatever does
// not fit is dropped.
//
// The names and values handed to the functions after addDeclarationBlock
// hold no NUL byte: the block cutter keeps no control byte, and every text
// that the expanders pass on is made of a value's bytes and blanks.

// Cuts the declarations out of the text of a block (between its braces) and
// dispatches each. Control bytes count as absent, as if taken away first.
// A declaration ends at ';' or at the end of the text; its name is the name
// bytes before its first ':', its value the value bytes after it, with the
// blanks after the value's first kept byte. All other bytes are dropped.
void addDeclarationBlock(DeclarationList& list, std::string_view block);

// Dispatches one name/value pair of a declaration block.
void addDeclarations(DeclarationList& list, std::string_view name, std::string_view value);

// Appends one declaration when the property admits the value (trailing
// white space removed, the letter case kept). The property is given by id:
// the dispatcher has looked the name up, and the expanders know their
// longhands' ids.
void addDeclaration(DeclarationList& list, int16_t propertyId, std::string_view value);

// Appends a declaration whose value has passed isValidValue as it is
// (trailing white space already removed).
void appendCheckedDeclaration(DeclarationList& list, int16_t propertyId, std::string_view value);

// Single-property shorthands.
void expandBackground(DeclarationList& list, std::string_view value);
void parseFontFamily(DeclarationList& list, std::string_view value);
void expandFont(DeclarationList& list, std::string_view value);
void expandListStyle(DeclarationList& list, std::string_view value);
void filterTextDecoration(DeclarationList& list, std::string_view value);

// Box and border shorthands, spread over the four sides.
void expandBorder(DeclarationList& list, std::string_view value);
void expandBorderSide(DeclarationList& list, std::string_view side, std::string_view value);
void expandBorderColor(DeclarationList& list, std::string_view value);
void expandBorderStyle(DeclarationList& list, std::string_view value);
void expandBorderWidth(DeclarationList& list, std::string_view value);
void expandMargin(DeclarationList& list, std::string_view value);
void expandPadding(DeclarationList& list, std::string_view value);

}  // namespace cssfilter
