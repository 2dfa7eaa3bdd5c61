/*
 * Builds a BMP image as a byte vector, strictly front to back: file header, info header, optional
 * palette, then rows. Sizes and offsets are therefore worked out before the first byte is written.
 * The put helpers append low byte first, while the patch functions overwrite fields of an image
 * that already exists.
 */
#include "support/bmp_builder.hpp"

namespace palmleaf::test {

namespace {
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<uint8_t>(v >> shift));
    }
}
} // namespace

BmpSpec bmpSpec(int32_t width, int32_t height, uint16_t bitsPerPixel) {
    BmpSpec shape;
    shape.width = width;
    shape.height = height;
    shape.bitsPerPixel = bitsPerPixel;
    return shape;
}

std::vector<uint8_t> makeBmp(const BmpSpec& shape) {
    bool paletted = shape.bitsPerPixel == 8;
    uint32_t paletteBytes = paletted ? 1024 : 0;
    uint32_t pixelOffset = 14 + 40 + paletteBytes;
    // Widened to 64 bits before negating, because the lowest int32_t has no positive counterpart.
    // The header keeps the signed value; the magnitude sizes the rows.
    int64_t width = shape.width < 0 ? -int64_t{shape.width} : shape.width;
    int64_t height = shape.height < 0 ? -int64_t{shape.height} : shape.height;
    int64_t rowBytes = (width * shape.bitsPerPixel + 7) / 8;
    // Rounds up to a multiple of 4. Five pixels of 24 bits give rowBytes 15 and rowSize 16; five
    // of 8 bits give 5 and 8.
    int64_t rowSize = (rowBytes + 3) / 4 * 4;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<uint32_t>(pixelOffset + rowSize * height));
    put32(out, 0);
    put32(out, pixelOffset);
    // Changes the field alone: 40 header bytes are written and counted in pixelOffset whatever
    // this value is.
    put32(out, shape.infoHeaderSize);
    put32(out, static_cast<uint32_t>(shape.width));
    put32(out, static_cast<uint32_t>(shape.height));
    put16(out, 1);
    put16(out, shape.bitsPerPixel);
    put32(out, shape.compression);
    put32(out, static_cast<uint32_t>(rowSize * height));
    put32(out, 2835);
    put32(out, 2835);
    put32(out, paletted ? 256 : 0);
    put32(out, 0);
    if (paletted) {
        for (int i = 0; i < 256; ++i) {
            // Grey is set first, so a callback that assigns one channel leaves the others grey.
            uint8_t r = static_cast<uint8_t>(i), g = r, b = r;
            if (shape.palette) {
                shape.palette(i, r, g, b);
            }
            out.push_back(b);
            out.push_back(g);
            out.push_back(r);
            out.push_back(0);
        }
    }
    for (int64_t row = 0; row < height; ++row) {
        for (int64_t i = 0; i < rowSize; ++i) {
            uint8_t byte = 0;
            // Padding bytes stay 0 without asking the callback. At depths other than 8, x counts
            // bytes within the row, not pixels. The default wraps at 256: x 3 in row 2 gives 35, x
            // 0 in row 16 gives 0.
            if (i < rowBytes) {
                int x = static_cast<int>(i);
                int r = static_cast<int>(row);
                byte = shape.pixel ? shape.pixel(x, r) : static_cast<uint8_t>(x + 16 * r);
            }
            out.push_back(byte);
        }
    }
    return out;
}

void patchLittleEndian32(std::vector<uint8_t>& bmp, std::size_t offset, uint32_t value) {
    // Bounds are checked per byte, so a field running over the end is written in part and the
    // vector keeps its size.
    for (int i = 0; i < 4 && offset + static_cast<std::size_t>(i) < bmp.size(); ++i) {
        bmp[offset + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void patchLittleEndian16(std::vector<uint8_t>& bmp, std::size_t offset, uint16_t value) {
    for (int i = 0; i < 2 && offset + static_cast<std::size_t>(i) < bmp.size(); ++i) {
        bmp[offset + static_cast<std::size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
    }
}

} // namespace palmleaf::test
