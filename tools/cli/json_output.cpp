/*
 * Turns a Json value into one line of text by walking it recursively. The kind of each value picks
 * its form: writeJson sends strings and object keys through writeCharacters, and binary values
 * straight to writeQuoted with a stricter test. jsonBytes makes the binary values, so text wrapped
 * by it takes the byte form wherever it sits in a document. Output is appended to the caller's
 * string, which lets nested values share one buffer.
 */
#include "cli/json_output.hpp"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace palmleaf::cli {

namespace {

// A string's bytes, quoted; those for which escaped() holds as \u00NN.
template <typename Bytes, typename Escaped>
void writeQuoted(std::string& out, const Bytes& bytes, Escaped escaped) {
    out += '"';
    for (const auto byte : bytes) {
        // Without the unsigned cast a byte such as 0xE9 could be negative where char is signed,
        // and %04x would print ffffffe9 instead of 00e9.
        const auto c = static_cast<unsigned char>(byte);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (escaped(c)) {
            // The escape is six characters and a terminating null, since a byte never needs more
            // than the four padded digits.
            char code[8];
            std::snprintf(code, sizeof code, "\\u%04x", c);
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

void writeCharacters(std::string& out, const std::string& text) {
    writeQuoted(out, text, [](unsigned char c) { return c < 32 || c == 127; });
}

} // namespace

Json jsonBytes(std::string_view bytes) {
    return Json::binary(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

Json jsonPosition(BookPosition position) {
    return Json::array({position.record, position.offset});
}

void writeJson(std::string& out, const Json& value) {
    switch (value.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            out += first ? "" : ", ";
            first = false;
            writeCharacters(out, key);
            out += ": ";
            writeJson(out, item);
        }
        out += '}';
        break;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const Json& item : value) {
            out += first ? "" : ", ";
            first = false;
            writeJson(out, item);
        }
        out += ']';
        break;
    }
    case Json::value_t::string:
        writeCharacters(out, value.get_ref<const Json::string_t&>());
        break;
    case Json::value_t::binary:
        writeQuoted(out, value.get_binary(), [](unsigned char c) { return c < 32 || c >= 127; });
        break;
    case Json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        break;
    case Json::value_t::number_integer:
        out += std::to_string(value.get<Json::number_integer_t>());
        break;
    // Kept apart from the signed case: a value above the signed 64-bit maximum would come out
    // negative if read as number_integer_t.
    case Json::value_t::number_unsigned:
        out += std::to_string(value.get<Json::number_unsigned_t>());
        break;
    case Json::value_t::number_float:
        out += value.dump(); // no command writes one; the library's form
        break;
    case Json::value_t::null:
    case Json::value_t::discarded:
        out += "null";
        break;
    }
}

std::string jsonText(const Json& value) {
    std::string out;
    writeJson(out, value);
    return out;
}

std::string quotedBytes(std::string_view bytes) {
    return jsonText(jsonBytes(bytes));
}

} // namespace palmleaf::cli
