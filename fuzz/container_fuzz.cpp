// Book files as outside input: the container checks, every text record
// load, and reading the whole text forward and backward. The raw input is
// also decoded as one compressed record.

#include "reader_state.hpp"
#include "support/book_builder.hpp"

#include <cstdint>
#include <vector>

using namespace palmleaf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto state = makeReaderState();
    std::vector<uint8_t> record(data, data + size);
    record.resize(std::max<size_t>(record.size(), 16));
    (void)decompressRecord(*state, record, static_cast<int32_t>(size));

    test::TempBook book(std::span<const uint8_t>(data, size));
    if (!test::openContainerAt(*state, book.path())) {
        return 0;
    }
    for (int32_t index = -1; index <= state->lastRecordIndex && index < 64; ++index) {
        (void)loadTextRecord(*state, index);
    }
    const std::string forward = test::readAllForward(*state);
    const std::string backward = test::readAllBackward(*state);
    if (forward != backward) {
        __builtin_trap(); // reading backward must meet the same bytes
    }
    return 0;
}
