#pragma once
// The book's bytes as characters, for the commands' output: JSON strings
// of real characters (valid UTF-8; --raw-bytes keeps the byte-for-byte
// \u00NN form) and `text --utf8`. The book's encoding decides: UTF-8 is
// copied whole characters at a time with U+FFFD for bad bytes, the chosen
// 8-bit code pages go through their characters, the double-byte ones
// through the platform's converters. Windows-1252 books keep
// the byte form in JSON, in which every byte from 160 up already is its
// own character, so their outputs stay what they were.

#include "base/text_encoding.hpp"
#include "cli/json_output.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace palmleaf::cli {

void appendUtf8(std::string& out, char32_t c);

// Text converted to UTF-8 piece by piece: a multi-byte character that one
// piece cuts is finished by the next (records cut characters), and
// finish() ends one the text itself leaves cut.
class Utf8Converter {
  public:
    explicit Utf8Converter(const TextEncodingState& encoding) : encoding_(encoding) {}

    void convert(std::span<const uint8_t> bytes, std::string& out);
    void finish(std::string& out);

  private:
    // Through the platform's converter (the engine's code pages).
    void convertDoubleByte(std::span<const uint8_t> bytes, std::string& out);

    const TextEncodingState& encoding_;
    std::array<uint8_t, longestUtf8Sequence> pending_{};
    std::size_t pendingLength_ = 0;
};

// A book text as JSON: a string of characters, or (rawBytes, and every
// Windows-1252 book) the bytes as stored.
[[nodiscard]] Json textJson(std::string_view text, const TextEncodingState& encoding,
                            bool rawBytes);

// A text of the open book, as the command line was asked for.
[[nodiscard]] Json bookTextJson(std::string_view text, const TextEncodingState& encoding);

// The title, in its own encoding.
[[nodiscard]] Json titleJson(std::string_view title, const TextEncodingState& book);

} // namespace palmleaf::cli
