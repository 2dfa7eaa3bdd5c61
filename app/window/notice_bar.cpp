/*
 * Keeps a strip across the top of the view, shown by showNotice and hidden by its close button.
 * One event filter does two jobs: a resize of the view sets the strip's width again, and Escape
 * anywhere in the view's window presses the button while the strip is visible.
 */
#include "app/window/notice_bar.hpp"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QWindow>

namespace palmleaf::app {

NoticeBar::NoticeBar(QWidget* view) : QFrame(view) {
    setObjectName(QStringLiteral("noticeBar"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0xff, 0xf4, 0xc4));
    colours.setColor(QPalette::WindowText, Qt::black);
    setPalette(colours);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 4, 4);
    text_ = new QLabel(this);
    text_->setWordWrap(true);
    row->addWidget(text_, 1);
    close_ = new QToolButton(this);
    close_->setObjectName(QStringLiteral("noticeBarClose"));
    close_->setText(QStringLiteral("\u00d7"));
    close_->setToolTip(QStringLiteral("Close"));
    close_->setAutoRaise(true);
    row->addWidget(close_, 0, Qt::AlignTop);
    connect(close_, &QToolButton::clicked, this, &QWidget::hide);
    // Needed for place: a child widget is not resized with its parent by itself.
    view->installEventFilter(this);
    // Escape is looked for before the window's shortcuts see it: the
    // shortcut override reaches the focus object, which may be the window,
    // a widget in it or its native window.
    qApp->installEventFilter(this);
    hide();
}

void NoticeBar::showNotice(const QString& text) {
    text_->setText(text);
    // Placed again for each notice, as a longer text can need more lines.
    place();
    show();
    raise();
}

QString NoticeBar::notice() const {
    return isVisible() ? text_->text() : QString();
}

void NoticeBar::dismiss() {
    close_->click();
}

// Escape with a modifier, such as Shift+Escape, is not taken, nor is one sent to another window,
// such as a dialog.
bool NoticeBar::isEscapeForBar(QObject* receiver, const QKeyEvent& key) const {
    if (key.key() != Qt::Key_Escape || key.modifiers() != Qt::NoModifier) {
        return false;
    }
    if (const auto* widget = qobject_cast<const QWidget*>(receiver)) {
        return widget->window() == window();
    }
    return receiver && receiver == window()->windowHandle();
}

bool NoticeBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    // The test of isVisible leaves Escape to its other uses while the bar is closed.
    if (event->type() == QEvent::ShortcutOverride && isVisible() &&
        isEscapeForBar(watched, static_cast<QKeyEvent&>(*event))) {
        // Taken here, the key reaches no shortcut.
        dismiss();
        event->accept();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void NoticeBar::place() {
    const int width = parentWidget()->width();
    // The width is fixed before adjustSize, so the word-wrapped text settles the height for that
    // width.
    setFixedWidth(width);
    adjustSize();
    move(0, 0);
}

} // namespace palmleaf::app
