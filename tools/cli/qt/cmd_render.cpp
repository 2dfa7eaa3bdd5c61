// palmleaf-cli render BOOK -o PAGE.png: one page as the reader shows it,
// composed with QtSurface on an offscreen image of the view's size, with
// the progress bar along its bottom edge.

#include "book_open.hpp"
#include "cli/book_refusal.hpp"
#include "cli/command.hpp"
#include "cli/command_line.hpp"
#include "cli/page_canvas.hpp"
#include "cli/page_session.hpp"
#include "cli/qt_module.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "reader_setup.hpp"
#include "surface/colour.hpp"
#include "surface/measuring_surface.hpp"

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace palmleaf::cli {

namespace {

// Shared by the help and by each fault parseOptions reports, so a changed option has to be changed
// here and in printHelp's list.
constexpr const char* usage =
    "Usage: palmleaf-cli render BOOK -o PAGE.png [LAYOUT OPTIONS] [--from-start]\n"
    "                          [--turn N] [--page N | --near-page N | --position R:O]\n"
    "                          [--save-state] [--colours light|sepia|dark]\n";

// Height of the bar drawProgressBar paints. The help text spells out the same 5 rows in words, so
// the two change together.
constexpr int32_t progressBarRows = 5;

// The two %s slots take usage and then layoutOptionsHelp, in that order.
void printHelp() {
    std::printf("%s"
                "Opens the book as the reader does (its state file included), optionally\n"
                "goes to a page or a position and turns pages, composes the page on an\n"
                "offscreen image of the view's size with the progress bar in its bottom 5\n"
                "rows, writes it as a PNG and prints the page's number, start and end.\n\n"
                "  -o PAGE.png      the image to write\n"
                "%s"
                "  --from-start     read no saved state: the defaults, from the body start\n"
                "  --page N         go to page N as the go-to-page dialog does once the pages\n"
                "                   are counted: the start of the page `pages` numbers N for\n"
                "                   the same layout options (the whole book is laid out from\n"
                "                   its body start to find it); turns from there, and the\n"
                "                   number printed, follow those pages too\n"
                "  --near-page N    go to page N as the go-to-page dialog does before the\n"
                "                   pages are counted: a jump near where the estimate puts\n"
                "                   it, N x 650 bytes for each 570 x 240 pixels of text area\n"
                "                   into the text (1 is the body start)\n"
                "  --position R:O   go to text record R, offset O, in the plain style\n"
                "  --turn N         then turn N pages forward (negative: back)\n"
                "  --save-state     close the book as the reader does, writing its state\n"
                "                   file; without it nothing is written\n"
                "  --colours C      the page in the reader's scheme C: light, sepia or\n"
                "                   dark (default: as the state file has them, else light);\n"
                "                   refined keeps the book's own colours readable on it\n\n"
                "With --metrics fixed, text is drawn as boxes of the fixed metrics' sizes.\n"
                "A file that is not a readable book, or a page or position outside its text,\n"
                "gives a message and exit status 1.\n",
                usage, layoutOptionsHelp);
}

// What the command line asked for. At most one of page, nearPage and position is set once
// parseOptions has returned 0, and position means something only while hasPosition is true. The
// colours pointer refers to an entry of pageColourSchemes and owns nothing.
struct Options {
    LayoutOptions layout;
    std::string output;
    int32_t turns = 0;
    int32_t page = 0;     // 0: none
    int32_t nearPage = 0; // 0: none
    bool hasPosition = false;
    BookPosition position;
    bool saveState = false;
    const PageColours* colours = nullptr; // none: as the book's state has them
    std::string path;
};

// Returns 0 to go on, -1 once help has been printed, or else the exit status of a fault already
// reported. The handlers below write straight into options through references, so options must
// outlive the parse.
int parseOptions(const Arguments& arguments, Options& options) {
    CommandLine line;
    addLayoutOptions(line, options.layout);
    // An option that takes a value: a missing or unreadable one is said to
    // be its value's fault, not the option's.
    line.value("-o", [&options](std::string_view value) {
        options.output = std::string(value);
        return !value.empty();
    });
    line.value("--turn",
               [&options](std::string_view value) { return parseInt(value, options.turns); });
    // Zero stands for "not given" in Options, so it is refused here as a bad value instead of
    // being silently ignored; the same holds for --near-page.
    line.value("--page", [&options](std::string_view value) {
        return parseInt(value, options.page) && options.page >= 1;
    });
    line.value("--near-page", [&options](std::string_view value) {
        return parseInt(value, options.nearPage) && options.nearPage >= 1;
    });
    line.value("--position", [&options](std::string_view value) {
        options.hasPosition = parsePosition(value, options.position);
        return options.hasPosition;
    });
    line.value("--colours", [&options](std::string_view value) {
        for (const PageColours& scheme : pageColourSchemes) {
            if (scheme.name == value) {
                options.colours = &scheme;
            }
        }
        return options.colours != nullptr;
    });
    line.flag("--from-start", options.layout.fromStart);
    line.flag("--save-state", options.saveState);
    const ParsedLine parsed = line.parse(arguments);
    // Help is looked at before the faults, so it wins when the parse reports both.
    if (parsed.help) {
        printHelp();
        return -1;
    }
    if (!parsed.badValue.empty()) {
        return badUsage("render", "bad value for", parsed.badValue, usage);
    }
    std::vector<std::string> paths;
    if (const int status = takePositionals(
            parsed, {"render", usage, "bad option", "unexpected argument"}, 1, paths)) {
        return status;
    }
    options.path = paths.front();
    // Each term adds 0 or 1: --page 3 with --position 2:10 gives 1 + 0 + 1 = 2 and is refused,
    // while no target at all gives 0 and keeps the page the book opened at.
    const int targets = (options.page > 0) + (options.nearPage > 0) + options.hasPosition;
    if (options.output.empty() || targets > 1) {
        return usageFault(usage);
    }
    return 0;
}

// The width is computed in 64 bits and rounded down: a view 570 wide at 33 percent gives 18810 /
// 100 = 188 columns. The rectangle is given by its edges, so it covers the last progressBarRows
// rows of the view. A width of zero draws nothing.
void drawProgressBar(ReaderState& state, DrawingSurface& surface) {
    const Size view = surface.viewSize();
    const int64_t filled = int64_t{view.width} * percentShown(state) / 100;
    if (filled > 0) {
        surface.fillRectangle(
            {0, view.height - progressBarRows, static_cast<int32_t>(filled), view.height},
            linkColourOn(state.backgroundColour));
    }
}

// Goes where the options say, as the go-to-page dialog or a jump does (with
// exact, the book's exact pages, looked up on measure); the reason when the
// target lies outside the text.
bool goWhereAsked(ReaderState& state, DrawingSurface& surface, const Options& options,
                  Pagination* exact, DrawingSurface& measure, std::string& reason) {
    // exact is null unless --page was given. A number past the last page fails here with the count
    // in the reason, before the state has moved.
    if (options.page > 0 && exact) {
        ExactPage page{options.page, {}};
        if (!pageMarkOf(*exact, measure, options.page, page.mark)) {
            reason = "page " + std::to_string(options.page) + " lies past the last page, " +
                     std::to_string(exact->pageCount());
            return false;
        }
        // The page shown may already be that page, from its start.
        if (state.pageStart != page.mark.start) {
            (void)goToExactPageStart(state, surface, page);
        }
    } else if (options.nearPage > 0 && options.nearPage != state.pageNumber) {
        // Reached only when the number differs from that of the page shown. Asking for the number
        // already shown makes no jump and leaves the page as the open placed it.
        if (!goToEstimatedPage(state, surface, options.nearPage)) {
            reason = "page " + std::to_string(options.nearPage) + " lies past the end of the text";
            return false;
        }
    } else if (options.hasPosition) {
        const BookPosition p = options.position;
        // Offsets run from 0 to recordSize - 1: with records of 4096 bytes, offset 4095 passes
        // this test and 4096 is refused.
        if (isPastLastRecord(state, p.record) || p.offset >= state.recordSize) {
            reason = "position " + std::to_string(p.record) + ":" + std::to_string(p.offset) +
                     " lies outside the text";
            return false;
        }
        (void)goToPosition(state, surface, p, LayoutSnapshot{});
    }
    // A turn starts from the page composed last, so the target is composed before the first turn
    // and each new page before the next one.
    composePage(state, surface);
    // Running out of pages is no failure: --turn 10 with three pages left stops on the last page
    // and still succeeds. A negative count skips this loop and runs the one below, where -2 makes
    // two turns back.
    for (int32_t turned = 0; turned < options.turns; ++turned) {
        if (!nextPage(state, surface)) {
            break;
        }
        composePage(state, surface);
    }
    for (int32_t turned = 0; turned > options.turns; --turned) {
        // Unlike the forward loop, this composes before looking at the result, because a refused
        // turn back still redraws the page.
        const bool moved = previousPage(state, surface);
        composePage(state, surface);
        if (!moved) {
            break;
        }
    }
    return true;
}

// Each step relies on the one before: the options and colours settle the layout, the exact pages
// are counted for that layout, and only then does goWhereAsked move and turn. Failures return 1
// before the state file is written.
int run(const Arguments& arguments) {
    Options options;
    if (const int status = parseOptions(arguments, options); status != 0) {
        // The -1 of printed help becomes exit status 0.
        return status < 0 ? 0 : status;
    }
    auto state = makeReaderState();
    if (const OpenResult opened = openWithOptions(*state, options.path, options.layout); !opened) {
        printRefusal("render", options.path, opened);
        return 1;
    }
    reportDamage("render", options.path, *state);
    if (options.colours != nullptr) {
        // Applied after the open, since the book's state file may have set colours of its own. The
        // progress bar takes its colour from this background too.
        ReaderSettings settings = readerSettings(*state);
        settings.backgroundColour = options.colours->background;
        settings.textColour = options.colours->text;
        (void)applySettings(*state, settings);
    }
    // The image has the same size openWithOptions gave the settings as their view, so layout and
    // picture agree. The canvas owns the surface used below.
    const std::unique_ptr<PageCanvas> canvas =
        makeImageCanvas(options.layout.size, options.layout.fixedMetrics);
    DrawingSurface& surface = canvas->surface();
    // The exact pages, laid out as the reader's background pagination does
    // them, only when a page is asked for by its number; they go away after
    // the state's last use of them.
    std::string reason;
    // The index keeps references to both measure and exact, so it is declared after them and
    // destroyed first.
    MeasuringSurface measure(surface);
    std::optional<Pagination> exact;
    std::optional<PaginationIndex> exactIndex;
    if (options.page > 0) {
        exact.emplace();
        // Reads the settings the state has now, so it must follow every applySettings call.
        if (!paginateAsShown(*state, options.path, measure, *exact, reason)) {
            std::fprintf(stderr, "palmleaf-cli render: %s: %s\n", options.path.c_str(),
                         reason.c_str());
            return 1;
        }
        exactIndex.emplace(*exact, measure);
        // Attached before goWhereAsked, so that the jump and the turns follow the exact pages.
        attachExactPages(*state, &*exactIndex);
    }
    if (!goWhereAsked(*state, surface, options, exact ? &*exact : nullptr, measure, reason)) {
        std::fprintf(stderr, "palmleaf-cli render: %s: %s\n", options.path.c_str(), reason.c_str());
        return 1;
    }
    // Done after the turns, so the number printed belongs to the page finally shown. Without
    // --page the state's own number stands.
    if (exact) {
        // As the reader's page label numbers it.
        numberShownPage(*state, *exact, measure);
    }
    // The page is drawn afresh, as the view draws it: page, then progress bar.
    composePage(*state, surface);
    // Painted after the page, which would otherwise cover it.
    drawProgressBar(*state, surface);
    // Saving ends the painting on the image, so all drawing must be finished by now. A failed
    // write returns before the state file is touched.
    if (!canvas->savePng(options.output)) {
        std::fprintf(stderr, "palmleaf-cli render: %s: cannot be written\n",
                     options.output.c_str());
        return 1;
    }
    std::printf("page %d %d:%d %d:%d\n", state->pageNumber, state->pageStart.record,
                state->pageStart.offset, state->pageEnd.record, state->pageEnd.offset);
    // Comes while the exact pages are still attached, and only once the image has been written.
    if (options.saveState) {
        closeBook(*state);
    }
    // The state is declared before the index and so outlives it; detaching keeps it from holding a
    // pointer to a destroyed object.
    if (exactIndex) {
        detachExactPages(*state, &*exactIndex);
    }
    return 0;
}

} // namespace

} // namespace palmleaf::cli

// The command is registered by the program, which loads this module to run it.
int palmleafCliRender(const palmleaf::cli::Arguments* arguments) {
    // The argument pointer must not be null. The header declares this function extern "C", which
    // keeps its name findable by dlsym.
    return palmleaf::cli::run(*arguments);
}
