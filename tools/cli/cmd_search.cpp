// palmleaf-cli search BOOK TEXT: the reader's own book search, from the
// body start (or a given position), printing where each match begins.

#include "cli/command.hpp"
#include "cli/command_line.hpp"
#include "cli/page_session.hpp"
#include "layout/book_search.hpp"
#include "layout/page_composition.hpp"
#include "layout/text_search.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <cstdio>
#include <memory>
#include <string>

namespace palmleaf::cli {

namespace {

constexpr const char* usage =
    "Usage: palmleaf-cli search [--whole-word] [--match-case] [--backward] [--all]\n"
    "                           [--from R:O] [--page-by-page] BOOK TEXT\n";

void printHelp() {
    std::printf("%s"
                "Searches a book as the reader's search does: a word token matches when it\n"
                "contains TEXT (or equals it, with --whole-word), letters a to z compared\n"
                "without regard to case unless --match-case; TEXT with blanks is a phrase,\n"
                "found across blanks, line ends and markup. Prints the first match after the\n"
                "body start (or before the end, with --backward), one line \"match R:O\" where\n"
                "its first word begins, or with --all every match; then \"matches: N\".\n\n"
                "  --from R:O       search on from the word after (before) that position\n"
                "  --page-by-page   the design's search instead, token by token from the page\n"
                "                   shown, forward only (the yardstick the fast search is\n"
                "                   measured against)\n\n"
                "Exit status 0 when something was found, 3 when nothing was; a file that is\n"
                "not a readable book gives a message and exit status 1.\n",
                usage);
}

struct Options {
    SearchQuery query;
    bool backward = false;
    bool all = false;
    bool pageByPage = false;
    BookPosition from = noPosition();
    std::string path;
    std::string text;
    bool haveText = false;
};

int parseOptions(const Arguments& arguments, Options& options) {
    CommandLine line;
    line.flag("--whole-word", options.query.wholeWord);
    line.flag("--match-case", options.query.matchCase);
    line.flag("--backward", options.backward);
    line.flag("--all", options.all);
    line.flag("--page-by-page", options.pageByPage);
    line.value("--from",
               [&options](std::string_view value) { return parsePosition(value, options.from); });
    const ParsedLine parsed = line.parse(arguments);
    if (parsed.help) {
        printHelp();
        return -1;
    }
    if (!parsed.badValue.empty()) {
        std::fprintf(stderr, "palmleaf-cli search: bad value for --from\n%s", usage);
        return 2;
    }
    if (parsed.unreadable) {
        return usageFault(usage);
    }
    // The text may begin with "-": only a word before the book is an option.
    for (const std::string& word : parsed.operands) {
        if (looksLikeOption(word) && options.path.empty()) {
            return badUsage("search", "unknown option", word, usage);
        }
        if (options.path.empty()) {
            options.path = word;
        } else if (!options.haveText) {
            options.text = word;
            options.haveText = true;
        } else {
            return usageFault(usage);
        }
    }
    if (options.path.empty() || !options.haveText) {
        return usageFault(usage);
    }
    if (options.text.size() > searchTextLimit) {
        std::fprintf(stderr, "palmleaf-cli search: the search text is longer than %zu bytes\n",
                     searchTextLimit);
        return 2;
    }
    options.query.text.assign(options.text);
    return 0;
}

std::string positionText(BookPosition p) {
    return std::to_string(p.record) + ":" + std::to_string(p.offset);
}

// The design's search: token by token from the page shown, each find
// making the found word's page the page shown.
int searchPageByPage(ReaderState& state, const Options& options) {
    setSearchSettings(state, options.query.text.view(), options.query.matchCase,
                      options.query.wholeWord);
    FixedMetricsSurface surface({800, 600});
    int32_t count = 0;
    bool found = isNoPosition(options.from) ? searchForward(state, surface)
                                            : searchForwardFrom(state, surface, options.from);
    for (; found; found = searchForward(state, surface)) {
        composePage(state, surface); // the find is shown, as the reader shows it
        ++count;
        std::printf("match %s\n", positionText(firstTokenStart(state, state.pageStart)).c_str());
        if (!options.all) {
            break;
        }
    }
    std::printf("matches: %d\n", count);
    return count > 0 ? 0 : 3;
}

int run(const Arguments& arguments) {
    Options options;
    if (const int status = parseOptions(arguments, options); status != 0) {
        return status < 0 ? 0 : status;
    }
    auto state = makeReaderState();
    std::string reason;
    LayoutOptions layout;
    layout.fromStart = true;
    if (!openWithOptions(*state, options.path, layout, reason)) {
        std::fprintf(stderr, "palmleaf-cli search: %s: %s\n", options.path.c_str(), reason.c_str());
        return 1;
    }
    if (options.pageByPage) {
        return searchPageByPage(*state, options);
    }
    const SearchDirection direction =
        options.backward ? SearchDirection::Backward : SearchDirection::Forward;
    BookPosition from = options.from;
    int32_t count = 0;
    BookSearch search;
    while (startBookSearch(*state, search, options.query, from, direction)) {
        SearchStatus status = SearchStatus::Running;
        while (status == SearchStatus::Running) {
            status = searchSome(*state, search, 64);
        }
        if (status != SearchStatus::Found) {
            break;
        }
        ++count;
        std::printf("match %s\n", positionText(search.hit().first).c_str());
        if (!options.all) {
            break;
        }
        from = search.hit().first;
    }
    std::printf("matches: %d\n", count);
    return count > 0 ? 0 : 3;
}

const CommandRegistration
    registration({"search", "search a book for a word or a phrase as the reader does", run});

} // namespace

} // namespace palmleaf::cli
