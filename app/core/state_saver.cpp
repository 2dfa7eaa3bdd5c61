/*
 * Puts a single-shot timer between changes and the document's writes: noteChange starts it, its
 * timeout runs write, and bookOpened cancels it and takes a new baseline.
 */
#include "app/core/state_saver.hpp"

#include "app/core/document_view.hpp"
#include "app/core/reader_document.hpp"

namespace palmleaf::app {

StateSaver::StateSaver(ReaderDocument& document, DocumentView& view, int delayMilliseconds,
                       QObject* parent)
    : QObject(parent), document_(document), view_(view) {
    timer_.setSingleShot(true);
    timer_.setInterval(delayMilliseconds);
    connect(&timer_, &QTimer::timeout, this, &StateSaver::write);
}

void StateSaver::bookOpened() {
    // A write still waiting belongs to the state before this open.
    timer_.stop();
    document_.takeStateAsFound();
    failureTold_ = false;
}

void StateSaver::noteChange() {
    if (document_.stateChanged()) {
        // Starting a running timer restarts it: with the default delay, changes at 0 and 1.5
        // seconds give one write at 3.5.
        timer_.start();
    }
}

void StateSaver::write() {
    // A change undone within the burst (a page forward, then back) leaves
    // nothing to write.
    if (document_.writeStateIfChanged()) {
        // A good write ends the silence, so a later failure is told again.
        failureTold_ = false;
        return;
    }
    if (!failureTold_) {
        failureTold_ = true;
        view_.showNotice(stateNotWrittenMessage(document_.statePath()));
    }
}

} // namespace palmleaf::app
