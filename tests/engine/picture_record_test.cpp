// Picture records read whole for the surface's decoder: BMP of any depth,
// JPEG, GIF and PNG records come with their format, size and bytes; a
// record that is no picture gives nothing; sizes fit a box keeping their
// aspect.

#include "reader_state.hpp"
#include "store/picture_record.hpp"
#include "support/bmp_builder.hpp"
#include "support/book_builder.hpp"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

using namespace palmleaf;
using palmleaf::test::BookBuilder;
using palmleaf::test::TempBook;

namespace {

// Puts three picture files from the test data, two generated bitmaps and one record of plain
// letters into a temporary book, then reads each back through a reader state. A picture passes
// when its format, size and bytes match what went in and the state's image file is closed again.
// The second test needs no book: it passes sizes and boxes to fitPictureSize and compares the
// results.
std::vector<uint8_t> dataFile(const std::string& name) {
    std::ifstream in(std::string(PALMLEAF_TEST_DATA "/mobi/") + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(PictureRecord, EveryFormatWithItsSizeAndBytes) {
    const auto jpeg = dataFile("pic1.jpg");
    const auto gif = dataFile("pic2.gif");
    const auto png = dataFile("pic3.png");
    // dataFile gives an empty vector for a file it cannot open, so this stops the test before an
    // empty record goes into the book.
    ASSERT_FALSE(jpeg.empty());
    const auto bmp24 = test::makeBmp(test::bmpSpec(40, 30, 24));
    const auto bmp8 = test::makeBmp(test::bmpSpec(7, 3));
    BookBuilder builder;
    builder.text("text");
    for (const auto* record : {&jpeg, &gif, &png, &bmp24, &bmp8}) {
        builder.extraRecord(*record);
    }
    builder.extraRecord(std::vector<uint8_t>{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'});
    TempBook file(builder);
    auto state = makeReaderState();
    ASSERT_TRUE(test::openContainerAt(*state, file.path()));
    state->bookPath.assign(file.path());
    struct Case {
        int32_t recindex;
        PictureFormat format;
        int32_t width, height;
        const std::vector<uint8_t>* bytes;
    };
    const Case cases[] = {
        {1, PictureFormat::Jpeg, 320, 200, &jpeg}, {2, PictureFormat::Gif, 120, 80, &gif},
        {3, PictureFormat::Png, 64, 64, &png},     {4, PictureFormat::Bmp, 40, 30, &bmp24},
        {5, PictureFormat::Bmp, 7, 3, &bmp8},
    };
    for (const auto& c : cases) {
        // The order of the extraRecord calls gives recindex 1 to 6. The reader takes that number
        // shifted by the text records: with one text record, recindex 4 becomes 4 + 1 - 1 = 4;
        // with three it would be 6.
        const int32_t value = c.recindex + state->textRecordCount - 1;
        PictureRecord picture;
        ASSERT_TRUE(readPictureRecord(*state, value, picture)) << c.recindex;
        EXPECT_EQ(picture.facts.format, c.format) << c.recindex;
        EXPECT_EQ(picture.facts.width, c.width) << c.recindex;
        EXPECT_EQ(picture.facts.height, c.height) << c.recindex;
        EXPECT_EQ(std::vector<uint8_t>(picture.view().begin(), picture.view().end()), *c.bytes);
        PictureFacts facts;
        ASSERT_TRUE(readPictureFacts(*state, value, facts));
        EXPECT_EQ(facts.width, c.width);
        EXPECT_FALSE(state->imageFile.isOpen());
    }
    // 6 is the record of plain letters, 7 is one past the last record added, and 0 falls just
    // below the first picture. A refusal must leave the size at 0 and the image file closed.
    for (int32_t recindex : {6, 7, 0}) {
        PictureRecord picture;
        EXPECT_FALSE(readPictureRecord(*state, recindex + state->textRecordCount - 1, picture));
        EXPECT_EQ(picture.size, 0u);
        EXPECT_FALSE(state->imageFile.isOpen());
    }
}

TEST(PictureRecord, SizesFitTheirBoxKeepingTheirAspect) {
    struct Case {
        int32_t width, height, maxWidth, maxHeight, fittedWidth, fittedHeight;
    };
    // Both sides shrink by the same factor and fractions are dropped: 320x200 gives 200 * 290 /
    // 320 = 181.25, so 181, and 100x400 gives 100 * 190 / 400 = 47.5, so 47. 5000x1 would end with
    // height 0 and is raised to 1, as are an empty picture and an empty box.
    const Case cases[] = {
        {100, 50, 290, 190, 100, 50},                                    // fits: never enlarged
        {580, 100, 290, 190, 290, 50},                                   // twice too wide
        {320, 200, 290, 190, 290, 181},   {100, 400, 290, 190, 47, 190}, // too high
        {1000, 1000, 290, 190, 190, 190}, {5000, 1, 290, 190, 290, 1},   // at least one pixel
        {0, 0, 290, 190, 1, 1},           {100, 50, 0, -5, 1, 1},
    };
    for (const auto& c : cases) {
        int32_t width = c.width;
        int32_t height = c.height;
        fitPictureSize(width, height, c.maxWidth, c.maxHeight);
        EXPECT_EQ(width, c.fittedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(height, c.fittedHeight) << c.width << "x" << c.height;
    }
}
