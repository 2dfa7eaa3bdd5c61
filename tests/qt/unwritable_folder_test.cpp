// The unwritable-folder notice: a folder that takes no new files is named
// once, a writable one never, and the probe itself tells the two apart.

#include "app/desktop/unwritable_folder.hpp"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using namespace palmleaf::app;

class UnwritableFolderTest : public QObject {
    Q_OBJECT
  private slots:
    void probeTellsWritableFoldersFromOthers() {
        QTemporaryDir folder;
        QVERIFY(folderTakesNewFiles(folder.path()));
        QCOMPARE(QDir(folder.path())
                     .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                     .size(),
                 0);
        QVERIFY(!folderTakesNewFiles(folder.filePath("missing")));
        QVERIFY(!folderTakesNewFiles(QStringLiteral("/proc"))); // no new files there, even for root

        QFile file(folder.filePath("plain"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(!folderTakesNewFiles(file.fileName()));

        if (geteuid() != 0) { // root writes anywhere the permissions forbid
            QVERIFY(QDir().mkdir(folder.filePath("locked")));
            QVERIFY(QFile::setPermissions(folder.filePath("locked"),
                                          QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            QVERIFY(!folderTakesNewFiles(folder.filePath("locked")));
            QVERIFY(QFile::setPermissions(folder.filePath("locked"), QFileDevice::ReadOwner |
                                                                         QFileDevice::WriteOwner |
                                                                         QFileDevice::ExeOwner));
        }
    }

    void namesEachUnwritableFolderOnce() {
        QStringList probed;
        UnwritableFolderNotice notice([&](const QString& folder) {
            probed << folder;
            return folder.startsWith("/writable");
        });
        QCOMPARE(notice.messageFor("/writable/a.qvn"), QString());
        QCOMPARE(notice.messageFor("/cd/a.qvn"), unwritableFolderMessage());
        QCOMPARE(notice.messageFor("/cd/b.qvn"), QString());   // the same folder: said already
        QCOMPARE(notice.messageFor("/cd/./a.qvn"), QString()); // however the path is written
        QCOMPARE(notice.messageFor("/other/c.qvn"), unwritableFolderMessage());
        QCOMPARE(notice.messageFor("/writable/a.qvn"), QString());
        QCOMPARE(notice.messageFor(QString()), QString()); // no state file: nothing to say
        QCOMPARE(probed, (QStringList{"/writable", "/cd", "/other", "/writable"}));
        QVERIFY(unwritableFolderMessage().contains("cannot be written"));
    }

    void aRealReadOnlyPlaceIsNamed() {
        UnwritableFolderNotice notice;
        QCOMPARE(notice.messageFor("/proc/book.qvn"), unwritableFolderMessage());
        QTemporaryDir folder;
        QCOMPARE(notice.messageFor(folder.filePath("book.qvn")), QString());
    }
};

QTEST_GUILESS_MAIN(UnwritableFolderTest)
#include "unwritable_folder_test.moc"
