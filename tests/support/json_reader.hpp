#pragma once
// A small JSON reader for test data (tests/data/MANIFEST.json, the CLI's
// --json output): values, arrays and objects, keys in file order. Strings
// keep \u00NN escapes below 256 as the byte of that code, which is how the
// CLI writes book bytes.

#include <string>
#include <string_view>
#include <vector>

namespace palmleaf::test {

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;  // Array
    std::vector<std::string> keys; // Object: names ...
    std::vector<JsonValue> values; // ... and their values

    // The member named key, or a null value.
    const JsonValue& operator[](std::string_view key) const;
    const JsonValue& operator[](std::size_t index) const;
    bool isNull() const { return kind == Kind::Null; }
    long long integer() const { return static_cast<long long>(number); }
    std::size_t size() const { return kind == Kind::Array ? items.size() : values.size(); }
};

// Parses text; false (with value null) when it is not valid JSON.
bool parseJson(std::string_view text, JsonValue& value);

// The whole of a file; empty when it cannot be read.
std::string readWholeFile(const std::string& path);

} // namespace palmleaf::test
