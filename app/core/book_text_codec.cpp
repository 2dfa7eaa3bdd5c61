/*
 * Converts between book bytes and Qt strings in two ways: with fixed Windows-1252, or with the
 * encoding held in the reader state. The fixed way back is worked out here, while the other
 * functions pass the state's encoding on to the shared codec.
 */
#include "app/core/book_text_codec.hpp"

#include "qt/book_text_encoding.hpp"
#include "qt/windows_1252.hpp"
#include "reader_state.hpp"

namespace palmleaf::app {

namespace {

// The characters of bytes 128-159; 0 where Windows-1252 defines none.
// The display turns bytes into characters (qt/windows_1252.hpp); this is
// the way back, for what the user types.
constexpr char16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                               0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                               0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                               0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

} // namespace

QString fromBookText(std::string_view bytes) {
    return fromWindows1252(bytes);
}

bool toBookText(const QString& text, std::string& bytes) {
    bytes.clear();
    bool whole = true;
    // This walks UTF-16 units, so a character outside the basic plane is two units and becomes two
    // '?'.
    for (QChar qc : text) {
        char16_t c = qc.unicode();
        int byte = -1;
        if (c < 128 || (c >= 160 && c < 256)) {
            byte = c;
        } else {
            // The zeros in the table cannot match, because c below 128 was taken above. For
            // example, 0x2019 stands at index 18 and gives byte 146.
            for (int i = 0; i < 32; ++i) {
                if (high[i] == c) {
                    byte = 128 + i;
                }
            }
        }
        if (byte < 0) {
            whole = false;
            byte = '?';
        }
        bytes.push_back(static_cast<char>(byte));
    }
    return whole;
}

QString fromBookText(const ReaderState& state, std::string_view bytes) {
    return decodeBookText(state.bookEncoding.encoding, bytes);
}

bool toBookText(const ReaderState& state, const QString& text, std::string& bytes) {
    return encodeBookText(state.bookEncoding.encoding, text, bytes);
}

// The title's encoding is asked for separately, not read from bookEncoding here.
QString bookTitle(const ReaderState& state) {
    return decodeBookText(titleTextEncoding(state), state.title.view());
}

} // namespace palmleaf::app
