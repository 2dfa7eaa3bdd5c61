#pragma once
// The book's bytes as characters, for the commands' output: JSON strings
// of real characters (valid UTF-8; --raw-bytes keeps the byte-for-byte
// \u00NN form) and `text --utf8`. The book's encoding decides: UTF-8 is
// copied whole characters at a time with U+FFFD for bad bytes, the chosen
// 8-bit code pages go through their characters. Windows-1252 books keep
// the byte form in JSON, in which every byte from 160 up already is its
// own character, so their outputs stay what they were.

#include "base/text_encoding.hpp"
#include "cli/code_pages.hpp"
#include "cli/json_output.hpp"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace palmleaf::cli {

inline void appendUtf8(std::string& out, char32_t c) {
    std::array<uint8_t, longestUtf8Sequence> bytes{};
    const int length = encodeUtf8(c, bytes);
    out.append(reinterpret_cast<const char*>(bytes.data()), static_cast<std::size_t>(length));
}

// Text converted to UTF-8 piece by piece: a UTF-8 sequence that one piece
// cuts is finished by the next (records cut sequences), and finish() ends
// a sequence the text itself leaves cut.
class Utf8Converter {
  public:
    explicit Utf8Converter(const TextEncodingState& encoding) : encoding_(encoding) {}

    void convert(std::span<const uint8_t> bytes, std::string& out) {
        if (!isMultiByte(encoding_.bookEncoding.encoding)) {
            for (uint8_t b : bytes) {
                appendUtf8(out, eightBitCharacter(encoding_, b));
            }
            return;
        }
        std::size_t i = 0;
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
    void finish(std::string& out) {
        if (pendingLength_ > 0) {
            appendUtf8(out, replacementCharacter);
            pendingLength_ = 0;
        }
    }

  private:
    const TextEncodingState& encoding_;
    std::array<uint8_t, longestUtf8Sequence> pending_{};
    std::size_t pendingLength_ = 0;
};

// A book text as a JSON string: of characters, or (rawBytes, and every
// Windows-1252 book) of bytes.
inline void appendJsonText(std::string& out, std::string_view text,
                           const TextEncodingState& encoding, bool rawBytes) {
    if (rawBytes || encoding.bookEncoding.encoding == TextEncoding::Windows1252) {
        appendJsonString(out, text);
        return;
    }
    std::string characters;
    Utf8Converter converter(encoding);
    converter.convert({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, characters);
    converter.finish(characters);
    out += '"';
    for (char ch : characters) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 32 || c == 127) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    out += '"';
}

// A text of the open book, as the command line was asked for.
inline void appendJsonBookText(std::string& out, std::string_view text,
                               const TextEncodingState& encoding) {
    appendJsonText(out, text, encoding, rawBytesJson());
}

// The title, in its own encoding.
inline void appendJsonTitle(std::string& out, std::string_view title,
                            const TextEncodingState& book) {
    TextEncodingState encoding = book;
    encoding.bookEncoding.encoding = titleTextEncoding(book);
    appendJsonText(out, title, encoding, rawBytesJson());
}

} // namespace palmleaf::cli
