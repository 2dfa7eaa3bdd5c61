/*
 * Lays the open book out on a worker thread and hands the result to the GUI thread. follow starts
 * a Job, run does the work there, and a timer on the GUI thread polls the job's atomic flags,
 * emits the signals and lets ended threads go. Plain fields such as damage and done are written
 * before the flag that announces them and read only after it. ExactPagesShown then looks pages up
 * in the finished result, and pageLabelWithCount words the label.
 */
#include "app/window/background_pagination.hpp"

#include "hyphen/pattern_dictionary.hpp"
#include "icu/icu_code_pages.hpp"
#include "icu/icu_line_break_rules.hpp"
#include "qt/qt_surface.hpp"
#include "reader_state.hpp"
#include "surface/measuring_surface.hpp"

#include <QFile>
#include <QImage>
#include <QThread>

namespace palmleaf::app {

namespace {

constexpr int pagesPerStep = 16;
constexpr int pollMilliseconds = 100;

} // namespace

// Held by current_, by running_ and by the thread's own lambda, so a job that stop has dropped
// lives on until its thread has ended.
struct BackgroundPagination::Job {
    QString bookPath;
    PaginationSettings settings;
    std::unique_ptr<Pagination> pagination = std::make_unique<Pagination>();
    // The job's own patterns: the reader's are not for another thread.
    // Loaded on the worker, as its words ask for them; the result's lookups
    // use them afterwards on the GUI thread.
    std::unique_ptr<PatternDictionary> patterns = std::make_unique<PatternDictionary>();
    // The job's own way to Qt's converters (for a chosen code page): it
    // keeps nothing, and Qt's decoders are reentrant.
    IcuCodePages codePages;
    // Its own line-break rules: an iterator serves one thread.
    IcuLineBreakRules lineBreakRules;
    RecordDamage damage; // read on the GUI thread once checked
    std::atomic<bool> checked{false};
    bool checkTold = false; // GUI thread only
    std::atomic<bool> cancel{false};
    std::atomic<bool> ended{false};
    std::atomic<int> percent{0};
    bool done = false; // read on the GUI thread once ended

    // The worker: lays the whole book out on a measuring surface of its own.
    void run() {
        // A view of no width or height would give a null image that cannot be painted on, so 0 x
        // 600 becomes 1 x 600.
        QImage image(QSize(settings.view.width, settings.view.height).expandedTo(QSize(1, 1)),
                     QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QtSurface qt(image);
            qt.setViewSize(QSize(settings.view.width, settings.view.height));
            MeasuringSurface measure(qt);
            PaginationStatus status = PaginationStatus::Failed;
            // When the start fails, checked and done stay false but ended is still set below, so
            // poll can let the thread go and result stays null.
            if (startPagination(*pagination, QFile::encodeName(bookPath).toStdString(), settings,
                                patterns.get(), &codePages, &lineBreakRules)) {
                damage = checkTextRecords(pagination->measuring());
                checked = true;
                do {
                    status = paginate(*pagination, measure, pagesPerStep, &cancel);
                    percent = pagination->percentDone();
                } while (status == PaginationStatus::Running);
            }
            done = status == PaginationStatus::Done;
            qt.end();
        }
        // Last of all: it publishes done, and after it the GUI thread may read the pagination.
        ended = true;
    }
};

BackgroundPagination::BackgroundPagination(QObject* parent) : QObject(parent) {
    poll_.setInterval(pollMilliseconds);
    connect(&poll_, &QTimer::timeout, this, &BackgroundPagination::poll);
}

// All jobs are cancelled before the first wait, so they wind down together rather than one after
// another.
BackgroundPagination::~BackgroundPagination() {
    for (auto& [job, thread] : running_) {
        job->cancel = true;
    }
    for (auto& [job, thread] : running_) {
        thread->wait();
        delete thread;
    }
}

// A run that failed still counts as followed: the same book and settings do not start it again.
void BackgroundPagination::follow(const QString& bookPath, const PaginationSettings& settings) {
    if (paused_ || (current_ && current_->bookPath == bookPath && current_->settings == settings)) {
        return;
    }
    startJob(bookPath, settings);
}

// Does not wait: the thread sees the flag in its own time, and poll or the destructor deletes it.
void BackgroundPagination::stop() {
    if (current_) {
        current_->cancel = true;
    }
    current_.reset();
}

void BackgroundPagination::setPaused(bool paused) {
    paused_ = paused;
    if (paused) {
        stop();
    }
}

void BackgroundPagination::startJob(const QString& bookPath, const PaginationSettings& settings) {
    stop();
    auto job = std::make_shared<Job>();
    job->bookPath = bookPath;
    job->settings = settings;
    current_ = job;
    QThread* thread = QThread::create([job] { job->run(); });
    thread->setObjectName(QStringLiteral("pagination"));
    running_.emplace_back(job, thread);
    thread->start(QThread::LowPriority);
    poll_.start();
}

void BackgroundPagination::poll() {
    if (current_ && current_->checked && !current_->checkTold) {
        current_->checkTold = true;
        emit recordsChecked();
    }
    // Runs that have ended are let go of; the current one's end is said.
    for (auto it = running_.begin(); it != running_.end();) {
        if (it->first->ended) {
            it->second->wait();
            delete it->second;
            // Compared before the erase, and erased before the signal: result gives null while the
            // job is still in running_, so a slot called by finished would otherwise get nothing.
            const bool wasCurrent = it->first == current_;
            it = running_.erase(it);
            if (wasCurrent) {
                emit finished();
            }
        } else {
            ++it;
        }
    }
    if (current_ && !current_->ended) {
        emit progressed(current_->percent);
    }
    if (running_.empty()) {
        poll_.stop();
    }
}

Pagination* BackgroundPagination::result() {
    if (!current_ || !current_->ended || !current_->done) {
        return nullptr;
    }
    for (const auto& [job, thread] : running_) {
        if (job == current_) {
            return nullptr; // ended, but not yet let go of by poll
        }
    }
    return current_->pagination.get();
}

Pagination* BackgroundPagination::resultFor(const QString& bookPath,
                                            const PaginationSettings& settings) {
    Pagination* done = result();
    // done is null without a current job, so current_ is only dereferenced when there is one.
    return done && current_->bookPath == bookPath && current_->settings == settings ? done
                                                                                    : nullptr;
}

// Answers as soon as the check is over, while the layout may still be running; the worker does not
// write damage after setting checked.
std::optional<RecordDamage> BackgroundPagination::damageFoundIn(const QString& bookPath) const {
    if (!current_ || current_->bookPath != bookPath || !current_->checked) {
        return std::nullopt;
    }
    return current_->damage;
}

int BackgroundPagination::percent() const {
    return current_ ? current_->percent.load() : 0;
}

DrawingSurface& BackgroundPagination::measure() {
    const PaginationSettings settings = current_ ? current_->settings : PaginationSettings{};
    const QSize size(settings.view.width, settings.view.height);
    if (!measureImage_ || measureImage_->size() != size.expandedTo(QSize(1, 1))) {
        // Each layer is built on the one below it, so the old ones go from the top down before the
        // image is replaced.
        measure_.reset();
        measureQt_.reset();
        measureImage_ =
            std::make_unique<QImage>(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        measureImage_->fill(Qt::white);
        measureQt_ = std::make_unique<QtSurface>(*measureImage_);
        measure_ = std::make_unique<MeasuringSurface>(*measureQt_);
    }
    measureQt_->setViewSize(size);
    return *measure_;
}

ExactPagesShown::ExactPagesShown(BackgroundPagination& pagination, Shown shown)
    : pagination_(pagination), shown_(std::move(shown)) {}

bool ExactPagesShown::pageHolding(BookPosition p, ExactPage& page) {
    QString bookPath;
    PaginationSettings settings;
    if (!shown_ || !shown_(bookPath, settings)) {
        return false;
    }
    Pagination* exact = pagination_.resultFor(bookPath, settings);
    if (!exact) {
        return false;
    }
    DrawingSurface& measure = pagination_.measure();
    // Qualified because the member of the same name hides the engine's function.
    const int32_t number = palmleaf::pageHolding(*exact, measure, p);
    if (number < 1 || !pageMarkOf(*exact, measure, number, page.mark)) {
        return false;
    }
    page.number = number;
    return true;
}

QString pageLabelWithCount(int32_t page, int32_t pages, bool exact, int percent) {
    if (exact) {
        // The last percent sign is literal: 12, 340 and 31 give "Pg. 12 of 340" over "31%".
        return QStringLiteral("Pg. %1 of %2\n%3%").arg(page).arg(pages).arg(percent);
    }
    return QStringLiteral("Pg. ~%1\n%2%").arg(page).arg(percent);
}

} // namespace palmleaf::app
