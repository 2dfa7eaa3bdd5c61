// MobiPocket books as outside input: record 0 with its MOBI header and
// EXTH, HUFF/CDIC tables, trailing entries, every text record load,
// reading the whole text forward and backward, the check of every text
// record for damage (which must leave that reading as it was), and the
// size of every picture record from the first image record on.

#include "reader_state.hpp"
#include "store/record_damage.hpp"
#include "support/book_builder.hpp"

#include <cstdint>
#include <string>

using namespace palmleaf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto state = makeReaderState();
    test::TempBook book(std::span<const uint8_t>(data, size), ".mobi");
    if (!test::openContainerAt(*state, book.path())) {
        return 0;
    }
    for (int32_t index = -1; index <= state->lastRecordIndex && index < 64; ++index) {
        if (loadTextRecord(*state, index) &&
            (state->recordLength < 0 || state->recordLength > maxRecordText)) {
            __builtin_trap();
        }
    }
    const std::string forward = test::readAllForward(*state);
    const std::string backward = test::readAllBackward(*state);
    if (forward != backward) {
        __builtin_trap(); // reading backward must meet the same bytes
    }
    const RecordDamage damage = checkTextRecords(*state);
    if (damage.damaged < 0 || damage.damaged > damage.records ||
        test::readAllForward(*state) != forward) {
        __builtin_trap();
    }
    state->bookPath.assign(book.path());
    state->columnWidth = 300;
    state->columnBottom = 200;
    for (int32_t value = 0; value <= state->lastRecordIndex && value < 16; ++value) {
        int32_t width = 0;
        int32_t height = 0;
        if (imageSize(*state, value, pictureArea(*state), width, height) &&
            (width < 0 || height < 0 || width > 290 || height > 190)) {
            __builtin_trap(); // a picture always fits the column
        }
    }
    return 0;
}
