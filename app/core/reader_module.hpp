#pragma once
// The module-wide pointers: the one engine state, which lives for the whole
// run and belongs to no object, and each shell object once it is made. The
// shell reaches the view and the window through them (the engine never
// does: it is handed a DrawingSurface). ReaderFramework fills and clears
// them in start-up and exit order.

#include "reader_state.hpp"

namespace palmleaf::app {

class ReaderApplication;
class ReaderDocument;
class ReaderAppUi;
class ReaderView;

struct ReaderModule {
    ReaderState* state = nullptr;
    ReaderApplication* application = nullptr;
    ReaderDocument* document = nullptr;
    ReaderAppUi* appUi = nullptr;
    ReaderView* view = nullptr;
};

ReaderModule& readerModule();
// The engine state of the running module.
ReaderState& readerState();

} // namespace palmleaf::app
