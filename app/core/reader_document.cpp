#include "app/core/reader_document.hpp"

#include "app/core/reader_module.hpp"
#include "app/window/reader_app_ui.hpp"
#include "app/window/reader_view.hpp"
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
void measureTextAreaIfUnknown(ReaderState& state) {
    ReaderView* view = readerModule().view;
    if (int64_t{state.pageWidth} * state.pageBottom != 0 || !view) {
        return;
    }
    view->withSurface([&state](DrawingSurface& surface) {
        ReaderSettings settings = readerSettings(state);
        settings.view = surface.viewSize();
        (void)applySettings(state, settings);
    });
}

// Said when a reading state could not be written: the place and the
// bookmarks of the book closed are not kept, but its old state file is.
void showStateNotWritten(const QString& statePath) {
    if (ReaderView* view = readerModule().view) {
        view->showNotice(stateNotWrittenMessage(statePath));
    }
}

// The open-failed message, naming the file and why it did not open,
// whether or not the previous book opens again.
void showOpenFailed(const QString& path, const OpenResult& why) {
    if (ReaderView* view = readerModule().view) {
        view->showInformation(openFailedMessage(path, why));
    }
}
} // namespace

ReaderDocument::~ReaderDocument() {
    const QString statePath = QFile::decodeName(QByteArray(readerState().statePath.c_str()));
    if (!closeBook(readerState())) {
        // The window is gone: the terminal, if any, hears of it.
        std::fputs(qPrintable(stateNotWrittenMessage(statePath) + QLatin1Char('\n')), stderr);
    }
    if (readerModule().document == this) {
        readerModule().document = nullptr;
    }
}

std::unique_ptr<ReaderAppUi> ReaderDocument::createAppUi() {
    auto appUi = std::make_unique<ReaderAppUi>();
    readerModule().appUi = appUi.get();
    return appUi;
}

void ReaderDocument::openBookByPath(const QString& path) {
    ReaderState& state = readerState();
    const std::string newPath = enginePath(path);
    if (const OpenResult checked = checkBookPath(newPath); !checked) {
        showOpenFailed(path, checked);
        return;
    }
    const std::string previousPath(state.bookPath.view());
    const QString previousState = QFile::decodeName(QByteArray(state.statePath.c_str()));
    if (!closeBook(state)) {
        showStateNotWritten(previousState);
    }
    measureTextAreaIfUnknown(state);
    const OpenResult result = openBook(state, newPath);
    if (result) {
        openedBookPath_ = path;
        return;
    }
    if (state.bookFileReached && !previousPath.empty()) {
        (void)openBook(state, previousPath);
    }
    showOpenFailed(path, result);
    if (!state.bookOpen) {
        closeBook(state);
    }
}

} // namespace palmleaf::app
