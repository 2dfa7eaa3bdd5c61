// palmleaf-cli text BOOK: every text record decoded, in order, to standard
// output, bytes as stored. The book is read a megabyte at a time and each
// record decoded from there as loadTextRecord decodes it, which spares the
// three system calls a record costs when records are loaded one by one
// (the reader itself holds one record at a time).

#include "book_open.hpp"
#include "cli/book_characters.hpp"
#include "cli/book_refusal.hpp"
#include "cli/code_pages.hpp"
#include "cli/command.hpp"
#include "cli/command_line.hpp"
#include "cli/layout_options.hpp"
#include "reader_setup.hpp"
#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/book_encoding.hpp"
#include "store/kf8_book.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace palmleaf::cli {

namespace {

constexpr int64_t windowSize = 1 << 20; // at least recordReadScratch

constexpr const char* usage =
    "Usage: palmleaf-cli text [--utf8] [--typesetting T] [--part N] BOOK\n";

bool writeAll(const uint8_t* bytes, std::size_t size) {
    return std::fwrite(bytes, 1, size, stdout) == size;
}

// Part `part` of the book's KF8 part in reading order: its skeleton with
// its fragments inserted, as the store's reading-order map gives it.
int printKf8Part(const std::string& path, int64_t part) {
    auto state = makeReaderState();
    OpenResult result = openBookFile(*state, path.c_str());
    Kf8Book book;
    if (result) {
        result = checkDatabaseHeader(*state);
    }
    if (result) {
        result = openKf8Book(*state, book);
    }
    if (!result) {
        printRefusal("text", path, result);
        return 1;
    }
    const std::span<const Kf8Part> parts = book.order.parts();
    if (part < 0 || static_cast<uint64_t>(part) >= parts.size()) {
        std::fprintf(stderr, "palmleaf-cli text: %s: no part %lld (the book has %zu)\n",
                     path.c_str(), static_cast<long long>(part), parts.size());
        return 1;
    }
    const Kf8Part& chosen = parts[static_cast<std::size_t>(part)];
    auto reader = std::make_unique<Kf8TextReader>();
    std::array<uint8_t, 64 * 1024> chunk;
    for (uint64_t at = 0; at < chosen.length;) {
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<uint64_t>(chunk.size(), chosen.length - at));
        const std::size_t got = reader->readReadingOrder(
            *state, book, static_cast<uint32_t>(chosen.readingStart + at), {chunk.data(), wanted});
        if (!writeAll(chunk.data(), got)) {
            std::fprintf(stderr, "palmleaf-cli text: cannot write the text\n");
            return 1;
        }
        if (got < wanted) {
            std::fprintf(stderr, "palmleaf-cli text: %s: part %lld cannot be read whole\n",
                         path.c_str(), static_cast<long long>(part));
            return 1;
        }
        at += got;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int run(const Arguments& arguments) {
    bool utf8 = false;
    int64_t part = -1;
    Typesetting typesetting = LayoutOptions{}.typesetting;
    CommandLine line;
    line.flag("--utf8", utf8);
    line.value("--typesetting", [&typesetting](std::string_view value) {
        const std::optional<Typesetting> named = typesettingForName(value);
        typesetting = named.value_or(typesetting);
        return named.has_value();
    });
    line.value("--part", [&part](std::string_view value) {
        int64_t number = -1;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        part = number;
        return error == std::errc{} && end == value.data() + value.size() && number >= 0;
    });
    const ParsedLine parsed = line.parse(arguments);
    if (parsed.help) {
        std::printf("%s"
                    "Writes the decoded text of a Palm e-book to standard output: every text\n"
                    "record in order, decompressed, bytes as stored.\n\n"
                    "  --utf8   the text converted to UTF-8 from the book's encoding (as\n"
                    "           the reader decides it; bad UTF-8 bytes become U+FFFD)\n"
                    "  --typesetting T  refined (the default) or classic: with --utf8, the\n"
                    "           encoding as that typesetting decides it (refined detects the\n"
                    "           code page of an undeclared 8-bit book)\n"
                    "  --part N  part N (from 0) of a KF8 book's text in reading order: its\n"
                    "           skeleton with its fragments inserted, bytes as decoded\n\n"
                    "A file that is not a readable book gives a message and exit status 1.\n",
                    usage);
        return 0;
    }
    std::vector<std::string> paths;
    if (const int status = takePositionals(parsed, {"text", usage, nullptr}, 1, paths)) {
        return status;
    }
    const std::string& path = paths.front();
    if (part >= 0) {
        return printKf8Part(path, part);
    }
    auto state = makeReaderState();
    if (const OpenResult container = openBookContainer(*state, path); !container) {
        printRefusal("text", path, container);
        return 1;
    }
    reportDamage("text", path, *state);
    if (utf8) {
        // As the reader decides it: a choice saved for the book counts.
        FixedText<maxStatePath> statePath;
        if (statePathFor(path, statePath)) {
            StoredReading reading = storedReadingOf(*state);
            (void)readStateFile(*state, path, statePath.view(), textExtentOf(*state), reading);
            restoreStoredReading(*state, reading);
        }
        attachCodePages(*state, codePages());
        applyBookEncoding(
            *state, state->title.view(),
            decideBookEncoding(*state, state->charsetCode,
                               encodingDecisionRules(flagsFor(typesetting), codePages())));
    }
    Utf8Converter converter(*state);
    std::string converted;
    // Large writes: the text goes out in a few system calls.
    static char output[1 << 20];
    std::setvbuf(stdout, output, _IOFBF, sizeof output);
    const int64_t fileSize = state->fileSize;
    // The text records' extents in one read of the record list, then the
    // records through a window of the file read a megabyte at a time: a
    // few large reads, into memory that is reused rather than a copy of
    // the whole book.
    std::vector<RecordExtent> extents(static_cast<std::size_t>(state->textRecordCount));
    std::unique_ptr<uint8_t[]> window(new (std::nothrow) uint8_t[windowSize]);
    const bool inMemory = window && readRecordExtents(*state, 1, extents);
    int64_t windowStart = 0;
    int64_t windowLength = 0;
    for (int32_t record = 0; record < state->textRecordCount; ++record) {
        const uint8_t* text = state->recordBuffer.data();
        std::size_t length = 0;
        if (inMemory) {
            const auto [start, end] = extents[static_cast<std::size_t>(record)];
            // Only the first recordReadScratch bytes of a record are decoded.
            const int64_t needed = std::min<int64_t>(end - start, recordReadScratch);
            if (start < windowStart || start + needed > windowStart + windowLength) {
                windowStart = start;
                windowLength = state->bookFile.readAt(
                    start, window.get(), std::min<int64_t>(windowSize, fileSize - start));
                if (windowLength < needed) {
                    std::fprintf(stderr, "palmleaf-cli text: %s: text record %d cannot be read\n",
                                 path.c_str(), record);
                    return 1;
                }
            }
            length = static_cast<std::size_t>(decodeStoredRecord(
                *state, {window.get() + (start - windowStart), static_cast<std::size_t>(needed)},
                {state->recordBuffer.data(), static_cast<std::size_t>(maxRecordText)}));
        } else if (loadTextRecord(*state, record)) {
            length = static_cast<std::size_t>(state->recordLength);
        } else {
            std::fprintf(stderr, "palmleaf-cli text: %s: text record %d cannot be read\n",
                         path.c_str(), record);
            return 1;
        }
        const char* out = reinterpret_cast<const char*>(text);
        std::size_t size = length;
        if (utf8) {
            converted.clear();
            converter.convert({text, length}, converted);
            if (record + 1 == state->textRecordCount) {
                converter.finish(converted);
            }
            out = converted.data();
            size = converted.size();
        }
        if (std::fwrite(out, 1, size, stdout) != size) {
            std::fprintf(stderr, "palmleaf-cli text: cannot write the text\n");
            return 1;
        }
    }
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "palmleaf-cli text: cannot write the text\n");
        return 1;
    }
    return 0;
}

const CommandRegistration registration({"text", "write a book's decoded text to standard output",
                                        run});

} // namespace

} // namespace palmleaf::cli
