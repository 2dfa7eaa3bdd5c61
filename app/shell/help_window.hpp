#pragma once
// The help book in a window of its own (Help, F1), so that the book being
// read stays open where it is. The window has its own engine state, never
// the reader's, and shows the help's pages as the reader's view does: the
// page keys and Space turn them, a click on the right or left half turns
// forward or back, links and the progress bar's band jump. Escape closes
// it; the help keeps its place in its own state file like any book. It is
// set in the typesetting the reader's window is set in.

#include "app/window/page_canvas.hpp"
#include "base/reader_settings.hpp"
#include "icu/icu_line_break_rules.hpp"

#include <QImage>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

namespace palmleaf {
struct OpenResult;
struct ReaderState;
class DrawingSurface;
class HyphenationDictionary;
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

    // The typesetting of reader (its flags and the language of word
    // division) with the dictionary it divides by: for the help shown, which
    // is composed again, and for every help opened after. A help opened
    // without a state file of its own takes the reader's defaults for new
    // books (text size, typeface, colours).
    void setTypesetting(const ReaderSettings& reader, HyphenationDictionary* dictionary);

    ReaderState& state() { return *state_; }
    const QImage& pageImage() const { return canvas_.image(); }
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
    // Whether it changed what state had.
    bool applyTypesetting(ReaderState& state) const;

    IcuLineBreakRules lineBreakRules_; // before the state that points to it
    std::unique_ptr<ReaderState> state_;
    QString path_;
    PageCanvas canvas_;
    ReaderSettings typesetting_; // its typesetting fields and reading defaults; Refined at first
    HyphenationDictionary* dictionary_ = nullptr;
};

} // namespace palmleaf::app
