// palmleaf-cli search BOOK TEXT: the reader's own book search, from the
// body start (or a given position), printing where each match begins.

#include "base/text_encoding.hpp"
#include "cli/book_refusal.hpp"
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
#include <optional>
#include <span>
#include <string>
#include <unicode/ucnv.h>
#include <unicode/ustring.h>

namespace palmleaf::cli {

namespace {

constexpr const char* usage =
    "Usage: palmleaf-cli search [--whole-word] [--match-case] [--ignore-diacritics]\n"
    "                           [--backward] [--all] [--from R:O] [--page-by-page]\n"
    "                           [--typesetting T] BOOK TEXT\n";

void printHelp() {
    std::printf("%s"
                "Searches a book as the reader's search does: a word token matches when it\n"
                "contains TEXT (or equals it, with --whole-word), letters compared without\n"
                "regard to case unless --match-case (Unicode's full case folding once TEXT\n"
                "holds a character beyond ASCII); TEXT with blanks is a phrase, found across\n"
                "blanks, line ends and markup, and ideographs and kana match wherever they\n"
                "stand. TEXT is UTF-8; an 8-bit book is searched for its own characters.\n"
                "Prints the first match after the\n"
                "body start (or before the end, with --backward), one line \"match R:O\" where\n"
                "its first word begins, or with --all every match; then \"matches: N\".\n\n"
                "  --ignore-diacritics  \"resume\" finds \"résumé\": the marks that\n"
                "                   decomposition leaves are not compared\n"
                "  --from R:O       search on from the word after (before) that position\n"
                "  --typesetting T  classic or refined: the text as that typesetting reads it\n"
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
    LayoutOptions layout;
    // Stays at noPosition() without --from: the page-by-page search then leaves pageStart alone,
    // and the fast search begins at its usual end of the book.
    BookPosition from = noPosition();
    std::string path;
    std::string text;
    // Kept apart from text so that an empty TEXT argument counts as given instead of as missing.
    bool haveText = false;
};

int parseOptions(const Arguments& arguments, Options& options) {
    CommandLine line;
    line.flag("--whole-word", options.query.wholeWord);
    line.flag("--match-case", options.query.matchCase);
    line.flag("--ignore-diacritics", options.query.ignoreDiacritics);
    line.flag("--backward", options.backward);
    line.flag("--all", options.all);
    line.flag("--page-by-page", options.pageByPage);
    line.value("--typesetting", [&options](std::string_view value) {
        const std::optional<Typesetting> typesetting = typesettingForName(value);
        options.layout.typesetting = typesetting.value_or(options.layout.typesetting);
        return typesetting.has_value();
    });
    line.value("--from",
               [&options](std::string_view value) { return parsePosition(value, options.from); });
    const ParsedLine parsed = line.parse(arguments);
    if (parsed.help) {
        printHelp();
        return -1;
    }
    if (!parsed.badValue.empty()) {
        std::fprintf(stderr, "palmleaf-cli search: bad value for %s\n%s", parsed.badValue.c_str(),
                     usage);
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
    return 0;
}

// UTF-8 text in a double-byte encoding through ICU's converter; the text
// as given when it is not UTF-8 or the converter lacks a character of it.
std::string inDoubleByteEncoding(TextEncoding encoding, const std::string& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::u16string units(text.size() + 1, u'\0');
    int32_t length = 0;
    u_strFromUTF8(units.data(), static_cast<int32_t>(units.size()), &length, text.data(),
                  static_cast<int32_t>(text.size()), &status);
    const std::string name(describeEncoding(encoding).codecName);
    UConverter* converter = U_SUCCESS(status) ? ucnv_open(name.c_str(), &status) : nullptr;
    if (converter == nullptr) {
        return text;
    }
    ucnv_setFromUCallBack(converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::string out(text.size() * 2 + 4, '\0');
    const int32_t written = ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                                            units.data(), length, &status);
    ucnv_close(converter);
    if (U_FAILURE(status)) {
        return text;
    }
    out.resize(static_cast<std::size_t>(written));
    return out;
}

// The search text in the book's encoding: UTF-8 as given for a UTF-8
// book; for a double-byte one converted; for an 8-bit book each character
// as the byte that stands for it there (a character the code page lacks is
// left as given, and then is found nowhere). Text that is not UTF-8 is
// taken as the book's bytes.
std::string inBookEncoding(const TextEncodingState& encoding, const std::string& text) {
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()),
                                         text.size());
    const TextEncoding kind = encoding.bookEncoding.encoding;
    if (kind == TextEncoding::Utf8) {
        return text;
    }
    if (isMultiByte(kind)) {
        return inDoubleByteEncoding(kind, text);
    }
    std::string out;
    for (std::size_t at = 0; at < bytes.size();) {
        const DecodedCharacter c = decodeUtf8(bytes.subspan(at));
        if (!c.valid) {
            return text;
        }
        const std::optional<uint8_t> byte =
            c.codePoint < 128 ? std::optional<uint8_t>(static_cast<uint8_t>(c.codePoint))
                              : eightBitByte(encoding, c.codePoint);
        if (byte) {
            out.push_back(static_cast<char>(*byte));
        } else {
            out.append(text, at, c.length);
        }
        at += c.length;
    }
    return out;
}

// The same R:O form that --from takes, so a printed match can be given back to search on from
// there.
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
    LayoutOptions layout = options.layout;
    layout.fromStart = true;
    if (const OpenResult opened = openWithOptions(*state, options.path, layout); !opened) {
        printRefusal("search", options.path, opened);
        return 1;
    }
    reportDamage("search", options.path, *state);
    options.query.text.assign(inBookEncoding(*state, options.text));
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
