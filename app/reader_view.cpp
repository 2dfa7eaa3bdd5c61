/*
 * Keeps the page as an off-screen image and copies it to the screen when Qt asks for a paint.
 * Drawing and pointer input both go through withSurface, which lends out one painter on that
 * image; drawView then composes the page or the start-up screen. A redraw can be immediate through
 * redrawNow, or put off to the next paint through redrawLater.
 */
#include "app/reader_view.hpp"

#include <QMouseEvent>
#include <QPainter>

#include "app/information_message.hpp"
#include "app/reader_app_ui.hpp"
#include "app/reader_module.hpp"
#include "app/resources.hpp"
#include "app/view_input.hpp"
#include "layout/page_composition.hpp"
#include "qt/qt_surface.hpp"
#include "store/reader_state.hpp"

namespace palmleaf::app {

namespace {

// The view's surface: QtSurface over the page image, with the view's own
// size, redraw and messages.
class ViewSurface : public QtSurface {
public:
    ViewSurface(ReaderView& view, QPainter& painter) : QtSurface(painter), view_(view) {}

    Size viewSize() override { return {view_.width(), view_.height()}; }
    void redrawNow() override { view_.drawView(*this); }
    void showInfoMessage(std::string_view text) override { showInformation(text); }
    void showOpenFailedMessage() override { showInformation(stringResource(stringCannotOpen)); }

private:
    ReaderView& view_;
};

} // namespace

ReaderView::ReaderView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("readerView"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    message_ = new InformationMessage(this);
}

ReaderView::~ReaderView() = default;

QSize ReaderView::sizeHint() const { return {800, 600}; }

void ReaderView::withSurface(const std::function<void(DrawingSurface&)>& work) {
    // A handler already drawing may ask for another redraw, which comes back here. It shares the
    // open surface, because a QImage takes only one active painter at a time.
    if (activeSurface_) {
        work(*activeSurface_);
        return;
    }
    if (page_.size() != size()) {
        // At least 1 by 1, since a painter cannot begin on a null image: a 0 by 300 view gets a 1
        // by 300 image.
        page_ = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        page_.fill(Qt::white);
    }
    QPainter painter(&page_);
    ViewSurface surface(*this, painter);
    activeSurface_ = &surface;
    work(surface);
    activeSurface_ = nullptr;
    update();
}

void ReaderView::drawView(DrawingSurface& surface) {
    ReaderState& state = readerState();
    // Cleared before composing, so that a redrawLater made while drawing still counts.
    stale_ = false;
    if (state.bookOpen) {
        composePage(state, surface);
        drawProgressBar(state, surface);
    } else {
        drawStartupScreen(state, surface);
    }
    if (ReaderAppUi* appUi = readerModule().appUi) {
        appUi->updatePageLabel();
    }
    update();
}

void ReaderView::redrawNow() {
    withSurface([this](DrawingSurface& surface) { drawView(surface); });
}

void ReaderView::redrawLater() {
    stale_ = true;
    update();
}

void ReaderView::showInformation(const QString& text) { message_->showMessage(text); }

void ReaderView::paintEvent(QPaintEvent*) {
    // Redrawing finishes before the widget's own painter is opened below, so page_ is complete
    // when it is copied.
    if (stale_ || page_.size() != size()) {
        redrawNow();
    }
    QPainter painter(this);
    painter.drawImage(0, 0, page_);
}

void ReaderView::resizeEvent(QResizeEvent*) {
    // A resize can arrive before the engine state exists, and drawView needs that state.
    if (readerModule().state) {
        redrawNow();
    }
}

void ReaderView::mousePressEvent(QMouseEvent* event) {
    pointer(static_cast<int>(PointerType::PenDown), event->position().toPoint());
    event->accept();
}

void ReaderView::mouseReleaseEvent(QMouseEvent* event) {
    pointer(static_cast<int>(PointerType::PenUp), event->position().toPoint());
    event->accept();
}

void ReaderView::pointer(int type, QPoint position) {
    const bool ready = isVisible();
    withSurface([&](DrawingSurface& surface) {
        handlePointer(readerState(), surface, static_cast<PointerType>(type), position.x(), position.y(), ready);
    });
}

} // namespace palmleaf::app
