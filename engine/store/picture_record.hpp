#pragma once
// A picture record read whole, for the pictures a desktop shows: BMP at
// any depth, JPEG, GIF and PNG, which the surface decodes. The record is
// read through `imageFile` like the design's BMP pictures (opened for the
// call and closed before it returns), its format and size taken from its
// header, and its bytes held only as long as the caller keeps them.
//
// Guarantees: nothing is allocated before the header has given a sound
// size, and never more than maxPictureRecordBytes.

#include "store/picture_size.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace palmleaf {

struct ReaderState;

inline constexpr int64_t maxPictureRecordBytes = 16 * 1024 * 1024;

struct PictureRecord {
    PictureFacts facts;
    std::unique_ptr<uint8_t[]> bytes;
    std::size_t size = 0;

    std::span<const uint8_t> view() const { return {bytes.get(), size}; }
};

// The format and stored size of the picture in recordValue, from its header.
[[nodiscard]] bool readPictureFacts(ReaderState& state, int32_t recordValue, PictureFacts& facts);

// The picture in recordValue, its bytes included.
[[nodiscard]] bool readPictureRecord(ReaderState& state, int32_t recordValue,
                                     PictureRecord& picture);

// A picture's size fitted into a box of at most maxWidth x maxHeight
// pixels, keeping its aspect (never enlarged; at least 1 x 1).
void fitPictureSize(int32_t& width, int32_t& height, int32_t maxWidth, int32_t maxHeight);

} // namespace palmleaf
