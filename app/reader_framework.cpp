#include "app/reader_framework.hpp"

#include "app/core/reader_document.hpp"
#include "app/desktop/desktop_integration.hpp"
#include "app/shell/main_window.hpp"
#include "reader_setup.hpp"

namespace palmleaf::app {

ReaderFramework::ReaderFramework() : state_(makeReaderState()) {
    attachCodePages(*state_, &codePages_);
    attachLineBreakRules(*state_, &lineBreakRules_);
    attachTextFolder(*state_, &textFolder_);
}

ReaderFramework::~ReaderFramework() {
    window_.reset();
    document_.reset();
}

void ReaderFramework::start(const QString& bookPath) {
    document_ = std::make_unique<ReaderDocument>(*state_);
    window_ = std::make_unique<MainWindow>(*state_, *document_);
    window_->setUpWindow();
    // Saved geometry and toolbar, recent books, full screen: the window's
    // own, made last so that they follow what it signals.
    desktop_ = new DesktopIntegration(*window_);
    window_->show();
    if (!bookPath.isEmpty()) {
        window_->openFile(bookPath);
    }
}

} // namespace palmleaf::app
