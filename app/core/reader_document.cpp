#include "app/core/reader_document.hpp"

#include "app/core/document_view.hpp"
#include "book_open.hpp"
#include "reader_setup.hpp"
#include "reader_state.hpp"
#include "surface/drawing_surface.hpp"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace palmleaf::app {

std::string enginePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString stateNotWrittenMessage(const QString& statePath) {
    return QStringLiteral(
               "palmleaf: the reading place could not be saved to %1 (the disk may be full, or the "
               "folder or the file read-only); the state file kept there is the one saved before.")
        .arg(statePath);
}

QString openFailedMessage(const QString& path, const OpenResult& why) {
    return QStringLiteral("Cannot open the book %1: %2")
        .arg(QFileInfo(path).fileName(), QString::fromUtf8(openResultText(why).c_str()));
}

namespace {
// Opening estimates the page number from the text area; before the first
// page has been composed that area is not known yet, so take it from the
// view now, as composition will, instead of estimating every book at page 1.
void measureTextAreaIfUnknown(ReaderState& state, DocumentView& view) {
    if (int64_t{state.pageWidth} * state.pageBottom != 0) {
        return;
    }
    view.withSurface([&state](DrawingSurface& surface) {
        ReaderSettings settings = readerSettings(state);
        settings.view = surface.viewSize();
        (void)applySettings(state, settings);
    });
}

// Said when a reading state could not be written: the place and the
// bookmarks of the book closed are not kept, but its old state file is.
void showStateNotWritten(DocumentView& view, const QString& statePath) {
    view.showNotice(stateNotWrittenMessage(statePath));
}

// The open-failed message, naming the file and why it did not open,
// whether or not the previous book opens again.
void showOpenFailed(DocumentView& view, const QString& path, const OpenResult& why) {
    view.showInformation(openFailedMessage(path, why));
}
} // namespace

ReaderDocument::~ReaderDocument() {
    const QString statePath = QFile::decodeName(QByteArray(state_.statePath.c_str()));
    if (!closeBook(state_)) {
        // The window is gone: the terminal, if any, hears of it.
        std::fputs(qPrintable(stateNotWrittenMessage(statePath) + QLatin1Char('\n')), stderr);
    }
}

void ReaderDocument::openBookByPath(const QString& path, DocumentView& view) {
    ReaderState& state = state_;
    const std::string newPath = enginePath(path);
    if (const OpenResult checked = checkBookPath(newPath); !checked) {
        showOpenFailed(view, path, checked);
        return;
    }
    const std::string previousPath(state.bookPath.view());
    const QString previousState = QFile::decodeName(QByteArray(state.statePath.c_str()));
    if (!closeBook(state)) {
        showStateNotWritten(view, previousState);
    }
    measureTextAreaIfUnknown(state, view);
    const OpenResult result = openBook(state, newPath);
    if (result) {
        openedBookPath_ = path;
        return;
    }
    if (state.bookFileReached && !previousPath.empty()) {
        (void)openBook(state, previousPath);
    }
    showOpenFailed(view, path, result);
    if (!state.bookOpen) {
        closeBook(state);
    }
}

} // namespace palmleaf::app
