#pragma once
// Encoded pictures (the JPEG, GIF, PNG and BMP records of a book) decoded
// by Qt's image readers, in colour, at every BMP depth. A record is bytes
// from a book and may lie: the reader's allocation limit refuses a picture
// too large to decode, and bytes no reader takes give a null image.

#include <QImage>
#include <cstdint>
#include <span>

namespace palmleaf {

// The largest picture decoded, in megabytes of decoded pixels.
inline constexpr int encodedPictureMegabytes = 64;

// The picture in bytes, or a null image.
QImage decodeEncodedPicture(std::span<const uint8_t> bytes);

} // namespace palmleaf
