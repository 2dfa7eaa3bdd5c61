#pragma once
// The notices of the session: every note the view has shown, passing
// (the information message, which goes by itself) or lasting (the notice
// bar, which stays until it is closed), in the order shown, so that a note
// gone from the view can be read again (Help > Recent messages). Each one
// is also written to stderr as it is recorded, one line each, after the
// program's name, so that a reader started from a terminal or by a script
// leaves its reasons where they can be read.

#include <QDateTime>
#include <QList>
#include <QString>

namespace palmleaf::app {

enum class NoticeKind {
    Passing, // goes by itself
    Lasting, // stays until it is closed: a failure, or what must not be missed
};

struct LoggedNotice {
    QDateTime time;
    NoticeKind kind = NoticeKind::Passing;
    QString text;
};

// The newest notices kept; older ones leave the list (stderr has them all).
inline constexpr qsizetype noticeLogLimit = 200;

class NoticeLog {
  public:
    // Keeps text as a notice of that kind and writes its line to stderr.
    void record(NoticeKind kind, const QString& text);
    // Oldest first.
    const QList<LoggedNotice>& notices() const { return notices_; }

  private:
    QList<LoggedNotice> notices_;
};

// The line a notice is written to stderr as: "palmleaf: TEXT", its line
// breaks and tabs made spaces, ending in one line feed.
QString noticeLine(const QString& text);

} // namespace palmleaf::app
