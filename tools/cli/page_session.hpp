#pragma once
// What `render` and `pages` share: the layout options, opening the book as
// the reader does with those options applied, and the surface pages are
// composed on. Nothing here writes the book's state file: only closeBook
// does, and only `render --save-state` calls it.

#include "base/layout_snapshot.hpp"
#include "book_open.hpp"
#include "cli/code_pages.hpp"
#include "cli/command.hpp"
#include "hyphen/pattern_dictionary.hpp"
#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/state_file.hpp"
#include "store/text_cursor.hpp"
#include "surface/drawing_surface.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <charconv>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace palmleaf::cli {

struct LayoutOptions {
    Size size{800, 600};  // the view: the text area and the 5-pixel progress bar below it
    int32_t fontSize = 0; // 0: as the state file (or the default) has it
    int32_t columns = 0;  // 0: likewise
    std::string font;     // empty: likewise
    bool fixedMetrics = false;
    bool fromStart = false; // read no saved state: the defaults, from the body start
    Typesetting typesetting = Typesetting::Classic;
    HyphenationMode hyphenationMode = HyphenationMode::FromBook;
    std::string hyphenationLanguage; // the chosen language; empty: en-US
};

// The system's hyphenation patterns, loaded as languages are asked for.
inline HyphenationDictionary& systemPatterns() {
    static PatternDictionary patterns;
    return patterns;
}

inline constexpr const char* layoutOptionsHelp =
    "  --size WxH       the view in pixels, progress bar included (default 800x600)\n"
    "  --font-size S    base font size in points, 10 to 22\n"
    "  --font NAME      typeface (default Arial)\n"
    "  --columns C      1 to 3 columns\n"
    "  --metrics M      qt (fonts through Qt, the default where Qt is built) or\n"
    "                   fixed (every byte (H + 1) / 2 pixels wide for a font H\n"
    "                   pixels high: the same lines on every machine)\n"
    "  --typesetting T  classic (the design, the default) or refined (dictionary\n"
    "                   hyphenation, no invented spaces, even justification,\n"
    "                   typographic characters, tables as grids, numbered lists\n"
    "                   and desktop font sizes, pictures as a desktop shows them)\n"
    "  --hyphenation H  refined word division: book (the book's language, the\n"
    "                   default), off, or a language such as en-GB or de\n";

inline bool parseInt(std::string_view text, int32_t& value) {
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && next == end && !text.empty();
}

inline bool parseSize(std::string_view text, Size& size) {
    const std::size_t x = text.find('x');
    return x != std::string_view::npos && parseInt(text.substr(0, x), size.width) &&
           parseInt(text.substr(x + 1), size.height) && size.width >= 40 && size.height >= 40 &&
           size.width <= 10000 && size.height <= 10000;
}

inline bool parsePosition(std::string_view text, BookPosition& position) {
    const std::size_t colon = text.find(':');
    return colon != std::string_view::npos && parseInt(text.substr(0, colon), position.record) &&
           parseInt(text.substr(colon + 1), position.offset) && position.record >= 0 &&
           position.offset >= 0;
}

enum class OptionResult { NotLayout, Taken, Bad };

// Takes the layout option at arguments[k] (and its value, advancing k).
inline OptionResult parseLayoutOption(const Arguments& arguments, std::size_t& k,
                                      LayoutOptions& options) {
    const std::string_view option = arguments[k];
    const bool hasValue = k + 1 < arguments.size();
    const std::string_view value = hasValue ? arguments[k + 1] : std::string_view{};
    bool good = hasValue;
    if (option == "--size") {
        good = good && parseSize(value, options.size);
    } else if (option == "--font-size") {
        good = good && parseInt(value, options.fontSize) && options.fontSize >= smallestFontSize &&
               options.fontSize <= largestFontSize;
    } else if (option == "--columns") {
        good = good && parseInt(value, options.columns) && options.columns >= 1 &&
               options.columns <= maxColumnCount;
    } else if (option == "--font") {
        good = good && !value.empty() && value.size() <= typefaceNameLimit;
        options.font = std::string(value);
    } else if (option == "--typesetting") {
        const std::optional<Typesetting> typesetting = typesettingForName(value);
        good = good && typesetting.has_value();
        options.typesetting = typesetting.value_or(Typesetting::Classic);
    } else if (option == "--hyphenation") {
        good = good && !value.empty() &&
               (value == "book" || value == "off" || !normaliseLanguageTag(value).empty());
        options.hyphenationMode = value == "book"  ? HyphenationMode::FromBook
                                  : value == "off" ? HyphenationMode::Off
                                                   : HyphenationMode::Chosen;
        if (options.hyphenationMode == HyphenationMode::Chosen) {
            options.hyphenationLanguage = std::string(value);
        }
    } else if (option == "--metrics") {
        good = good && (value == "fixed" || value == "qt");
        options.fixedMetrics = value == "fixed";
    } else {
        return OptionResult::NotLayout;
    }
    k += hasValue ? 1 : 0;
    return good ? OptionResult::Taken : OptionResult::Bad;
}

// The page the book opens at without saved state, in the default settings.
inline void startFromBodyStart(ReaderState& state) {
    setStateDefaults(state);
    state.pageStart = rewindToLowerBound(state);
    resetSnapshot(state.pageStartState);
    state.pageNumber = estimatePageNumber(state, state.pageStart, pageArea(state));
    state.pageNumber = state.pageNumber < 1 ? 1 : state.pageNumber;
}

// Opens path as the reader does (its state file included unless
// fromStart), then applies the options. False with a reason otherwise.
inline bool openWithOptions(ReaderState& state, const std::string& path,
                            const LayoutOptions& options, std::string& reason) {
    // The page estimates of the open are made for this view.
    state.pageWidth = options.size.width;
    state.pageBottom = options.size.height - 5;
    if (!kindFromExtension(state, path) || state.documentKind != DocumentKind::PalmDoc) {
        reason = "not a Palm e-book (.prc or .pdb)";
        return false;
    }
    state.codePages = codePages();
    state.hyphenation.dictionary = &systemPatterns();
    state.hyphenationMode = options.hyphenationMode;
    if (!options.hyphenationLanguage.empty()) {
        state.chosenLanguage = normaliseLanguageTag(options.hyphenationLanguage);
    }
    setTypesetting(state, flagsFor(options.typesetting));
    if (!openBook(state, path)) {
        reason = state.bookFileReached ? "not a readable Palm e-book (damaged, or not TEXt/REAd)"
                                       : "cannot be opened for reading";
        return false;
    }
    if (options.fromStart) {
        startFromBodyStart(state);
    }
    if (options.fontSize > 0) {
        state.fontSize = options.fontSize;
    }
    if (options.columns > 0) {
        state.columnCount = options.columns;
    }
    if (!options.font.empty()) {
        state.fontName.assign(options.font);
    }
    return true;
}

// Where pages are composed: a surface and, for one that paints, the image.
class PageCanvas {
  public:
    virtual ~PageCanvas() = default;
    virtual DrawingSurface& surface() = 0;
    // Ends painting and writes the image; false when there is none or it
    // cannot be written.
    virtual bool savePng(const std::string& path) = 0;
};

// The fixed metrics, drawing nothing: pages without Qt.
class FixedCanvas : public PageCanvas {
  public:
    explicit FixedCanvas(Size size) : surface_(size) {}
    DrawingSurface& surface() override { return surface_; }
    bool savePng(const std::string&) override { return false; }

  private:
    FixedMetricsSurface surface_;
};

#ifdef PALMLEAF_WITH_QT
// QtSurface on an offscreen image of size, white to begin with; with
// fixedMetrics it measures with the fixed metrics and draws each run of
// non-blank bytes as a box of those sizes. Starts Qt (on the offscreen
// platform unless another is named) when it is not running yet. The
// program's own version loads the Qt module first (cli/qt_module.hpp) and
// gives null, the reason told, when it cannot.
std::unique_ptr<PageCanvas> makeImageCanvas(Size size, bool fixedMetrics);
#endif

} // namespace palmleaf::cli
