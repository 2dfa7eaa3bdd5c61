/*
 * Creates the document and keeps the module-wide pointers in step with the objects they name.
 */
#include "app/core/reader_application.hpp"

#include "app/core/reader_document.hpp"
#include "app/core/reader_module.hpp"

namespace palmleaf::app {

ReaderApplication::ReaderApplication() = default;

ReaderApplication::~ReaderApplication() {
    // Cleared only while it still names this object, so another one's registration survives.
    if (readerModule().application == this) {
        readerModule().application = nullptr;
    }
}

std::unique_ptr<ReaderDocument> ReaderApplication::createDocument() {
    auto document = std::make_unique<ReaderDocument>();
    // A borrowed pointer: the caller owns the document.
    readerModule().document = document.get();
    return document;
}

} // namespace palmleaf::app
