#pragma once
// ReaderApplication: the first shell object, made by the framework's
// factory. It holds nothing of its own; it makes the document.

#include <memory>

namespace palmleaf::app {

class ReaderDocument;

class ReaderApplication {
  public:
    ReaderApplication();
    ~ReaderApplication();
    ReaderApplication(const ReaderApplication&) = delete;
    ReaderApplication& operator=(const ReaderApplication&) = delete;

    // Makes the document, remembers it module-wide and hands it over.
    std::unique_ptr<ReaderDocument> createDocument();
};

} // namespace palmleaf::app
