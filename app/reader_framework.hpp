#pragma once
// ReaderFramework plays the application framework's part: it owns the
// engine state, the one object through which the shell reaches the engine,
// and brings the shell to life in the fixed order (the engine state reset
// with its code pages and line-break rules attached, the document, the window and its
// second-phase construction that makes the view, then the book named on
// the command line). It takes them down in the reverse order at exit (the
// window and view, then the document, whose destruction closes the book
// and writes its reading state). Every shell object is handed what it uses
// by reference; there is no global.
//
// The running program has one; tests make one after another, each a fresh
// start of the shell.

#include "icu/icu_code_pages.hpp"
#include "icu/icu_line_break_rules.hpp"
#include "icu/icu_text_folder.hpp"
#include "reader_state.hpp"

#include <QString>
#include <memory>

namespace palmleaf::app {

class DesktopIntegration;
class ReaderDocument;
class MainWindow;

class ReaderFramework {
  public:
    ReaderFramework();
    ~ReaderFramework();
    ReaderFramework(const ReaderFramework&) = delete;
    ReaderFramework& operator=(const ReaderFramework&) = delete;

    // Start-up from the second step on: the objects, the window shown, then
    // bookPath opened when it is not empty.
    void start(const QString& bookPath = {});

    MainWindow& mainWindow() { return *window_; }
    ReaderDocument& document() { return *document_; }
    ReaderState& state() { return *state_; }
    DesktopIntegration& desktop() { return *desktop_; }

  private:
    IcuCodePages codePages_; // before the state that points to them
    IcuLineBreakRules lineBreakRules_;
    IcuTextFolder textFolder_;
    std::unique_ptr<ReaderState> state_;
    std::unique_ptr<ReaderDocument> document_;
    std::unique_ptr<MainWindow> window_;
    DesktopIntegration* desktop_ = nullptr; // the window's child
};

} // namespace palmleaf::app
