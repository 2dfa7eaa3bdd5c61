/*
 * Checks how BMP pictures held in a book's records are validated, measured, turned into grey
 * bitmaps and drawn. The first tests work on bytes in memory: a record passes the header check,
 * which fills in a layout, and that layout then steers the grey conversion. Later tests build a
 * book file, open it into a reader state and go through imageSize and drawImage, which find a
 * picture by its record value and read it through the state's own image file. They need the book
 * path in the state, because pictures are read by opening the book again. A recording surface at
 * the end shows what was drawn, either a grey bitmap or a box.
 */
#include "layout/picture_drawing.hpp"
#include "reader_state.hpp"
#include "store/images.hpp"
#include "support/bmp_builder.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"
#include "surface/drawing_surface.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace palmleaf;
using palmleaf::test::BmpSpec;
using palmleaf::test::bmpSpec;
using palmleaf::test::makeBmp;
using palmleaf::test::patchLittleEndian16;
using palmleaf::test::patchLittleEndian32;

namespace {

// A negative recordLength means that the record is exactly as long as the bytes at hand. Passing a
// real length lets a test claim fewer bytes than the vector holds.
bool check(const std::vector<uint8_t>& bmp, BmpLayout& layout, int64_t recordLength = -1) {
    return checkBmpRecord(bmp.data(), bmp.size(),
                          recordLength < 0 ? static_cast<int64_t>(bmp.size()) : recordLength,
                          layout);
}

// The bitmap line y as a list of grey levels, one per pixel.
std::vector<int> levelsOfLine(const GreyBitmap& bitmap, int y) {
    std::vector<int> levels;
    const uint8_t* line = bitmap.pixels.get() + bitmap.bytesPerLine * y;
    for (int x = 0; x < bitmap.width; ++x) {
        // At 4 bits the even pixel sits in the low half of the byte and the odd one in the high
        // half, so pixel 3 is the high half of byte 1.
        if (bitmap.bitsPerPixel == 8) {
            levels.push_back(line[x]);
        } else {
            levels.push_back(x % 2 == 0 ? line[x / 2] & 0x0f : line[x / 2] >> 4);
        }
    }
    return levels;
}

GreyBitmap convert(const std::vector<uint8_t>& bmp, int levels) {
    BmpLayout layout;
    // EXPECT is used here because the ASSERT macros return without a value, which a function
    // returning a bitmap does not allow. After a failure the conversion therefore still runs.
    EXPECT_TRUE(check(bmp, layout));
    GreyBitmap bitmap;
    // The palette is read from right after the headers, the rows from the offset the check put
    // into the layout, so check() must have filled the layout first.
    EXPECT_TRUE(convertBmpToGrey(layout, bmp.data() + bmpHeaderSize,
                                 bmp.data() + layout.pixelOffset, levels, bitmap));
    return bitmap;
}

} // namespace

TEST(BmpRecord, AcceptsTheSupportedForms) {
    BmpLayout layout;
    ASSERT_TRUE(check(makeBmp(bmpSpec(5, 4)), layout));
    EXPECT_EQ(layout.width, 5);
    EXPECT_EQ(layout.height, 4);
    EXPECT_EQ(layout.bitsPerPixel, 8);
    // 54 bytes of headers and 256 palette entries of 4 bytes: 54 + 1024 = 1078.
    EXPECT_EQ(layout.pixelOffset, 1078);
    EXPECT_EQ(layout.rowSize, 8); // 5 rounded up to a multiple of 4

    ASSERT_TRUE(check(makeBmp(bmpSpec(40, 30, 24)), layout));
    EXPECT_EQ(layout.bitsPerPixel, 24);
    EXPECT_EQ(layout.pixelOffset, 54); // no palette at 24 bits

    // A 24-bit record whose rows are cut short still measures: its rows
    // are never read, it is drawn as a box.
    std::vector<uint8_t> cut = makeBmp(bmpSpec(40, 30, 24));
    // Leaves 6 bytes of pixel data, where a single row of 40 pixels needs 120.
    cut.resize(60);
    EXPECT_TRUE(check(cut, layout));
}

TEST(BmpRecord, RefusesWhatTheReaderDoesNotSupport) {
    const std::vector<uint8_t> good = makeBmp(bmpSpec(5, 4));
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        int64_t recordLength = -1;
    };
    // Each call patches a fresh copy of the good record, so a refusal can be traced to the changed
    // field and changes do not pile up between cases.
    auto patched32 = [&](std::size_t offset, uint32_t value) {
        std::vector<uint8_t> bmp = good;
        patchLittleEndian32(bmp, offset, value);
        return bmp;
    };
    auto patched16 = [&](std::size_t offset, uint16_t value) {
        std::vector<uint8_t> bmp = good;
        patchLittleEndian16(bmp, offset, value);
        return bmp;
    };
    std::vector<uint8_t> empty;
    // One byte short of the 54 bytes of headers.
    std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 53);
    // The good record is 1078 + 8 * 4 = 1110 bytes long, so the size cases sit just past what it
    // holds: height 5 needs 40 bytes of rows and width 9 needs 12 * 4 = 48, where 32 are there.
    // Offset 1077 is one byte before the palette ends.
    std::vector<Case> cases = {
        {"no BM", patched16(0, 0x4142)},
        {"empty record", empty},
        {"record shorter than the headers", headerOnly},
        {"12-byte info header", patched32(14, 12)},
        {"124-byte info header", patched32(14, 124)},
        {"zero width", patched32(18, 0)},
        {"negative width", patched32(18, static_cast<uint32_t>(-5))},
        {"zero height", patched32(22, 0)},
        {"top-down rows (negative height)", patched32(22, static_cast<uint32_t>(-4))},
        {"pixel data inside the palette", patched32(10, 1077)},
        {"pixel data inside the header", patched32(10, 20)},
        {"pixel data past the record", patched32(10, 5000)},
        {"rows run past the record", good, static_cast<int64_t>(good.size()) - 1},
        {"height larger than the rows", patched32(22, 5)},
        {"width larger than the rows", patched32(18, 9)},
        {"RLE compressed", patched32(30, 1)},
        {"more than 16 million pixels", patched32(18, 0x7fffffff)},
        {"4097 x 4097 pixels",
         [&] {
             // Two fields change here, so the lambda is run on the spot to build the bytes. 4097 *
             // 4097 is 16785409, just above 4096 * 4096 = 16777216.
             std::vector<uint8_t> bmp = patched32(18, 4097);
             patchLittleEndian32(bmp, 22, 4097);
             return bmp;
         }()},
    };
    for (const Case& c : cases) {
        BmpLayout layout;
        EXPECT_FALSE(check(c.bytes, layout, c.recordLength)) << c.name;
    }
    // A header that holds fewer bytes than claimed is refused, too.
    BmpLayout layout;
    // The second argument is the number of bytes at hand, the third the length the record claims.
    // Here 20 bytes do not even cover the headers, although the claimed 1110 would be enough.
    EXPECT_FALSE(checkBmpRecord(good.data(), 20, static_cast<int64_t>(good.size()), layout));
    EXPECT_FALSE(checkBmpRecord(nullptr, 0, 1000, layout));
}

TEST(BmpRecord, GreyLevelsRunFromBlackToWhite) {
    // The last argument is the number of levels, and results run from 0 to one less than it.
    EXPECT_EQ(greyLevel(0, 0, 0, 16), 0);
    EXPECT_EQ(greyLevel(255, 255, 255, 16), 15);
    EXPECT_EQ(greyLevel(0, 0, 0, 256), 0);
    EXPECT_EQ(greyLevel(255, 255, 255, 256), 255);
    // Green weighs most, blue least.
    EXPECT_GT(greyLevel(0, 255, 0, 256), greyLevel(255, 0, 0, 256));
    EXPECT_GT(greyLevel(255, 0, 0, 256), greyLevel(0, 0, 255, 256));
}

TEST(BmpRecord, SixteenLevelsPackTwoPixelsPerByteWithOddWidths) {
    // Width 5: stored rows of 8 bytes, bitmap lines of 3 bytes, the fifth
    // pixel alone in the low 4 bits of the third byte.
    auto level = [](int x, int row) { return (x + 5 * row) % 16; };
    BmpSpec shape = bmpSpec(5, 4);
    // Multiplying by 17 spreads the levels 0 to 15 evenly over 0 to 255. Pixel 2 of row 1 has
    // level 7, is stored as 119 and must come back as 7.
    shape.pixel = [&](int x, int row) { return static_cast<uint8_t>(17 * level(x, row)); };
    std::vector<uint8_t> bmp = makeBmp(shape);
    ASSERT_EQ(bmp.size(), 1078u + 8 * 4);
    GreyBitmap bitmap = convert(bmp, 16);
    EXPECT_EQ(bitmap.bitsPerPixel, 4);
    EXPECT_EQ(bitmap.bytesPerLine, 3);
    for (int row = 0; row < 4; ++row) {
        int y = 3 - row; // the first stored row is the bottom line
        std::vector<int> expected;
        for (int x = 0; x < 5; ++x) {
            expected.push_back(level(x, row));
        }
        EXPECT_EQ(levelsOfLine(bitmap, y), expected) << "stored row " << row;
        const uint8_t* line = bitmap.pixels.get() + 3 * y;
        // For stored row 1 the first two levels are 5 and 6, which pack to 5 + 6 * 16 = 101.
        EXPECT_EQ(line[0], level(0, row) | level(1, row) << 4);
        EXPECT_EQ(line[2], level(4, row)) << "high bits of the last byte stay 0";
    }
}

TEST(BmpRecord, TwoHundredFiftySixLevelsUseOneBytePerPixelThroughThePalette) {
    // A palette that maps index i to the grey 255 - i, so the bitmap shows
    // that the palette (not the index) gives the level.
    BmpSpec shape = bmpSpec(3, 2);
    shape.palette = [](int i, uint8_t& r, uint8_t& g, uint8_t& b) {
        r = g = b = static_cast<uint8_t>(255 - i);
    };
    // Pixel 1 of row 1 has index 110, which the palette turns into 255 - 110 = 145.
    shape.pixel = [](int x, int row) { return static_cast<uint8_t>(10 * x + 100 * row); };
    std::vector<uint8_t> bmp = makeBmp(shape);
    GreyBitmap bitmap = convert(bmp, 256);
    EXPECT_EQ(bitmap.bitsPerPixel, 8);
    // Stored rows are padded to 4 bytes, but the bitmap line keeps just the 3 pixels.
    EXPECT_EQ(bitmap.bytesPerLine, 3);
    EXPECT_EQ(levelsOfLine(bitmap, 1), (std::vector<int>{255, 245, 235})); // stored row 0
    EXPECT_EQ(levelsOfLine(bitmap, 0), (std::vector<int>{155, 145, 135})); // stored row 1
}

TEST(BmpRecord, ColoursBecomeGrey) {
    BmpSpec shape = bmpSpec(2, 1);
    shape.palette = [](int i, uint8_t& r, uint8_t& g, uint8_t& b) {
        // Index 1 is pure red, index 2 pure blue and the rest black. The two pixels use indexes 1
        // and 2.
        r = i == 1 ? 255 : 0;
        g = 0;
        b = i == 2 ? 255 : 0;
    };
    shape.pixel = [](int x, int) { return static_cast<uint8_t>(x + 1); };
    std::vector<uint8_t> bmp = makeBmp(shape);
    GreyBitmap bitmap = convert(bmp, 256);
    // The expected levels come from greyLevel itself, so this ties the conversion to that function
    // and not to particular weights.
    EXPECT_EQ(levelsOfLine(bitmap, 0),
              (std::vector<int>{greyLevel(255, 0, 0, 256), greyLevel(0, 0, 255, 256)}));
}

// Image records read from books.

namespace {

using palmleaf::test::BookBuilder;
using palmleaf::test::TempBook;

std::vector<uint8_t> notAPicture() {
    // Far longer than the BMP headers, so it has to be refused for its content and not for being
    // too short.
    return std::vector<uint8_t>(2000, 'x');
}

// Two text records, then the pictures: recindex r is record value r + 1.
BookBuilder pictureBook() {
    BookBuilder builder;
    // The first 4096 characters fill one text record and "bcdef" starts the second. The cursor
    // test relies on 'b' being the first character there.
    builder.text(std::string(4096, 'a') + "bcdef");
    builder.extraRecord(makeBmp(bmpSpec(100, 50)));    // recindex 1
    builder.extraRecord(makeBmp(bmpSpec(400, 50)));    // 2
    builder.extraRecord(makeBmp(bmpSpec(290, 190)));   // 3: exactly the limits
    builder.extraRecord(makeBmp(bmpSpec(40, 30, 24))); // 4
    builder.extraRecord(notAPicture());                // 5
    // The truncation test cuts the end of the file and needs this picture to be the one that
    // suffers, so new pictures belong before it. Adding one also shifts the record values used
    // below.
    builder.extraRecord(makeBmp(bmpSpec(5, 400)));     // 6: the last record
    return builder;
}

// A pictureBook or other built book, written to a file and opened in a fresh state. Tests check
// opened before relying on the state. Members are destroyed in reverse order, so the state goes
// before the file it reads.
struct OpenBook {
    explicit OpenBook(const BookBuilder& builder) : file(builder) {
        state = makeReaderState();
        opened = palmleaf::test::openContainerAt(*state, file.path());
        // Pictures are read through this path and not through the file opened above, so imageSize
        // fails without it.
        state->bookPath.assign(file.path());
        // With this column, pictures are limited to 290 x 190, which is 10 less each way.
        state->columnWidth = 300;
        state->columnBottom = 200;
    }
    TempBook file;
    std::unique_ptr<ReaderState> state;
    bool opened = false;
};

} // namespace

TEST(ImageRecords, SizesAreLimitedToTheColumn) {
    OpenBook book(pictureBook());
    ASSERT_TRUE(book.opened);
    ASSERT_EQ(book.state->textRecordCount, 2);
    // Width and height are limited separately, without keeping the proportions: 400 x 50 becomes
    // 290 x 50 and 5 x 400 becomes 5 x 190. Recindex 7 gives record value 8, one past the last
    // record. Recindex -70000 gives -69999, which is 61073 modulo 65536 and also past the end.
    struct Case {
        int32_t recindex;
        bool ok;
        int32_t width, height;
    } cases[] = {
        {1, true, 100, 50},    {2, true, 290, 50}, {3, true, 290, 190},
        {4, true, 40, 30},     {5, false, 0, 0},   {6, true, 5, 190},
        {7, false, 0, 0},      {0, false, 0, 0}, // record value 1 is a text record
        {-70000, false, 0, 0},
    };
    for (const Case& c : cases) {
        int32_t width = -1, height = -1;
        // A recindex counts pictures from 1 and a record value counts records after the first one
        // from 0 for the first text record, so with two text records recindex 1 is value 2.
        int32_t value = c.recindex + book.state->textRecordCount - 1;
        EXPECT_EQ(imageSize(*book.state, value, pictureArea(*book.state), width, height), c.ok)
            << c.recindex;
        if (c.ok) {
            EXPECT_EQ(width, c.width) << c.recindex;
            EXPECT_EQ(height, c.height) << c.recindex;
        }
        // Holds for the refused cases as well, so a failing call must close the file too.
        EXPECT_FALSE(book.state->imageFile.isOpen()) << "closed after every call";
    }
    // The record value counts modulo 65536.
    int32_t width = 0, height = 0;
    // 65538 wraps to 2, the 100 x 50 picture.
    EXPECT_TRUE(imageSize(*book.state, 2 + 65536, pictureArea(*book.state), width, height));
    EXPECT_EQ(width, 100);
}

TEST(ImageRecords, ReadingAPictureLeavesTheTextCursorAlone) {
    OpenBook book(pictureBook());
    ASSERT_TRUE(book.opened);
    // Position 0 of the second text record. The picture is measured between two reads, and the
    // second read must go on with 'c', so picture reading may not move the text file or its
    // cursor.
    setCursor(*book.state, BookPosition{1, 0});
    uint8_t byte = 0;
    ASSERT_TRUE(readNextChar(*book.state, byte));
    EXPECT_EQ(byte, 'b');
    int32_t width = 0, height = 0;
    ASSERT_TRUE(imageSize(*book.state, 2, pictureArea(*book.state), width, height));
    ASSERT_TRUE(readNextChar(*book.state, byte));
    EXPECT_EQ(byte, 'c');
    EXPECT_TRUE(book.state->bookFile.isOpen());
}

TEST(ImageRecords, RefusesBooksThatCannotBeReadAgainOrRecordsOutsideTheFile) {
    {
        OpenBook book(pictureBook());
        // Replaced after the book was opened: the text file is still open, yet measuring must fail
        // because it opens the book by path.
        book.state->bookPath.assign("/nonexistent/book.pdb");
        int32_t width = 0, height = 0;
        EXPECT_FALSE(imageSize(*book.state, 2, pictureArea(*book.state), width, height));
        EXPECT_FALSE(openImageRecord(*book.state, book.state->bookPath.c_str(), 2));
        EXPECT_FALSE(book.state->imageFile.isOpen());
    }
    // The last picture cut short by the end of the file: its rows run past
    // the record.
    std::vector<uint8_t> bytes = pictureBook().build();
    // The 5 x 400 picture at the end needs all of its 400 rows of 8 bytes, so losing one byte is
    // enough for a refusal.
    bytes.resize(bytes.size() - 1);
    TempBook cut(bytes);
    // No container is opened in this state: the path and the column size are enough to measure a
    // picture. The same state is used after each refusal, so a failed call must not spoil the next
    // one.
    auto state = makeReaderState();
    state->bookPath.assign(cut.path());
    state->columnWidth = 300;
    state->columnBottom = 200;
    int32_t width = 0, height = 0;
    EXPECT_FALSE(imageSize(*state, 7, pictureArea(*state), width, height));
    EXPECT_TRUE(imageSize(*state, 2, pictureArea(*state), width, height));

    // A record list whose next entry lies before the record's start, and
    // one whose start lies past the end of the file.
    std::vector<uint8_t> crossed = pictureBook().build();
    uint32_t start = palmleaf::test::recordOffset(crossed, 3);
    // The record list starts at byte 78 with 8 bytes per entry, so this is the entry after that of
    // record 3. Record 3 would now end one byte before it starts, a negative length.
    palmleaf::test::putBigEndian32(crossed, 78 + 8 * 4, start - 1);
    TempBook crossedBook(crossed);
    state->bookPath.assign(crossedBook.path());
    EXPECT_FALSE(imageSize(*state, 2, pictureArea(*state), width, height)); // record 3
    std::vector<uint8_t> beyond = pictureBook().build();
    // Entry 8 belongs to the last record. Record 3 and the entry after it stay as they were, so
    // that picture still measures at the end.
    palmleaf::test::putBigEndian32(beyond, 78 + 8 * 8, 0x7fffffff);
    TempBook beyondBook(beyond);
    state->bookPath.assign(beyondBook.path());
    EXPECT_FALSE(imageSize(*state, 7, pictureArea(*state), width, height)); // record 8
    EXPECT_TRUE(imageSize(*state, 2, pictureArea(*state), width, height));
}

TEST(ImageRecords, TheFixtureBookMeasuresItsPictures) {
    auto state = makeReaderState();
    std::string path = std::string(PALMLEAF_TEST_DATA) + "/images/nettle_pictures.prc";
    ASSERT_TRUE(palmleaf::test::openContainerAt(*state, path));
    state->bookPath.assign(path);
    state->columnWidth = 300;
    state->columnBottom = 200;
    ASSERT_EQ(state->textRecordCount, 4);
    int32_t width = 0, height = 0;
    // With 4 text records, recindex r has record value r + 3, and the database record number is
    // one higher again.
    ASSERT_TRUE(imageSize(*state, 1 + 4 - 1, pictureArea(*state), width,
                          height)); // PIC1.BMP, database record 5
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 50);
    ASSERT_TRUE(
        imageSize(*state, 2 + 4 - 1, pictureArea(*state), width, height)); // PIC2.BMP, 5 x 4
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 4);
    ASSERT_TRUE(
        imageSize(*state, 3 + 4 - 1, pictureArea(*state), width, height)); // PIC3.BMP, 24 bits
    EXPECT_EQ(width, 40);
    EXPECT_EQ(height, 30);
    EXPECT_FALSE(
        imageSize(*state, 0, pictureArea(*state), width, height)); // database record 1 holds text
}

// Drawing pictures.

namespace {

// Keeps a copy of every grey bitmap drawn.
class BitmapSurface : public palmleaf::test::FakeSurface {
  public:
    struct Drawn {
        int32_t x, y, width, height, bitsPerPixel, bytesPerLine;
        std::vector<uint8_t> bytes;
    };
    void drawGreyBitmap(Point topLeft, const GreyBitmap& bitmap) override {
        // The base call keeps the text log going, which the tests compare as well.
        FakeSurface::drawGreyBitmap(topLeft, bitmap);
        const uint8_t* p = bitmap.pixels.get();
        // The bytes are copied because the bitmap owns its buffer and may be gone when the test
        // looks at them.
        drawn.push_back({topLeft.x, topLeft.y, bitmap.width, bitmap.height, bitmap.bitsPerPixel,
                         bitmap.bytesPerLine, std::vector<uint8_t>(p, p + bitmap.byteCount)});
    }
    // Grows with each bitmap drawn, and clearLog does not empty it.
    std::vector<Drawn> drawn;
};

} // namespace

TEST(DrawImage, EightBitPicturesBecomeGreyBitmapsAtTheDisplaysDepth) {
    BookBuilder builder;
    builder.text("text");
    BmpSpec shape = bmpSpec(5, 4);
    shape.pixel = [](int x, int row) { return static_cast<uint8_t>(17 * ((x + 3 * row) % 16)); };
    builder.extraRecord(makeBmp(shape)); // recindex 1: record value 1
    OpenBook book(builder);
    ASSERT_TRUE(book.opened);
    // Depths below 16 greys still get a 4-bit bitmap with 16 levels, and modes with 256 or more
    // greys or colours get 8 bits.
    struct Case {
        DisplayMode mode;
        int32_t bitsPerPixel;
    } cases[] = {
        {DisplayMode::Grey2, 4},     {DisplayMode::Grey4, 4},     {DisplayMode::Grey16, 4},
        {DisplayMode::Grey256, 8},   {DisplayMode::Colour256, 8}, {DisplayMode::Colour4K, 8},
        {DisplayMode::Colour64K, 8}, {DisplayMode::Colour16M, 8},
    };
    for (const Case& c : cases) {
        // A new surface for each mode keeps drawn at one entry and the log at one line.
        BitmapSurface surface;
        surface.setDisplayMode(c.mode);
        ASSERT_TRUE(drawImage(*book.state, pictureArea(*book.state), 1, surface, 3, 4));
        ASSERT_EQ(surface.drawn.size(), 1u);
        const BitmapSurface::Drawn& d = surface.drawn[0];
        EXPECT_EQ(d.x, 3);
        EXPECT_EQ(d.y, 4);
        EXPECT_EQ(d.width, 5);
        EXPECT_EQ(d.height, 4);
        EXPECT_EQ(d.bitsPerPixel, c.bitsPerPixel);
        EXPECT_EQ(surface.log(), std::vector<std::string>{"drawGreyBitmap 3 4 5x4 " +
                                                          std::to_string(c.bitsPerPixel) + "bpp"});
        // Line 0 (the top) is the last stored row, levels 9 to 13; the
        // bottom line is stored row 0, levels 0 to 4.
        if (c.bitsPerPixel == 4) {
            EXPECT_EQ(d.bytes, (std::vector<uint8_t>{9 | 10 << 4, 11 | 12 << 4, 13, //
                                                     6 | 7 << 4, 8 | 9 << 4, 10,    //
                                                     3 | 4 << 4, 5 | 6 << 4, 7,     //
                                                     0 | 1 << 4, 2 | 3 << 4, 4}));
        } else {
            ASSERT_EQ(d.bytes.size(), 5u * 4);
            EXPECT_EQ(d.bytes[0], 17 * 9);
            EXPECT_EQ(d.bytes[4], 17 * 13);
            // Byte 15 is 3 lines of 5 bytes in, the start of the bottom line.
            EXPECT_EQ(std::vector<uint8_t>(d.bytes.begin() + 15, d.bytes.end()),
                      (std::vector<uint8_t>{0, 17, 34, 51, 68}));
        }
    }
    EXPECT_FALSE(book.state->imageFile.isOpen());
}

TEST(DrawImage, OtherDepthsAreDrawnAsABoxOfTheirSizeAndWidePicturesAtFullSize) {
    OpenBook book(pictureBook());
    ASSERT_TRUE(book.opened);
    BitmapSurface surface;
    ASSERT_TRUE(drawImage(*book.state, pictureArea(*book.state), 4 + 1, surface, 10,
                          20)); // 24 bits, 40 x 30
    // The numbers are the left, top, right and bottom edges: 10 + 40 and 20 + 30.
    EXPECT_EQ(surface.log(), std::vector<std::string>{"outlineRectangle 10 20 50 50 0x000000"});
    surface.clearLog();
    ASSERT_TRUE(drawImage(*book.state, pictureArea(*book.state), 2 + 1, surface, 0, 0)); // 400 x 50
    // imageSize limits this picture to a width of 290, but drawing hands over all 400 pixels.
    EXPECT_EQ(surface.log(), std::vector<std::string>{"drawGreyBitmap 0 0 400x50 8bpp"});
    surface.clearLog();
    EXPECT_FALSE(
        drawImage(*book.state, pictureArea(*book.state), 5 + 1, surface, 0, 0)); // not a picture
    EXPECT_FALSE(
        drawImage(*book.state, pictureArea(*book.state), 9 + 1, surface, 0, 0)); // no such record
    // A picture that cannot be drawn returns false and leaves the surface untouched, without even
    // a box.
    EXPECT_TRUE(surface.log().empty());
    EXPECT_FALSE(book.state->imageFile.isOpen());
}

TEST(DrawImage, TheFixtureBooksPictures) {
    auto state = makeReaderState();
    std::string path = std::string(PALMLEAF_TEST_DATA) + "/images/nettle_pictures.prc";
    ASSERT_TRUE(palmleaf::test::openContainerAt(*state, path));
    state->bookPath.assign(path);
    BitmapSurface surface;
    surface.setDisplayMode(DisplayMode::Grey16);
    ASSERT_TRUE(
        drawImage(*state, pictureArea(*state), 2 + 4 - 1, surface, 0, 0)); // PIC2.BMP, 5 x 4
    ASSERT_EQ(surface.drawn.size(), 1u);
    EXPECT_EQ(surface.drawn[0].bytesPerLine, 3);
    // Four lines of 3 bytes, as five 4-bit pixels take two and a half bytes and round up to 3.
    EXPECT_EQ(surface.drawn[0].bytes.size(), 12u);
    ASSERT_TRUE(
        drawImage(*state, pictureArea(*state), 1 + 4 - 1, surface, 0, 0)); // PIC1.BMP, 100 x 50
    ASSERT_TRUE(
        drawImage(*state, pictureArea(*state), 3 + 4 - 1, surface, 7, 8)); // PIC3.BMP, 24 bits
    // The log was not cleared, so it shows the three calls in order. The box ends at 7 + 40 and 8
    // + 30, its full size, although this test sets no column size.
    EXPECT_EQ(surface.log(), (std::vector<std::string>{"drawGreyBitmap 0 0 5x4 4bpp",
                                                       "drawGreyBitmap 0 0 100x50 4bpp",
                                                       "outlineRectangle 7 8 47 38 0x000000"}));
}
