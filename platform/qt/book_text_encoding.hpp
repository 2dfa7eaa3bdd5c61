#pragma once
// The book's bytes as Unicode and back, in the book's encoding, for the
// surface, the dialogs and the command line. UTF-8 goes through the
// engine's own decoder, so that bad bytes are the very characters the
// engine steps over (one U+FFFD each); Windows-1252 through the engine's
// code points; the other 8-bit code pages and the double-byte ones through
// Qt's converters (ICU), never through a table of our own.

#include "base/text_encoding.hpp"

#include <QString>
#include <array>
#include <string>
#include <string_view>

namespace palmleaf {

// Whether Qt has a converter for the encoding (always for UTF-8 and
// Windows-1252, which need none).
bool hasBookTextCodec(TextEncoding encoding);

// The characters the 256 bytes stand for in an 8-bit encoding: from Qt's
// converter for the chosen code pages (Windows-1252 where Qt has none).
// For UTF-8, the ASCII bytes and U+FFFD above them.
std::array<char32_t, 256> codePageCharacters(TextEncoding encoding);

QString decodeBookText(TextEncoding encoding, std::string_view bytes);

// What the user typed, as bytes of the book's encoding; false when a
// character has no form there (its place then holds "?").
bool encodeBookText(TextEncoding encoding, const QString& text, std::string& bytes);

} // namespace palmleaf
