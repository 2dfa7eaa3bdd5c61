#include "book_open.hpp"

#include "base/text_helpers.hpp"
#include "layout/search_landing.hpp"
#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/book_encoding.hpp"
#include "store/text_cursor.hpp"

#include <algorithm>

namespace palmleaf {

namespace {

struct KindByExtension {
    std::string_view extension;
    DocumentKind kind;
    // PalmDoc entries name books; a file of another kind that is no Palm
    // database is refused as what its name says it is.
};

constexpr KindByExtension kindsByExtension[] = {
    {"PRC", DocumentKind::PalmDoc},
    {"PDB", DocumentKind::PalmDoc},
    {"TXT", DocumentKind::PlainText},
    {"HTM", DocumentKind::Html},
    {"HTML", DocumentKind::Html},
    // MobiPocket books.
    {"MOBI", DocumentKind::PalmDoc},
    {"AZW", DocumentKind::PalmDoc},
    {"AZW3", DocumentKind::PalmDoc},
};

// The last non-empty piece of text cut at every separator; the whole text
// when it holds none.
std::string_view lastPiece(std::string_view text, char separator) {
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == separator) {
        --end;
    }
    const std::size_t before = end == 0 ? std::string_view::npos : text.rfind(separator, end - 1);
    const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
    return text.substr(start, end - start);
}

// The file name cut at its first "." that follows another character.
std::string_view titleFromPath(std::string_view path) {
    std::string_view name = lastPiece(path, '/');
    const std::size_t dot = name.size() > 1 ? name.find('.', 1) : std::string_view::npos;
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

// What opening reads from the text in the book's encoding: the guide, whose
// titles are the book's text (entities and all, cut between characters),
// where the body begins, and the declared language, from which hyphenation
// chooses with the encoding. Read again when the encoding changes, so that
// nothing read in the old one stays.
void readEncodedHead(MarkupState& state) {
    setLowerBound(state, scanGuide(state));
    noteBookLanguage(state);
    rewindToLowerBound(state);
    state.cutEnd = noPosition(); // a cut noted in another book or encoding
}

// A file that is not a Palm database at all (too short for a header, or
// another type and creator): its name, where it names a kind of file the
// reader knows, says what it is instead of what its first bytes hold. The
// name decides nothing else.
OpenResult namedByItsExtension(OpenResult why, std::string_view path) {
    if (why.kind != OpenKind::NotPalmDatabase && why.kind != OpenKind::TooShort) {
        return why;
    }
    OpenState named;
    named.documentKind = DocumentKind::PalmDoc;
    if (!kindFromExtension(named, path)) {
        return refused(OpenKind::NotABookName);
    }
    switch (named.documentKind) {
    case DocumentKind::PlainText:
        return refused(OpenKind::TextFile);
    case DocumentKind::Html:
        return refused(OpenKind::HtmlFile);
    case DocumentKind::PalmDoc:
        break;
    }
    return why;
}

OpenResult failOpen(OpenState& open, const OpenResult& why) {
    open.bookOpen = false;
    return why;
}

// The book file and its container, for a path checked whole; the title is
// fileTitle once the file is open, until the container names the book. On
// failure the file is closed again.
OpenResult openFileAndContainer(StoreState& state, const FixedText<maxBookPath>& wholePath,
                                std::string_view fileTitle) {
    if (OpenResult file = openBookFile(state, wholePath.c_str()); !file) {
        return file;
    }
    state.title.assign(fileTitle);
    state.bookFileReached = true;
    OpenResult container = openContainer(state); // the database name becomes the title
    if (!container) {
        closeBookFile(state);
    }
    return namedByItsExtension(container, wholePath.view());
}

} // namespace

bool kindFromExtension(OpenState& open, std::string_view path) {
    const std::string_view extension = lastPiece(path, '.');
    for (const KindByExtension& entry : kindsByExtension) {
        if (equalsIgnoreCase(extension, entry.extension)) {
            open.documentKind = entry.kind;
            return true;
        }
    }
    return false;
}

OpenResult checkBookPath(std::string_view path) {
    if (path.size() > maxBookPath) {
        return refused(OpenKind::PathTooLong);
    }
    FixedText<maxBookPath> wholePath;
    if (!copyWholePath(path, wholePath)) {
        return refused(OpenKind::Missing);
    }
    return opened();
}

OpenResult openBook(ReaderState& state, std::string_view path) {
    state.title.assign("Book");
    // What the file holds decides, whatever its name: a book renamed
    // opens, and a damaged one says what is wrong with it.
    state.documentKind = DocumentKind::PalmDoc;
    FixedText<maxBookPath> wholePath;
    if (OpenResult checked = checkBookPath(path); !checked) {
        return failOpen(state, checked);
    }
    (void)copyWholePath(path, wholePath);
    if (OpenResult container = openFileAndContainer(state, wholePath, titleFromPath(path));
        !container) {
        return failOpen(state, container);
    }
    setLowerBound(state, {0, 0});
    state.cursor = noPosition();
    state.loadedRecord = -1;
    state.bookPath = wholePath;

    (void)statePathFor(path, state.statePath);
    // A file refused (damaged, a pipe...) leaves the defaults; the result
    // stays in stateFileResult for the shell to say.
    (void)readStateFile(state, state.statePath.view());
    // Before the guide scan: its tokens are read in the book's encoding.
    applyBookEncoding(
        state, state.title.view(),
        decideBookEncoding(state, state.charsetCode,
                           encodingDecisionRules(state.typesetting, state.codePages)));
    // A new book has nowhere to go Back or Forward to.
    state.backPosition = noPosition();
    resetSnapshot(state.backState);
    state.jumpHistory.clear();
    readEncodedHead(state);
    if (isNoPosition(state.pageStart)) {
        state.pageStart = getCursor(state);
    }
    state.pageNumber = std::max(1, estimatePageNumber(state, state.pageStart, pageArea(state)));
    state.bookOpen = true;
    clearMark(state);
    state.drawnWords.clear();
    state.needsBackwardPass = 0;
    state.lineAlignment = alignJustified;
    state.nextAlignment = alignJustified;
    return opened();
}

OpenResult openBookContainer(ReaderState& state, std::string_view path) {
    FixedText<maxBookPath> wholePath;
    if (OpenResult checked = checkBookPath(path); !checked) {
        return checked;
    }
    (void)copyWholePath(path, wholePath);
    if (OpenResult container = openFileAndContainer(state, wholePath, titleFromPath(path));
        !container) {
        return container;
    }
    state.loadedRecord = -1;
    state.recordLength = 0;
    state.lowerBound = {0, 0};
    state.cursor = {0, 0};
    return opened();
}

void chooseCharacterSet(ReaderState& state, int16_t charsetCode) {
    state.charsetCode = charsetCode;
    applyBookEncoding(
        state, state.title.view(),
        decideBookEncoding(state, state.charsetCode,
                           encodingDecisionRules(state.typesetting, state.codePages)));
    // A new reading of the same bytes leaves the Back position where it was.
    setLowerBound(state, {0, 0}); // the guide scan starts where the text does
    readEncodedHead(state);
    // Where the pages after and before this one begin depends on how its
    // text reads: found again when they are wanted.
    state.pageEnd = noPosition();
    resetSnapshot(state.pageEndState);
    state.previousPageStart = noPosition();
    resetSnapshot(state.previousPageStartState);
    clearMark(state);
}

bool closeBook(ReaderState& state) {
    if (!state.bookOpen) {
        return true;
    }
    const bool written = writeStateFile(state, state.statePath.view());
    closeBookWithoutSaving(state);
    return written;
}

void closeBookWithoutSaving(ReaderState& state) {
    if (!state.bookOpen) {
        return;
    }
    closeBookFile(state);
    state.statePath.clear();
    state.bookOpen = false;
    clearMark(state);
    state.drawnWords.clear();
    forgetFind(state);
}

} // namespace palmleaf
