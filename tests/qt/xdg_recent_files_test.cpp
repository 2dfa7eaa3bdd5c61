// The desktop's recently-used list: a new file in the GLib form, our
// bookmark brought up to date in place with every other entry and
// attribute kept, and a file that does not parse (or a pipe in its place)
// left as it is.

#include "app/desktop/xdg_recent_files.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

using namespace palmleaf::app;

namespace {

// QXmlStreamReader hands out the namespace address behind each prefix, so elements are matched on
// these exact strings, whatever prefix a file binds to them.
const QString bookmarkNs = QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString mimeNs = QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");

// A file that cannot be opened reads as empty bytes, so a missing list shows up in the caller's
// comparisons, not here.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return only from the function they stand in: a failed write marks the test
// as failed, yet the calling test runs on. The file is closed, and so flushed, before the caller
// hands the path to the code under test.
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// What the file says about one href, read with namespaces the way GLib
// reads it.
struct Bookmark {
    // Number of bookmarks with the href: 0 when absent, above 1 for duplicates, -1 when the XML
    // does not parse. A check for exactly 1 therefore also proves the file well-formed.
    int found = 0;
    QString added, modified, visited, mimeType;
    // The map sorts its keys, so checks on the names do not depend on the order in the file; of
    // two entries with one name the later one stays.
    QMap<QString, QXmlStreamAttributes> applications; // by name
};

// Walks the document once. The flag "inside" is set by a bookmark whose href matches and cleared
// at the closing tag, so mime types and applications of other bookmarks are passed over.
Bookmark bookmarkOf(const QByteArray& xml, const QString& href) {
    Bookmark result;
    QXmlStreamReader reader(xml);
    bool inside = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("bookmark") &&
            reader.namespaceUri().isEmpty()) {
            // Compared as text with entities already resolved, but percent signs are not decoded:
            // the caller must pass the fully encoded form of the address.
            inside = reader.attributes().value("href") == href;
            if (inside) {
                ++result.found;
                result.added = reader.attributes().value("added").toString();
                result.modified = reader.attributes().value("modified").toString();
                result.visited = reader.attributes().value("visited").toString();
            }
        } else if (inside && reader.isStartElement() && reader.namespaceUri() == mimeNs &&
                   reader.name() == QLatin1String("mime-type")) {
            result.mimeType = reader.attributes().value("type").toString();
        } else if (inside && reader.isStartElement() && reader.namespaceUri() == bookmarkNs &&
                   reader.name() == QLatin1String("application")) {
            result.applications[reader.attributes().value("name").toString()] = reader.attributes();
        } else if (reader.isEndElement() && reader.name() == QLatin1String("bookmark")) {
            inside = false;
        }
    }
    // An error also ends the loop above, and what was gathered up to then may look complete; -1
    // keeps a half-read file from passing.
    if (reader.hasError()) {
        result.found = -1;
    }
    return result;
}

// Fixed times in UTC keep the expected strings free of the machine's time zone. One has no
// milliseconds and the other has 250, which shows that three digits are written in both cases:
// .000Z and .250Z.
const QDateTime first(QDate(2024, 3, 1), QTime(10, 0, 0), Qt::UTC);
const QDateTime second(QDate(2024, 3, 2), QTime(11, 30, 0, 250), Qt::UTC);

} // namespace

// All tests share one temporary folder, so each uses a list file name of its own; a reused name
// would let one test see another's bookmarks. Most of the books named are never created, since
// only their paths matter.
class XdgRecentFilesTest : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;

  private slots:
    void livesInTheUsersDataFolder() {
        // Only the end is checked, because the folder before it depends on the environment.
        QVERIFY(xdgRecentFilesPath().endsWith("/recently-used.xbel"));
    }

    void makesANewFileTheUserAloneMayRead() {
        // Neither "new" nor "share" exists yet, so the call has to make both folders before it can
        // write the list.
        const QString xbel = folder_.filePath("new/share/recently-used.xbel");
        const QString book = folder_.filePath("My Book.pdb");
        QVERIFY(addToXdgRecentFiles(xbel, book, first));
        const QByteArray xml = readAll(xbel);
        // FullyEncoded is needed for the comparison: the default form of toString would show the
        // space as a space, not as %20.
        const QString href = QUrl::fromLocalFile(book).toString(QUrl::FullyEncoded);
        QVERIFY2(href.endsWith("/My%20Book.pdb"), qPrintable(href));
        const Bookmark bookmark = bookmarkOf(xml, href);
        QCOMPARE(bookmark.found, 1);
        QCOMPARE(bookmark.added, QStringLiteral("2024-03-01T10:00:00.000Z"));
        // A first entry carries one time in all three attributes; only later openings move them
        // apart.
        QCOMPARE(bookmark.modified, bookmark.added);
        QCOMPARE(bookmark.visited, bookmark.added);
        QVERIFY(!bookmark.mimeType.isEmpty());
        QVERIFY(bookmark.applications.contains("palmleaf"));
        QCOMPARE(bookmark.applications["palmleaf"].value("count"), QLatin1String("1"));
        QCOMPARE(bookmark.applications["palmleaf"].value("exec"), QLatin1String("'palmleaf %f'"));
        const QFileDevice::Permissions permissions = QFile::permissions(xbel);
        QVERIFY(permissions.testFlag(QFileDevice::ReadOwner) &&
                permissions.testFlag(QFileDevice::WriteOwner));
        // The mask gives a non-zero result if even one of the four bits is set, so group and
        // others must have neither read nor write permission.
        QVERIFY(!(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                 QFileDevice::ReadOther | QFileDevice::WriteOther)));
    }

    void updatesItsOwnBookmarkAndKeepsEverythingElse() {
        const QString xbel = folder_.filePath("shared.xbel");
        const QString book = folder_.filePath("book.prc");
        const QString href = QUrl::fromLocalFile(book).toString(QUrl::FullyEncoded);
        // As GLib writes it, with another program's bookmark, another
        // program that opened our book too, and an attribute we do not know.
        const QByteArray original =
            QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<xbel version=\"1.0\"\n"
                "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
                "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n>\n"
                "  <bookmark href=\"file:///tmp/other.txt\" added=\"2023-01-01T00:00:00Z\" "
                "modified=\"2023-01-01T00:00:00Z\" visited=\"2023-01-01T00:00:00Z\">\n"
                "    <info><metadata owner=\"http://freedesktop.org\"><mime:mime-type "
                "type=\"text/plain\"/>"
                "<bookmark:applications><bookmark:application name=\"gedit\" exec=\"&apos;gedit "
                "%u&apos;\" "
                "modified=\"2023-01-01T00:00:00Z\" "
                "count=\"3\"/></bookmark:applications></metadata></info>\n"
                "  </bookmark>\n"
                "  <bookmark href=\"%1\" added=\"2022-05-05T05:05:05Z\" "
                "modified=\"2022-05-05T05:05:05Z\" "
                "visited=\"2022-05-05T05:05:05Z\" x-extra=\"kept\">\n"
                "    <info><metadata owner=\"http://freedesktop.org\"><mime:mime-type "
                "type=\"application/vnd.palm\"/>"
                "<bookmark:applications><bookmark:application name=\"files\" exec=\"&apos;files "
                "%u&apos;\" "
                "modified=\"2022-05-05T05:05:05Z\" "
                "count=\"1\"/></bookmark:applications></metadata></info>\n"
                "  </bookmark>\n"
                "</xbel>\n")
                .arg(href)
                .toUtf8();
        // arg() fills in %1 alone, so the %u in the exec attributes reaches the file unchanged.
        writeAll(xbel, original);

        QVERIFY(addToXdgRecentFiles(xbel, book, first));
        QByteArray xml = readAll(xbel);
        Bookmark ours = bookmarkOf(xml, href);
        QCOMPARE(ours.found, 1);
        // The time of adding stays that of the old entry, while modified and visited both move to
        // the time passed in.
        QCOMPARE(ours.added, QStringLiteral("2022-05-05T05:05:05Z"));
        QCOMPARE(ours.modified, QStringLiteral("2024-03-01T10:00:00.000Z"));
        QCOMPARE(ours.visited, ours.modified);
        QCOMPARE(ours.mimeType, QStringLiteral("application/vnd.palm"));
        QCOMPARE(ours.applications.keys(), (QStringList{"files", "palmleaf"}));
        // The other program's count stays at 1: opening the book here counts only for our own
        // application entry, which starts at 1 beside it.
        QCOMPARE(ours.applications["files"].value("count"), QLatin1String("1"));
        QCOMPARE(ours.applications["palmleaf"].value("count"), QLatin1String("1"));
        // Bookmark has no field for attributes it does not know, so this one is looked for in the
        // raw bytes.
        QVERIFY(xml.contains("x-extra=\"kept\""));

        const Bookmark other = bookmarkOf(xml, "file:///tmp/other.txt");
        QCOMPARE(other.found, 1);
        QCOMPARE(other.modified, QStringLiteral("2023-01-01T00:00:00Z"));
        QCOMPARE(other.applications["gedit"].value("count"), QLatin1String("3"));
        // The file holds &apos; and the parser gives back a plain quote, so the check holds
        // whichever way the quote is written after the update.
        QCOMPARE(other.applications["gedit"].value("exec"), QLatin1String("'gedit %u'"));

        // A second opening counts up and moves the times; still one bookmark.
        QVERIFY(addToXdgRecentFiles(xbel, book, second));
        // Both the bytes and the parsed bookmark are copies from before the second call, so the
        // file has to be read again.
        xml = readAll(xbel);
        ours = bookmarkOf(xml, href);
        QCOMPARE(ours.found, 1);
        QCOMPARE(ours.modified, QStringLiteral("2024-03-02T11:30:00.250Z"));
        QCOMPARE(ours.applications["palmleaf"].value("count"), QLatin1String("2"));
        // The time is kept twice, on the bookmark and on our application entry, and the two must
        // move together.
        QCOMPARE(ours.applications["palmleaf"].value("modified"), ours.modified);
        QCOMPARE(bookmarkOf(xml, "file:///tmp/other.txt").found, 1);
    }

    void addsItsBookmarkToAFileWithoutIt() {
        const QString xbel = folder_.filePath("others.xbel");
        // This list declares the bookmark prefix but not the mime one. An undeclared prefix in the
        // result would make bookmarkOf return -1, so the checks below also show that any prefix
        // used has been declared.
        writeAll(xbel, "<?xml version=\"1.0\"?>\n<xbel version=\"1.0\" xmlns:bookmark=\""
                       "http://www.freedesktop.org/standards/desktop-bookmarks\"><bookmark "
                       "href=\"file:///a\"/></xbel>");
        const QString book = folder_.filePath("second.pdb");
        QVERIFY(addToXdgRecentFiles(xbel, book, first));
        const QByteArray xml = readAll(xbel);
        QCOMPARE(bookmarkOf(xml, "file:///a").found, 1);
        const Bookmark ours =
            bookmarkOf(xml, QUrl::fromLocalFile(book).toString(QUrl::FullyEncoded));
        QCOMPARE(ours.found, 1);
        QCOMPARE(ours.applications["palmleaf"].value("count"), QLatin1String("1"));
    }

    // A book reached through a link, or a linked folder, is the one file:
    // its one bookmark, under its own path, counts every open.
    void keepsOneBookmarkForAFileByAnyPath() {
        QVERIFY(QDir(folder_.path()).mkpath("shelf"));
        const QString xbel = folder_.filePath("links.xbel");
        const QString book = folder_.filePath("shelf/linked.pdb");
        // The book has to exist here, unlike in the other tests: canonicalFilePath gives an empty
        // string for a missing file.
        writeAll(book, "book");
        QVERIFY(QFile::link(book, folder_.filePath("link.pdb")));
        QVERIFY(QFile::link(folder_.filePath("shelf"), folder_.filePath("shelf link")));
        for (const QString& path :
             {book, folder_.filePath("link.pdb"), folder_.filePath("shelf link/linked.pdb")}) {
            QVERIFY(addToXdgRecentFiles(xbel, path, first));
        }
        const QByteArray xml = readAll(xbel);
        // The temporary folder may itself lie behind a link, so the expected address is built from
        // the resolved path and not from the one used above.
        const QString canonical = QFileInfo(book).canonicalFilePath();
        const Bookmark ours =
            bookmarkOf(xml, QUrl::fromLocalFile(canonical).toString(QUrl::FullyEncoded));
        QCOMPARE(ours.found, 1);
        // One opening for each of the three paths: directly, by the linked file and through the
        // linked folder.
        QCOMPARE(ours.applications["palmleaf"].value("count"), QLatin1String("3"));
        // The check by href would miss a second bookmark stored under a link's path, so all are
        // counted in the raw text. The space after the name keeps bookmark:application elements
        // out of the count.
        QCOMPARE(xml.count("<bookmark "), 1);
    }

    void givesABookmarkWithoutApplicationsItsOwn() {
        const QString xbel = folder_.filePath("bare.xbel");
        const QString book = folder_.filePath("bare.prc");
        const QString href = QUrl::fromLocalFile(book).toString(QUrl::FullyEncoded);
        // The barest entry: no namespace declared, no info element, and neither a modified nor a
        // visited time. The update has to supply all of these and still keep the added time.
        writeAll(xbel, QStringLiteral("<xbel version=\"1.0\"><bookmark href=\"%1\" "
                                      "added=\"2020-01-01T00:00:00Z\"/></xbel>")
                           .arg(href)
                           .toUtf8());
        QVERIFY(addToXdgRecentFiles(xbel, book, first));
        const Bookmark ours = bookmarkOf(readAll(xbel), href);
        QCOMPARE(ours.found, 1);
        QCOMPARE(ours.added, QStringLiteral("2020-01-01T00:00:00Z"));
        QCOMPARE(ours.modified, QStringLiteral("2024-03-01T10:00:00.000Z"));
        QCOMPARE(ours.applications["palmleaf"].value("count"), QLatin1String("1"));
        QVERIFY(!ours.mimeType.isEmpty());
    }

    void leavesAFileThatDoesNotParseAsItIs() {
        const QString book = folder_.filePath("book.prc");
        // The first two samples break the rules of XML, but the third is well-formed, so a parser
        // error alone is not enough to refuse it: the root element counts too.
        const QList<QByteArray> damaged{
            "<xbel version=\"1.0\"><bookmark href=\"file:///a\">", // cut short
            "<xbel><bookmark:application/></xbel>",                // undeclared prefix
            "<notxbel/>",                                          // another document
            "\x01\x02 binary",
        };
        int number = 0;
        for (const QByteArray& bytes : damaged) {
            // The number goes up before use, giving damaged1.xbel to damaged4.xbel, so each sample
            // starts from a file of its own.
            const QString xbel = folder_.filePath(QStringLiteral("damaged%1.xbel").arg(++number));
            writeAll(xbel, bytes);
            QVERIFY2(!addToXdgRecentFiles(xbel, book, first), bytes.constData());
            QCOMPARE(readAll(xbel), bytes);
        }
    }

    void leavesAPipeInItsPlaceUnreadAndUnreplaced() {
        // Opening a pipe to read would wait for a writer for ever.
        ::alarm(30);
        // Should the call below block after all, the alarm signal ends the process after 30
        // seconds, and a hang becomes a failed run.
        const QString xbel = folder_.filePath("pipe.xbel");
        QCOMPARE(::mkfifo(QFile::encodeName(xbel).constData(), 0644), 0);
        QVERIFY(!addToXdgRecentFiles(xbel, folder_.filePath("book.prc"), first));
        ::alarm(0);
        // A list written over the pipe would be a regular file, for which isFile() is true; the
        // pipe itself exists without being one.
        QVERIFY(QFileInfo(xbel).exists() && !QFileInfo(xbel).isFile());
    }

    void failsQuietlyWhereTheFolderCannotBeMade() {
        // A plain file stands where a folder is needed. This fails for root as well, which a
        // folder locked by permissions would not.
        const QString blocker = folder_.filePath("file-not-folder");
        writeAll(blocker, "x");
        QVERIFY(!addToXdgRecentFiles(blocker + "/recently-used.xbel", folder_.filePath("b.prc"),
                                     first));
    }
};

// No window is needed, so the tests run on a QCoreApplication and without a display.
QTEST_GUILESS_MAIN(XdgRecentFilesTest)
#include "xdg_recent_files_test.moc"
