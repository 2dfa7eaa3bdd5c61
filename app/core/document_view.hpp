#pragma once
// DocumentView: what the document needs of the view it opens books into:
// its surface (the text area the page estimate is made for, the engine's
// messages) and the reader's two kinds of note. The reading view is one;
// the document knows nothing else of the window.

#include <QString>
#include <functional>

namespace palmleaf {
class DrawingSurface;
}

namespace palmleaf::app {

class DocumentView {
  public:
    // Runs work with the view's surface.
    virtual void withSurface(const std::function<void(DrawingSurface&)>& work) = 0;
    // A transient note, and a note that stays until it is closed.
    virtual void showInformation(const QString& text) = 0;
    virtual void showNotice(const QString& text) = 0;

  protected:
    DocumentView() = default;
    DocumentView(const DocumentView&) = default;
    DocumentView& operator=(const DocumentView&) = default;
    ~DocumentView() = default;
};

} // namespace palmleaf::app
