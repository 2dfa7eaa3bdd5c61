// Exact page numbers worked out in the background: once the worker is
// done, the page label reads "Pg. n of N" with the count a pagination on
// the same surface gives, page turns keep n exact, go to page lands on the
// true start of the page asked for, and a new size of the view starts the
// count again (the estimate, "Pg. ~n", stands meanwhile). In Refined the
// count has no blank last page and the percentage is the text's own.
// Before laying the book out, the worker checks its text records: a book
// some of whose records cannot be read says so in the notice bar, once for
// each opening.

#include "app/commands/resources.hpp"
#include "app/core/reader_document.hpp"
#include "app/desktop/typesetting_menu.hpp"
#include "app/dialogs/reader_dialog.hpp"
#include "app/shell/main_window.hpp"
#include "app/window/background_pagination.hpp"
#include "app/window/notice_bar.hpp"
#include "app/window/reader_view.hpp"
#include "harness/reader_harness.hpp"
#include "hyphen/pattern_dictionary.hpp"
#include "pagination.hpp"
#include "qt/qt_surface.hpp"
#include "reader_state.hpp"
#include "store/record_damage.hpp"
#include "support/book_builder.hpp"
#include "surface/measuring_surface.hpp"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

using namespace palmleaf;
using namespace palmleaf::app;
using palmleaf::qttest::Reader;
using palmleaf::qttest::testDataPath;

namespace {

// The pages of the book for the reader's view, laid out here on the GUI
// thread on a QtSurface of the view's size, words divided by the system's
// patterns as the reader divides them in Refined.
std::vector<BookPosition> pageStartsFor(const QString& book, ReaderState& state, QSize view) {
    Pagination pagination;
    PatternDictionary patterns;
    const PaginationSettings settings =
        paginationSettingsOf(state, Size{view.width(), view.height()});
    if (!startPagination(pagination, book.toStdString(), settings, &patterns)) {
        return {};
    }
    QImage image(view, QImage::Format_RGB32);
    QtSurface qt(image);
    qt.setViewSize(view);
    MeasuringSurface measure(qt);
    while (paginate(pagination, measure, 1000) == PaginationStatus::Running) {
    }
    std::vector<BookPosition> starts;
    for (int32_t n = 1; n <= pagination.pageCount(); ++n) {
        PageMark mark;
        if (pageMarkOf(pagination, measure, n, mark)) {
            starts.push_back(mark.start);
        }
    }
    qt.end();
    return starts;
}

QString label(Reader& reader) {
    return reader.pageLabel();
}

} // namespace

class BackgroundPaginationTest : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QSettings().clear(); }

    void theLabelTurnsExactAndGoToPageUsesTrueStarts_data() {
        QTest::addColumn<QString>("typesetting");
        QTest::newRow("refined") << QStringLiteral("refined");
        QTest::newRow("classic") << QStringLiteral("classic");
    }

    void theLabelTurnsExactAndGoToPageUsesTrueStarts() {
        QFETCH(QString, typesetting);
        QSettings().setValue(typesettingKey, typesetting);
        QTemporaryDir folder;
        Reader reader(folder);
        const QString book = reader.copy(testDataPath("plain/grep_sed_t2p.pdb"));
        reader.start(book);
        reader.runPagination();
        reader.activate();
        ReaderState& state = reader.state();
        QVERIFY(state.bookOpen);
        const QSize view = reader.window().view()->size();
        const std::vector<BookPosition> starts = pageStartsFor(book, state, view);
        QVERIFY(starts.size() > 20);
        const QString count = QString::number(starts.size());
        QTRY_VERIFY_WITH_TIMEOUT(
            label(reader).startsWith(QStringLiteral("Pg. 1 of ") + count + "\n"), 20000);
        QVERIFY(reader.window().pagination().result());

        reader.key(Qt::Key_PageDown);
        reader.key(Qt::Key_PageDown);
        QCOMPARE(state.pageStart, starts[2]);
        QVERIFY(label(reader).startsWith(QStringLiteral("Pg. 3 of ") + count + "\n"));

        // Go to page: the range is the exact count and page 17 is the
        // seventeenth page's true start.
        bool ran = false;
        QTimer::singleShot(50, [&] {
            auto* dialog = qobject_cast<ReaderDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* field = dialog->findChild<QSpinBox*>();
            QVERIFY(field);
            QCOMPARE(field->suffix(), QStringLiteral(" of ") + count);
            field->setValue(17);
            QTest::mouseClick(dialog->button(buttonOk), Qt::LeftButton);
            ran = true;
        });
        reader.command(command::goToPage);
        QVERIFY(ran);
        QCOMPARE(state.pageStart, starts[16]);
        QCOMPARE(state.pageNumber, 17);
        QVERIFY(label(reader).startsWith(QStringLiteral("Pg. 17 of ") + count + "\n"));

        // Another size (the toolbar hidden: the view takes its width): the
        // estimate until the new count is done.
        reader.command(command::toggleToolbar);
        QTRY_VERIFY(reader.window().view()->size() != view);
        QVERIFY(label(reader).startsWith(QStringLiteral("Pg. ~")));
        const std::vector<BookPosition> wider =
            pageStartsFor(book, state, reader.window().view()->size());
        QVERIFY(wider.size() < starts.size());
        QTRY_VERIFY_WITH_TIMEOUT(
            label(reader).contains(QStringLiteral(" of ") + QString::number(wider.size()) + "\n"),
            20000);
    }

    // Refined: a book whose last page break is followed only by closing
    // tags and empty anchors has no blank page after it, and the page
    // label's percentage counts against the length of the text record 0
    // declares, the same on opening and after End and Home, and 100 on
    // the last page; a tap on the progress bar lands where it shows. (Classic divides by the stored
    // length of the file's last record: the 4-byte record that ends a MOBI book, or the last text
    // record still compressed until End reads it.)
    void thePercentageAndTheCountAreTheTexts_data() {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("pages"); // 0: as a pagination here counts them
        QTest::newRow("pictures") << QStringLiteral("mobi/pictures_kf7.mobi") << 2;
        QTest::newRow("compressed") << QStringLiteral("charset/apropos_it_cp1252.pdb") << 0;
    }

    void thePercentageAndTheCountAreTheTexts() {
        QFETCH(QString, book);
        QFETCH(int, pages);
        QSettings().setValue(typesettingKey, QStringLiteral("refined"));
        QTemporaryDir folder;
        Reader reader(folder);
        const QString copy = reader.copy(testDataPath(book.toUtf8().constData()));
        reader.start(copy);
        reader.activate();
        ReaderState& state = reader.state();
        QVERIFY(state.bookOpen);
        const QSize view = reader.window().view()->size();
        const auto counted = static_cast<int>(pageStartsFor(copy, state, view).size());
        if (pages == 0) {
            pages = counted;
        }
        QCOMPARE(counted, pages);
        // The text's length from record 0 (bytes 4-7), read here.
        QFile file(copy);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const auto byte = [&bytes](qsizetype at) { return static_cast<uint8_t>(bytes.at(at)); };
        const qsizetype record0 = byte(78) << 24 | byte(79) << 16 | byte(80) << 8 | byte(81);
        const qint64 length = qint64{byte(record0 + 4)} << 24 | byte(record0 + 5) << 16 |
                              byte(record0 + 6) << 8 | byte(record0 + 7);
        const qint64 end = qint64{state.pageEnd.record} * state.recordSize + state.pageEnd.offset;
        QVERIFY(length > 0 && end < length);
        const QString percent = QStringLiteral("\n%1%").arg(end * 100 / length);
        QVERIFY2(label(reader).endsWith(percent), qPrintable(label(reader))); // by the estimate
        reader.runPagination();
        const QString firstPage = QStringLiteral("Pg. 1 of %1").arg(pages) + percent;
        QTRY_COMPARE_WITH_TIMEOUT(label(reader), firstPage, 20000);
        reader.key(Qt::Key_End);
        QTRY_COMPARE(label(reader), QStringLiteral("Pg. %1 of %1\n100%").arg(pages));
        reader.key(Qt::Key_Home);
        QTRY_COMPARE(label(reader), firstPage);
        // A tap three quarters along the progress bar lands on the page
        // that holds three quarters of the text, as the bar draws it.
        const qint64 target = length * 3 / 4;
        reader.tap(state.pageWidth * 3 / 4, view.height() - 2);
        QTRY_VERIFY(label(reader) != firstPage);
        const qint64 start =
            qint64{state.pageStart.record} * state.recordSize + state.pageStart.offset;
        const qint64 after = qint64{state.pageEnd.record} * state.recordSize + state.pageEnd.offset;
        QVERIFY2(start <= target && target < after,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(start).arg(target).arg(after)));
    }

    void aBookWithRecordsThatCannotBeReadSaysHowMany() {
        QTemporaryDir folder;
        Reader reader(folder);
        std::string prose;
        while (prose.size() < 3 * 4096) {
            prose += "Words that read as they should, line after line. ";
        }
        prose.resize(3 * 4096);
        // Four text records, the second of which copies from before its
        // start, so that it cannot be decoded.
        const std::vector<uint8_t> bytes = test::BookBuilder()
                                               .compressed()
                                               .text(prose.substr(0, 4096))
                                               .rawTextRecord({'a', 0x80, 0x40})
                                               .text(prose.substr(4096))
                                               .build();
        const QString damaged = reader.inFolder(QStringLiteral("damaged.pdb"));
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        file.close();
        const QString sound = reader.copy(testDataPath("plain/grep_sed_t2p.pdb"));
        reader.start(sound);
        reader.runPagination();
        NoticeBar& bar = reader.window().view()->noticeBar();
        QTRY_VERIFY_WITH_TIMEOUT(reader.window().pagination().damageFoundIn(sound).has_value(),
                                 20000);
        QCOMPARE(reader.window().pagination().damageFoundIn(sound)->damaged, 0);
        QCOMPARE(bar.notice(), QString()); // a sound book says nothing

        reader.window().openFile(damaged);
        QVERIFY(reader.state().bookOpen); // the book opens all the same
        const QString words =
            QStringLiteral("damaged.pdb: some of this book is damaged: 1 of 4 records could not "
                           "be read");
        QTRY_COMPARE_WITH_TIMEOUT(bar.notice(), words, 20000);
        QCOMPARE(damagedRecordsMessage(damaged, {1, 4}), words);

        // Another size runs the check again; what was told is not told twice.
        bar.dismiss();
        reader.command(command::toggleToolbar);
        QTRY_VERIFY_WITH_TIMEOUT(reader.window().pagination().result() != nullptr, 20000);
        QCOMPARE(bar.notice(), QString());
        // Opened again, it is told again.
        reader.window().openFile(sound);
        reader.window().openFile(damaged);
        QTRY_COMPARE_WITH_TIMEOUT(bar.notice(), words, 20000);
    }
};

QTEST_MAIN(BackgroundPaginationTest)
#include "background_pagination_test.moc"
