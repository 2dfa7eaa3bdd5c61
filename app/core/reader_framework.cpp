/*
 * Builds the shell from the engine state outwards and takes it down in reverse. The constructor
 * publishes the state before start makes the application, the document and the window, in that
 * order.
 */
#include "app/core/reader_framework.hpp"

#include "app/core/reader_application.hpp"
#include "app/core/reader_document.hpp"
#include "app/core/reader_module.hpp"
#include "app/window/reader_app_ui.hpp"
#include "reader_setup.hpp"

namespace palmleaf::app {

ReaderFramework::ReaderFramework() : state_(makeReaderState()) {
    attachCodePages(*state_, &codePages_);
    readerModule() = ReaderModule{};
    readerModule().state = state_.get();
}

// The window goes before the document it shows. The module pointers are cleared last, and state_,
// a member, outlives this body, so the document can still write its reading state.
ReaderFramework::~ReaderFramework() {
    appUi_.reset();
    document_.reset();
    application_.reset();
    readerModule() = ReaderModule{};
}

void ReaderFramework::start(const QString& bookPath) {
    application_ = std::make_unique<ReaderApplication>();
    readerModule().application = application_.get();
    document_ = application_->createDocument();
    appUi_ = document_->createAppUi();
    appUi_->setUpWindow();
    appUi_->show();
    if (!bookPath.isEmpty()) {
        appUi_->openFile(bookPath);
    }
}

} // namespace palmleaf::app
