/*
 * Reads an image record in two stages: its head, for the format and size, and then, for
 * readPictureRecord, all of its bytes. Both public calls open the record first, because readFacts
 * works from the record offsets held in the state. The length limit and the allocation come after
 * the header check, so a record without a sound size costs no buffer for its whole length.
 */
#include "store/picture_record.hpp"

#include "reader_state.hpp"
#include "store/images.hpp"

#include <algorithm>
#include <vector>

namespace palmleaf {

namespace {

bool readFacts(const ReaderState& state, PictureFacts& facts) {
    const int64_t length = state.imageRecordEnd - state.imageRecordStart;
    if (length <= 0) {
        return false;
    }
    const int64_t wanted = std::min<int64_t>(length, static_cast<int64_t>(pictureHeadBytes));
    std::vector<uint8_t> head(static_cast<std::size_t>(wanted));
    if (state.imageFile.readAt(state.imageRecordStart, head.data(), wanted) != wanted) {
        return false;
    }
    return readPictureSize(head, length, facts);
}

} // namespace

bool readPictureFacts(ReaderState& state, int32_t recordValue, PictureFacts& facts) {
    if (!openImageRecord(state, recordValue)) {
        return false;
    }
    ImageRecordScope scope(state);
    return readFacts(state, facts);
}

bool readPictureRecord(ReaderState& state, int32_t recordValue, PictureRecord& picture) {
    picture = PictureRecord{};
    if (!openImageRecord(state, recordValue)) {
        return false;
    }
    ImageRecordScope scope(state);
    if (!readFacts(state, picture.facts)) {
        return false;
    }
    const int64_t length = state.imageRecordEnd - state.imageRecordStart;
    if (length > maxPictureRecordBytes) {
        return false;
    }
    picture.bytes = allocateImageBytes(length);
    if (!picture.bytes ||
        state.imageFile.readAt(state.imageRecordStart, picture.bytes.get(), length) != length) {
        picture.bytes.reset();
        return false;
    }
    picture.size = static_cast<std::size_t>(length);
    return true;
}

void fitPictureSize(int32_t& width, int32_t& height, int32_t maxWidth, int32_t maxHeight) {
    maxWidth = std::max(maxWidth, 1);
    maxHeight = std::max(maxHeight, 1);
    int64_t w = std::max(width, 1);
    int64_t h = std::max(height, 1);
    // The width is fitted first and the height then from that result: 1200 x 800 in a 600 x 300
    // box becomes 600 x 400, then 450 x 300. The products are 64-bit, so two large sides cannot
    // overflow.
    if (w > maxWidth) {
        h = std::max<int64_t>(1, h * maxWidth / w);
        w = maxWidth;
    }
    if (h > maxHeight) {
        w = std::max<int64_t>(1, w * maxHeight / h);
        h = maxHeight;
    }
    width = static_cast<int32_t>(w);
    height = static_cast<int32_t>(h);
}

} // namespace palmleaf
