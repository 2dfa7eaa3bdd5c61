// palmleaf-cli pages BOOK: composes every page of a book forward from the
// body start, as the reader shows them one after another, and prints where
// each begins and ends (and the words drawn on it); then, if asked, turns
// back from the last page to the first. With --turn-back-check it judges
// turning back against those pages instead (cli/turn_back_check.hpp).

#include "cli/book_characters.hpp"
#include "cli/book_refusal.hpp"
#include "cli/command.hpp"
#include "cli/command_line.hpp"
#include "cli/json_output.hpp"
#include "cli/page_canvas.hpp"
#include "cli/page_session.hpp"
#include "cli/turn_back_check.hpp"
#include "cli/word_recorder.hpp"
#include "layout/drawn_lines.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace palmleaf::cli {

namespace {

constexpr const char* usage =
    "Usage: palmleaf-cli pages [LAYOUT OPTIONS] [--words] [--lines] [--backward]\n"
    "       [--turn-back-check] [--json] BOOK\n";

void printHelp() {
    std::printf(
        "%s"
        "Opens the book as the reader does, but from the body start in the default\n"
        "settings (no saved state is read, nothing is written), composes every page\n"
        "forward until the last, and prints one page a line: its number, where it\n"
        "starts and ends (record:offset), and with --words the words drawn on it;\n"
        "then the count of pages.\n\n"
        "%s"
        "  --words          also the words drawn on each page (bytes outside\n"
        "                   printable ASCII and \\ written \\xNN)\n"
        "  --lines          also the lines drawn on each page (those with words, in\n"
        "                   drawing order, column after column): where each stands,\n"
        "                   its width and column, how it ended and its word gaps\n"
        "  --backward       then turn back from the last page to the first, printing\n"
        "                   the page number and start found at each turn\n"
        "  --json           one object: {\"pages\": [{\"number\", \"start\", \"end\",\n"
        "                   \"words\", \"lines\"}], \"count\": N, \"backward\": [{\"number\",\n"
        "                   \"start\"}]} with positions as [record, offset]; a line is\n"
        "                   {\"text\", \"x\", \"y\", \"width\", \"height\", \"columnX\",\n"
        "                   \"columnWidth\", \"justified\", \"lastOfParagraph\",\n"
        "                   \"hyphenated\", \"spaceWidth\", \"gaps\"} in view pixels: x the\n"
        "                   left edge of its first word, y its top, width to the right\n"
        "                   edge of its last word, columnX the column's left edge;\n"
        "                   justified when spread to the column's edge, lastOfParagraph\n"
        "                   when the text ended it (not the width), hyphenated when its\n"
        "                   last word is divided; spaceWidth a space of its first\n"
        "                   word's font; gaps [x, width] from each word to the next\n"
        "                   drawn apart from it\n"
        "  --turn-back-check  instead of the pages: from the start of each page but\n"
        "                   the first, reached as a jump reaches it, turn back once\n"
        "                   and compare the page found with the page before it;\n"
        "                   print each turn that does not give that page (the page\n"
        "                   turned back from, the exact and the found start and\n"
        "                   end, the lines it repeats of the page after, whether it\n"
        "                   skips text, how many lines it draws fewer), then the\n"
        "                   counts; with --json one object {\"pages\", \"turns\",\n"
        "                   \"samePage\", \"repeating\": [1 line, 2, 3 or more],\n"
        "                   \"skipping\", \"fewerLines\", \"linesShort\", \"cases\",\n"
        "                   \"walk\"}; then the same for turning back from the\n"
        "                   last page to the first, each page against the page\n"
        "                   turned back from (\"walk\": {\"turns\", \"repeating\",\n"
        "                   \"skipping\"})\n\n"
        "A file that is not a readable book gives a message and exit status 1.\n",
        usage, layoutOptionsHelp);
}

struct Options {
    LayoutOptions layout;
    bool words = false;
    bool lines = false;
    bool backward = false;
    bool turnBackCheck = false;
    bool json = false;
    std::string path;
};

int parseOptions(const Arguments& arguments, Options& options) {
    CommandLine line;
    addLayoutOptions(line, options.layout);
    line.flag("--words", options.words);
    line.flag("--lines", options.lines);
    line.flag("--backward", options.backward);
    line.flag("--turn-back-check", options.turnBackCheck);
    line.flag("--json", options.json);
    const ParsedLine parsed = line.parse(arguments);
    if (parsed.help) {
        printHelp();
        return -1;
    }
    if (!parsed.badValue.empty()) {
        return badUsage("pages", "bad value for", parsed.badValue, usage);
    }
    std::vector<std::string> paths;
    if (const int status = takePositionals(parsed, {"pages", usage}, 1, paths)) {
        return status;
    }
    options.path = paths.front();
    return 0;
}

// Makes each word printable ASCII. The backslash is escaped as well, as \x5C, so a backslash in
// the output always begins an escape and the original bytes can be recovered.
std::string escapedWord(std::string_view text) {
    std::string out;
    for (char ch : text) {
        // Where char is signed, a byte such as 0xE9 would be negative and print as more than two
        // hex digits; the cast makes it \xE9.
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c > 126 || c == '\\') {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out;
}

std::string positionText(BookPosition p) {
    return std::to_string(p.record) + ":" + std::to_string(p.offset);
}

Json lineJson(const DrawnLineState& lines, const DrawnLine& line,
              const TextEncodingState& encoding) {
    Json gaps = Json::array();
    for (int32_t k = 0; k < line.gapCount; ++k) {
        const DrawnGap& gap = lines.drawnGaps[line.firstGap + k];
        gaps.push_back(Json::array({gap.x, gap.width}));
    }
    return Json{{"text", bookTextJson(drawnLineText(lines, line), encoding)},
                {"x", line.x},
                {"y", line.top},
                {"width", line.width},
                {"height", line.height},
                {"columnX", line.columnLeft},
                {"columnWidth", line.columnWidth},
                {"justified", line.justified},
                {"lastOfParagraph", line.lastOfParagraph},
                {"hyphenated", line.hyphenated},
                {"spaceWidth", line.spaceWidth},
                {"gaps", std::move(gaps)}};
}

std::string lineText(const DrawnLineState& lines, const DrawnLine& line) {
    std::string out =
        "  line x=" + std::to_string(line.x) + " y=" + std::to_string(line.top) +
        " width=" + std::to_string(line.width) + " column=" + std::to_string(line.columnLeft) +
        "+" + std::to_string(line.columnWidth) + " space=" + std::to_string(line.spaceWidth);
    out += line.justified ? " justified" : "";
    out += line.lastOfParagraph ? " last" : "";
    out += line.hyphenated ? " hyphenated" : "";
    out += " gaps=";
    for (int32_t k = 0; k < line.gapCount; ++k) {
        const DrawnGap& gap = lines.drawnGaps[line.firstGap + k];
        out += (k ? "," : "") + std::to_string(gap.width);
    }
    return out + " | " + escapedWord(drawnLineText(lines, line)) + "\n";
}

// Prints the pages as they are composed, so that nothing grows with the book.
class PagePrinter {
  public:
    // Both arguments are kept by reference and must outlive the printer; run declares them before
    // it.
    PagePrinter(const Options& options, const TextEncodingState& encoding)
        : options_(options), encoding_(encoding) {}

    void begin() {
        if (options_.json) {
            std::fputs("{\"pages\": [", stdout);
        }
    }
    // lines: the page's drawn lines, or null without --lines.
    void page(int32_t number, BookPosition start, BookPosition end,
              const std::vector<std::string>& words, const DrawnLineState* lines) {
        std::string line;
        if (options_.json) {
            Json json = {
                {"number", number}, {"start", jsonPosition(start)}, {"end", jsonPosition(end)}};
            if (options_.words) {
                Json list = Json::array();
                for (const std::string& word : words) {
                    list.push_back(bookTextJson(word, encoding_));
                }
                json["words"] = std::move(list);
            }
            if (lines) {
                Json list = Json::array();
                for (const DrawnLine& drawn : lines->drawnLines) {
                    list.push_back(lineJson(*lines, drawn, encoding_));
                }
                json["lines"] = std::move(list);
            }
            line = (count_ ? ",\n  " : "\n  ") + jsonText(json);
        } else {
            line = "page " + std::to_string(number) + " " + positionText(start) + " " +
                   positionText(end);
            for (const std::string& word : words) {
                line += " " + escapedWord(word);
            }
            line += "\n";
            if (lines) {
                for (const DrawnLine& drawn : lines->drawnLines) {
                    line += lineText(*lines, drawn);
                }
            }
        }
        std::fputs(line.c_str(), stdout);
        ++count_;
    }
    void count() {
        if (options_.json) {
            std::printf("\n], \"count\": %d", count_);
        } else {
            std::printf("pages: %d\n", count_);
        }
    }
    void back(int32_t number, BookPosition start) {
        std::string line;
        if (options_.json) {
            line = (backCount_ ? ",\n  " : ", \"backward\": [\n  ") +
                   jsonText({{"number", number}, {"start", jsonPosition(start)}});
        } else {
            line = "back " + std::to_string(number) + " " + positionText(start) + "\n";
        }
        std::fputs(line.c_str(), stdout);
        ++backCount_;
    }
    void end() {
        if (options_.json) {
            std::fputs(backCount_ ? "\n]}\n"
                                  : (options_.backward ? ", \"backward\": []}\n" : "}\n"),
                       stdout);
        }
    }

  private:
    const Options& options_;
    const TextEncodingState& encoding_;
    int32_t count_ = 0;
    int32_t backCount_ = 0;
};

void printTurnBackFigures(const TurnBackFigures& figures, bool json) {
    if (json) {
        Json cases = Json::array();
        for (const TurnBackCase& turn : figures.cases) {
            cases.push_back(Json{{"from", turn.fromPage},
                                 {"exactStart", jsonPosition(turn.exactStart)},
                                 {"exactEnd", jsonPosition(turn.exactEnd)},
                                 {"start", jsonPosition(turn.start)},
                                 {"end", jsonPosition(turn.end)},
                                 {"repeatedLines", turn.repeatedLines},
                                 {"skipsText", turn.skipsText},
                                 {"linesShort", turn.linesShort}});
        }
        const Json out{
            {"pages", figures.pages},
            {"turns", figures.turns},
            {"samePage", figures.samePage},
            {"repeating",
             Json::array({figures.repeating[0], figures.repeating[1], figures.repeating[2]})},
            {"skipping", figures.skipping},
            {"fewerLines", figures.fewerLines},
            {"linesShort", figures.linesShort},
            {"cases", std::move(cases)},
            {"walk",
             Json{{"turns", figures.walk.turns},
                  {"repeating", Json::array({figures.walk.repeating[0], figures.walk.repeating[1],
                                             figures.walk.repeating[2]})},
                  {"skipping", figures.walk.skipping}}}};
        std::printf("%s\n", jsonText(out).c_str());
        return;
    }
    for (const TurnBackCase& turn : figures.cases) {
        std::printf("back from %d: exact %s %s, found %s %s, repeats %d lines%s, %d lines "
                    "fewer\n",
                    turn.fromPage, positionText(turn.exactStart).c_str(),
                    positionText(turn.exactEnd).c_str(), positionText(turn.start).c_str(),
                    positionText(turn.end).c_str(), turn.repeatedLines,
                    turn.skipsText ? ", skips text" : "", turn.linesShort);
    }
    std::printf("pages: %d, turns back: %d, same page: %d, repeating 1 line: %d, 2 lines: %d, "
                "3 or more: %d, skipping text: %d, fewer lines: %d (%lld lines)\n",
                figures.pages, figures.turns, figures.samePage, figures.repeating[0],
                figures.repeating[1], figures.repeating[2], figures.skipping, figures.fewerLines,
                static_cast<long long>(figures.linesShort));
    std::printf("back from the last page: turns: %d, repeating 1 line: %d, 2 lines: %d, "
                "3 or more: %d, skipping text: %d\n",
                figures.walk.turns, figures.walk.repeating[0], figures.walk.repeating[1],
                figures.walk.repeating[2], figures.walk.skipping);
}

// Without PALMLEAF_WITH_QT the fixed canvas is used whatever the options say; with it, only when
// fixedMetrics is set.
std::unique_ptr<PageCanvas> makeCanvas(const LayoutOptions& layout) {
#ifdef PALMLEAF_WITH_QT
    if (!layout.fixedMetrics) {
        return makeImageCanvas(layout.size, false);
    }
#endif
    return std::make_unique<FixedCanvas>(layout.size);
}

int run(const Arguments& arguments) {
    Options options;
    if (const int status = parseOptions(arguments, options); status != 0) {
        return status < 0 ? 0 : status;
    }
    options.layout.fromStart = true;
    auto state = makeReaderState();
    if (const OpenResult opened = openWithOptions(*state, options.path, options.layout); !opened) {
        printRefusal("pages", options.path, opened);
        return 1;
    }
    reportDamage("pages", options.path, *state);
    state->recordLines = options.lines;
    const std::unique_ptr<PageCanvas> canvas = makeCanvas(options.layout);
    if (!canvas) {
        return 1; // the Qt module could not be loaded: the reason is told
    }
    WordRecorder recorder(canvas->surface());
    recorder.setJoinTouching(options.layout.typesetting == Typesetting::Refined);
    // Every page ends after its start, so a book has at most one page per
    // byte of text (and one more); going beyond would mean paging is stuck.
    const int64_t pageLimit = int64_t{state->textRecordCount} * state->recordSize + 2;

    if (options.turnBackCheck) {
        TurnBackFigures figures;
        if (!checkTurningBack(*state, recorder, pageLimit, figures)) {
            std::fprintf(stderr, "palmleaf-cli pages: %s: paging forward makes no progress\n",
                         options.path.c_str());
            return 1;
        }
        printTurnBackFigures(figures, options.json);
        return 0;
    }

    PagePrinter printer(options, *state);
    printer.begin();
    for (int64_t pages = 0;; ++pages) {
        if (pages > pageLimit) {
            std::fprintf(stderr, "palmleaf-cli pages: %s: paging forward makes no progress\n",
                         options.path.c_str());
            return 1;
        }
        recorder.words().clear();
        composePage(*state, recorder);
        if (!options.words) {
            recorder.words().clear();
        }
        printer.page(state->pageNumber, state->pageStart, state->pageEnd, recorder.words(),
                     options.lines ? state.get() : nullptr);
        if (!nextPage(*state, recorder)) {
            break;
        }
    }
    printer.count();
    if (options.backward) {
        for (int64_t turns = 0; previousPage(*state, recorder); ++turns) {
            if (turns > pageLimit) {
                std::fprintf(stderr, "palmleaf-cli pages: %s: paging backward makes no progress\n",
                             options.path.c_str());
                return 1;
            }
            composePage(*state, recorder);
            printer.back(state->pageNumber, state->pageStart);
        }
        composePage(*state, recorder); // the refused turn still redraws
    }
    printer.end();
    return 0;
}

// Hands run to the command list under the name "pages" during static initialisation; nothing else
// here refers to it.
const CommandRegistration
    registration({"pages", "lay out every page of a book and print where each begins", run});

} // namespace

} // namespace palmleaf::cli
