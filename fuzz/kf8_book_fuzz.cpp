// KF8 books as outside input: the KF8 part found (alone or after a KF7
// part and its BOUNDARY), its FDST flows, its skeleton and fragment
// indexes and the reading-order map built from them, then every part read
// in reading order. The map's pieces must tile each part and lie inside
// the decoded text, and a read never gives more than it was asked.

#include "reader_state.hpp"
#include "store/kf8_book.hpp"
#include "support/book_builder.hpp"

#include <cstdint>
#include <memory>
#include <vector>

using namespace palmleaf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto state = makeReaderState();
    test::TempBook file(std::span<const uint8_t>(data, size), ".azw3");
    if (!openBookFile(*state, file.path().c_str()) || !checkDatabaseHeader(*state)) {
        return 0;
    }
    auto book = std::make_unique<Kf8Book>();
    if (!openKf8Book(*state, *book)) {
        return 0;
    }
    const Kf8ReadingOrder& order = book->order;
    uint64_t reading = 0;
    for (const Kf8Part& part : order.parts()) {
        if (part.readingStart != reading) {
            __builtin_trap(); // parts follow one another
        }
        uint64_t at = part.readingStart;
        for (const Kf8Piece& piece : order.pieces(part)) {
            if (piece.readingStart != at || piece.length == 0 ||
                uint64_t{piece.textStart} + piece.length > book->header.textLength) {
                __builtin_trap();
            }
            at += piece.length;
        }
        if (at != uint64_t{part.readingStart} + part.length) {
            __builtin_trap(); // the pieces tile the part
        }
        reading += part.length;
    }
    auto reader = std::make_unique<Kf8TextReader>();
    std::vector<uint8_t> buffer(1 << 16);
    const uint32_t length = std::min<uint32_t>(order.length(), 1 << 20);
    for (uint32_t at = 0; at < length; at += static_cast<uint32_t>(buffer.size())) {
        if (reader->readReadingOrder(*state, *book, at, buffer) > buffer.size()) {
            __builtin_trap();
        }
    }
    return 0;
}
