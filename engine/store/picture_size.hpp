#pragma once
// The size of an encoded picture record (JPEG, GIF, PNG or BMP), read from
// its header without decoding it. Each parser reads only the bytes it is
// given and stops at their end, so a cut or lying header gives no size
// rather than a read outside; a size outside 1..maxPictureSide on either
// side is no size either. BMP records go through checkBmpRecord
// (images.hpp), the one BMP check of the engine.

#include <cstddef>
#include <cstdint>
#include <span>

namespace palmleaf {

enum class PictureFormat { Unknown, Bmp, Jpeg, Gif, Png };

inline constexpr int32_t maxPictureSide = 65535;
// A JPEG's frame header may follow long metadata segments; the caller
// hands at least this much of a record (or all of it) to readPictureSize.
inline constexpr std::size_t pictureHeadBytes = 64 * 1024;

struct PictureFacts {
    PictureFormat format = PictureFormat::Unknown;
    int32_t width = 0;
    int32_t height = 0;
};

// The format named by the first bytes of a record.
PictureFormat pictureFormat(std::span<const uint8_t> head);

// Reads the format and size of a picture from the first bytes of a record
// of recordLength bytes. False (facts.format still set when it was
// recognised) when no sound size is found in head.
[[nodiscard]] bool readPictureSize(std::span<const uint8_t> head, int64_t recordLength,
                                   PictureFacts& facts);

} // namespace palmleaf
