#pragma once
// Exact page numbers in the background. A worker thread lays the open book
// out with the view's current metrics (its own engine state and its own
// measuring surface, so the reader's state is never touched) and keeps the
// page starts; once it is done the page label reads "Pg. 12 of 340" and go
// to page uses true page starts. A change of the view's size, the font,
// the columns, the typesetting (or its hyphenation language), the
// character set or the book cancels the run and starts another; until one is
// done for what is shown, the label keeps the estimate ("Pg. ~12").
//
// The result is read only on the GUI thread and only once its run has
// ended, so nothing is shared while the worker runs but a cancel flag and
// the progress figure.
//
// Before it lays the book out, the worker checks every text record of it
// (checkTextRecords): opening stays as quick as it was, and the reader
// hears how much of the book is damaged as soon as the check is done.

#include "pagination.hpp"
#include "store/record_damage.hpp"

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QImage;
class QThread;

namespace palmleaf {
class QtSurface;
class MeasuringSurface;
} // namespace palmleaf

namespace palmleaf::app {

class BackgroundPagination : public QObject {
    Q_OBJECT
  public:
    explicit BackgroundPagination(QObject* parent = nullptr);
    ~BackgroundPagination() override;

    // Makes sure a run for this book and these settings is done or under
    // way; one for anything else is cancelled.
    void follow(const QString& bookPath, const PaginationSettings& settings);
    // Cancels everything: no book is open.
    void stop();
    // Paused, it cancels what runs, starts nothing and has no result, so
    // that the reader numbers its pages by the estimate alone; the next
    // follow after resuming starts the run. Tests of the estimate use it.
    void setPaused(bool paused);

    // The finished pagination of the book and settings last followed; null
    // while it runs or when it failed.
    Pagination* result();
    // The same, and only for this book and these settings: null as well
    // when they changed since they were last followed.
    Pagination* resultFor(const QString& bookPath, const PaginationSettings& settings);
    // What the check of the book's text records found, once it is done, for
    // the run last followed, and only when that run is for bookPath.
    std::optional<RecordDamage> damageFoundIn(const QString& bookPath) const;
    // How far the run for the settings last followed has got, 0 to 100.
    int percent() const;
    // A surface that measures as the worker did, for the result's lookups
    // between kept page starts.
    DrawingSurface& measure();

  signals:
    // The run for the settings last followed has finished.
    void finished();
    // The check of the text records of the book last followed is done.
    void recordsChecked();
    void progressed(int percent);

  private:
    struct Job;
    void startJob(const QString& bookPath, const PaginationSettings& settings);
    void poll();

    std::shared_ptr<Job> current_;
    bool paused_ = false;
    std::vector<std::pair<std::shared_ptr<Job>, QThread*>> running_;
    QTimer poll_;
    std::unique_ptr<QImage> measureImage_;
    std::unique_ptr<QtSurface> measureQt_;
    std::unique_ptr<MeasuringSurface> measure_;
};

// The exact pages the reader's jumps land on (see layout/exact_pages.hpp):
// those of the finished pagination, looked up on the GUI thread once its
// worker has ended, and only while it was made for the book and the view
// shown now (`shown` says which); none otherwise, so that until a run for
// what is shown is done, jumps land as without exact pages.
class ExactPagesShown final : public ExactPageIndex {
  public:
    // Gives the book shown and the settings of the view shown; false when
    // no book is shown.
    using Shown = std::function<bool(QString& bookPath, PaginationSettings& settings)>;
    ExactPagesShown(BackgroundPagination& pagination, Shown shown);
    bool pageHolding(BookPosition p, ExactPage& page) override;

  private:
    BackgroundPagination& pagination_;
    Shown shown_;
};

// The page label: "Pg. 12 of 340" with the exact numbers, "Pg. ~12" with
// the estimate, and below it the progress bar's percentage ("31%").
QString pageLabelWithCount(int32_t page, int32_t pages, bool exact, int percent);

} // namespace palmleaf::app
