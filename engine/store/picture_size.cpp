#include "store/picture_size.hpp"

#include "base/byte_order.hpp"
#include "store/images.hpp"

#include <cstring>

namespace palmleaf {

namespace {

constexpr uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool startsWith(std::span<const uint8_t> head, const void* bytes, std::size_t length) {
    return head.size() >= length && std::memcmp(head.data(), bytes, length) == 0;
}

bool setSize(PictureFacts& facts, int64_t width, int64_t height) {
    if (width < 1 || height < 1 || width > maxPictureSide || height > maxPictureSide) {
        return false;
    }
    facts.width = static_cast<int32_t>(width);
    facts.height = static_cast<int32_t>(height);
    return true;
}

// A start-of-frame marker: C0 to CF except C4 (Huffman tables), C8
// (reserved) and CC (arithmetic conditioning).
bool isFrameMarker(uint8_t marker) {
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Walks the segments after SOI up to the first frame header. Every step
// moves on by at least two bytes, so the walk ends at the end of head.
bool jpegSize(std::span<const uint8_t> head, PictureFacts& facts) {
    std::size_t at = 2;
    while (at + 4 <= head.size()) {
        if (head[at] != 0xff) {
            return false;
        }
        const uint8_t marker = head[at + 1];
        if (marker == 0xff) {
            ++at; // fill byte
            continue;
        }
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
            at += 2; // markers without a segment
            continue;
        }
        if (marker == 0xd9 || marker == 0xda) {
            return false; // the image ends or its data begins before any frame header
        }
        const std::size_t length = readBigEndian16(head.data() + at + 2);
        if (length < 2) {
            return false;
        }
        if (isFrameMarker(marker)) {
            // length, precision, height, width
            if (length < 7 || at + 9 > head.size()) {
                return false;
            }
            return setSize(facts, readBigEndian16(head.data() + at + 7),
                           readBigEndian16(head.data() + at + 5));
        }
        at += 2 + length;
    }
    return false;
}

} // namespace

PictureFormat pictureFormat(std::span<const uint8_t> head) {
    if (startsWith(head, "\xff\xd8\xff", 3)) {
        return PictureFormat::Jpeg;
    }
    if (startsWith(head, "GIF87a", 6) || startsWith(head, "GIF89a", 6)) {
        return PictureFormat::Gif;
    }
    if (startsWith(head, pngSignature, sizeof pngSignature)) {
        return PictureFormat::Png;
    }
    if (startsWith(head, "BM", 2)) {
        return PictureFormat::Bmp;
    }
    return PictureFormat::Unknown;
}

bool readPictureSize(std::span<const uint8_t> head, int64_t recordLength, PictureFacts& facts) {
    facts = PictureFacts{};
    if (recordLength < 0 || static_cast<uint64_t>(recordLength) < head.size()) {
        head = head.first(recordLength < 0 ? 0 : static_cast<std::size_t>(recordLength));
    }
    facts.format = pictureFormat(head);
    switch (facts.format) {
    case PictureFormat::Jpeg:
        return jpegSize(head, facts);
    case PictureFormat::Gif:
        // Logical screen width and height, little-endian.
        return head.size() >= 10 && setSize(facts, readLittleEndian16(head.data() + 6),
                                            readLittleEndian16(head.data() + 8));
    case PictureFormat::Png:
        // The first chunk is IHDR: width and height, big-endian.
        return head.size() >= 24 && std::memcmp(head.data() + 12, "IHDR", 4) == 0 &&
               setSize(facts, readBigEndian32(head.data() + 16), readBigEndian32(head.data() + 20));
    case PictureFormat::Bmp: {
        BmpLayout layout;
        return checkBmpRecord(head.data(), head.size(), recordLength, layout) &&
               setSize(facts, layout.width, layout.height);
    }
    case PictureFormat::Unknown:
        break;
    }
    return false;
}

} // namespace palmleaf
