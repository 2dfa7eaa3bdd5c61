#pragma once
// JSON pieces shared by the commands: texts with every byte outside
// printable ASCII escaped as \u00NN (the code of the byte itself: the
// engine never decodes the book's character set), and positions as
// [record, offset], [-1, -1] for none.

#include "base/book_position.hpp"

#include <cstdio>
#include <string>
#include <string_view>

namespace palmleaf::cli {

inline void appendJsonString(std::string& out, std::string_view text) {
    out += '"';
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 32 || c >= 127) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    out += '"';
}

inline void appendJsonPosition(std::string& out, BookPosition position) {
    out += '[' + std::to_string(position.record) + ", " + std::to_string(position.offset) + ']';
}

} // namespace palmleaf::cli
