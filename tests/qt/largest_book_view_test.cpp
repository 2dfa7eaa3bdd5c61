// The reading view's progress band on the largest book (65535 database
// records, about 268 MB of text): a tap at the band's right end must jump
// near the end of the text, where x x recordSize x textRecordCount is far
// past 32 bits before the division, and at its left end to the start.

#include "app/window/view_input.hpp"
#include "book_open.hpp"
#include "layout/page_composition.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/large_book.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <QTemporaryDir>
#include <QTest>

using namespace palmleaf;
using namespace palmleaf::app;

class LargestBookView : public QObject {
    Q_OBJECT

  private slots:
    void bandTapsJumpToTheirFractionOfTheText();
};

void LargestBookView::bandTapsJumpToTheirFractionOfTheText() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::string path = folder.filePath("largest.pdb").toStdString();
    test::LargeBookFacts facts;
    QVERIFY(test::writeLargeBook(path, test::largestTextRecordCount, facts));

    QCOMPARE(bandOffset(319, 4096, test::largestTextRecordCount, 320), 267588428);
    QCOMPARE(bandOffset(320, 4096, test::largestTextRecordCount, 320), 268427264);

    auto state = makeReaderState();
    QVERIFY(openBook(*state, path));
    FixedMetricsSurface view({320, 245});
    composePage(*state, view);
    QCOMPARE(state->pageWidth, 320);
    QCOMPARE(state->pageBottom, 240);

    // The band begins 10 pixels above pageBottom.
    handlePointer(*state, view, PointerType::PenUp, 319, state->pageBottom - 5);
    composePage(*state, view);
    QCOMPARE(state->pageStart.record, 65329);
    QVERIFY(state->pageStart.offset >= 844 && state->pageStart.offset <= 844 + 2 * 100);
    QCOMPARE(percentThrough(*state, state->pageEnd), int16_t{99});
    QCOMPARE(progressBarWidth(320, percentThrough(*state, state->pageEnd)), 316);

    handlePointer(*state, view, PointerType::PenUp, 0, state->pageBottom - 10);
    composePage(*state, view);
    QCOMPARE(state->pageStart, (BookPosition{0, 0}));
    QCOMPARE(state->pageNumber, 1);
    state->bookOpen = false; // no state file is left in the folder
}

QTEST_GUILESS_MAIN(LargestBookView)
#include "largest_book_view_test.moc"
