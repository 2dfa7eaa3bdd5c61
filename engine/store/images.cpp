/*
 * Finds a picture's record in a book file, works out the size it takes on the page and reads its
 * bytes, either as a BMP to be turned to grey or as an encoded picture passed on undecoded.
 * openImageRecord() must come first: it leaves the open file and the record's bounds in
 * ImageState, and the readers work from those until closeImageRecord() resets them. For a BMP,
 * checkBmpRecord() tests the layout against the record, readBmpPixels() fetches palette and rows
 * by it, and convertBmpToGrey() packs them. imageSize() joins opening, choosing the kind and
 * measuring in one call.
 */
#include "store/images.hpp"

#include "base/byte_order.hpp"
#include "store/book_container.hpp"
#include "store/picture_size.hpp"
#include "store/store_state.hpp"

#include <algorithm>
#include <array>
#include <new>

namespace palmleaf {

namespace {

constexpr uint16_t bmpSignature = 19778; // "BM" read little-endian

} // namespace

bool readImageLayout(const ImageState& state, BmpLayout& layout) {
    int64_t length = state.imageRecordEnd - state.imageRecordStart;
    std::array<uint8_t, bmpHeaderSize> header{};
    // A record shorter than the header is read only to its own end, never into the next record;
    // checkBmpRecord() then refuses it for its length.
    int64_t wanted = std::min<int64_t>(length, bmpHeaderSize);
    int64_t got = state.imageFile.readAt(state.imageRecordStart, header.data(), wanted);
    if (got != wanted) {
        return false;
    }
    return checkBmpRecord(header.data(), static_cast<std::size_t>(got), length, layout);
}

// The bytes start as zeros, and a failed allocation gives null instead of throwing, so callers
// must test the result.
std::unique_ptr<uint8_t[]> allocateImageBytes(int64_t count) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow)
                                          uint8_t[static_cast<std::size_t>(count)]());
}

bool checkBmpRecord(const uint8_t* header, std::size_t headerLength, int64_t recordLength,
                    BmpLayout& layout) {
    if (header == nullptr || headerLength < static_cast<std::size_t>(bmpHeaderSize) ||
        recordLength < bmpHeaderSize) {
        return false;
    }
    if (readLittleEndian16(header) != bmpSignature ||
        readLittleEndian32(header + 14) != static_cast<uint32_t>(bmpInfoHeaderSize)) {
        return false;
    }
    auto width = static_cast<int32_t>(readLittleEndian32(header + 18));
    auto height = static_cast<int32_t>(readLittleEndian32(header + 22));
    int32_t bitsPerPixel = readLittleEndian16(header + 28);
    uint32_t compression = readLittleEndian32(header + 30);
    int64_t pixelOffset = readLittleEndian32(header + 10);
    // Read as signed, so a negative height, which in a BMP means rows stored from the top down, is
    // refused here. convertBmpToGrey() relies on that when it flips the rows.
    if (width <= 0 || height <= 0 || int64_t{width} * height > maxBmpPixels) {
        return false;
    }
    bool paletted = bitsPerPixel == 8;
    int64_t paletteEnd = bmpHeaderSize + (paletted ? bmpPaletteSize : 0);
    if (pixelOffset < paletteEnd || pixelOffset > recordLength) {
        return false;
    }
    // Stored rows are padded to a multiple of 4 bytes: at one byte a pixel, a width of 5 takes 8.
    int64_t rowSize = (int64_t{width} + 3) / 4 * 4;
    // Only 8-bit rows are ever read; other depths are drawn as a box.
    if (paletted && (compression != 0 || pixelOffset + rowSize * height > recordLength)) {
        return false;
    }
    layout.width = width;
    layout.height = height;
    layout.bitsPerPixel = bitsPerPixel;
    layout.pixelOffset = pixelOffset;
    layout.rowSize = rowSize;
    return true;
}

uint8_t greyLevel(uint8_t red, uint8_t green, uint8_t blue, int32_t levels) {
    // The weights add up to 1000 and the 500 rounds to nearest. Pure red gives 76745 / 1000 = 76,
    // which at 16 levels becomes 1267 / 255 = 4.
    int32_t grey = (299 * red + 587 * green + 114 * blue + 500) / 1000; // 0..255
    if (levels == 16) {
        return static_cast<uint8_t>((grey * 15 + 127) / 255);
    }
    return static_cast<uint8_t>(grey);
}

bool convertBmpToGrey(const BmpLayout& layout, const uint8_t* palette, const uint8_t* rows,
                      int32_t levels, GreyBitmap& bitmap) {
    bool sixteen = levels == 16;
    int32_t width = layout.width;
    int32_t height = layout.height;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bitsPerPixel = sixteen ? 4 : 8;
    bitmap.bytesPerLine = sixteen ? (width + 1) / 2 : width;
    bitmap.byteCount = int64_t{bitmap.bytesPerLine} * height;
    bitmap.pixels = allocateImageBytes(bitmap.byteCount);
    if (!bitmap.pixels) {
        bitmap.byteCount = 0;
        return false;
    }
    // Grey is worked out once per palette entry, so a pixel costs one lookup. The palette must
    // hold 256 entries of 4 bytes, blue first.
    std::array<uint8_t, 256> grey{};
    for (std::size_t entry = 0; entry < grey.size(); ++entry) {
        const uint8_t* bgr = palette + 4 * entry;
        grey[entry] = greyLevel(bgr[2], bgr[1], bgr[0], sixteen ? 16 : 256);
    }
    for (int32_t r = 0; r < height; ++r) {
        const uint8_t* source = rows + layout.rowSize * r;
        // The first stored row is the bottom line.
        uint8_t* line = bitmap.pixels.get() + int64_t{bitmap.bytesPerLine} * (height - 1 - r);
        if (!sixteen) {
            for (int32_t i = 0; i < width; ++i) {
                line[i] = grey[source[i]];
            }
            continue;
        }
        // Two pixels share a byte, the left one in the low half: levels 3 and 12 give 0xC3. An odd
        // width leaves the last high half at 0, so a width of 5 takes 3 bytes.
        for (int32_t k = 0; k < bitmap.bytesPerLine; ++k) {
            int32_t left = 2 * k;
            uint8_t low = grey[source[left]];
            uint8_t high = left + 1 < width ? grey[source[left + 1]] : 0;
            line[k] = static_cast<uint8_t>(low | high << 4);
        }
    }
    return true;
}

bool openImageRecord(ImageState& state, const char* bookPath, int32_t recordValue) {
    closeImageRecord(state);
    FileHandle& file = state.imageFile;
    if (!file.openForReading(bookPath)) {
        return false;
    }
    int64_t fileSize = file.size();
    int64_t recordCount = 0;
    if (fileSize < 0 || !readRecordCount(file, recordCount)) {
        closeImageRecord(state);
        return false;
    }
    // The value counts from the record after the first, hence the 1 added. The sum is 64-bit, so
    // 0xffff becomes 65536 rather than wrapping to record 0.
    int64_t index = int64_t{static_cast<uint32_t>(recordValue) & 0xffffu} + 1;
    int64_t start = 0;
    int64_t end = fileSize;
    if (index >= recordCount || !readRecordOffset(file, index, start) ||
        (index + 1 < recordCount && !readRecordOffset(file, index + 1, end))) {
        closeImageRecord(state);
        return false;
    }
    // A record ends where the next one starts, or at the end of the file for the last. After the
    // cut to the file size, start > end catches both offsets that run backwards and a start past
    // the file; an empty record is accepted.
    end = std::min(end, fileSize);
    if (start > end) {
        closeImageRecord(state);
        return false;
    }
    state.imageRecordStart = start;
    state.imageRecordEnd = end;
    return true;
}

void closeImageRecord(ImageState& state) {
    state.imageFile.close();
    state.imageRecordStart = 0;
    state.imageRecordEnd = 0;
}

// Turns a picture number counted from 1 into the value openImageRecord() takes, which is one below
// the record's index. With firstImageRecord 100, picture 1 gives 99 and so opens record 100.
int32_t pictureRecordValue(const RecordState& state, int32_t recindex) {
    const int64_t first =
        state.isMobi ? int64_t{state.mobi.firstImageRecord} - 1 : int64_t{state.textRecordCount};
    // Only the low 16 bits name the record, so the sum may wrap.
    return static_cast<int32_t>((first + recindex - 1) & 0xffff);
}

bool encodedPictureSize(const ImageState& state, const PictureArea& area, int32_t& width,
                        int32_t& height) {
    const int64_t length = state.imageRecordEnd - state.imageRecordStart;
    const int64_t wanted = std::min<int64_t>(length, static_cast<int64_t>(pictureHeadBytes));
    std::unique_ptr<uint8_t[]> head = allocateImageBytes(std::max<int64_t>(wanted, 1));
    if (!head || state.imageFile.readAt(state.imageRecordStart, head.get(), wanted) != wanted) {
        return false;
    }
    PictureFacts facts;
    if (!readPictureSize({head.get(), static_cast<std::size_t>(wanted)}, length, facts)) {
        return false;
    }
    // Scaled down to fit the column, keeping its shape, never below a pixel.
    int64_t w = facts.width;
    int64_t h = facts.height;
    const int64_t maxWidth = std::max(area.columnWidth - 10, 1);
    const int64_t maxHeight = std::max(area.columnBottom - 10, 1);
    // The height step works on the width step's result and only shrinks it further, so both limits
    // hold. For limits of 600 by 300, a 1200 by 900 picture becomes 600 by 450, then 400 by 300.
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
    return true;
}

// Needs an open record. length is set even when null is returned, so the pointer alone tells
// success; an empty record gives a non-null buffer with length 0.
std::unique_ptr<uint8_t[]> readEncodedPicture(const ImageState& state, int64_t& length) {
    length = state.imageRecordEnd - state.imageRecordStart;
    if (length > maxEncodedPicture) {
        return nullptr;
    }
    std::unique_ptr<uint8_t[]> bytes = allocateImageBytes(std::max<int64_t>(length, 1));
    if (!bytes || state.imageFile.readAt(state.imageRecordStart, bytes.get(), length) != length) {
        return nullptr;
    }
    return bytes;
}

bool usesEncodedPictures(const MobiState& state, bool encodedPictures) {
    return state.isMobi || encodedPictures;
}

bool imageSize(StoreState& state, int32_t recordValue, const PictureArea& area, int32_t& width,
               int32_t& height) {
    if (!openImageRecord(state, state.bookPath.c_str(), recordValue)) {
        return false;
    }
    ImageRecordScope scope(state);
    if (usesEncodedPictures(state, area.encodedPictures)) {
        return encodedPictureSize(state, area, width, height);
    }
    BmpLayout layout;
    if (!readImageLayout(state, layout)) {
        return false;
    }
    // A BMP is cut to the column, not scaled, and each side on its own: 800 by 500 with limits of
    // 600 by 700 gives 600 by 500.
    width = std::min(layout.width, area.columnWidth - 10);
    height = std::min(layout.height, area.columnBottom - 10);
    return true;
}

// Expects an open record and a layout accepted for 8 bits a pixel, the only depth whose rows were
// checked against the record. rows must have room for rowSize * height bytes, padding included.
bool readBmpPixels(const ImageState& state, const BmpLayout& layout,
                   std::span<uint8_t, bmpPaletteSize> palette, uint8_t* rows) {
    // The checked layout bounds both reads by the record's length.
    const int64_t rowBytes = layout.rowSize * layout.height;
    const FileHandle& file = state.imageFile;
    return file.readAt(state.imageRecordStart + bmpHeaderSize, palette.data(), bmpPaletteSize) ==
               bmpPaletteSize &&
           file.readAt(state.imageRecordStart + layout.pixelOffset, rows, rowBytes) == rowBytes;
}

} // namespace palmleaf
