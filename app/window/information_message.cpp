/*
 * Floats a label over its parent view, sized to its text, and hides it through a single-shot
 * timer.
 */
#include "app/window/information_message.hpp"

namespace palmleaf::app {

InformationMessage::InformationMessage(QWidget* view) : QLabel(view) {
    setObjectName(QStringLiteral("informationMessage"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(
        QStringLiteral("QLabel { background: #fffbe6; color: black; border: 1px solid #8a7a3d;"
                       " border-radius: 3px; padding: 4px 8px; }"));
    setFocusPolicy(Qt::NoFocus);
    hide();
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
}

void InformationMessage::showMessage(const QString& text) {
    setText(text);
    adjustSize();
    place();
    show();
    raise();
    // Starts the count again if a message is already up, so the new one gets its full time.
    timer_.start(informationMessageMilliseconds);
}

void InformationMessage::place() {
    // A 600-pixel view and a 200-pixel label give x = 392; a label too wide for the view starts at
    // 0.
    const int margin = 8;
    const int x = parentWidget()->width() - width() - margin;
    move(x < 0 ? 0 : x, margin + 14);
}

} // namespace palmleaf::app
