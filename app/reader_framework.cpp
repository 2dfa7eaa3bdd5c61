#include "app/reader_framework.hpp"

#include "app/core/reader_document.hpp"
#include "app/window/reader_app_ui.hpp"
#include "reader_setup.hpp"

namespace palmleaf::app {

ReaderFramework::ReaderFramework() : state_(makeReaderState()) {
    attachCodePages(*state_, &codePages_);
}

ReaderFramework::~ReaderFramework() {
    appUi_.reset();
    document_.reset();
}

void ReaderFramework::start(const QString& bookPath) {
    document_ = std::make_unique<ReaderDocument>(*state_);
    appUi_ = std::make_unique<ReaderAppUi>(*state_, *document_);
    appUi_->setUpWindow();
    appUi_->show();
    if (!bookPath.isEmpty()) {
        appUi_->openFile(bookPath);
    }
}

} // namespace palmleaf::app
