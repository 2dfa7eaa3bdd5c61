/*
 * A label set up from a resource that emits taskListRequested when it is pressed. The press,
 * release and move handlers turn their Qt events into a PointerEvent for handlePointer, which acts
 * on a press inside the label and lets the rest pass.
 */
#include "app/window/ctovelin_ct_label.hpp"

#include <QMouseEvent>

namespace palmleaf::app {

CTovelinCtLabel::CTovelinCtLabel(QWidget* parent) : QLabel(parent) {
    setFocusPolicy(Qt::NoFocus);
}

CTovelinCtLabel::~CTovelinCtLabel() = default;

void CTovelinCtLabel::buildFromResource(const LabelResource& resource) {
    setText(QString::fromUtf8(resource.text.data(), static_cast<qsizetype>(resource.text.size())));
    QFont labelFont = font();
    labelFont.setBold(resource.bold);
    setFont(labelFont);
    // A width of zero or less sets no fixed width, leaving it to the layout.
    if (resource.width > 0) {
        setFixedWidth(resource.width);
    }
    setWordWrap(true);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

void CTovelinCtLabel::handlePointer(const PointerEvent& event) {
    // rect() holds its left and top edges and not its right and bottom ones.
    if (event.type == PointerEvent::PenDown && rect().contains(event.position)) {
        emit taskListRequested();
    }
}

void CTovelinCtLabel::mousePressEvent(QMouseEvent* event) {
    handlePointer({PointerEvent::PenDown, event->position().toPoint()});
    event->accept();
}

void CTovelinCtLabel::mouseReleaseEvent(QMouseEvent* event) {
    handlePointer({PointerEvent::PenUp, event->position().toPoint()});
    event->accept();
}

void CTovelinCtLabel::mouseMoveEvent(QMouseEvent* event) {
    handlePointer({PointerEvent::Drag, event->position().toPoint()});
    event->accept();
}

// Qt's default handler would treat a double click as another press; accepting it here keeps a
// double click to one taskListRequested.
void CTovelinCtLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

} // namespace palmleaf::app
