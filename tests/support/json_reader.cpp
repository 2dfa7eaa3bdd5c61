/*
 * Reads JSON text by recursive descent into a tree of JsonValue objects. parseJson clears the
 * caller's value and runs one Parser over the text; parseValue looks at the next character, calls
 * parseString or itself for what is nested, and moves a single shared position forward without
 * stepping back. A false result passes straight up through the callers, and parseJson then
 * discards the half-built tree. Lookups that find nothing give a reference to one shared null
 * value, so they can be chained.
 */
#include "support/json_reader.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace palmleaf::test {

namespace {

const JsonValue nullValue{};

class Parser {
  public:
    explicit Parser(std::string_view text) : text_(text) {}

    // Space may follow the value, but other leftovers fail: "1 2" stops at the 2.
    bool parseDocument(JsonValue& value) {
        if (!parseValue(value, 0)) {
            return false;
        }
        skipSpace();
        return pos_ == text_.size();
    }

  private:
    void skipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\n' ||
                                       text_[pos_] == '\r' || text_[pos_] == '\t')) {
            ++pos_;
        }
    }
    bool take(char c) {
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool takeWord(std::string_view word) {
        if (text_.substr(pos_, word.size()) == word) {
            pos_ += word.size();
            return true;
        }
        return false;
    }

    // Appends to out, which callers pass empty. Returns false when the text ends before the
    // closing quote.
    bool parseString(std::string& out) {
        if (!take('"')) {
            return false;
        }
        while (pos_ < text_.size()) {
            char c = text_[pos_++];
            if (c == '"') {
                return true;
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) {
                return false;
            }
            c = text_[pos_++];
            switch (c) {
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'u': {
                if (pos_ + 4 > text_.size()) {
                    return false;
                }
                const unsigned long code =
                    std::strtoul(std::string(text_.substr(pos_, 4)).c_str(), nullptr, 16);
                pos_ += 4;
                // Codes below 256 become one raw byte, not UTF-8; larger ones become two or three
                // UTF-8 bytes. For example, 0x101 gives c4 81 and 0x20ac gives e2 82 ac.
                if (code < 256) {
                    out += static_cast<char>(code);
                } else if (code < 0x800) {
                    out += static_cast<char>(0xc0 | (code >> 6));
                    out += static_cast<char>(0x80 | (code & 0x3f));
                } else {
                    out += static_cast<char>(0xe0 | (code >> 12));
                    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
                    out += static_cast<char>(0x80 | (code & 0x3f));
                }
                break;
            }
            // An escaped quote, backslash or slash stands for itself.
            default:
                out += c;
            }
        }
        return false;
    }

    // Fills a value that must arrive fresh, as members are appended to it. The outermost value has
    // depth 0, and the limit of 64 bounds the recursion.
    bool parseValue(JsonValue& value, int depth) {
        skipSpace();
        if (pos_ >= text_.size() || depth > 64) {
            return false;
        }
        const char c = text_[pos_];
        if (c == '{') {
            ++pos_;
            value.kind = JsonValue::Kind::Object;
            // The loop below needs at least one member, so an empty object is settled first.
            if (take('}')) {
                return true;
            }
            do {
                std::string key;
                JsonValue member;
                if (!parseString(key) || !take(':') || !parseValue(member, depth + 1)) {
                    return false;
                }
                // Added together and only once the member is complete, so keys and values keep
                // equal lengths and share an index. A repeated key is stored again.
                value.keys.push_back(std::move(key));
                value.values.push_back(std::move(member));
            } while (take(','));
            return take('}');
        }
        if (c == '[') {
            ++pos_;
            value.kind = JsonValue::Kind::Array;
            if (take(']')) {
                return true;
            }
            do {
                JsonValue item;
                if (!parseValue(item, depth + 1)) {
                    return false;
                }
                value.items.push_back(std::move(item));
            } while (take(','));
            return take(']');
        }
        if (c == '"') {
            value.kind = JsonValue::Kind::String;
            return parseString(value.text);
        }
        if (takeWord("true") || takeWord("false")) {
            value.kind = JsonValue::Kind::Bool;
            // c still holds the first letter, although takeWord has moved the position.
            value.boolean = c == 't';
            return true;
        }
        if (takeWord("null")) {
            return true;
        }
        // strtod needs a terminated string, which a string_view does not promise, hence the
        // bounded copy.
        const std::string rest(text_.substr(pos_, 64));
        char* end = nullptr;
        value.number = std::strtod(rest.c_str(), &end);
        if (end == rest.c_str()) {
            return false;
        }
        value.kind = JsonValue::Kind::Number;
        pos_ += static_cast<std::size_t>(end - rest.c_str());
        return true;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

// The first match wins for a repeated key. On anything but an object keys is empty, so the result
// is null.
const JsonValue& JsonValue::operator[](std::string_view key) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) {
            return values[i];
        }
    }
    return nullValue;
}

const JsonValue& JsonValue::operator[](std::size_t index) const {
    return index < items.size() ? items[index] : nullValue;
}

bool parseJson(std::string_view text, JsonValue& value) {
    value = JsonValue{};
    Parser parser(text);
    if (!parser.parseDocument(value)) {
        value = JsonValue{};
        return false;
    }
    return true;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace palmleaf::test
