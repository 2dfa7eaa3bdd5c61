#pragma once
// The help book in a window of its own (Help, F1), so that the book being
// read stays open where it is. The window has its own engine state, never
// the reader's, and shows the help's pages as the reader's view does: the
// page keys and Space turn them, a click on the right or left half turns
// forward or back, links and the progress bar's band jump. Escape closes
// it; the help keeps its place in its own state file like any book.

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace palmleaf {
struct OpenResult;
struct ReaderState;
class DrawingSurface;
} // namespace palmleaf

namespace palmleaf::app {

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);
    ~HelpWindow() override;

    // Opens the help book at path unless it is open already; refused, with
    // the reason, when it cannot be opened (the window then stays as it was).
    [[nodiscard]] OpenResult open(const QString& path);

    ReaderState& state() { return *state_; }
    const QImage& pageImage() const { return page_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void withSurface(const std::function<void(DrawingSurface&)>& work);
    void draw(DrawingSurface& surface);

    std::unique_ptr<ReaderState> state_;
    QString path_;
    QImage page_;
    DrawingSurface* activeSurface_ = nullptr;
};

} // namespace palmleaf::app
