/*
 * Binds each layout option to a small function that checks one value and stores it in
 * LayoutOptions. CommandLine::parse calls these in command-line order, so a repeated option ends
 * with its last value, and a false return stops the parse. Some of them store before they check,
 * so the options are only meaningful when parse reports no bad value.
 */
#include "cli/layout_options.hpp"

#include "base/text_encoding.hpp"
#include "store/state_file.hpp"

#include <optional>

namespace palmleaf::cli {

// Splits at the first 'x': "800x600" gives 800 and 600, while "800x600x2" fails because parseInt
// must use up all of "600x2". size may already be changed when the result is false.
bool parseSize(std::string_view text, Size& size) {
    const std::size_t x = text.find('x');
    return x != std::string_view::npos && parseInt(text.substr(0, x), size.width) &&
           parseInt(text.substr(x + 1), size.height) && size.width >= 40 && size.height >= 40 &&
           size.width <= 10000 && size.height <= 10000;
}

// The functions hold options by reference, so it must outlive the call to line.parse().
void addLayoutOptions(CommandLine& line, LayoutOptions& options) {
    line.value("--size",
               [&options](std::string_view value) { return parseSize(value, options.size); });
    line.value("--font-size", [&options](std::string_view value) {
        return parseInt(value, options.fontSize) && options.fontSize >= smallestFontSize &&
               options.fontSize <= largestFontSize;
    });
    line.value("--columns", [&options](std::string_view value) {
        return parseInt(value, options.columns) && options.columns >= 1 &&
               options.columns <= maxColumnCount;
    });
    line.value("--font", [&options](std::string_view value) {
        options.font = std::string(value);
        return !value.empty() && value.size() <= typefaceNameLimit;
    });
    line.value("--typesetting", [&options](std::string_view value) {
        const std::optional<Typesetting> typesetting = typesettingForName(value);
        options.typesetting = typesetting.value_or(Typesetting::Refined);
        return typesetting.has_value();
    });
    line.value("--hyphenation", [&options](std::string_view value) {
        // Any word but "book" and "off" counts as a language; it is kept as typed, and
        // normaliseLanguageTag only decides whether it is accepted.
        options.hyphenationMode = value == "book"  ? HyphenationMode::FromBook
                                  : value == "off" ? HyphenationMode::Off
                                                   : HyphenationMode::Chosen;
        if (options.hyphenationMode == HyphenationMode::Chosen) {
            options.hyphenationLanguage = std::string(value);
        }
        return !value.empty() &&
               (value == "book" || value == "off" || !normaliseLanguageTag(value).empty());
    });
    line.value("--charset", [&options](std::string_view value) {
        // Storing the automatic code differs from not giving the option, which leaves charsetCode
        // empty.
        if (value == "auto") {
            options.charsetCode = automaticCharsetCode;
            return true;
        }
        const std::optional<TextEncoding> encoding = encodingForLabel(value);
        if (encoding) {
            options.charsetCode = charsetCodeFor(*encoding);
        }
        return encoding.has_value();
    });
    line.value("--metrics", [&options](std::string_view value) {
        // "qt" and a word that is refused both store false here; only the return value tells them
        // apart.
        options.fixedMetrics = value == "fixed";
        return value == "fixed" || value == "qt";
    });
}

} // namespace palmleaf::cli
