/*
 * Turns the bytes of a book into a QString and a QString back into bytes, by one of three routes.
 * Double-byte encodings go whole through a Qt converter, UTF-8 goes character by character through
 * the engine's functions, and 8-bit encodings go through a table of 256 characters that serves
 * both directions. Decoding falls back to Windows-1252 where Qt has no converter, while encoding
 * reports failure for a double-byte encoding without one.
 */
#include "qt/book_text_encoding.hpp"

#include "qt/windows_1252.hpp"

#include <QByteArray>
#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <span>

namespace palmleaf {

namespace {

// Copied into a QByteArray because a string_view need not end in a zero, which the converters'
// constructors need.
QByteArray codecName(TextEncoding encoding) {
    const std::string_view name = describeEncoding(encoding).codecName;
    return QByteArray(name.data(), static_cast<qsizetype>(name.size()));
}

// Characters from U+10000 up take two UTF-16 units: U+1F600 leaves v = 0xF600, whose upper bits
// give 0xD83D and lower ten bits 0xDE00.
void appendCodePoint(QString& text, char32_t c) {
    if (c < 0x10000) {
        text.append(QChar(static_cast<char16_t>(c)));
    } else {
        const char32_t v = c - 0x10000;
        text.append(QChar(static_cast<char16_t>(0xD800 + (v >> 10))));
        text.append(QChar(static_cast<char16_t>(0xDC00 + (v & 0x3FF))));
    }
}

} // namespace

bool hasBookTextCodec(TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8 || encoding == TextEncoding::Windows1252) {
        return true;
    }
    return QStringDecoder(codecName(encoding).constData()).isValid();
}

std::array<char32_t, 256> codePageCharacters(TextEncoding encoding) {
    // The table is filled in full before Qt is asked, so each early return below, and each byte
    // that does not decode to exactly one unit, still leaves a character in place.
    std::array<char32_t, 256> table{};
    for (int b = 0; b < 256; ++b) {
        table[static_cast<std::size_t>(b)] = encoding == TextEncoding::Utf8
                                                 ? (b < 128 ? char32_t(b) : replacementCharacter)
                                                 : windows1252CodePoint(static_cast<uint8_t>(b));
    }
    if (isMultiByte(encoding) || encoding == TextEncoding::Windows1252) {
        return table;
    }
    QStringDecoder decoder(codecName(encoding).constData());
    if (!decoder.isValid()) {
        return table;
    }
    for (int b = 128; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString one = decoder.decode(QByteArrayView(&byte, 1));
        if (one.size() == 1) {
            table[static_cast<std::size_t>(b)] = one[0].unicode();
        }
    }
    return table;
}

QString decodeBookText(TextEncoding encoding, std::string_view bytes) {
    if (encoding == TextEncoding::Windows1252) {
        return fromWindows1252(bytes);
    }
    // Double-byte encodings must be taken out before the isMultiByte() branch, which decodes as
    // UTF-8.
    if (isDoubleByte(encoding)) {
        QStringDecoder decoder(codecName(encoding).constData());
        return decoder.isValid() ? decoder.decode(QByteArrayView(
                                       bytes.data(), static_cast<qsizetype>(bytes.size())))
                                 : fromWindows1252(bytes);
    }
    QString text;
    text.reserve(static_cast<qsizetype>(bytes.size()));
    if (isMultiByte(encoding)) {
        const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()),
                                            bytes.size());
        for (std::size_t i = 0; i < span.size();) {
            const DecodedCharacter c = decodeUtf8(span.subspan(i));
            appendCodePoint(text, c.codePoint);
            i += c.length;
        }
        return text;
    }
    const std::array<char32_t, 256> table = codePageCharacters(encoding);
    for (char c : bytes) {
        appendCodePoint(text, table[static_cast<unsigned char>(c)]);
    }
    return text;
}

bool encodeBookText(TextEncoding encoding, const QString& text, std::string& bytes) {
    bytes.clear();
    if (isDoubleByte(encoding)) {
        QStringEncoder encoder(codecName(encoding).constData());
        if (!encoder.isValid()) {
            return false;
        }
        // The bytes are handed over even when the encoder met an error; only the result tells the
        // caller.
        const QByteArray encoded = encoder.encode(text);
        bytes.assign(encoded.constData(), static_cast<std::size_t>(encoded.size()));
        return !encoder.hasError();
    }
    bool whole = true;
    std::array<char32_t, 256> table{};
    if (!isMultiByte(encoding)) {
        table = codePageCharacters(encoding);
    }
    for (char32_t c : text.toUcs4()) {
        if (isMultiByte(encoding)) {
            std::array<uint8_t, longestUtf8Sequence> out{};
            // Surrogates and values above U+10FFFF have no UTF-8 form.
            if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
                whole = false;
                bytes.push_back('?');
                continue;
            }
            const int length = encodeUtf8(c, out);
            bytes.append(reinterpret_cast<const char*>(out.data()),
                         static_cast<std::size_t>(length));
            continue;
        }
        // The table is searched backwards from character to byte, and the lowest matching byte
        // wins. In Windows-1252 the euro sign U+20AC is found at byte 0x80; the test for C1
        // controls below looks at the character, not the byte, so it lets this through.
        int found = -1;
        // Bytes below 128 first: they are ASCII in every code page offered.
        for (int b = 0; b < 256 && found < 0; ++b) {
            if (table[static_cast<std::size_t>(b)] == c) {
                found = b;
            }
        }
        // The C1 controls stand in for bytes a code page leaves undefined;
        // nobody types them.
        if (found < 0 || (c >= 0x80 && c < 0xA0)) {
            whole = false;
            found = '?';
        }
        bytes.push_back(static_cast<char>(found));
    }
    return whole;
}

} // namespace palmleaf
