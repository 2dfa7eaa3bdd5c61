/*
 * Moves text between UTF-8, Windows-1252 and code points so that books in the two encodings can be
 * compared. twinBooks() relies on windows1252Twin() to decide whether a second book exists, while
 * decodeText() and utf8Text() bring the bytes of either book into a common form.
 */
#include "support/twin_text.hpp"

#include <span>

namespace palmleaf::test {

namespace {

// The span only views the caller's characters, so they must outlive it.
std::span<const uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

} // namespace

std::optional<std::string> windows1252Twin(std::string_view utf8) {
    std::string out;
    const std::span<const uint8_t> bytes = bytesOf(utf8);
    for (std::size_t i = 0; i < bytes.size();) {
        const DecodedCharacter c = decodeUtf8(bytes.subspan(i));
        const std::optional<uint8_t> byte = windows1252Byte(c.codePoint);
        // One bad or unmappable character gives up the whole text, so a partial twin is never
        // returned. An "é" of two bytes shrinks to the single byte 0xe9.
        if (!c.valid || !byte) {
            return std::nullopt;
        }
        out.push_back(static_cast<char>(*byte));
        i += c.length;
    }
    return out;
}

std::u32string decodeText(TextEncoding encoding, std::string_view text) {
    std::u32string out;
    const std::span<const uint8_t> bytes = bytesOf(text);
    for (std::size_t i = 0; i < bytes.size();) {
        if (isMultiByte(encoding)) {
            const DecodedCharacter c = decodeUtf8(bytes.subspan(i));
            // c.valid is not tested here: the code point decodeUtf8() gives for bad bytes goes
            // into the result.
            out.push_back(c.codePoint);
            i += c.length;
        } else {
            out.push_back(windows1252CodePoint(bytes[i]));
            ++i;
        }
    }
    return out;
}

std::string utf8Text(std::u32string_view characters) {
    std::string out;
    for (char32_t c : characters) {
        std::array<uint8_t, longestUtf8Sequence> bytes{};
        const int length = encodeUtf8(c, bytes);
        out.append(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(length));
    }
    return out;
}

TwinBooks twinBooks(std::string_view utf8, bool compressed) {
    TwinBooks books{BookBuilder().compressed(compressed).text(utf8), std::nullopt};
    if (const std::optional<std::string> twin = windows1252Twin(utf8)) {
        books.windows1252 = BookBuilder().compressed(compressed).text(*twin);
    }
    return books;
}

} // namespace palmleaf::test
