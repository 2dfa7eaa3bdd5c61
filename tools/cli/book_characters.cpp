/*
 * Turns stored text bytes into UTF-8 for the commands' output, by one of three routes that
 * Utf8Converter::convert picks from the book's encoding. The double-byte and UTF-8 routes keep a
 * character cut at a piece's end in pending_, so one converter must get the pieces of a single
 * text in order, with finish() after the last. textJson does this for a text held whole;
 * bookTextJson and titleJson settle the encoding and raw form for it.
 */
#include "cli/book_characters.hpp"

#include "cli/command_line.hpp"

#include <vector>

namespace palmleaf::cli {

void appendUtf8(std::string& out, char32_t c) {
    std::array<uint8_t, longestUtf8Sequence> bytes{};
    const int length = encodeUtf8(c, bytes);
    out.append(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(length));
}

void Utf8Converter::convertDoubleByte(std::span<const uint8_t> bytes, std::string& out) {
    const TextEncoding encoding = encoding_.bookEncoding.encoding;
    std::vector<uint8_t> text(pending_.begin(),
                              pending_.begin() + static_cast<long>(pendingLength_));
    text.insert(text.end(), bytes.begin(), bytes.end());
    pendingLength_ = 0;
    // A character the piece's end cuts waits for the next piece.
    std::size_t whole = text.size();
    // Only the last character can be cut, so testing the last byte is enough. If a text of 5 bytes
    // ends in a lone lead byte, whole falls from 5 to 4 and that byte goes to pending_, to be put
    // in front of the next piece.
    if (whole > 0 && !doubleByteCharacterEndsAt(encoding, text, whole - 1)) {
        whole = doubleByteCharacterStart(encoding, text, whole - 1);
        for (std::size_t k = whole; k < text.size() && pendingLength_ < pending_.size(); ++k) {
            pending_[pendingLength_++] = text[k];
        }
    }
    const std::span<const uint8_t> ready(text.data(), whole);
    // One slot a byte is enough room, as no character takes less than a byte.
    std::vector<char32_t> characters(whole);
    const std::size_t count =
        encoding_.codePages ? encoding_.codePages->decodeCharacters(encoding, ready, characters)
                            : 0;
    if (count > 0) {
        for (std::size_t k = 0; k < count; ++k) {
            appendUtf8(out, characters[k]);
        }
        return;
    }
    // No converter: ASCII as itself, every other character U+FFFD.
    for (std::size_t i = 0; i < ready.size();) {
        const std::size_t next = nextBoundary(encoding, ready, i);
        appendUtf8(out,
                   next - i == 1 && ready[i] < 128 ? char32_t{ready[i]} : replacementCharacter);
        i = next;
    }
}

void Utf8Converter::convert(std::span<const uint8_t> bytes, std::string& out) {
    if (isDoubleByte(encoding_.bookEncoding.encoding)) {
        convertDoubleByte(bytes, out);
        return;
    }
    if (!isMultiByte(encoding_.bookEncoding.encoding)) {
        for (uint8_t b : bytes) {
            appendUtf8(out, eightBitCharacter(encoding_, b));
        }
        return;
    }
    std::size_t i = 0;
    // Finishes the character an earlier piece cut, one byte at a time: with E2 82 pending, the
    // byte AC completes U+20AC and pendingLength_ returns to 0.
    while (pendingLength_ > 0 && i < bytes.size()) {
        pending_[pendingLength_++] = bytes[i++];
        const DecodedCharacter c = decodeUtf8({pending_.data(), pendingLength_});
        if (c.cut && pendingLength_ < pending_.size()) {
            continue;
        }
        appendUtf8(out, c.valid ? c.codePoint : replacementCharacter);
        // Bytes after the character's end are read again as text.
        const std::size_t extra = pendingLength_ - c.length;
        pendingLength_ = 0;
        i -= extra;
    }
    while (i < bytes.size()) {
        const DecodedCharacter c = decodeUtf8(bytes.subspan(i));
        if (c.cut) {
            // pendingLength_ is 0 here: the loop above either emptied it or used up the whole
            // piece.
            for (std::size_t k = i; k < bytes.size(); ++k) {
                pending_[pendingLength_++] = bytes[k];
            }
            return;
        }
        if (c.valid && c.length > 1) {
            out.append(reinterpret_cast<const char*>(bytes.data() + i), c.length);
        } else if (c.valid) {
            out.push_back(static_cast<char>(bytes[i]));
        } else {
            appendUtf8(out, replacementCharacter);
        }
        i += c.length;
    }
}

void Utf8Converter::finish(std::string& out) {
    // However many bytes still wait, they give a single U+FFFD. The reset keeps them out of a text
    // converted later.
    if (pendingLength_ > 0) {
        appendUtf8(out, replacementCharacter);
        pendingLength_ = 0;
    }
}

Json textJson(std::string_view text, const TextEncodingState& encoding, bool rawBytes) {
    if (rawBytes || encoding.bookEncoding.encoding == TextEncoding::Windows1252) {
        return jsonBytes(text);
    }
    std::string characters;
    Utf8Converter converter(encoding);
    converter.convert({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, characters);
    converter.finish(characters);
    return characters;
}

Json bookTextJson(std::string_view text, const TextEncodingState& encoding) {
    return textJson(text, encoding, rawBytesJson());
}

Json titleJson(std::string_view title, const TextEncodingState& book) {
    // A copy, so that the title's encoding does not change the book's. The converter refers to it
    // only until textJson returns.
    TextEncodingState encoding = book;
    encoding.bookEncoding.encoding = titleTextEncoding(book);
    return textJson(title, encoding, rawBytesJson());
}

} // namespace palmleaf::cli
