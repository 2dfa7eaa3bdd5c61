#pragma once
// StateSaver: the reading state of the open book is written soon after it
// changes, not only when the book closes, so that a crash, a power cut or
// a kill loses no more than the last moments of reading. Every change
// (a page turn, a jump, a bookmark, a setting the state file keeps)
// restarts one single-shot timer, so a burst of changes writes once, the
// delay after its last one. The document writes, through the engine's
// replacement file as closing does, and only when the stored fields
// differ from what the state file holds: a reader left alone writes
// nothing.
//
// A write that fails (a full disk, a read-only folder) leaves the reader
// going and is said once in the view's notice, in the words the close
// path uses; the next change tries again, without a word. Closing the
// book (another book, quit) still writes at once, through the document.

#include <QObject>
#include <QTimer>

namespace palmleaf::app {

class DocumentView;
class ReaderDocument;

class StateSaver : public QObject {
    Q_OBJECT
  public:
    static constexpr int defaultDelayMilliseconds = 2000;

    StateSaver(ReaderDocument& document, DocumentView& view,
               int delayMilliseconds = defaultDelayMilliseconds, QObject* parent = nullptr);

    // A book has opened and been shown (or none is open now): what its
    // state file holds is what it shows, and no write waits.
    void bookOpened();
    // Something the state file keeps may have changed: when it has, the
    // write waits for the full delay again.
    void noteChange();
    // Whether a write waits for the timer.
    bool writePending() const { return timer_.isActive(); }

  private:
    void write();

    ReaderDocument& document_;
    DocumentView& view_;
    QTimer timer_;
    bool failureTold_ = false; // since the book opened or the last good write
};

} // namespace palmleaf::app
