#pragma once
// The layout options `render` and `pages` share: the view, the font, the
// columns, the metrics, the typesetting and the hyphenation, as the command
// line gives them.

#include "base/typesetting.hpp"
#include "cli/command_line.hpp"
#include "markup/hyphenation_language.hpp"
#include "surface/drawing_surface.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace palmleaf::cli {

struct LayoutOptions {
    Size size{800, 600};  // the view: the text area and the 5-pixel progress bar below it
    int32_t fontSize = 0; // 0: as the state file (or the default) has it
    int32_t columns = 0;  // 0: likewise
    std::string font;     // empty: likewise
    bool fixedMetrics = false;
    bool fromStart = false; // read no saved state: the defaults, from the body start
    Typesetting typesetting = Typesetting::Refined;
    HyphenationMode hyphenationMode = HyphenationMode::FromBook;
    std::string hyphenationLanguage; // the chosen language; empty: en-US
    // The character set chosen for the book (a charset code: 0 automatic);
    // none: as its state file has it.
    std::optional<int16_t> charsetCode;
};

inline constexpr const char* layoutOptionsHelp =
    "  --size WxH       the view in pixels, progress bar included (default 800x600)\n"
    "  --font-size S    base font size in points, 10 to 22\n"
    "  --font NAME      typeface (default Arial)\n"
    "  --columns C      1 to 3 columns\n"
    "  --metrics M      qt (fonts through Qt, the default where Qt is built) or\n"
    "                   fixed (every byte (H + 1) / 2 pixels wide for a font H\n"
    "                   pixels high: the same lines on every machine)\n"
    "  --typesetting T  refined (the default: dictionary hyphenation, Unicode\n"
    "                   line breaks, no invented spaces, even justification,\n"
    "                   typographic characters, tables as grids, numbered lists\n"
    "                   and desktop font sizes, pictures as a desktop shows\n"
    "                   them) or classic (the design, exactly)\n"
    "  --hyphenation H  refined word division: book (the book's language, the\n"
    "                   default), off, or a language such as en-GB or de\n"
    "  --charset C      the book's character set: auto (as it declares, else\n"
    "                   as it reads) or an encoding such as utf-8, cp1251,\n"
    "                   koi8-r (default: as its state file has it)\n";

// Declares the layout options on line, their values kept in options.
void addLayoutOptions(CommandLine& line, LayoutOptions& options);

// WxH, each from 40 to 10000 pixels.
[[nodiscard]] bool parseSize(std::string_view text, Size& size);

} // namespace palmleaf::cli
