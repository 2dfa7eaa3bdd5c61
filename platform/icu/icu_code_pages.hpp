#pragma once
// The engine's code pages and charset detection through ICU: the characters
// of an 8-bit code page and the code points of a book's characters come
// from ICU's converters (ucnv), never from a table of our own, and the code
// page of a book that declares none from ICU's charset detector (ucsdet).
// One object serves one reader state at a time; it opens each converter
// once, when first asked.

#include "base/text_encoding.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>

struct UConverter;
struct UCharsetDetector;

namespace palmleaf {

// A match the detector gave: the charset's name as ICU writes it, the
// language it guessed (may be empty) and its confidence, 0 to 100.
struct DetectorMatch {
    std::string_view charset;
    std::string_view language;
    int confidence = 0;
};

// Our encoding for an ICU detector name: the ISO 8859 parts onto the
// Windows code pages that hold their letters at the same bytes (8859-1 onto
// 1252, 8859-2 onto 1250, 8859-7 onto 1253, 8859-9 onto 1254); nothing for
// the charsets we do not read.
std::optional<TextEncoding> encodingForDetectorName(std::string_view charset);

// Of the detector's matches, best first: the first of ours with at least
// minimumDetectorConfidence, unless one whose language is the book's (the
// primary part of the tag, any case) comes within languageMargin of it.
inline constexpr int minimumDetectorConfidence = 25;
inline constexpr int languageMargin = 15;
std::optional<TextEncoding> chooseDetectorMatch(std::span<const DetectorMatch> matches,
                                                std::string_view language);

class IcuCodePages : public CodePageSource {
  public:
    IcuCodePages();
    ~IcuCodePages() override;
    IcuCodePages(const IcuCodePages&) = delete;
    IcuCodePages& operator=(const IcuCodePages&) = delete;

    bool codePageCharacters(TextEncoding encoding, std::array<char32_t, 256>& characters) override;
    std::optional<TextEncoding> detectEncoding(std::span<const uint8_t> sample,
                                               std::string_view language, bool markup) override;
    std::size_t decodeCharacters(TextEncoding encoding, std::span<const uint8_t> text,
                                 std::span<char32_t> out) override;

  private:
    struct ConverterClose {
        void operator()(UConverter* converter) const;
    };
    struct DetectorClose {
        void operator()(UCharsetDetector* detector) const;
    };
    using Converter = std::unique_ptr<UConverter, ConverterClose>;

    // The converter for encoding, opened on first use; null when ICU has none.
    UConverter* converter(TextEncoding encoding);

    std::array<Converter, textEncodingCount> converters_;
    std::array<bool, textEncodingCount> tried_{};
    std::unique_ptr<UCharsetDetector, DetectorClose> detector_;
};

} // namespace palmleaf
