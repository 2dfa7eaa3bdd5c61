/*
 * Drives a whole reader from a test and reads back what its window shows. Calls go through
 * framework_, which start() creates and exit() destroys, so the accessors and everything built on
 * them need a started reader; copy() and inFolder() need only the folder. Input goes in as
 * commands, clicks and keys, and results come back from the engine's state or from labels looked
 * up by object name.
 */
#include "reader_harness.hpp"

#include "app/desktop/desktop_integration.hpp"
#include "app/shell/main_window.hpp"
#include "app/window/background_pagination.hpp"
#include "app/window/notice_bar.hpp"
#include "app/window/reader_view.hpp"
#include "reader_state.hpp"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

namespace palmleaf::qttest {

QString testDataPath(const char* name) {
    return QStringLiteral(PALMLEAF_TEST_DATA "/") + QString::fromUtf8(name);
}

const TapArea* firstOneLineLink(const ReaderState& state) {
    for (const TapArea& area : state.tapAreas) {
        // The area is one line high when its whole height equals that of its last line: top 40,
        // bottom 52 and lastHeight 12 match, while a two-line area from 40 to 64 does not, as 64 -
        // 12 is 52.
        if (area.kind == TapKind::Link && area.top == area.bottom - area.lastHeight) {
            return &area;
        }
    }
    return nullptr;
}

// folder_ binds to the folder held in ownFolder_, which must therefore stay declared before it.
Reader::Reader() : ownFolder_(std::in_place), folder_(*ownFolder_) {}

// ownFolder_ stays empty here, and the caller's folder must outlive the reader.
Reader::Reader(const QTemporaryDir& folder) : folder_(folder) {}

// Members go in reverse order, so the framework is destroyed while an own folder still exists.
Reader::~Reader() = default;

QString Reader::copy(const QString& source, const QString& name) const {
    const QString target = inFolder(name.isEmpty() ? QFileInfo(source).fileName() : name);
    // QFile::copy does not overwrite, so an earlier copy of that name has to go first.
    QFile::remove(target);
    QFile::copy(source, target);
    // The copy takes over the source's permissions; a read-only one could not be opened below to
    // set its time.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    // A state file counts only when it is newer than its book: a copy made
    // in the same clock tick as a state written soon after would make it
    // stale, so the copy is dated an hour back.
    QFile copied(target);
    if (copied.open(QIODevice::ReadWrite)) {
        copied.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                           QFileDevice::FileModificationTime);
    }
    return target;
}

QString Reader::inFolder(const QString& name) const {
    return folder_.filePath(name);
}

void Reader::start(const QString& book) {
    framework_ = std::make_unique<app::ReaderFramework>();
    framework_->start(book);
    // Whether the exact pages arrive before a tap or after is up to the
    // worker thread: held, the pages are numbered by the estimate alone.
    window().pagination().setPaused(true);
    desktop().setXdgRecentFilesPath(inFolder(QStringLiteral("share/recently-used.xbel")));
    QVERIFY(QTest::qWaitForWindowExposed(&window()));
}

void Reader::runPagination() {
    window().pagination().setPaused(false);
    window().updatePageLabel(); // follows the book shown
}

void Reader::activate() {
    window().activateWindow();
    // A timeout only warns, so the test goes on and shortcuts sent later may not arrive.
    if (!QTest::qWaitForWindowActive(&window())) {
        qWarning("the window did not become active");
    }
}

void Reader::exit() {
    framework_.reset();
}

void Reader::open(const QString& source) {
    window().openFile(copy(source));
}

app::MainWindow& Reader::window() {
    return framework_->mainWindow();
}

app::ReaderView& Reader::view() {
    return *window().view();
}

app::DesktopIntegration& Reader::desktop() {
    return framework_->desktop();
}

ReaderState& Reader::state() {
    return framework_->state();
}

QString Reader::bookPath() {
    return QString::fromUtf8(state().bookPath.c_str());
}

QString Reader::label(const char* name) {
    auto* found = window().findChild<QLabel*>(QString::fromLatin1(name));
    return found ? found->text() : QStringLiteral("(no label)");
}

QString Reader::message() {
    auto* shown = view().findChild<QLabel*>(QStringLiteral("informationMessage"));
    // A hidden label keeps its old text, hence the visibility check before falling back to the
    // notice.
    return shown && shown->isVisible() ? shown->text() : notice();
}

QString Reader::notice() {
    return view().noticeBar().notice();
}

void Reader::hideMessage() {
    if (auto* shown = view().findChild<QLabel*>(QStringLiteral("informationMessage"))) {
        shown->hide();
    }
    if (!notice().isEmpty()) {
        view().noticeBar().dismiss();
    }
}

void Reader::command(int32_t number) {
    window().executeCommand(number);
}

void Reader::tap(int x, int y) {
    QTest::mouseClick(&view(), Qt::LeftButton, {}, QPoint(x, y));
}

void Reader::key(Qt::Key key) {
    QTest::keyClick(&window(), key);
}

} // namespace palmleaf::qttest
