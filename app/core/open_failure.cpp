/*
 * Finds the words for a failed open by checking from the outside in: path length, existence and
 * kind, extension, size, then contents. openFailureReason returns at the first check that fails,
 * so the later ones can rely on those before them, and containerFault is asked only about a .prc
 * or .pdb file that is not empty.
 */
#include "app/core/open_failure.hpp"

#include "book_open.hpp"
#include "reader_state.hpp"
#include "store/book_container.hpp"

#include <QFile>
#include <QFileInfo>
#include <cstring>

namespace palmleaf::app {

namespace {

// Works on a fresh engine state of its own, so the book the reader has open is not disturbed.
QString containerFault(const QString& path) {
    auto state = makeReaderState();
    if (!state->bookFile.openForReading(QFile::encodeName(path).constData())) {
        return QStringLiteral("it cannot be read");
    }
    uint8_t header[databaseHeaderSize] = {};
    if (state->bookFile.readAt(0, header, databaseHeaderSize) < databaseHeaderSize) {
        return QStringLiteral("it is too short for a Palm e-book");
    }
    // The type is at byte 60 and the creator at byte 64, and they count only as a pair: TEXt with
    // MOBI is refused.
    const bool palmDoc =
        std::memcmp(header + 60, "TEXt", 4) == 0 && std::memcmp(header + 64, "REAd", 4) == 0;
    const bool mobi =
        std::memcmp(header + 60, "BOOK", 4) == 0 && std::memcmp(header + 64, "MOBI", 4) == 0;
    if (!palmDoc && !mobi) {
        return QStringLiteral("it is not a Palm e-book (its type and creator are not TEXt and "
                              "REAd, nor BOOK and MOBI)");
    }
    state->compressed = false;
    if (!checkDatabaseHeader(*state)) {
        return QStringLiteral("it is damaged: its record list is unusable");
    }
    if (!readDescriptionRecord(*state)) {
        return QStringLiteral("it is damaged: its description record is unusable");
    }
    // Reached by elimination: the text is not tested here, but the checks before it all passed.
    return QStringLiteral("it is damaged: its text cannot be read");
}

} // namespace

QString openFailureReason(const QString& path) {
    // Counted in encoded bytes, not characters: in UTF-8 an é takes two.
    if (static_cast<std::size_t>(QFile::encodeName(path).size()) > maxBookPath) {
        return QStringLiteral("its path is longer than %1 bytes").arg(maxBookPath);
    }
    const QFileInfo file(path);
    if (!file.exists()) {
        return QStringLiteral("the file does not exist");
    }
    if (file.isDir()) {
        return QStringLiteral("it is a folder");
    }
    if (!file.isReadable()) {
        return QStringLiteral("it cannot be read (no permission)");
    }
    // Only what follows the last dot counts, in lower case: Book.PRC gives prc, book.prc.txt gives
    // txt.
    const QString extension = file.suffix().toLower();
    if (extension == QStringLiteral("txt")) {
        return QStringLiteral("it is a text file; palmleaf reads Palm e-books (.prc, .pdb)");
    }
    if (extension == QStringLiteral("htm") || extension == QStringLiteral("html")) {
        return QStringLiteral("it is an HTML file; palmleaf reads Palm e-books (.prc, .pdb)");
    }
    if (extension != QStringLiteral("prc") && extension != QStringLiteral("pdb")) {
        return QStringLiteral("it is not a Palm e-book (.prc or .pdb)");
    }
    if (file.size() == 0) {
        return QStringLiteral("the file is empty");
    }
    return containerFault(path);
}

QString openFailureMessage(const QString& path) {
    // Both values go in with one arg call, so a %2 in the file name is not taken for the reason's
    // place.
    return QStringLiteral("Cannot open the book %1: %2")
        .arg(QFileInfo(path).fileName(), openFailureReason(path));
}

} // namespace palmleaf::app
