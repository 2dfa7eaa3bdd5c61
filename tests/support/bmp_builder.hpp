#pragma once
// Small Windows BMP files made in a test, to store as image records of a
// BookBuilder book or to check the BMP reader on a byte buffer.

#include <cstdint>
#include <functional>
#include <vector>

namespace palmleaf::test {

struct BmpSpec {
    int32_t width = 1;
    int32_t height = 1; // positive: rows stored bottom-up
    uint16_t bitsPerPixel = 8;
    uint32_t infoHeaderSize = 40;
    uint32_t compression = 0;
    // Palette entry i as (red, green, blue); by default entry i is grey i.
    std::function<void(int index, uint8_t& red, uint8_t& green, uint8_t& blue)> palette;
    // The stored byte of pixel (x, stored row r) for 8-bit pictures; by
    // default x + 16 * r. Row 0 is the first stored row (the bottom line).
    std::function<uint8_t(int x, int row)> pixel;
};

// A picture of the given size and depth with the default palette and pixels.
BmpSpec bmpSpec(int32_t width, int32_t height, uint16_t bitsPerPixel = 8);

// A whole BMP file: 14-byte file header, info header, for 8 bits per pixel
// a 256-entry palette, then the rows padded to 4 bytes (for other depths
// width x depth / 8 bytes a row, padded likewise).
std::vector<uint8_t> makeBmp(const BmpSpec& shape);

// Overwrites a little-endian field of a made BMP (for broken headers).
void patchLittleEndian32(std::vector<uint8_t>& bmp, std::size_t offset, uint32_t value);
void patchLittleEndian16(std::vector<uint8_t>& bmp, std::size_t offset, uint16_t value);

} // namespace palmleaf::test
