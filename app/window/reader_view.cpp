/*
 * Keeps the page as an image and turns mouse input into pen events, selections and signals.
 * Drawing goes through withSurface() onto canvas_, and paintEvent() copies that image to the
 * screen and lays the page's mark over it. redrawLater() only sets stale_, which the next paint
 * answers by composing afresh. A left press starts drag_, whose release() decides between a tap
 * for handlePointer() and a finished selection; the wheel and the context menu just emit signals.
 */
#include "app/window/reader_view.hpp"

#include "app/commands/resources.hpp"
#include "app/window/information_message.hpp"
#include "app/window/notice_bar.hpp"
#include "app/window/page_selection.hpp"
#include "app/window/view_input.hpp"
#include "layout/page_composition.hpp"
#include "reader_state.hpp"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cstdlib>

namespace palmleaf::app {

ReaderView::ReaderView(ReaderState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("readerView"));
    setFocusPolicy(Qt::NoFocus);
    // Qt does not clear the background for an opaque widget, so paintEvent() has to cover the
    // whole area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    message_ = new InformationMessage(this);
    notice_ = new NoticeBar(this);
    connect(this, &ReaderView::wordsSelected, this,
            [](const QString& text) { (void)setPrimarySelection(text); });
}

ReaderView::~ReaderView() = default;

QSize ReaderView::sizeHint() const {
    return {800, 600};
}

void ReaderView::withSurface(const std::function<void(DrawingSurface&)>& work) {
    canvas_.draw(size(),
                 {[this](DrawingSurface& surface) { drawView(surface); },
                  [this](const QString& text) { showInformation(text); }},
                 work);
    update();
}

// stale_ is cleared before composing, so a redrawLater() made during the drawing, or by a slot on
// drawn(), still holds for the next paint. The progress bar comes after the page because it is
// painted over it.
void ReaderView::drawView(DrawingSurface& surface) {
    ReaderState& state = state_;
    stale_ = false;
    ++drawCount_;
    if (state.bookOpen) {
        composePage(state, surface);
        drawProgressBar(state, surface);
    } else {
        drawStartupScreen(state, surface);
    }
    emit drawn();
    update();
}

void ReaderView::redrawNow() {
    withSurface([this](DrawingSurface& surface) { drawView(surface); });
}

void ReaderView::redrawLater() {
    stale_ = true;
    update();
}

void ReaderView::showInformation(const QString& text) {
    log_.record(NoticeKind::Passing, text);
    message_->showMessage(text);
}

void ReaderView::showNotice(const QString& text) {
    log_.record(NoticeKind::Lasting, text);
    notice_->showNotice(text);
}

// Composing here ends in update(), which asks for one more paint; that one finds stale_ cleared
// and the sizes equal, so it only copies the image. The mark goes on the widget and not into the
// image, so a changing selection needs no new composition.
void ReaderView::paintEvent(QPaintEvent*) {
    if (stale_ || canvas_.image().size() != size()) {
        redrawNow();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, canvas_.image());
    paintPageMark(painter, state_);
}

void ReaderView::resizeEvent(QResizeEvent*) {
    redrawNow();
}

void ReaderView::mousePressEvent(QMouseEvent* event) {
    // Only the left button is the pen: the right one opens the context menu,
    // and the side buttons are the window's (Back and Forward).
    if (event->button() == Qt::BackButton || event->button() == Qt::ForwardButton) {
        event->ignore();
        return;
    }
    if (event->button() == Qt::LeftButton) {
        drag_.press(event->position().toPoint());
        pointer(static_cast<int>(PointerType::PenDown), event->position().toPoint());
    }
    event->accept();
}

void ReaderView::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) && drag_.move(state_, event->position().toPoint())) {
        update();
    }
    event->accept();
}

void ReaderView::mouseReleaseEvent(QMouseEvent* event) {
    // A drag has selected: its release is no tap, and its words are the
    // primary selection.
    if (event->button() == Qt::LeftButton) {
        const bool selected = drag_.selecting();
        if (drag_.release()) {
            pointer(static_cast<int>(PointerType::PenUp), event->position().toPoint());
        } else if (selected) {
            // Reached only when the drag was selecting; a left release that is neither a tap nor
            // the end of a selection does nothing.
            emit wordsSelected(markedPlainText(state_));
        }
    }
    event->accept();
}

void ReaderView::wheelEvent(QWheelEvent* event) {
    // Fine-grained wheels send less than a notch at a time, so the turns add up across events.
    // Three events of -50 make -150: one page forward, with -30 kept for the next event. A single
    // 240 goes back two pages.
    wheelTurn_ += event->angleDelta().y();
    // One notch (120 eighths of a degree) is one page, or with Ctrl one step
    // of the text size.
    while (std::abs(wheelTurn_) >= 120) {
        const bool forward = wheelTurn_ < 0;
        wheelTurn_ += forward ? 120 : -120;
        if (event->modifiers() & Qt::ControlModifier) {
            emit commandWanted(forward ? command::smallerText : command::largerText);
        } else {
            emit pageKeyWanted(forward ? Qt::Key_PageDown : Qt::Key_PageUp);
        }
    }
    event->accept();
}

void ReaderView::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuWanted(event->globalPos());
    event->accept();
}

void ReaderView::pointer(int type, QPoint position) {
    // A hidden view still answers taps on the bookmark corner and the tap areas, but
    // handlePointer() then neither scrolls a table nor turns the page.
    const bool ready = isVisible();
    withSurface([&](DrawingSurface& surface) {
        handlePointer(state_, surface, static_cast<PointerType>(type), position.x(), position.y(),
                      ready);
    });
}

} // namespace palmleaf::app
