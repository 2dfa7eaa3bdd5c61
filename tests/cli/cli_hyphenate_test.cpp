/*
 * Runs the hyphenate command through runCli and compares its exit code and exact output, so a
 * change of spacing, escaping or word order fails here. Without --language the words are divided
 * by letter rules; with it, by a language's patterns, falling back to the letter rules where there
 * are none.
 */
#include "support/run_command.hpp"

#include <gtest/gtest.h>
#include <string>

using palmleaf::test::runCli;

TEST(CliHyphenate, MarksTheBreakPointsOfEachWord) {
    auto result =
        runCli({"hyphenate", "paper", "letter", "teacher", "well-known", "hyphenation", "paper."});
    EXPECT_EQ(result.exitCode, 0);
    // One line comes out per word, in argument order; a word with no break, such as teacher, is
    // printed unchanged.
    EXPECT_EQ(result.out, "pa-per\nlet-ter\nteacher\nwel-l-k-nown\nhy-p-hena-tion\npa-per.\n");
}

TEST(CliHyphenate, JsonGivesTheIndexes) {
    auto result = runCli({"hyphenate", "--json", "well-known", "caf\xe9-au-lait"});
    EXPECT_EQ(result.exitCode, 0);
    // An index names the last byte before a break, counted from 0. In well-known, 2 gives wel-, 4
    // is the word's own hyphen and gets no second mark, and 5 splits k from nown.
    EXPECT_EQ(
        result.out,
        "{\"word\": \"well-known\", \"breakPoints\": [2, 4, 5], \"marked\": \"wel-l-k-nown\"}\n"
        "{\"word\": \"caf\\u00e9-au-lait\", \"breakPoints\": [1, 4, 7], \"marked\": "
        "\"ca-f\\u00e9-au-lait\"}\n");
    // Words are bytes: quote and backslash escaped, control bytes, DEL and
    // every byte above it as \u00NN.
    auto bytes = runCli({"hyphenate", "--json",
                         "a\x01"
                         "b\"c\\d",
                         "\x7f\xff"});
    EXPECT_EQ(bytes.exitCode, 0);
    EXPECT_EQ(bytes.out, "{\"word\": \"a\\u0001b\\\"c\\\\d\", \"breakPoints\": [], \"marked\": "
                         "\"a\\u0001b\\\"c\\\\d\"}\n"
                         "{\"word\": \"\\u007f\\u00ff\", \"breakPoints\": [], \"marked\": "
                         "\"\\u007f\\u00ff\"}\n");
}

TEST(CliHyphenate, UsageAndErrors) {
    auto help = runCli({"hyphenate", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: palmleaf-cli hyphenate"), std::string::npos);
    EXPECT_EQ(runCli({"hyphenate"}).exitCode, 2);
    EXPECT_EQ(runCli({"hyphenate", "--bogus", "word"}).exitCode, 2);
    // A word over the limit exits with 1, where misuse of the command line exits with 2; 150 bytes
    // is the longest accepted.
    auto tooLong = runCli({"hyphenate", std::string(151, 'a')});
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_NE(tooLong.err.find("longer than 150"), std::string::npos);
    EXPECT_EQ(runCli({"hyphenate", std::string(150, 'a')}).exitCode, 0);
}

TEST(CliHyphenate, TheRefinedDivisionByTheSystemsPatterns) {
    // The design's letter rules divide these words wrongly.
    auto design = runCli({"hyphenate", "terms", "works", "copyright", "circumvention"});
    EXPECT_EQ(design.out, "te-rms\nwo-rks\nco-py-ri-ght\nci-r-cu-m-ven-tion\n");
    auto refined = runCli({"hyphenate", "--language", "en-US", "terms", "works", "copyright",
                           "circumvention", "paper", "letter", "teacher", "banana", "well-known",
                           "example", "hyphenation", "www.gutenberg.org", "1234567"});
    EXPECT_EQ(refined.exitCode, 0) << refined.err;
    // Here well-known breaks only at its own hyphen, so it prints unchanged, as do the web address
    // and the digits.
    EXPECT_EQ(refined.out, "terms\nworks\ncopy-right\ncir-cum-ven-tion\npa-per\nlet-ter\nteacher\n"
                           "ba-nana\nwell-known\nex-am-ple\nhy-phen-ation\nwww.gutenberg.org\n"
                           "1234567\n");
    // A language without patterns divides by the letter rules.
    EXPECT_EQ(runCli({"hyphenate", "--language", "xq", "paper"}).out, "pa-per\n");
    // Unlike xq, this tag is refused as a usage error.
    EXPECT_EQ(runCli({"hyphenate", "--language", "x-none", "paper"}).exitCode, 2);
    EXPECT_EQ(runCli({"hyphenate", "paper", "--language"}).exitCode, 2);
}
