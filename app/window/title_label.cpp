/*
 * A label filled from a LabelResource that turns a press into recentBooksRequested(). The mouse
 * handlers convert Qt's events to PointerEvent, pass them to handlePointer() and accept them, so
 * they do not travel on to the parent widget.
 */
#include "app/window/title_label.hpp"

#include <QMouseEvent>

namespace palmleaf::app {

TitleLabel::TitleLabel(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::NoFocus);
}

TitleLabel::~TitleLabel() = default;

void TitleLabel::buildFromResource(const LabelResource& resource) {
    // The length is passed along because a string_view need not end in a null character.
    setText(QString::fromUtf8(resource.text.data(), static_cast<qsizetype>(resource.text.size())));
    QFont labelFont = font();
    labelFont.setBold(resource.bold);
    setFont(labelFont);
    if (resource.width > 0) {
        setFixedWidth(resource.width);
    }
    setWordWrap(true);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void TitleLabel::handlePointer(const PointerEvent& event) {
    // rect() holds its left and top edges and not its right and bottom ones.
    if (event.type == PointerEvent::PenDown && rect().contains(event.position)) {
        emit recentBooksRequested();
    }
}

void TitleLabel::mousePressEvent(QMouseEvent* event) {
    handlePointer({PointerEvent::PenDown, event->position().toPoint()});
    event->accept();
}

void TitleLabel::mouseReleaseEvent(QMouseEvent* event) {
    handlePointer({PointerEvent::PenUp, event->position().toPoint()});
    event->accept();
}

void TitleLabel::mouseMoveEvent(QMouseEvent* event) {
    handlePointer({PointerEvent::Drag, event->position().toPoint()});
    event->accept();
}

// Qt sends the second press of a double click here, and QWidget's own handler would treat it as
// another press. Accepting it alone makes a double click ask for the recent books once.
void TitleLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

} // namespace palmleaf::app
