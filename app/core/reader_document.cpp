#include "app/core/reader_document.hpp"

#include "app/core/open_failure.hpp"
#include "app/core/reader_module.hpp"
#include "app/window/reader_app_ui.hpp"
#include "app/window/reader_view.hpp"
#include "book_open.hpp"
#include "reader_setup.hpp"
#include "reader_state.hpp"
#include "store/mobi_book.hpp"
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
void showOpenFailed(const QString& path) {
    if (ReaderView* view = readerModule().view) {
        view->showInformation(openFailureMessage(path));
    }
}

// A MobiPocket book this reader cannot read says why (DRM, the newer Kindle
// format, another kind of book).
void showMobiRefusal(const ReaderState& state, const QString& path) {
    if (state.mobiVerdict == MobiVerdict::Readable || state.mobiVerdict == MobiVerdict::NotMobi) {
        return;
    }
    const std::string_view why = mobiRefusalText(state.mobiVerdict);
    const QString name = QFileInfo(path).fileName();
    const std::string text =
        (name + QStringLiteral(": ")).toStdString() + std::string(why.data(), why.size());
    if (ReaderView* view = readerModule().view) {
        view->withSurface([&text](DrawingSurface& surface) { surface.showInfoMessage(text); });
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
    FixedText<maxBookPath> checked;
    if (!copyWholePath(newPath, checked)) {
        showOpenFailed(path);
        return;
    }
    const std::string previousPath(state.bookPath.view());
    const QString previousState = QFile::decodeName(QByteArray(state.statePath.c_str()));
    if (!closeBook(state)) {
        showStateNotWritten(previousState);
    }
    measureTextAreaIfUnknown(state);
    if (openBook(state, newPath)) {
        openedBookPath_ = path;
        return;
    }
    const MobiVerdict refused = state.mobiVerdict;
    if (state.bookFileReached && !previousPath.empty()) {
        (void)openBook(state, previousPath);
    }
    state.mobiVerdict = refused;
    // A MobiPocket book says its own reason (DRM, the newer Kindle format);
    // every other file names itself and the check it failed.
    if (refused != MobiVerdict::Readable && refused != MobiVerdict::NotMobi) {
        showMobiRefusal(state, path);
    } else {
        showOpenFailed(path);
    }
    if (!state.bookOpen) {
        closeBook(state);
    }
}

} // namespace palmleaf::app
