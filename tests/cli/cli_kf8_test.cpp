// palmleaf-cli text --part on KF8 books: each part in reading order with
// the text libmobi's reconstruction gives it (tests/data/kf8/parts.json),
// and the words for a part or a book that is not there.

#include "support/json_reader.hpp"
#include "support/run_command.hpp"
#include "support/test_data.hpp"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>

using namespace palmleaf::test;

namespace {

// The text between tags, hashed as parts.json hashes it (FNV-1a 64).
std::string textHash(const std::string& part) {
    uint64_t hash = 0xcbf29ce484222325ull;
    bool inTag = false;
    for (const char c : part) {
        if (c == '<') {
            inTag = true;
        } else if (c == '>' && inTag) {
            inTag = false;
        } else if (!inTag) {
            hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001b3ull;
        }
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

} // namespace

TEST(CliKf8, TextPartIsThePartInReadingOrder) {
    JsonValue reference;
    ASSERT_TRUE(parseJson(readWholeFile(dataPath("kf8/parts.json")), reference));
    // The first, a middle and the last part of a KF8-only book and a hybrid.
    for (const JsonValue& book : reference["books"].items) {
        if (book["file"].text != "kf8/mime_spec_kf8.azw3" &&
            book["file"].text != "kf8/expat_hybrid.mobi") {
            continue;
        }
        const JsonValue& parts = book["parts"];
        for (const std::size_t part : {std::size_t{0}, parts.size() / 2, parts.size() - 1}) {
            SCOPED_TRACE(book["file"].text + " part " + std::to_string(part));
            const CommandResult result =
                runCli({"text", "--typesetting", "refined", "--part", std::to_string(part),
                        dataPath(book["file"].text)});
            ASSERT_EQ(result.exitCode, 0) << result.err;
            EXPECT_EQ(result.out.rfind("<?xml", 0), 0u);
            EXPECT_EQ(textHash(result.out), parts[part][1].text);
        }
    }
}

TEST(CliKf8, TextPartSaysWhatIsMissing) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        {{"--part", "7", dataPath("kf8/expat_hybrid.mobi")}, "no part 7 (the book has 7)"},
        {{"--part", "0", dataPath("mobi/optipng_guide_kf7.mobi")}, "the book has no KF8 part"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"text"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const CommandResult result = runCli(arguments);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.out.empty());
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    EXPECT_NE(runCli({"text", "--part", "x", dataPath("kf8/expat_hybrid.mobi")}).exitCode, 0);
}
