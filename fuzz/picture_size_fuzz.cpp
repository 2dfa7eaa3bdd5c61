// One picture record for readPictureSize: any bytes, read as a record of
// their own length and as the head of a longer record, give no size or a
// size inside the bounds, without reading outside them.

#include "store/picture_size.hpp"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace palmleaf;
    const std::span<const uint8_t> bytes(data, size);
    for (const int64_t recordLength :
         {static_cast<int64_t>(size), static_cast<int64_t>(size) * 2 + 1}) {
        PictureFacts facts;
        if (readPictureSize(bytes, recordLength, facts) &&
            (facts.format == PictureFormat::Unknown || facts.width < 1 || facts.height < 1 ||
             facts.width > maxPictureSide || facts.height > maxPictureSide)) {
            std::abort();
        }
    }
    return 0;
}
