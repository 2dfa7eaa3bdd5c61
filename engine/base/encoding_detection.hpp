#pragma once
// Deciding a book's encoding from its bytes, when no choice was saved for
// it: first a declaration in an HTML head, then a look at a sample of the
// text. Both work on bounded byte ranges that the caller hands over (the
// first records), never on the whole book, so opening stays constant-time.
//
// The sample test: text is taken for UTF-8 when every sequence in the
// sample is valid and at least one holds more than one byte. Books in an
// 8-bit code page almost never pass it: an accented letter between ASCII
// letters is an invalid sequence at once. A sequence that the sample's end
// cuts is no fault; records are fed in text order, and a sequence that runs
// on from one record into the next is checked whole.

#include "base/fixed_text.hpp"
#include "base/text_encoding.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace palmleaf {

// At most this many text records make the sample, fewer when the checker
// has settled earlier: the first whole, which the reading needs anyway,
// and the start of each later one.
inline constexpr int detectionSampleRecords = 4;
inline constexpr int detectionSampleStart = 1024;
// The most bytes a statistical detector is given: enough for its answer to
// settle on the books in tests/data, and as few as that, for the detector's
// cost grows with them.
inline constexpr std::size_t detectionStatisticsSample = 1024;

// What a statistical detector judges of a first record: its words (runs
// between blanks) that hold a byte above ASCII, from its <body> on when it
// holds one, joined by single blanks, at most out.size() bytes; gives how
// many it wrote. Only those bytes are in question, and the ASCII words
// around them, whatever their language, would sway the statistics ("w1000
// w1001 ..." reads as Polish).
std::size_t statisticsSample(std::span<const uint8_t> firstRecord, std::span<uint8_t> out);

class Utf8SampleCheck {
  public:
    // After this many multi-byte sequences and no fault, more text would
    // not change the answer.
    static constexpr int settledMultiByteCount = 16;

    // Checks the next piece of the sample, which follows the last one in
    // the text, up to its end or until the check has settled.
    void feed(std::span<const uint8_t> bytes);
    // Checks a piece that does not follow the last one (the start of a
    // later record): a sequence the last piece left cut is no fault, and
    // continuation bytes at the piece's start, which belong to a character
    // before it, are passed over.
    void feedDetached(std::span<const uint8_t> bytes);

    bool faulty() const { return faulty_; }
    // Whether the last piece ended inside a sequence, which the next piece
    // fed (not detached) is to complete.
    bool awaitsContinuation() const { return pendingLength_ > 0; }
    int multiByteCount() const { return multiByte_; }
    // Whether the sample so far reads as UTF-8.
    bool readsAsUtf8() const { return !faulty_ && multiByte_ > 0; }
    // Whether feeding more could still change readsAsUtf8.
    bool settled() const { return faulty_ || multiByte_ >= settledMultiByteCount; }

  private:
    // Checks one sequence that begins in text (after the pending bytes);
    // gives how many bytes of text it took.
    std::size_t checkSequence(std::span<const uint8_t> text);

    std::array<uint8_t, longestUtf8Sequence> pending_{}; // a sequence cut by the last piece
    std::size_t pendingLength_ = 0;
    int multiByte_ = 0;
    bool faulty_ = false;
};

// The encoding that an HTML head declares: <meta charset=...>,
// <meta http-equiv="content-type" content="...; charset=...">, or
// <?xml ... encoding="..."?>. Looks only at head, up to its first <body>;
// comments are passed over. Nothing when no declaration names an encoding
// that encodingForLabel knows.
std::optional<TextEncoding> declaredEncoding(std::string_view head);

// The language an HTML head declares, as written ("pl", "en-GB"): the first
// lang or xml:lang attribute up to and with its first <body>, or a <meta
// http-equiv="content-language">. Empty when it declares none.
FixedText<15> declaredLanguage(std::string_view head);

} // namespace palmleaf
