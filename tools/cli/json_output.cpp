#include "cli/json_output.hpp"

#include <cstdio>

namespace palmleaf::cli {

void appendJsonString(std::string& out, std::string_view text) {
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

void appendJsonPosition(std::string& out, BookPosition position) {
    out += '[' + std::to_string(position.record) + ", " + std::to_string(position.offset) + ']';
}

} // namespace palmleaf::cli
