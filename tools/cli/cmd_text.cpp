// palmleaf-cli text BOOK: every text record decoded, in order, to standard
// output, bytes as stored. The book is read into memory in one read and
// each record decoded from there as loadTextRecord decodes it, which spares
// the three system calls a record costs when records are loaded one by one
// (the reader itself holds one record at a time).

#include "base/byte_order.hpp"
#include "cli/book_file.hpp"
#include "cli/command.hpp"

#include <cstdio>
#include <memory>
#include <new>
#include <string>

namespace palmleaf::cli {

namespace {

constexpr int64_t recordListOffsetOf(int64_t record) {
    return databaseHeaderSize + recordListEntrySize * record;
}

constexpr const char* usage = "Usage: palmleaf-cli text BOOK\n";

int run(const Arguments& arguments) {
    std::string path;
    for (std::string_view argument : arguments) {
        if (argument == "--help" || argument == "-h") {
            std::printf("%s"
                        "Writes the decoded text of a Palm e-book to standard output: every text\n"
                        "record in order, decompressed, bytes as stored.\n\n"
                        "A file that is not a readable book gives a message and exit status 1.\n",
                        usage);
            return 0;
        }
        if ((argument.size() > 1 && argument[0] == '-') || !path.empty()) {
            std::fprintf(stderr, "%s", usage);
            return 2;
        }
        path = std::string(argument);
    }
    if (path.empty()) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    auto state = makeReaderState();
    std::string reason;
    if (!openBookContainer(*state, path, reason)) {
        std::fprintf(stderr, "palmleaf-cli text: %s: %s\n", path.c_str(), reason.c_str());
        return 1;
    }
    // Large writes: the text goes out in a few system calls.
    static char output[1 << 20];
    std::setvbuf(stdout, output, _IOFBF, sizeof output);
    const int64_t fileSize = state->fileSize;
    std::unique_ptr<uint8_t[]> book(new (std::nothrow) uint8_t[static_cast<std::size_t>(fileSize)]);
    const bool inMemory = book && state->bookFile.readAt(0, book.get(), fileSize) == fileSize;
    for (int32_t record = 0; record < state->textRecordCount; ++record) {
        const uint8_t* text = state->recordBuffer.data();
        std::size_t length = 0;
        if (inMemory) {
            // The record's extent as recordExtent reads it from the list.
            const int64_t db = int64_t{record} + 1;
            const int64_t start = readBigEndian32(book.get() + recordListOffsetOf(db));
            const int64_t end =
                db < state->lastRecordIndex
                    ? int64_t{readBigEndian32(book.get() + recordListOffsetOf(db + 1))}
                    : fileSize;
            if (db > state->lastRecordIndex || start > end || end > fileSize) {
                std::fprintf(stderr, "palmleaf-cli text: %s: text record %d cannot be read\n",
                             path.c_str(), record);
                return 1;
            }
            length = static_cast<std::size_t>(decodeStoredRecord(
                *state, {book.get() + start, static_cast<std::size_t>(end - start)},
                {state->recordBuffer.data(), static_cast<std::size_t>(maxRecordText)}));
        } else if (loadTextRecord(*state, record)) {
            length = static_cast<std::size_t>(state->recordLength);
        } else {
            std::fprintf(stderr, "palmleaf-cli text: %s: text record %d cannot be read\n",
                         path.c_str(), record);
            return 1;
        }
        if (std::fwrite(text, 1, length, stdout) != length) {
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
