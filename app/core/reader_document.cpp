#include "app/core/reader_document.hpp"

#include "app/core/document_view.hpp"
#include "app/core/notice_log.hpp"
#include "book_open.hpp"
#include "reader_setup.hpp"
#include "reader_state.hpp"
#include "saved_reading.hpp"
#include "store/record_damage.hpp"
#include "store/state_file.hpp"
#include "surface/drawing_surface.hpp"

#include <QFile>
#include <QFileInfo>
#include <array>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace palmleaf::app {

std::string enginePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString stateNotWrittenMessage(const QString& statePath) {
    return QStringLiteral(
               "The reading place could not be saved to %1 (the disk may be full, or the "
               "folder or the file read-only); the state file kept there is the one saved before.")
        .arg(statePath);
}

QString stateNotUsedMessage(const QString& statePath, const StateFileResult& why) {
    const QString name = QFileInfo(statePath).fileName();
    const QString reason = QString::fromUtf8(stateFileResultText(why).c_str());
    if (isDamaged(why)) {
        return QStringLiteral("The reading place saved in %1 was not used: %2. The book opens at "
                              "its start; the file is kept as %1.damaged.")
            .arg(name, reason);
    }
    return QStringLiteral("The reading place in %1 was not used: %2. The book opens at its start, "
                          "and its place cannot be kept there.")
        .arg(name, reason);
}

QString openFailedMessage(const QString& path, const OpenResult& why) {
    return QStringLiteral("Cannot open the book %1: %2")
        .arg(QFileInfo(path).fileName(), QString::fromUtf8(openResultText(why).c_str()));
}

QString damagedRecordsMessage(const QString& path, const RecordDamage& damage) {
    return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(),
                                        QString::fromUtf8(recordDamageText(damage).c_str()));
}

namespace {
// Opening estimates the page number from the text area; before the first
// page has been composed that area is not known yet, so take it from the
// view now, as composition will, instead of estimating every book at page 1.
void measureTextAreaIfUnknown(ReaderState& state, DocumentView& view) {
    if (int64_t{state.pageWidth} * state.pageBottom != 0) {
        return;
    }
    view.withSurface([&state](DrawingSurface& surface) {
        ReaderSettings settings = readerSettings(state);
        settings.view = surface.viewSize();
        (void)applySettings(state, settings);
    });
}

// Said when a reading state could not be written: the place and the
// bookmarks of the book closed are not kept, but its old state file is.
void showStateNotWritten(DocumentView& view, const QString& statePath) {
    view.showNotice(stateNotWrittenMessage(statePath));
}

// The stored fields of the open book in the state file's form; empty when
// no book is open.
QByteArray storedBytes(const ReaderState& state) {
    if (!state.bookOpen) {
        return {};
    }
    std::array<uint8_t, maxStateFileSize> bytes;
    const int32_t size = encodeStateFile(state, bytes);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), size);
}

// Up to limit bytes from the start of the regular file at path; empty
// for anything else. Opened without blocking, as the engine opens its
// files: a FIFO or a device in the state file's place must not hang the
// reader.
QByteArray regularFileStart(const char* path, qsizetype limit) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    QByteArray bytes;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
        bytes.resize(limit);
        qsizetype got = 0;
        while (got < limit) {
            const ssize_t n = ::read(fd, bytes.data() + got, static_cast<size_t>(limit - got));
            if (n <= 0) {
                break;
            }
            got += n;
        }
        bytes.resize(got);
    }
    ::close(fd);
    return bytes;
}
} // namespace

std::optional<ReaderDocument::WrittenFile> ReaderDocument::fileAt(const char* path) {
    struct stat status {};
    if (::stat(path, &status) != 0 || !S_ISREG(status.st_mode)) {
        return std::nullopt;
    }
    return WrittenFile{status.st_ino, status.st_size,
                       int64_t{status.st_mtim.tv_sec} * 1'000'000'000 + status.st_mtim.tv_nsec};
}

void ReaderDocument::takeStateAsFound() {
    storedOnDisk_ = storedBytes(state_);
    written_.reset();
    // A state file that already holds these very bytes, and counts (it is
    // newer than its book), is as good as one this run wrote.
    if (storedOnDisk_.isEmpty()) {
        return;
    }
    const std::optional<WrittenFile> book = fileAt(state_.bookPath.c_str());
    const std::optional<WrittenFile> found = fileAt(state_.statePath.c_str());
    if (book && found && found->modifiedNanoseconds > book->modifiedNanoseconds &&
        regularFileStart(state_.statePath.c_str(), maxStateFileSize + 1) == storedOnDisk_ &&
        fileAt(state_.statePath.c_str()) == found) {
        written_ = found;
    }
}

bool ReaderDocument::stateChanged() const {
    return state_.bookOpen && storedBytes(state_) != storedOnDisk_;
}

bool ReaderDocument::writeStateIfChanged() {
    return !stateChanged() || writeAndRecord();
}

bool ReaderDocument::writeStateUnlessInPlace() {
    return !state_.bookOpen || stateInPlace() || writeAndRecord();
}

bool ReaderDocument::writeAndRecord() {
    if (!writeStateFile(state_, state_.statePath.view())) {
        return false;
    }
    storedOnDisk_ = storedBytes(state_);
    written_ = fileAt(state_.statePath.c_str());
    return true;
}

QString ReaderDocument::statePath() const {
    return QFile::decodeName(QByteArray(state_.statePath.c_str()));
}

bool ReaderDocument::stateInPlace() const {
    return !stateChanged() && written_ && fileAt(state_.statePath.c_str()) == written_;
}

bool ReaderDocument::closeOpenBook() {
    if (state_.bookOpen && stateInPlace()) {
        closeBookWithoutSaving(state_);
        return true;
    }
    written_.reset();
    storedOnDisk_.clear();
    return closeBook(state_);
}

// The open-failed message, naming the file and why it did not open,
// whether or not the previous book opens again: a notice that stays until
// it is closed, since a message gone in two seconds may never be read.
void ReaderDocument::failed(const QString& path, const OpenResult& why, DocumentView& view) {
    failedBookPath_ = path;
    failure_ = why;
    view.showNotice(openFailedMessage(path, why));
}

ReaderDocument::~ReaderDocument() {
    const QString statePath = QFile::decodeName(QByteArray(state_.statePath.c_str()));
    if (!closeOpenBook()) {
        // The window is gone: the terminal, if any, hears of it.
        std::fputs(qPrintable(noticeLine(stateNotWrittenMessage(statePath))), stderr);
    }
}

void ReaderDocument::openBookByPath(const QString& path, DocumentView& view) {
    ReaderState& state = state_;
    const std::string newPath = enginePath(path);
    if (const OpenResult checked = checkBookPath(newPath); !checked) {
        failed(path, checked, view);
        return;
    }
    const std::string previousPath(state.bookPath.view());
    const QString previousState = QFile::decodeName(QByteArray(state.statePath.c_str()));
    if (!closeOpenBook()) {
        showStateNotWritten(view, previousState);
    }
    measureTextAreaIfUnknown(state, view);
    const OpenResult result = openBook(state, newPath);
    if (result) {
        openedBookPath_ = path;
        failedBookPath_.clear();
        failure_ = opened();
        if (isRefused(state.stateFileResult)) {
            view.showNotice(stateNotUsedMessage(
                QFile::decodeName(QByteArray(state.statePath.c_str())), state.stateFileResult));
        }
        return;
    }
    if (state.bookFileReached && !previousPath.empty()) {
        (void)openBook(state, previousPath);
    }
    failed(path, result, view);
    if (!state.bookOpen) {
        closeBook(state);
    }
}

} // namespace palmleaf::app
