/*
 * Shows the help book in a window of its own, drawn into an off-screen canvas by the engine calls
 * that compose a reader's page. Keys and clicks become engine input inside withSurface, which
 * draws into canvas_ and then schedules a repaint; paintEvent copies that image to the screen. The
 * engine state is replaced as a whole when another path is opened, and the old one comes back if
 * that open fails. setTypesetting also keeps the reader's choices for later opens, so calling it
 * before open gives a new help the right look from its first page.
 */
#include "app/shell/help_window.hpp"

#include "app/core/reader_document.hpp"
#include "app/window/view_input.hpp"
#include "book_open.hpp"
#include "layout/page_composition.hpp"
#include "reader_setup.hpp"
#include "reader_state.hpp"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace palmleaf::app {

namespace {

// The arrow keys become whole page turns here: Up and Left go back, Down and Right forward. Keys
// not named, End among them, come out as Other, which keyPressEvent leaves to QWidget.
ReaderKey helpKey(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Home:
        return ReaderKey::Home;
    case Qt::Key_PageUp:
    case Qt::Key_Up:
    case Qt::Key_Left:
    case Qt::Key_Backspace:
        return ReaderKey::PageUp;
    case Qt::Key_Space:
        return event.modifiers() & Qt::ShiftModifier ? ReaderKey::PageUp : ReaderKey::PageDown;
    case Qt::Key_PageDown:
    case Qt::Key_Down:
    case Qt::Key_Right:
        return ReaderKey::PageDown;
    default:
        return ReaderKey::Other;
    }
}

} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), state_(makeReaderState()) {
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(QStringLiteral("palmleaf help"));
    typesetting_.typesetting = flagsFor(Typesetting::Refined);
    // The rules hang on one state object, so open attaches them again to the fresh state it makes.
    attachLineBreakRules(*state_, &lineBreakRules_);
    // paintEvent covers the widget with the canvas image, so Qt need not fill the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    resize(sizeHint());
}

HelpWindow::~HelpWindow() {
    closeBook(*state_);
}

QSize HelpWindow::sizeHint() const {
    return {560, 640};
}

OpenResult HelpWindow::open(const QString& path) {
    // Asking again for the help already open keeps its page and reloads nothing.
    if (state_->bookOpen && path == path_) {
        return opened();
    }
    // The new state takes the member's place before the book opens, because withSurface and draw
    // work on state_. The old one waits in before and is closed only once the new book is open.
    auto before = makeReaderState();
    std::swap(state_, before);
    attachLineBreakRules(*state_, &lineBreakRules_);
    applyTypesetting(*state_); // before the open, which reads the book's language
    // The page estimate wants the text area before the first page.
    withSurface([this](DrawingSurface& surface) {
        int32_t top = 0;
        getTextArea(surface, state_->pageWidth, state_->pageBottom, top);
    });
    if (const OpenResult result = openBook(*state_, enginePath(path)); !result) {
        std::swap(state_, before); // the help shown before, if any, stays
        return result;
    }
    closeBook(*before);
    path_ = path;
    withSurface([this](DrawingSurface& surface) { draw(surface); });
    return palmleaf::opened();
}

void HelpWindow::setTypesetting(const ReaderSettings& reader, HyphenationDictionary* dictionary) {
    typesetting_.typesetting = reader.typesetting;
    typesetting_.hyphenationMode = reader.hyphenationMode;
    typesetting_.chosenLanguage = reader.chosenLanguage;
    typesetting_.readingDefaults = reader.readingDefaults;
    dictionary_ = dictionary;
    // Composes again only when a setting really changed. Without an open book the choices still
    // reach the state, and open applies them to the next one.
    if (applyTypesetting(*state_) && state_->bookOpen) {
        withSurface([this](DrawingSurface& surface) { draw(surface); });
    }
}

bool HelpWindow::applyTypesetting(ReaderState& state) const {
    attachHyphenationDictionary(state, dictionary_);
    // Starts from the state's own settings and replaces just the fields taken from the reader, so
    // the others stay as the help has them.
    ReaderSettings settings = readerSettings(state);
    settings.typesetting = typesetting_.typesetting;
    settings.hyphenationMode = typesetting_.hyphenationMode;
    settings.chosenLanguage = typesetting_.chosenLanguage;
    // A help without a state file of its own opens at the reader's size and colours.
    settings.readingDefaults = typesetting_.readingDefaults;
    return applySettings(state, settings);
}

void HelpWindow::withSurface(const std::function<void(DrawingSurface&)>& work) {
    canvas_.draw(size(), {[this](DrawingSurface& surface) { draw(surface); }, {}}, work);
    update();
}

void HelpWindow::draw(DrawingSurface& surface) {
    if (state_->bookOpen) {
        composePage(*state_, surface);
        drawProgressBar(*state_, surface);
    }
}

void HelpWindow::paintEvent(QPaintEvent*) {
    // The canvas can lag behind the widget, as before the first drawing; it is then drawn at the
    // present size before being copied.
    if (canvas_.image().size() != size()) {
        withSurface([this](DrawingSurface& surface) { draw(surface); });
    }
    QPainter painter(this);
    painter.drawImage(0, 0, canvas_.image());
}

void HelpWindow::resizeEvent(QResizeEvent*) {
    withSurface([this](DrawingSurface& surface) { draw(surface); });
}

void HelpWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    const ReaderKey key = helpKey(*event);
    if (key == ReaderKey::Other || !state_->bookOpen) {
        QWidget::keyPressEvent(event);
        return;
    }
    withSurface([this, key](DrawingSurface& surface) { handleKey(*state_, surface, key); });
    event->accept();
}

void HelpWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        // The canvas is drawn at the widget's size and painted at 0,0, so widget coordinates go to
        // the engine unchanged.
        withSurface([this, at](DrawingSurface& surface) {
            handlePointer(*state_, surface, PointerType::PenDown, at.x(), at.y());
        });
    }
    event->accept();
}

void HelpWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const QPoint at = event->position().toPoint();
        withSurface([this, at](DrawingSurface& surface) {
            handlePointer(*state_, surface, PointerType::PenUp, at.x(), at.y());
        });
    }
    event->accept();
}

} // namespace palmleaf::app
