// How the reader's window keeps up while the whole of a 25 MB book is worked
// on: the main window (offscreen unless a platform is chosen) with a 1 ms
// timer ticking on the GUI thread, and the longest gap between two ticks
//
//   - while the background pagination runs from the open to its end, with a
//     page turned every 100 ms meanwhile (each turn timed, key and paint);
//   - while the reader's search (F3's path: steps with a progress dialog)
//     looks through the whole book for a word that is not there.
//
// Also the pagination's figures: pages, seconds from the open to the end,
// pages per second on QtSurface. Without a book argument the book is the
// benchmarks' generated one (6200 records of 4096 bytes).
//
//   build/bench/window_bench [BOOK] [--repeat N]
//
// Target: no gap longer than 50 ms.

#include "app/desktop/desktop_integration.hpp"
#include "app/reader_framework.hpp"
#include "app/shell/command_dispatcher.hpp"
#include "app/shell/main_window.hpp"
#include "app/window/background_pagination.hpp"
#include "app/window/reader_view.hpp"
#include "layout/text_search.hpp"
#include "reader_state.hpp"
#include "support/large_book.hpp"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace palmleaf::app {
namespace {

// The longest interval between the ticks of a 1 ms timer on the GUI thread.
class GapMeter {
  public:
    GapMeter() {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        longest_ = 0;
        busy_ = 0;
        ticks_ = 0;
        clock_.start();
        last_ = 0;
        lastCpu_ = threadNanoseconds();
        timer_.start();
    }
    void stop() {
        tick(); // the interval that ends now counts too
        timer_.stop();
    }
    double longestMs() const { return static_cast<double>(longest_) / 1e6; }
    // The GUI thread's own processor time within the longest gap: near the
    // gap, work on the thread; far below it, waiting (a lock, or the thread
    // not scheduled on a busy machine).
    double busyMs() const { return static_cast<double>(busy_) / 1e6; }
    int ticks() const { return ticks_; }

  private:
    static qint64 threadNanoseconds() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64{t.tv_sec} * 1000000000 + t.tv_nsec;
    }
    void tick() {
        const qint64 now = clock_.nsecsElapsed();
        const qint64 cpu = threadNanoseconds();
        if (now - last_ > longest_) {
            longest_ = now - last_;
            busy_ = cpu - lastCpu_;
        }
        last_ = now;
        lastCpu_ = cpu;
        ++ticks_;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 lastCpu_ = 0;
    qint64 longest_ = 0;
    qint64 busy_ = 0;
    int ticks_ = 0;
};

double median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double longest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// One page turned forward, the key and the paint, in milliseconds.
double turnPage(MainWindow& mainWindow) {
    QElapsedTimer clock;
    clock.start();
    mainWindow.keys().pageKey(Qt::Key_PageDown);
    mainWindow.view()->repaint();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

int run(const QString& book, int repeat) {
    ReaderFramework framework;
    framework.start();
    MainWindow& mainWindow = framework.mainWindow();
    QTemporaryDir home;
    framework.desktop().setXdgRecentFilesPath(home.filePath(QStringLiteral("recently-used.xbel")));
    mainWindow.resize(1000, 760);
    mainWindow.show();
    QApplication::processEvents();
    ReaderState& state = framework.state();
    GapMeter meter;
    for (int round = 0; round < repeat; ++round) {
        // The pagination, from the open (as File > Open opens) to its end.
        mainWindow.pagination().stop(); // each round paginates afresh
        QElapsedTimer clock;
        clock.start();
        mainWindow.openFile(book);
        const double openMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!state.bookOpen) {
            std::fprintf(stderr, "window_bench: %s does not open\n", qPrintable(book));
            return 1;
        }
        BackgroundPagination& pagination = mainWindow.pagination();
        std::vector<double> turnsDuring;
        QTimer turns;
        turns.setInterval(100);
        QObject::connect(&turns, &QTimer::timeout,
                         [&] { turnsDuring.push_back(turnPage(mainWindow)); });
        QEventLoop loop;
        QObject::connect(&pagination, &BackgroundPagination::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(300000, &loop, &QEventLoop::quit);
        meter.start();
        turns.start();
        if (!pagination.result()) {
            loop.exec();
        }
        turns.stop();
        meter.stop();
        const double paginateS = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        const double paginationGap = meter.longestMs();
        const double paginationBusy = meter.busyMs();
        const int paginationTicks = meter.ticks();
        Pagination* exact = pagination.result();
        const int32_t pages = exact ? exact->pageCount() : 0;
        std::vector<double> turnsAfter;
        for (int k = 0; k < 20; ++k) {
            turnsAfter.push_back(turnPage(mainWindow));
        }

        // The search for a missing word through the reader's own path.
        (void)mainWindow.searchEntry().enter(state, QStringLiteral("zzqxj")); // as typed
        setSearchSettings(state, "zzqxj", false, false); // neither case nor whole words
        mainWindow.searchEntry().offerWrap(QByteArray("zzqxj"),
                                           1); // the whole book, from its start
        clock.restart();
        meter.start();
        mainWindow.commands().runBookSearch(true);
        meter.stop();
        const double searchMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

        std::printf("book %s: %d text records, view %dx%d\n", qPrintable(book),
                    state.textRecordCount, mainWindow.view()->width(), mainWindow.view()->height());
        std::printf("  open (GUI thread): %.1f ms\n", openMs);
        std::printf("  pagination: %d pages in %.2f s from the open, %.0f pages/s; longest GUI "
                    "gap %.1f ms (thread busy %.1f ms of it; %d ticks)\n",
                    pages, paginateS, paginateS > 0 ? pages / paginateS : 0.0, paginationGap,
                    paginationBusy, paginationTicks);
        std::printf("  page turns (key + paint): during it %zu, median %.1f ms, longest %.1f ms;"
                    " after it median %.1f ms, longest %.1f ms\n",
                    turnsDuring.size(), median(turnsDuring), longest(turnsDuring),
                    median(turnsAfter), longest(turnsAfter));
        std::printf("  search for a missing word: %.1f ms; longest GUI gap %.1f ms (thread busy "
                    "%.1f ms of it; %d ticks)\n",
                    searchMs, meter.longestMs(), meter.busyMs(), meter.ticks());
        std::fflush(stdout);
        if (!exact) {
            std::fprintf(stderr, "window_bench: the pagination did not finish\n");
            return 1;
        }
    }
    return 0;
}

} // namespace
} // namespace palmleaf::app

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // Settings and the recently-used list go to the test locations, not the
    // user's.
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    QString book;
    int repeat = 1;
    for (int k = 1; k < argc; ++k) {
        const std::string argument = argv[k];
        if (argument == "--repeat" && k + 1 < argc) {
            repeat = std::max(1, std::atoi(argv[++k]));
        } else {
            book = QString::fromLocal8Bit(argv[k]);
        }
    }
    QTemporaryDir folder;
    if (book.isEmpty()) {
        // The book and its state file in a folder of their own.
        book = folder.filePath(QStringLiteral("large.pdb"));
        palmleaf::test::LargeBookFacts facts;
        if (!palmleaf::test::writeLargeBook(book.toStdString(), 6200, facts)) {
            std::fprintf(stderr, "window_bench: the book cannot be written\n");
            return 1;
        }
    } else {
        // A copy, so that the book's own folder gets no state file.
        const QString copy = folder.filePath(QStringLiteral("book.pdb"));
        if (!QFile::copy(book, copy)) {
            std::fprintf(stderr, "window_bench: %s cannot be copied\n", qPrintable(book));
            return 1;
        }
        book = copy;
    }
    return palmleaf::app::run(book, repeat);
}
