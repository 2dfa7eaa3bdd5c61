// Picture sizes from JPEG, GIF, PNG and BMP headers: the converter's
// pictures, hand-made headers, and headers that are cut or lie.

#include "store/picture_size.hpp"
#include "support/bmp_builder.hpp"
#include "support/database_records.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using palmleaf::test::readFileBytes;

namespace {

using Bytes = std::vector<uint8_t>;

// Builds picture headers byte by byte and checks what readPictureSize makes of them. The helpers
// stack: be16 and be32 write big-endian numbers, operator+ joins runs of bytes, and segment,
// frame, gif and png put headers together, which cut then shortens. A table pairs such headers
// with the expected result, format and size. Further tests pass a record length that differs from
// the bytes given, and read pictures from the test data.
Bytes be16(int v) {
    return {static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}
Bytes be32(uint32_t v) {
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
            static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}
// The left side comes by value, so the shared soi and app0 can begin many pictures without being
// changed.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A JPEG segment: marker, length, content.
Bytes segment(uint8_t marker, const Bytes& content) {
    // The length counts its own two bytes but not the marker: 14 bytes of content give 16. The
    // field holds at most 65535, so content may have 65533 bytes; the longest here has 60000.
    return Bytes{0xff, marker} + be16(static_cast<int>(content.size()) + 2) + content;
}
// JPEG puts the height before the width. Marker, length and sample depth take five bytes, so
// counted from 0 the height fills bytes 5 and 6 of the segment and the width bytes 7 and 8.
Bytes frame(uint8_t marker, int width, int height) {
    return segment(marker, Bytes{8} + be16(height) + be16(width) +
                               Bytes{3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
}
const Bytes soi = {0xff, 0xd8};
// 18 bytes long, so soi + app0 is 20 bytes; the cuts written as 20 + n below depend on that.
const Bytes app0 = segment(0xe0, {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});

// version must have six characters. GIF stores sizes low byte first, and the height lies in bytes
// 8 and 9, so a cut to 9 bytes loses its high byte.
Bytes gif(const char* version, int width, int height) {
    Bytes b(version, version + 6);
    return b + Bytes{static_cast<uint8_t>(width),
                     static_cast<uint8_t>(width >> 8),
                     static_cast<uint8_t>(height),
                     static_cast<uint8_t>(height >> 8),
                     0xf7,
                     0,
                     0};
}
// The content length 13 is two sizes of four bytes and five bytes more. The height ends at 8 + 4 +
// 4 + 8 = 24 bytes, so a cut to 23 takes its last byte. No checksum follows, so the reader must
// give a size without one.
Bytes png(uint32_t width, uint32_t height, const char* chunk = "IHDR") {
    return Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'} + be32(13) + Bytes(chunk, chunk + 4) +
           be32(width) + be32(height) + Bytes{8, 6, 0, 0, 0};
}
Bytes cut(Bytes b, std::size_t n) {
    b.resize(n);
    return b;
}

} // namespace

TEST(PictureSize, HeadersOfEachFormat) {
    struct Row {
        const char* name;
        Bytes bytes;
        PictureFormat format;
        // The expected return value. Where it is false the format is still expected if the
        // signature is known, but width and height must both be 0, even when only one of them was
        // bad.
        bool sized;
        int width, height;
    };
    const Bytes baseline = soi + app0 + frame(0xc0, 320, 200) + Bytes{0xff, 0xd9};
    // A segment length must fit the record and cover itself: 0xffff claims 65535 bytes where three
    // follow, and 0 is less than the length's own two bytes. A frame behind a scan or an end
    // marker does not count. A side may reach 65535, so 65536 is refused. The BMP cut to 40 bytes
    // still holds both sizes, yet its header is incomplete and gives none.
    const Row rows[] = {
        {"baseline JPEG", baseline, PictureFormat::Jpeg, true, 320, 200},
        {"progressive JPEG", soi + frame(0xc2, 17, 9000), PictureFormat::Jpeg, true, 17, 9000},
        {"JPEG, tables and fill bytes first",
         soi + app0 + segment(0xdb, Bytes(65, 1)) + Bytes{0xff, 0xff} +
             segment(0xc4, Bytes(30, 2)) + frame(0xc1, 640, 480),
         PictureFormat::Jpeg, true, 640, 480},
        {"JPEG, a long comment first", soi + segment(0xfe, Bytes(60000, 'c')) + frame(0xc0, 5, 6),
         PictureFormat::Jpeg, true, 5, 6},
        {"JPEG, scan before any frame",
         soi + app0 + segment(0xda, Bytes(10, 0)) + frame(0xc0, 5, 6), PictureFormat::Jpeg, false,
         0, 0},
        {"JPEG, end before any frame", soi + Bytes{0xff, 0xd9} + frame(0xc0, 5, 6),
         PictureFormat::Jpeg, false, 0, 0},
        {"JPEG cut in the frame header", cut(soi + app0 + frame(0xc0, 320, 200), 20 + 6),
         PictureFormat::Jpeg, false, 0, 0},
        {"JPEG segment longer than the record", soi + Bytes{0xff, 0xe1, 0xff, 0xff, 1, 2, 3},
         PictureFormat::Jpeg, false, 0, 0},
        {"JPEG segment length 0", soi + Bytes{0xff, 0xe1, 0, 0} + frame(0xc0, 5, 6),
         PictureFormat::Jpeg, false, 0, 0},
        {"JPEG, no marker where one belongs",
         soi + app0 + Bytes{0x12, 0x34, 0, 4} + frame(0xc0, 5, 6), PictureFormat::Jpeg, false, 0,
         0},
        {"JPEG width 0", soi + frame(0xc0, 0, 10), PictureFormat::Jpeg, false, 0, 0},
        {"GIF87a", gif("GIF87a", 120, 80), PictureFormat::Gif, true, 120, 80},
        {"GIF89a", gif("GIF89a", 65535, 1), PictureFormat::Gif, true, 65535, 1},
        {"GIF cut", cut(gif("GIF89a", 120, 80), 9), PictureFormat::Gif, false, 0, 0},
        {"GIF height 0", gif("GIF89a", 120, 0), PictureFormat::Gif, false, 0, 0},
        {"PNG", png(64, 64), PictureFormat::Png, true, 64, 64},
        {"PNG at the side limit", png(65535, 3), PictureFormat::Png, true, 65535, 3},
        {"PNG wider than any picture", png(65536, 3), PictureFormat::Png, false, 0, 0},
        {"PNG width past 2^31", png(0x80000001u, 3), PictureFormat::Png, false, 0, 0},
        {"PNG without IHDR first", png(64, 64, "IDAT"), PictureFormat::Png, false, 0, 0},
        {"PNG cut", cut(png(64, 64), 23), PictureFormat::Png, false, 0, 0},
        {"BMP", test::makeBmp(test::bmpSpec(5, 4)), PictureFormat::Bmp, true, 5, 4},
        {"BMP of 24 bits", test::makeBmp([] {
             auto s = test::bmpSpec(7, 3);
             s.bitsPerPixel = 24;
             return s;
         }()),
         PictureFormat::Bmp, true, 7, 3},
        {"BMP cut", cut(test::makeBmp(test::bmpSpec(5, 4)), 40), PictureFormat::Bmp, false, 0, 0},
        {"text", Bytes{'<', 'h', 't', 'm', 'l', '>'}, PictureFormat::Unknown, false, 0, 0},
        {"nothing", Bytes{}, PictureFormat::Unknown, false, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PictureFacts facts;
        EXPECT_EQ(readPictureSize(row.bytes, static_cast<int64_t>(row.bytes.size()), facts),
                  row.sized);
        EXPECT_EQ(facts.format, row.format);
        EXPECT_EQ(facts.width, row.width);
        EXPECT_EQ(facts.height, row.height);
    }
}

TEST(PictureSize, OnlyTheRecordsBytesCount) {
    // A head longer than the record: the bytes past the record are not the
    // picture's.
    const Bytes jpeg = soi + app0 + frame(0xc0, 320, 200);
    PictureFacts facts;
    EXPECT_TRUE(readPictureSize(jpeg, static_cast<int64_t>(jpeg.size()), facts));
    // After the 20 bytes before the frame, 8 bytes of it count: the record ends behind the width's
    // first byte, though the vector holds the rest.
    EXPECT_FALSE(readPictureSize(jpeg, 20 + 8, facts)); // the record ends in the frame header
    EXPECT_FALSE(readPictureSize(jpeg, -1, facts));
    // The first call filled these facts with a JPEG's, so Unknown shows that a refused length
    // clears the earlier result.
    EXPECT_EQ(facts.format, PictureFormat::Unknown);
}

TEST(PictureSize, ConverterPictures) {
    struct Row {
        const char* file;
        PictureFormat format;
        int width, height;
    };
    const Row rows[] = {{"pic1.jpg", PictureFormat::Jpeg, 320, 200},
                        {"pic2.gif", PictureFormat::Gif, 120, 80},
                        {"pic3.png", PictureFormat::Png, 64, 64}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        const Bytes bytes = readFileBytes(std::string(PALMLEAF_TEST_DATA) + "/mobi/" + row.file);
        PictureFacts facts;
        ASSERT_TRUE(readPictureSize(bytes, static_cast<int64_t>(bytes.size()), facts));
        EXPECT_EQ(facts.format, row.format);
        EXPECT_EQ(facts.width, row.width);
        EXPECT_EQ(facts.height, row.height);
    }
    // In the picture book, the converter stored all three as JPEG records
    // from the first image record (3) on, in the order of their recindex.
    const auto records = test::databaseRecords(
        readFileBytes(std::string(PALMLEAF_TEST_DATA) + "/mobi/pictures_kf7.mobi"));
    // The loop reads records 3, 4 and 5, so six must exist.
    ASSERT_GE(records.size(), 6u);
    // The book's order differs from the file names': the size of pic2.gif comes first, then that
    // of pic1.jpg, then that of pic3.png.
    const int sizes[3][2] = {{120, 80}, {320, 200}, {64, 64}};
    for (int r = 0; r < 3; ++r) {
        PictureFacts facts;
        ASSERT_TRUE(
            readPictureSize(records[3 + r], static_cast<int64_t>(records[3 + r].size()), facts));
        EXPECT_EQ(facts.format, PictureFormat::Jpeg);
        EXPECT_EQ(facts.width, sizes[r][0]);
        EXPECT_EQ(facts.height, sizes[r][1]);
    }
}
