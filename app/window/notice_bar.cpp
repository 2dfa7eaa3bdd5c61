/*
 * Lays a text label and a close button in a frame that floats over its parent view. showNotice()
 * sets the text, then places, shows and raises the bar; the close button and dismiss() hide it
 * through the same clicked signal. An event filter on the view keeps the bar as wide as the view.
 */
#include "app/window/notice_bar.hpp"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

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
    // A child gets no event of its own when its parent is resized, so the bar watches the view.
    view->installEventFilter(this);
    hide();
}

void NoticeBar::showNotice(const QString& text) {
    text_->setText(text);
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

bool NoticeBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QFrame::eventFilter(watched, event);
}

void NoticeBar::place() {
    const int width = parentWidget()->width();
    // With the width fixed first, adjustSize() can change the height alone.
    setFixedWidth(width);
    adjustSize();
    move(0, 0);
}

} // namespace palmleaf::app
