/*
 * Enters one book in the desktop's recently-used file, an XBEL document shared with other
 * programs, and carries their entries over. addToXdgRecentFiles() reads the old file whole, then
 * writes either a new document or, through XbelCopy, a token-by-token copy in which the book's
 * bookmark is updated or added. The output goes through QSaveFile, so the old list stays in place
 * until commit(), and a failure before that leaves it as it was. An XbelCopy serves for one run(),
 * since its depth and flags follow the reader through the document.
 */
#include "app/desktop/xdg_recent_files.hpp"

#include "app/desktop/recent_books_list.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <vector>

namespace palmleaf::app {

namespace {

const QString bookmarkNamespace =
    QStringLiteral("http://www.freedesktop.org/standards/desktop-bookmarks");
const QString mimeNamespace =
    QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info");
const QString freedesktopOwner = QStringLiteral("http://freedesktop.org");
const QString applicationName = QStringLiteral("palmleaf");
// Shell-quoted, the form in which GLib keeps an application's command.
const QString applicationExec = QStringLiteral("'palmleaf %f'");

// The time is turned into UTC first, so the text ends in "Z": 14:05:09.250 in a zone two hours
// ahead is written as 12:05:09.250Z.
QString timeStamp(const QDateTime& when) {
    return when.toUTC().toString(Qt::ISODateWithMs);
}

// As GLib writes it: every byte outside the plain URL characters escaped.
QString hrefOf(const QString& bookPath) {
    return QUrl::fromLocalFile(bookPath).toString(QUrl::FullyEncoded);
}

QString mimeTypeOf(const QString& bookPath) {
    // MatchExtension judges by the name alone, without reading the book. The default type means
    // that no known pattern fits the name, and the fixed type is used in its place.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(bookPath, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QStringLiteral("application/vnd.palm") : type.name();
}

// Copies the document from `reader` to `writer`, bringing the bookmark of
// one book up to date or adding it.
class XbelCopy {
  public:
    XbelCopy(QXmlStreamReader& reader, QXmlStreamWriter& writer, const QString& bookPath,
             const QDateTime& when)
        : reader_(reader), writer_(writer), bookPath_(bookPath), href_(hrefOf(bookPath)),
          when_(timeStamp(when)) {}

    // False when the input is not an XBEL document or does not parse.
    bool run() {
        // Only elements are looked at; text, comments and the other tokens are copied as they
        // come. An Invalid token stops the copy, and the caller then has to throw away what was
        // written so far.
        while (!reader_.atEnd()) {
            switch (reader_.readNext()) {
            case QXmlStreamReader::StartElement:
                if (!startElement()) {
                    return false;
                }
                break;
            case QXmlStreamReader::EndElement:
                endElement();
                break;
            case QXmlStreamReader::Invalid:
                return false;
            default:
                writer_.writeCurrentToken(reader_);
                break;
            }
        }
        return !reader_.hasError() && sawRoot_;
    }

  private:
    bool isBookmarkElement(const QString& name) const {
        // name() is the local name, so the comparison goes by namespace address and holds whatever
        // prefix the file uses for it.
        return reader_.namespaceUri() == bookmarkNamespace && reader_.name() == name;
    }

    bool startElement() {
        // depth_ counts the open elements including this one: the root is 1, a bookmark directly
        // in it 2. endElement() lowers it as its last step, so an element sees the same depth at
        // its start and its end.
        ++depth_;
        if (depth_ == 1) {
            if (reader_.name() != QLatin1String("xbel") || !reader_.namespaceUri().isEmpty()) {
                return false;
            }
            sawRoot_ = true;
        }
        // Only bookmarks directly under the root are compared. The href is decoded to a path and
        // put through recentBookKey(), so that another escaping or a link to the book still
        // matches; bookPath_ must therefore be such a key already.
        if (depth_ == 2 && reader_.name() == QLatin1String("bookmark") &&
            reader_.namespaceUri().isEmpty() &&
            recentBookKey(
                QUrl(reader_.attributes().value(QLatin1String("href")).toString()).toLocalFile()) ==
                bookPath_) {
            inOurBookmark_ = true;
            foundOurBookmark_ = true;
            // These two flags are about the current bookmark. Should the book be listed twice, the
            // second entry must not inherit what was seen in the first.
            sawApplications_ = false;
            sawOurApplication_ = false;
            // The book was opened now, so modified and visited are overwritten, while added is
            // filled in only where it is absent and otherwise keeps the first time.
            writeStart(reader_, {{QStringLiteral("modified"), when_},
                                 {QStringLiteral("visited"), when_},
                                 {QStringLiteral("added"), when_, false}});
            return true;
        }
        if (inOurBookmark_ && isBookmarkElement(QStringLiteral("applications"))) {
            sawApplications_ = true;
        }
        if (inOurBookmark_ && isBookmarkElement(QStringLiteral("application")) &&
            reader_.attributes().value(QLatin1String("name")) == applicationName) {
            sawOurApplication_ = true;
            // A count of 3 becomes 4. One that is absent or not a number reads as 0 and, like a
            // negative one, becomes 1.
            const int count = reader_.attributes().value(QLatin1String("count")).toInt();
            writeStart(reader_,
                       {{QStringLiteral("modified"), when_},
                        {QStringLiteral("count"), QString::number(count > 0 ? count + 1 : 1)},
                        {QStringLiteral("exec"), applicationExec, false}});
            return true;
        }
        writer_.writeCurrentToken(reader_);
        return true;
    }

    void endElement() {
        if (inOurBookmark_) {
            // What a bookmark lacks is known only when an element closes, so it is written just
            // before the end tag: our application at the end of applications, the whole metadata
            // at the end of an info without applications, and an info at the end of a bookmark
            // that had neither. Setting sawApplications_ after writing the metadata keeps the
            // bookmark's end from adding a second info.
            if (isBookmarkElement(QStringLiteral("applications")) && !sawOurApplication_) {
                writeApplication(1);
            } else if (reader_.name() == QLatin1String("info") &&
                       reader_.namespaceUri().isEmpty() && !sawApplications_) {
                writeMetadata();
                sawApplications_ = true;
            } else if (depth_ == 2) {
                if (!sawApplications_) {
                    writeInfo();
                }
                inOurBookmark_ = false;
            }
        }
        // At the root's end a book not met so far gets its bookmark as the last one, still inside
        // the root because the end tag is copied only afterwards.
        if (depth_ == 1 && !foundOurBookmark_) {
            writeNewBookmark(writer_, href_, mimeTypeOf(bookPath_), when_);
            writer_.writeCharacters(QStringLiteral("\n"));
        }
        writer_.writeCurrentToken(reader_);
        --depth_;
    }

    struct Setting {
        QString name;
        QString value;
        bool replace = true; // false: only added when the element has none
    };

    // The element as read, with the given attributes set; the others as read.
    void writeStart(const QXmlStreamReader& reader, const std::vector<Setting>& settings) {
        writer_.writeStartElement(reader.namespaceUri().toString(), reader.name().toString());
        // The declarations are not among the attributes and have to be carried over by hand;
        // otherwise the writer would make up prefixes of its own for these namespaces.
        for (const QXmlStreamNamespaceDeclaration& declaration : reader.namespaceDeclarations()) {
            writer_.writeNamespace(declaration.namespaceUri().toString(),
                                   declaration.prefix().toString());
        }
        QXmlStreamAttributes attributes = reader.attributes();
        for (const Setting& setting : settings) {
            bool present = false;
            for (QXmlStreamAttribute& attribute : attributes) {
                // Only attributes without a namespace are matched, so one of the same name under a
                // prefix is left alone.
                if (attribute.namespaceUri().isEmpty() && attribute.name() == setting.name) {
                    present = true;
                    if (setting.replace) {
                        attribute = QXmlStreamAttribute(setting.name, setting.value);
                    }
                }
            }
            if (!present) {
                attributes.append(setting.name, setting.value);
            }
        }
        writer_.writeAttributes(attributes);
    }

  public:
    static void writeApplication(QXmlStreamWriter& writer, const QString& when, int count) {
        // Attributes written after writeEmptyElement() belong to that element, which needs no
        // writeEndElement().
        writer.writeEmptyElement(bookmarkNamespace, QStringLiteral("application"));
        writer.writeAttribute(QStringLiteral("name"), applicationName);
        writer.writeAttribute(QStringLiteral("exec"), applicationExec);
        writer.writeAttribute(QStringLiteral("modified"), when);
        writer.writeAttribute(QStringLiteral("count"), QString::number(count));
    }

    static void writeMetadata(QXmlStreamWriter& writer, const QString& mimeType,
                              const QString& when) {
        writer.writeStartElement(QStringLiteral("metadata"));
        writer.writeAttribute(QStringLiteral("owner"), freedesktopOwner);
        writer.writeEmptyElement(mimeNamespace, QStringLiteral("mime-type"));
        writer.writeAttribute(QStringLiteral("type"), mimeType);
        writer.writeStartElement(bookmarkNamespace, QStringLiteral("applications"));
        writeApplication(writer, when, 1);
        // The two ends close applications and metadata; mime-type and application were written as
        // empty elements and are not counted here.
        writer.writeEndElement();
        writer.writeEndElement();
    }

    // Static, like the two writers above, because a new document is written without an XbelCopy.
    static void writeNewBookmark(QXmlStreamWriter& writer, const QString& href,
                                 const QString& mimeType, const QString& when) {
        writer.writeCharacters(QStringLiteral("  "));
        writer.writeStartElement(QStringLiteral("bookmark"));
        writer.writeAttribute(QStringLiteral("href"), href);
        writer.writeAttribute(QStringLiteral("added"), when);
        writer.writeAttribute(QStringLiteral("modified"), when);
        writer.writeAttribute(QStringLiteral("visited"), when);
        writer.writeStartElement(QStringLiteral("info"));
        writeMetadata(writer, mimeType, when);
        writer.writeEndElement();
        writer.writeEndElement();
    }

  private:
    void writeApplication(int count) { writeApplication(writer_, when_, count); }
    void writeMetadata() { writeMetadata(writer_, mimeTypeOf(bookPath_), when_); }
    void writeInfo() {
        writer_.writeStartElement(QStringLiteral("info"));
        writeMetadata();
        writer_.writeEndElement();
    }

    QXmlStreamReader& reader_;
    QXmlStreamWriter& writer_;
    QString bookPath_;
    QString href_;
    QString when_;
    int depth_ = 0;
    bool sawRoot_ = false;
    bool inOurBookmark_ = false;
    bool foundOurBookmark_ = false;
    bool sawApplications_ = false;
    bool sawOurApplication_ = false;
};

void writeNewDocument(QXmlStreamWriter& writer, const QString& bookPath, const QDateTime& when) {
    writer.writeStartDocument();
    writer.writeCharacters(QStringLiteral("\n"));
    writer.writeStartElement(QStringLiteral("xbel"));
    writer.writeAttribute(QStringLiteral("version"), QStringLiteral("1.0"));
    // Declared on the root, the two namespaces give the elements further down the prefixes
    // "bookmark" and "mime". The calls must come after the root's start and before its first
    // content to apply to it.
    writer.writeNamespace(bookmarkNamespace, QStringLiteral("bookmark"));
    writer.writeNamespace(mimeNamespace, QStringLiteral("mime"));
    writer.writeCharacters(QStringLiteral("\n"));
    XbelCopy::writeNewBookmark(writer, hrefOf(bookPath), mimeTypeOf(bookPath), timeStamp(when));
    writer.writeCharacters(QStringLiteral("\n"));
    writer.writeEndElement();
    writer.writeCharacters(QStringLiteral("\n"));
    writer.writeEndDocument();
}

} // namespace

QString xdgRecentFilesPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/recently-used.xbel");
}

bool addToXdgRecentFiles(const QString& xbelPath, const QString& bookPath, const QDateTime& when) {
    // XbelCopy compares its book with keys, and the href is made from the same form, so a later
    // run finds the entry again.
    const QString book = recentBookKey(bookPath);
    QByteArray old;
    QFile oldFile(xbelPath);
    const bool existed = oldFile.exists();
    // A pipe or a device there would block the read (or never end it), and
    // the list is not put in its place either.
    if (existed && !QFileInfo(xbelPath).isFile()) {
        return false;
    }
    if (existed) {
        if (!oldFile.open(QIODevice::ReadOnly)) {
            return false;
        }
        old = oldFile.readAll();
        oldFile.close();
    }
    // mkpath() also succeeds when the folder is there already, so this fails only where it cannot
    // be made.
    if (!QDir().mkpath(QFileInfo(xbelPath).absolutePath())) {
        return false;
    }
    QSaveFile file(xbelPath);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    if (!existed) {
        // The list tells what the user has read: for the user's eyes only.
        (void)file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QXmlStreamWriter writer(&file);
    // A file that is empty or holds only white space has no root to copy and would fail to parse,
    // so it gets a new document as if there had been none.
    if (old.trimmed().isEmpty()) {
        writeNewDocument(writer, book, when);
    } else {
        QXmlStreamReader reader(old);
        XbelCopy copy(reader, writer, book, when);
        if (!copy.run()) {
            file.cancelWriting();
            return false;
        }
    }
    // The writer does not report a failed write, such as on a full disk, at the call that met it.
    // Without this test before commit() a list cut short could replace the old one.
    if (writer.hasError()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace palmleaf::app
