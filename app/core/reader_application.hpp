#pragma once
// ReaderApplication: the first shell object, made by the framework's
// factory. It holds nothing of its own; it gives the application
// identifier and makes the document.

#include <cstdint>
#include <memory>

namespace palmleaf::app {

class ReaderDocument;

inline constexpr uint32_t applicationUid = 0x10009A3E;

class ReaderApplication {
public:
    ReaderApplication();
    ~ReaderApplication();
    ReaderApplication(const ReaderApplication&) = delete;
    ReaderApplication& operator=(const ReaderApplication&) = delete;

    uint32_t applicationIdentifier() const { return applicationUid; }
    // Makes the document, remembers it module-wide and hands it over.
    std::unique_ptr<ReaderDocument> createDocument();
};

} // namespace palmleaf::app
