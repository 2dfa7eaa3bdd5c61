#pragma once
// TitleLabel: the toolbar label that shows the book title. A pen-down
// inside it asks for the recent books, as the recent-books command does; every other pointer event
// is swallowed, so the label never acts as a plain label would. It never takes keyboard focus.

#include <QLabel>
#include <QPoint>
#include <string_view>

namespace palmleaf::app {

// A toolbar label as the resources describe it.
struct LabelResource {
    std::string_view text;
    bool bold = false;
    int width = 0; // pixels; 0 to size to the text
};

// The pointer events the label tells apart.
struct PointerEvent {
    enum Type { PenDown = 0, PenUp = 1, Drag = 2 };
    Type type = PenDown;
    QPoint position; // in the label's own coordinates
};

class TitleLabel : public QLabel {
    Q_OBJECT
  public:
    explicit TitleLabel(QWidget* parent = nullptr);
    ~TitleLabel() override;

    void buildFromResource(const LabelResource& resource);
    void handlePointer(const PointerEvent& event);

  signals:
    void recentBooksRequested();

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};

} // namespace palmleaf::app
