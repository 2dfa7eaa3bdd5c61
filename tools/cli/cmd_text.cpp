// palmleaf-cli text BOOK: every text record decoded, in order, to standard
// output, bytes as stored.

#include "cli/book_file.hpp"
#include "cli/command.hpp"

#include <cstdio>
#include <string>

namespace palmleaf::cli {

namespace {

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
    for (int32_t record = 0; record < state->textRecordCount; ++record) {
        if (!loadTextRecord(*state, record)) {
            std::fprintf(stderr, "palmleaf-cli text: %s: text record %d cannot be read\n",
                         path.c_str(), record);
            return 1;
        }
        const auto length = static_cast<std::size_t>(state->recordLength);
        if (std::fwrite(state->recordBuffer.data(), 1, length, stdout) != length) {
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
