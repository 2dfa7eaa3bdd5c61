#pragma once
// BMP pictures stored whole in the database records after the text: the
// record's bytes, checked, and their size and grey form (drawing them on a
// surface is layout's: layout/picture_drawing.hpp). Owns `imageFile`, a
// second read-only handle on the book (at `bookPath`), opened afresh for each
// measuring or drawing and closed before it returns, so reading a picture
// never moves the text cursor.
//
// A record is checked once, where its bytes enter (checkBmpRecord): only
// the form the reader draws is accepted ("BM", a 40-byte info header, a
// positive width and height of at most maxBmpPixels pixels, pixel data that
// starts after the header (and, for 8 bits per pixel, after the 256-entry
// palette) and whose rows end inside the record). Anything else is refused
// like a record without "BM". Nothing is allocated from a header value
// before it has passed that check, and nothing is read past the record.

#include "store/file_handle.hpp"
#include "surface/grey_bitmap.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace palmleaf {

struct MobiState;
struct RecordState;
struct StoreState;

struct ImageState {
    FileHandle imageFile;
    // The open image record's bytes in the book file, [start, end).
    int64_t imageRecordStart = 0;
    int64_t imageRecordEnd = 0;
};

inline constexpr int32_t bmpFileHeaderSize = 14;
inline constexpr int32_t bmpInfoHeaderSize = 40;
inline constexpr int32_t bmpHeaderSize = bmpFileHeaderSize + bmpInfoHeaderSize;
inline constexpr int32_t bmpPaletteSize = 4 * 256;
inline constexpr int64_t maxBmpPixels = 16 * 1024 * 1024;

// The facts of a checked BMP record.
struct BmpLayout {
    int32_t width = 0;
    int32_t height = 0; // rows are stored bottom-up
    int32_t bitsPerPixel = 0;
    int64_t pixelOffset = 0; // from the start of the record
    int64_t rowSize = 0;     // bytes per stored 8-bit row: width rounded up to 4
};

// Checks the first bytes of a record of recordLength bytes (header holds
// at least the first min(recordLength, bmpHeaderSize) of them); false for
// anything the reader does not support.
[[nodiscard]] bool checkBmpRecord(const uint8_t* header, std::size_t headerLength,
                                  int64_t recordLength, BmpLayout& layout);

// The grey level of a colour at 16 or 256 levels: black 0, white the top.
uint8_t greyLevel(uint8_t red, uint8_t green, uint8_t blue, int32_t levels);

// Converts the 8-bit rows of a checked layout (palette: 256 entries of
// blue, green, red, reserved; rows: rowSize x height bytes, bottom-up) into
// a grey bitmap of 16 or 256 levels. False when the bitmap's memory cannot
// be had.
[[nodiscard]] bool convertBmpToGrey(const BmpLayout& layout, const uint8_t* palette,
                                    const uint8_t* rows, int32_t levels, GreyBitmap& bitmap);

// The record value of the picture an IMG tag's recindex names: recindex 1
// is the record after the text records of a TEXt/REAd book, and the MOBI
// header's first image record in a MOBI book.
int32_t pictureRecordValue(const RecordState& state, int32_t recindex);

// Opens database record (recordValue mod 65536) + 1 of the book at bookPath
// on imageFile; false when the book cannot be opened again or the record
// does not exist.
[[nodiscard]] bool openImageRecord(ImageState& state, const char* bookPath, int32_t recordValue);
void closeImageRecord(ImageState& state);

// Closes imageFile on every way out of a measuring or drawing.
class ImageRecordScope {
  public:
    explicit ImageRecordScope(ImageState& state) : state_(state) {}
    ~ImageRecordScope() { closeImageRecord(state_); }
    ImageRecordScope(const ImageRecordScope&) = delete;
    ImageRecordScope& operator=(const ImageRecordScope&) = delete;

  private:
    ImageState& state_;
};

// Reads and checks the open record's header; false when it is no picture
// the reader supports.
[[nodiscard]] bool readImageLayout(const ImageState& state, BmpLayout& layout);

// Reads the palette and the 8-bit rows (rowSize x height bytes, into rows)
// of the open record, checked as layout; false when a read comes up short.
[[nodiscard]] bool readBmpPixels(const ImageState& state, const BmpLayout& layout,
                                 std::span<uint8_t, bmpPaletteSize> palette, uint8_t* rows);

// Room for count bytes, zeroed; empty when the memory cannot be had.
std::unique_ptr<uint8_t[]> allocateImageBytes(int64_t count);

// Whether pictures are read as encoded records drawn by the surface, in
// colour and scaled to the column: in MOBI books, and in every book with
// the Refined pictures.
[[nodiscard]] bool usesEncodedPictures(const MobiState& state, bool encodedPictures);

// What a picture is sized for: the text column it stands in and whether the
// typesetting reads every book's pictures as encoded records.
struct PictureArea {
    int32_t columnWidth = 0;
    int32_t columnBottom = 0;
    bool encodedPictures = false;
};

// The size of the picture in recordValue, limited to the text column
// (area.columnWidth - 10 by area.columnBottom - 10), for measuring an image tag. A
// MOBI book's pictures (JPEG, GIF, PNG, BMP, sized from their headers) are
// scaled down to fit keeping their shape; a TEXt/REAd book's BMP is cut to
// the column as designed. Takes the store state: it opens the book at
// bookPath on imageFile and asks whether the book is a MOBI book.
[[nodiscard]] bool imageSize(StoreState& state, int32_t recordValue, const PictureArea& area,
                             int32_t& width, int32_t& height);

// The open record of a MOBI book: its picture's size as imageSize gives it.
[[nodiscard]] bool encodedPictureSize(const ImageState& state, const PictureArea& area,
                                      int32_t& width, int32_t& height);

// A MOBI picture record is read whole, for drawing, only up to this size.
inline constexpr int64_t maxEncodedPicture = 16 * 1024 * 1024;

// The open record's bytes, whole; empty when it is longer than
// maxEncodedPicture or cannot be read.
std::unique_ptr<uint8_t[]> readEncodedPicture(const ImageState& state, int64_t& length);

} // namespace palmleaf
