// One compressed record for decompressRecord: any bytes decode without
// reading or writing outside the record and the decode area, and never to
// more than a record's worth of text.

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
    return 0;
}
