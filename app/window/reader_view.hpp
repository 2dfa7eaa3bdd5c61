#pragma once
// ReaderView: the one control in the window's client area. It draws the
// current page with its progress bar, or the start-up screen with no book
// open, through a DrawingSurface over its own page image; after each
// drawing it has the window update the page label. Mouse press and release
// are pen down and pen up, unless the pointer moves far enough between
// them to select words (page_selection.hpp); the page's mark is laid over
// the page image. It takes no keyboard focus: keys go to the window's key
// handler.
//
// Drawing at once (the engine's redraw) composes the page into the page
// image right away, through the surface the caller holds when there is
// one, and shows the image at the next paint; painting for any other
// reason (exposure) shows the image as it is, and a change of size draws
// it afresh, so the page follows the window.

#include "app/core/document_view.hpp"
#include "app/core/notice_log.hpp"
#include "app/window/page_canvas.hpp"
#include "app/window/page_selection.hpp"

#include <QImage>
#include <QWidget>
#include <functional>

namespace palmleaf {
class DrawingSurface;
struct ReaderState;
} // namespace palmleaf

namespace palmleaf::app {

class InformationMessage;
class NoticeBar;

class ReaderView : public QWidget, public DocumentView {
    Q_OBJECT
  public:
    // The view of state, in parent.
    ReaderView(ReaderState& state, QWidget* parent);
    ~ReaderView() override;

    // Runs work with the view's surface, which draws on the page image.
    // Nested calls share one surface.
    void withSurface(const std::function<void(DrawingSurface&)>& work) override;
    // Composes the page (or the start-up screen) now and shows it.
    void redrawNow();
    // Composes and shows it at the next paint.
    void redrawLater();
    // Shows a transient note over the view's top-right corner.
    void showInformation(const QString& text) override;
    // Shows a note along the top that stays until it is closed.
    void showNotice(const QString& text) override;
    NoticeBar& noticeBar() { return *notice_; }
    // Every note of either kind shown this session (each also on stderr).
    const NoticeLog& noticeLog() const { return log_; }
    // The page image as last drawn, and how many drawings there have been.
    const QImage& pageImage() const { return canvas_.image(); }
    int drawCount() const { return drawCount_; }

    QSize sizeHint() const override;

    // Draws the whole view through surface; the engine's redraw lands here.
    void drawView(DrawingSurface& surface);

  signals:
    // After every drawing of the view.
    void drawn();
    // The wheel asks for a command (the text size, with Ctrl) or a page
    // key, as the keyboard would.
    void commandWanted(int32_t command);
    void pageKeyWanted(int key);
    // The context menu, at a point of the screen.
    void contextMenuWanted(QPoint globalPosition);
    // A drag has selected words (text, empty when it caught none): they
    // become the primary selection.
    void wordsSelected(const QString& text);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void pointer(int type, QPoint position);

    ReaderState& state_;
    PageCanvas canvas_;
    PageDrag drag_; // the left button's press: a tap, or a drag that selects
    bool stale_ = false;
    int drawCount_ = 0;
    int wheelTurn_ = 0; // eighths of a degree not yet turned into a page
    InformationMessage* message_ = nullptr;
    NoticeBar* notice_ = nullptr;
    NoticeLog log_;
};

} // namespace palmleaf::app
