// A picture record as outside input: the bytes become the record after the
// one text record of a small book, then imageSize measures it and drawImage
// draws it at both grey depths. Whatever the header says, the verdict is
// the record check's, the measured size stays inside the column, and a
// drawn bitmap has the picture's size.

#include "layout/picture_drawing.hpp"
#include "reader_state.hpp"
#include "store/images.hpp"
#include "support/book_builder.hpp"
#include "support/fake_surface.hpp"

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

namespace {

using namespace palmleaf;

// The database record after the text is record 2: record value 1, and the
// same record named by a value with high bits set (only the low 16 count).
constexpr int32_t pictureValues[] = {1, 0x10001};
constexpr int32_t missingValue = 7; // past the last record

void require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> record(data, data + size);
    test::BookBuilder builder;
    builder.textRecord("<img recindex=\"00001\">").extraRecord(record);
    test::TempBook book(builder);

    auto state = makeReaderState();
    state->bookPath.assign(book.path());
    state->columnWidth = 300;
    state->columnBottom = 200;

    BmpLayout expected;
    const bool supported = checkBmpRecord(data, size, static_cast<int64_t>(size), expected);

    for (const int32_t value : pictureValues) {
        int32_t width = -1;
        int32_t height = -1;
        const bool measured = imageSize(*state, value, pictureArea(*state), width, height);
        require(measured == supported && !state->imageFile.isOpen());
        if (measured) {
            require(width >= 1 && width <= state->columnWidth - 10 && width <= expected.width);
            require(height >= 1 && height <= state->columnBottom - 10 && height <= expected.height);
        }
    }

    for (const DisplayMode mode : {DisplayMode::Grey256, DisplayMode::Grey16}) {
        test::FakeSurface surface;
        surface.setDisplayMode(mode);
        const bool drawn = drawImage(*state, pictureArea(*state), pictureValues[0], surface, 3, 4);
        require(drawn == supported && !state->imageFile.isOpen());
        if (!drawn) {
            require(surface.log().empty());
            continue;
        }
        require(surface.log().size() == 1);
        const std::string dimensions =
            std::to_string(expected.width) + "x" + std::to_string(expected.height);
        const std::string& line = surface.log().front();
        if (expected.bitsPerPixel == 8) {
            const char* depth = mode == DisplayMode::Grey16 ? " 4bpp" : " 8bpp";
            require(line == "drawGreyBitmap 3 4 " + dimensions + depth);
        } else {
            require(line.rfind("outlineRectangle 3 4 ", 0) == 0);
        }
    }

    int32_t width = 0;
    int32_t height = 0;
    test::FakeSurface surface;
    require(!imageSize(*state, missingValue, pictureArea(*state), width, height));
    require(!drawImage(*state, pictureArea(*state), missingValue, surface, 0, 0) &&
            surface.log().empty());
    return 0;
}
