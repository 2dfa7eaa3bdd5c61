/*
 * Keeps the module's pointers in a static made on first use.
 */
#include "app/core/reader_module.hpp"

namespace palmleaf::app {

ReaderModule& readerModule() {
    static ReaderModule module;
    return module;
}

// Call only while a ReaderFramework exists: the pointer is null otherwise.
ReaderState& readerState() {
    return *readerModule().state;
}

} // namespace palmleaf::app
