#pragma once
// BookBuilder writes small Palm e-books for tests: text records stored or
// PalmDOC-compressed (the real compressor of tools/bookwriter), chosen
// header entries, records after the text (pictures), and raw control over
// the header and description fields so that broken books can be made too.
// TempBook puts a built book in a file that is removed again.

#include "bookwriter/palm_database.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace palmleaf {
struct ReaderState;
}

namespace palmleaf::test {

class BookBuilder {
  public:
    BookBuilder& title(std::string_view name);
    // Text records are PalmDOC-compressed (compression 2) instead of stored.
    BookBuilder& compressed(bool on = true);
    // Appends text, cut into full records of 4096 bytes (the last shorter).
    BookBuilder& text(std::string_view text);
    // Appends one text record holding exactly these bytes (may be short).
    BookBuilder& textRecord(std::string_view bytes);
    // Appends one text record whose stored bytes are given as they are,
    // never compressed (for hand-made compressed data).
    BookBuilder& rawTextRecord(std::vector<uint8_t> stored);
    BookBuilder& headerEntry(std::string_view name, int32_t position, int16_t value = 0);
    // A record after the text records, such as a picture.
    BookBuilder& extraRecord(std::vector<uint8_t> data);

    // Raw fields, written as given instead of the values that fit.
    BookBuilder& type(std::string_view type);
    BookBuilder& creator(std::string_view creator);
    BookBuilder& compressionField(uint16_t value);
    BookBuilder& textRecordCountField(uint16_t value);
    BookBuilder& recordSizeField(uint16_t value);
    BookBuilder& headerEntryCountField(uint16_t value);
    BookBuilder& descriptionRecord(std::vector<uint8_t> record); // replaces record 0 whole
    BookBuilder& gapAfterList(uint32_t bytes);

    // The decoded text the book holds: its text records one after another.
    std::string decodedText() const;
    int textRecordCount() const { return static_cast<int>(records_.size()); }
    bookwriter::PalmDatabase database() const;
    std::vector<uint8_t> build() const;

  private:
    struct TextRecord {
        std::vector<uint8_t> bytes;
        bool raw = false;
    };
    std::string title_ = "Test book";
    std::string type_ = "TEXt";
    std::string creator_ = "REAd";
    bool compressed_ = false;
    std::vector<TextRecord> records_;
    std::vector<bookwriter::PalmDocEntry> entries_;
    std::vector<std::vector<uint8_t>> extras_;
    std::optional<uint16_t> compressionField_, textRecordCountField_, recordSizeField_,
        headerEntryCountField_;
    std::optional<std::vector<uint8_t>> description_;
    uint32_t gap_ = 2;
};

// Byte patches on a built file image (big-endian, as in the book).
void putBigEndian16(std::vector<uint8_t>& bytes, std::size_t offset, uint16_t value);
void putBigEndian32(std::vector<uint8_t>& bytes, std::size_t offset, uint32_t value);
// The data offset of database record `record` in a built image.
uint32_t recordOffset(const std::vector<uint8_t>& bytes, int record);

// A file holding bytes, removed when the TempBook goes.
class TempBook {
  public:
    explicit TempBook(std::span<const uint8_t> bytes, std::string_view extension = ".pdb");
    explicit TempBook(const BookBuilder& builder, std::string_view extension = ".pdb")
        : TempBook(builder.build(), extension) {}
    ~TempBook();
    TempBook(const TempBook&) = delete;
    TempBook& operator=(const TempBook&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Opens the book at path in state as far as the container goes: bookFile,
// header and description record, lower bound and cursor at the start of
// the text, nothing loaded. False when the file is not a usable book.
bool openContainerAt(ReaderState& state, const std::string& path);

// Every byte of the text, read forward from the lower bound through
// readNextChar; and read backward from the end with the scanners' pattern
// (step back, stop at the lower bound, read, step back).
std::string readAllForward(ReaderState& state);
std::string readAllBackward(ReaderState& state);

} // namespace palmleaf::test
