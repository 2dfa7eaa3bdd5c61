#include "app/shell/key_handler.hpp"

#include "app/shell/main_window.hpp"
#include "app/window/background_pagination.hpp"
#include "app/window/reader_view.hpp"
#include "app/window/view_input.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "pagination.hpp"
#include "reader_state.hpp"

#include <QKeyEvent>

namespace palmleaf::app {

namespace {

ReaderKey readerKey(int key) {
    switch (key) {
    case Qt::Key_Home:
        return ReaderKey::Home;
    case Qt::Key_End:
        return ReaderKey::End;
    case Qt::Key_PageUp:
        return ReaderKey::PageUp;
    case Qt::Key_PageDown:
        return ReaderKey::PageDown;
    case Qt::Key_Left:
        return ReaderKey::LeftArrow;
    case Qt::Key_Right:
        return ReaderKey::RightArrow;
    case Qt::Key_Up:
        return ReaderKey::UpArrow;
    case Qt::Key_Down:
        return ReaderKey::DownArrow;
    default:
        return ReaderKey::Other;
    }
}

} // namespace

bool KeyHandler::keyPressed(const QKeyEvent& event) {
    // As in every reader: Space turns forward, Shift+Space and Backspace
    // back, alongside the page keys. With Alt a key is a command's (Alt+Left
    // Back, Alt+Right Forward), never a page turn, even while that command
    // is dimmed and its shortcut does not take the key.
    if (event.modifiers() & Qt::AltModifier) {
        return false;
    }
    int key = event.key();
    if (key == Qt::Key_Space) {
        key = event.modifiers() & Qt::ShiftModifier ? Qt::Key_PageUp : Qt::Key_PageDown;
    } else if (key == Qt::Key_Backspace) {
        key = Qt::Key_PageUp;
    }
    if (readerKey(key) == ReaderKey::Other) {
        return false;
    }
    if (readerKey(key) == ReaderKey::End) {
        goToLastPage();
    } else {
        pageKey(key);
    }
    return true;
}

void KeyHandler::pageKey(int key) {
    const ReaderKey readerKeyCode = readerKey(key);
    ReaderState& state = window_.state();
    window_.view()->withSurface([&state, readerKeyCode](DrawingSurface& surface) {
        handleKey(state, surface, readerKeyCode);
    });
}

void KeyHandler::goToLastPage() {
    ReaderState& state = window_.state();
    if (!state.bookOpen) {
        return;
    }
    BackgroundPagination& pagination = window_.pagination();
    Pagination* exact = pagination.result();
    window_.view()->withSurface([&](DrawingSurface& surface) {
        ExactPage last{exact ? exact->pageCount() : 0, {}};
        if (exact && pageMarkOf(*exact, pagination.measure(), last.number, last.mark)) {
            (void)goToExactPageStart(state, surface, last);
        } else {
            // Without the exact pages: near the start of the last record,
            // then forward page by page to the last.
            (void)goToNearPosition(state, surface, BookPosition{state.textRecordCount - 1, 0});
        }
        composePage(state, surface);
        while (nextPage(state, surface)) {
            composePage(state, surface);
        }
        surface.redrawNow();
    });
}

} // namespace palmleaf::app
