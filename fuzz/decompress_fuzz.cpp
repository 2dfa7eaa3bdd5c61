// One compressed record for decompressRecord: any bytes decode without
// reading or writing outside the record and the decode area, and never to
// more than a record's worth of text. A record the damage check takes for
// whole (palmDocDecodesWhole) loses nothing: with room to spare it decodes
// to the same text.

#include "reader_state.hpp"
#include "store/book_container.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace palmleaf;
    static auto state = makeReaderState(); // reused: the decoder keeps no state between calls
    std::array<uint8_t, recordReadScratch> buffer{};
    const auto stored = static_cast<int32_t>(std::min<size_t>(size, buffer.size()));
    if (stored > 0) {
        std::memcpy(buffer.data(), data, static_cast<size_t>(stored));
    }
    const int32_t decoded = decompressRecord(*state, buffer, stored);
    if (decoded < 0 || decoded > maxRecordText) {
        std::abort();
    }
    const std::span<const uint8_t> input(data, std::min<size_t>(size, recordReadScratch));
    static std::array<uint8_t, maxRecordText> text;
    static std::array<uint8_t, 4 * recordReadScratch> roomy;
    if (palmDocDecodesWhole(input, text)) {
        const int32_t inRoom = decodePalmDoc(input, roomy);
        if (inRoom > maxRecordText || decodePalmDoc(input, text) != inRoom ||
            !std::equal(text.begin(), text.begin() + inRoom, roomy.begin())) {
            std::abort();
        }
    }
    return 0;
}
