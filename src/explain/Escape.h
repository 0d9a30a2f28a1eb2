// Bytes from outside the program (file names, option values, tokens, lines of the file, the
// host's words) put into each form the explainer writes, escaped once, where they are written.
//
// Every form reads the bytes as UTF-8. What it shows as it is: a valid sequence of a printable
// code point. What it escapes, byte by byte: the code points of one table (EscapedCodes in
// UnicodeTables.h), which are what a terminal acts on instead of showing (C0 and C1 controls,
// DEL), what shows as nothing yet hides or reorders the text around it, so that a line shows
// otherwise than its bytes read (every Default_Ignorable_Code_Point and Bidi_Control: U+00AD,
// U+200B, U+202E, U+2066, U+FE0F, U+E0001 and the like; U+2028, U+2029), and the noncharacters
// U+FFFE and U+FFFF, which XML cannot carry; and every byte that is not part of valid UTF-8 (an
// invalid, overlong, truncated or surrogate sequence, a lone continuation byte). A combining mark
// shows as itself after a letter, a digit or a character beyond ASCII, which it is drawn on, and
// is escaped anywhere else. The model keeps the raw bytes; only these routines decide how they
// look.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// For a terminal. A printable code point shows as itself ("é" as é); every other byte as \xNN,
// two upper-case hexadecimal digits, one escape per byte: ESC as \x1B, a tab as \x09, a lone
// 0xFF as \xFF, U+202E as \xE2\x80\xAE. The backslash is written \x5C, so that every backslash
// in the result starts an escape and none can be mistaken for the file's own text.
std::string ForText(std::string_view Bytes);

// One character (a code point with the combining marks drawn on it), or one escaped byte, of
// ForText's result: its text, the columns it takes on a terminal and the raw bytes it stands
// for.
struct ShownPiece {
  std::string Text;
  std::size_t Columns; // 2 for an East Asian wide or fullwidth character, 4 for \xNN, else 1
  std::size_t Bytes;
};

// ForText's result cut into pieces, so that a mark can be put under the column where a given
// byte of a line shows. One difference: a tab is one space here (Columns 1), since a source
// line under a caret reads best with its tabs as blanks.
std::vector<ShownPiece> ForTextPieces(std::string_view Bytes);

// The contents of a JSON string, without its quotes; the result is always valid JSON text.
// Valid UTF-8 stays itself, except " and \ as \" and \\, and the code points of the table
// above as \uNNNN (U+001B as \u001B), above U+FFFF as a surrogate pair (U+E0001 as
// \uDB40\uDC01). Combining marks stay themselves wherever they stand: JSON is read, not shown.
// A byte that is not part of valid UTF-8 is written as the lone low surrogate \uDCNN, NN its
// value (0x80..0xFF): the convention of "surrogate escapes", which a reader that knows it turns
// back into the very bytes, and which no valid UTF-8 text can produce.
std::string ForJson(std::string_view Bytes);

// Character data or an attribute value in XML 1.0 (the picture is SVG). A printable code point
// stays itself, with & < > " ' as entities; every byte that ForText escapes is the visible text
// \xNN, as ForText writes it (the backslash too, as \x5C). The result is always well-formed
// and, once its entities are read, shows exactly what ForText shows.
std::string ForXml(std::string_view Bytes);
