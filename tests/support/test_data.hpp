#pragma once
// The real books of tests/data as the tests use them: their paths and the
// facts of MANIFEST.json. Each test program defines PALMLEAF_TEST_DATA.

#include "support/json_reader.hpp"

#include <string>
#include <string_view>

namespace palmleaf::test {

inline std::string dataPath(std::string_view relative) {
    return std::string(PALMLEAF_TEST_DATA) + "/" + std::string(relative);
}

// The "books" array of MANIFEST.json, read once.
inline const JsonValue& manifestBooks() {
    static const JsonValue manifest = [] {
        JsonValue value;
        parseJson(readWholeFile(dataPath("MANIFEST.json")), value);
        return value;
    }();
    return manifest["books"];
}

} // namespace palmleaf::test
