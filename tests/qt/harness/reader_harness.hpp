#pragma once
// The Qt tests' reader: one started the way main() starts it, through
// ReaderFramework, with its books copied into a folder of its own so that
// their state files (and the desktop's recently-used list) stay out of the
// source tree and the user's home. Its helpers read the window the way a
// user sees it: labels, the information message, taps and keys.

#include "app/reader_framework.hpp"

#include <QString>
#include <QTemporaryDir>
#include <Qt>
#include <cstdint>
#include <memory>
#include <optional>

namespace palmleaf {
struct ReaderState;
struct TapArea;
} // namespace palmleaf

namespace palmleaf::app {
class DesktopIntegration;
class MainWindow;
class ReaderView;
} // namespace palmleaf::app

namespace palmleaf::qttest {

// A file of tests/data, by its path there ("plain/gpl3_t2p.pdb").
QString testDataPath(const char* name);

// The first link of the page shown that lies on one line (a tap in its
// middle hits it), or null.
const TapArea* firstOneLineLink(const ReaderState& state);

class Reader {
  public:
    // The books go into a folder of the reader's own...
    Reader();
    // ...or into folder, which the test keeps to look at after exit().
    explicit Reader(const QTemporaryDir& folder);
    ~Reader();
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    // Copies source into the folder (as name, or under its own file name),
    // writable, and gives the copy's path.
    QString copy(const QString& source, const QString& name = {}) const;
    // The path name would have in the folder.
    QString inFolder(const QString& name) const;

    // Starts the reader with book as its command-line book (none when
    // empty) and waits for the window. The desktop's recently-used list is
    // kept in the folder from then on.
    void start(const QString& book = {});
    // The background pagination is held from the start, so that page
    // numbers and jumps follow the estimate whatever the worker's timing;
    // this lets it run (and start for the book shown).
    void runPagination();
    // Makes the window the active one and waits for it: shortcuts reach
    // only the active window.
    void activate();
    // Takes the reader down as leaving the event loop does.
    void exit();
    // Copies source into the folder and opens the copy, as File > Open does.
    void open(const QString& source);

    app::MainWindow& window();
    app::ReaderView& view();
    app::DesktopIntegration& desktop();
    ReaderState& state();
    // The open book's path as the engine has it.
    QString bookPath();

    // The text of the toolbar label of that object name.
    QString label(const char* name);
    QString titleLabel() { return label("titleLabel"); }
    QString pageLabel() { return label("pageLabel"); }
    // The note shown now: the information message, else the notice in the
    // bar (where a failed open says why); empty when neither is shown.
    QString message();
    // The notice bar's notice alone; empty when the bar is closed.
    QString notice();
    // Hides the information message and closes the notice bar.
    void hideMessage();

    void command(int32_t number);
    void tap(int x, int y);
    void key(Qt::Key key);

  private:
    std::optional<QTemporaryDir> ownFolder_;
    const QTemporaryDir& folder_;
    std::unique_ptr<app::ReaderFramework> framework_;
};

} // namespace palmleaf::qttest
