/*
 * Opens a book file in steps that each need the one before (file, header bytes, type and creator,
 * record list, description record), and the first to fail words the reason and closes the file.
 */
#include "cli/book_file.hpp"

#include <cerrno>
#include <cstring>

namespace palmleaf::cli {

bool openBookContainer(ReaderState& state, const std::string& path, std::string& reason) {
    // Cleared so that a refusal that sets no errno is not explained by an older error.
    errno = 0;
    if (!state.bookFile.openForReading(path.c_str())) {
        reason = errno ? std::strerror(errno) : "not a regular file";
        return false;
    }
    uint8_t header[databaseHeaderSize] = {};
    const int64_t got = state.bookFile.readAt(0, header, databaseHeaderSize);
    state.compressed = false;
    state.isMobi = false;
    state.mobiVerdict = MobiVerdict::NotMobi;
    // A negative result from a failed read also ends here.
    if (got < databaseHeaderSize) {
        reason =
            "too short for a Palm database (" + std::to_string(state.bookFile.size()) + " bytes)";
    } else if (!hasBookTypeAndCreator(header) && !isMobiDatabase(header)) {
        reason = "not a PalmDOC book (type and creator are not TEXt, REAd)";
    } else if (!checkDatabaseHeader(state)) {
        reason =
            "damaged record list (no records, or offsets out of order or past the end of the file)";
    } else if (!readDescriptionRecord(state)) {
        // A MOBI book, or a file whose header claims to be one, gets the MOBI wording.
        reason =
            state.mobiVerdict != MobiVerdict::NotMobi || isMobiDatabase(header)
                ? std::string(mobiRefusalText(state.mobiVerdict))
                : "unusable description record (too short, no text records or a record size of 0)";
    } else {
        state.loadedRecord = -1;
        state.recordLength = 0;
        state.lowerBound = {0, 0};
        state.cursor = {0, 0};
        return true;
    }
    closeBookFile(state);
    return false;
}

} // namespace palmleaf::cli
