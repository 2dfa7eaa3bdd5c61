#pragma once
// The commands' JSON: a document is an nlohmann::ordered_json value (keys
// in the order they are added), written by writeJson on one line with ", "
// between items and ": " after a key, as the commands have always written
// it. The library's own dump has neither that spacing nor these escapes,
// and it refuses bytes that are not UTF-8, so the writer walks the value
// itself and never throws:
// - a string is characters (valid UTF-8 by construction): '"' and '\'
//   escaped, control bytes and DEL as \u00NN, the rest as it is;
// - a binary value is bytes as the book stores them: every byte outside
//   printable ASCII as \u00NN, the code of the byte itself (the engine
//   never decodes the book's character set).
// Positions are [record, offset], [-1, -1] for none.

#include "base/book_position.hpp"

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace palmleaf::cli {

using Json = nlohmann::ordered_json;

// Bytes as stored, for the byte form above.
[[nodiscard]] Json jsonBytes(std::string_view bytes);
[[nodiscard]] Json jsonPosition(BookPosition position);

// value as JSON text, appended to out.
void writeJson(std::string& out, const Json& value);
[[nodiscard]] std::string jsonText(const Json& value);

// Bytes in the byte form, quoted: how the text outputs show names.
[[nodiscard]] std::string quotedBytes(std::string_view bytes);

} // namespace palmleaf::cli
