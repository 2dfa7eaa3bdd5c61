/*
 * Appends each notice to a bounded list, then echoes it to stderr as one line.
 */
#include "app/core/notice_log.hpp"

#include <cstdio>

namespace palmleaf::app {

void NoticeLog::record(NoticeKind kind, const QString& text) {
    notices_.append({QDateTime::currentDateTime(), kind, text});
    // The 201st notice makes the size 201, over the limit of 200, so the oldest goes.
    while (notices_.size() > noticeLogLimit) {
        notices_.removeFirst();
    }
    std::fputs(noticeLine(text).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

QString noticeLine(const QString& text) {
    QString line = text;
    for (QChar& c : line) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t')) {
            c = QLatin1Char(' ');
        }
    }
    // Trimmed before the line feed is added, so text ending in a break still gives one line.
    return QStringLiteral("palmleaf: ") + line.trimmed() + QLatin1Char('\n');
}

} // namespace palmleaf::app
