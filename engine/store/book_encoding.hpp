#pragma once
// Deciding the encoding of the book just opened, from what the store can
// read: the choice saved in its state file (charsetCode), a declaration in
// the head of its first record, or a look at a sample of its first text
// records. Bounded, whatever the book's length: the first record is loaded
// (and stays in the record cache for the reading that follows), and of at
// most three more only the start is read, with the same read where it fits,
// and decoded beside the cache when it holds more than ASCII.

#include "base/text_encoding.hpp"
#include "base/typesetting.hpp"

#include <cstdint>
#include <string_view>

namespace palmleaf {

struct RecordState;

// How far the decision looks past the design's, which takes every
// declaration at its word and reads what is not UTF-8 as Windows-1252.
struct EncodingDecisionRules {
    // A declaration of UTF-8 that the first record's bytes contradict is
    // passed over.
    bool checkDeclaredUtf8 = false;
    // Asked for the code page of a book that neither reads as UTF-8 nor
    // declares one, given the first record; none: Windows-1252.
    CodePageSource* detector = nullptr;
};

// The rules of a typesetting, with the platform's detector where it has one.
EncodingDecisionRules encodingDecisionRules(const TypesettingFlags& typesetting,
                                            CodePageSource* platform);

// In this order: an explicit choice in charsetCode (chosen); the high-byte
// rule, which keeps the 8-bit design as it is (default); the encoding a
// MOBI book's header names, 65001 or 1252 (declared); a declaration in the
// first record's HTML head (declared); UTF-8 when the sample reads as
// UTF-8 (detected); the detector's answer for a sample with bytes above
// ASCII (detected); otherwise Windows-1252 (default). Needs the container
// open (openContainer); moves no cursor.
BookEncoding decideBookEncoding(RecordState& state, int16_t charsetCode,
                                const EncodingDecisionRules& rules = {});

// Makes encoding the book's, with the characters of a chosen code page
// from the platform (codePages) when it has them, and decides the
// encoding of the book's title (its bytes as stored).
void applyBookEncoding(TextEncodingState& state, std::string_view title, BookEncoding encoding);

} // namespace palmleaf
