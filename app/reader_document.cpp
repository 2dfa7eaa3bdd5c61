/*
 * Opens and closes books on the shared reader state and creates the window object, registering it
 * with the module. Opening closes the present book first, so a failure has to decide what the
 * reader is left with. The destructor closes whatever is still open.
 */
#include "app/reader_document.hpp"

#include <QFile>

#include "app/information_message.hpp"
#include "app/reader_app_ui.hpp"
#include "app/reader_module.hpp"
#include "app/resources.hpp"
#include "store/book_open.hpp"

namespace palmleaf::app {

std::string enginePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

ReaderDocument::ReaderDocument(ReaderApplication& application) : application_(application) {}

ReaderDocument::~ReaderDocument() {
    closeBook(readerState());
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
    // Tested before anything is closed, so a path that does not fit leaves the present book open.
    if (!copyWholePath(newPath, checked)) {
        showInformation(stringResource(stringCannotOpen));
        return;
    }
    const std::string previousPath(state.bookPath.view());
    closeBook(state);
    if (openBook(state, newPath)) {
        mainDocumentName_ = path;
        return;
    }
    // With the file reached, the previous book is opened again and nothing is shown here;
    // otherwise the message appears and no book stays open.
    if (state.bookFileReached) {
        if (!previousPath.empty()) {
            (void)openBook(state, previousPath);
        }
        return;
    }
    showInformation(stringResource(stringCannotOpen));
    closeBook(state);
}

} // namespace palmleaf::app
