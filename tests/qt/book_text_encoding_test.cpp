// The book's bytes as Unicode and back, in each encoding the reader
// offers: UTF-8 through the engine's decoder (bad bytes as U+FFFD, one per
// character the engine steps over), the 8-bit code pages through Qt's
// converters, and what the user types back into the book's bytes.

#include "harness/reader_harness.hpp"
#include "qt/book_text_encoding.hpp"

#include <QFile>
#include <QtTest>

using namespace palmleaf;

// Runs decodeBookText and encodeBookText over hand-written bytes, over the bytes of each 8-bit
// code page and over pairs of fixture files. Three of the four tests are driven by tables: a slot
// ending in _data fills the rows, and Qt Test then calls its partner once per row, so column names
// and types must match those fetched. TextEncoding travels through these tables by its Qt
// metatype, which has to be declared before addColumn uses it. The tests share no state and can
// run alone or in any order.
Q_DECLARE_METATYPE(palmleaf::TextEncoding)

class BookTextEncodingTest : public QObject {
    Q_OBJECT

  private slots:
    void decodesEachEncoding_data();
    void decodesEachEncoding();
    void typedTextBecomesTheBooksBytes_data();
    void typedTextBecomesTheBooksBytes();
    void codePagesAreAsciiBelow128AndOneCharacterPerByte();
    void twinFixturesReadAlike_data();
    void twinFixturesReadAlike();
};

void BookTextEncodingTest::decodesEachEncoding_data() {
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("utf-8") << TextEncoding::Utf8
                           << QByteArray("caf\xC3\xA9 \xE2\x80\x9Cq\xE2\x80\x9D")
                           << QString::fromUtf8("café “q”");
    // The four bytes make one code point, which QString holds as a surrogate pair, so the expected
    // text is three UTF-16 units long with the exclamation mark.
    QTest::newRow("utf-8 beyond the BMP")
        << TextEncoding::Utf8 << QByteArray("\xF0\x9F\x98\x80!") << QString::fromUtf8("😀!");
    // E2 82 begins a three-byte character that z cuts short, and the two bytes together give one
    // U+FFFD. The stray 80, then C0 and AF, give one each: six bad bytes in all would be wrong,
    // four marks are right.
    QTest::newRow("utf-8 bad bytes") << TextEncoding::Utf8 << QByteArray("a\xE2\x82z\x80\xC0\xAF")
                                     << QString::fromUtf8("a\uFFFDz\uFFFD\uFFFD\uFFFD");
    QTest::newRow("windows-1252") << TextEncoding::Windows1252
                                  << QByteArray("\x93q\x94 \x80 \xE9 \x9C")
                                  << QString::fromUtf8("“q” € é œ");
    // Byte 9C tells the tables apart: it is œ in the row above, ś here, њ in Windows-1251 and the
    // degree sign in KOI8-R.
    QTest::newRow("windows-1250") << TextEncoding::Windows1250 << QByteArray("\x9C\x8A\xB9\xE8")
                                  << QString::fromUtf8("śŠąč");
    QTest::newRow("windows-1251") << TextEncoding::Windows1251 << QByteArray("\xC6\xE8\x9C\x85")
                                  << QString::fromUtf8("Жињ…");
    QTest::newRow("windows-1253") << TextEncoding::Windows1253 << QByteArray("\xE1\xE2\xE3")
                                  << QString::fromUtf8("αβγ");
    // These three bytes are among the few where Windows-1254 departs from Windows-1252, which
    // would read them as ý, ð and Þ.
    QTest::newRow("windows-1254") << TextEncoding::Windows1254 << QByteArray("\xFD\xF0\xDE")
                                  << QString::fromUtf8("ığŞ");
    QTest::newRow("windows-1257") << TextEncoding::Windows1257 << QByteArray("\xE0\xEF")
                                  << QString::fromUtf8("ąļ");
    // KOI8-R puts capitals above small letters: F6 is Ж and C9 is и, the reverse of the order in
    // Windows-1251.
    QTest::newRow("koi8-r") << TextEncoding::Koi8R << QByteArray("\xF6\xC9\xA3\x9C")
                            << QString::fromUtf8("Жиё°");
}

void BookTextEncodingTest::decodesEachEncoding() {
    QFETCH(TextEncoding, encoding);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    // Checked first, so that a converter lacking on this platform fails here and not as a puzzling
    // difference in the text.
    QVERIFY(hasBookTextCodec(encoding));
    QCOMPARE(decodeBookText(encoding, std::string_view(bytes.constData(), bytes.size())), text);
}

void BookTextEncodingTest::typedTextBecomesTheBooksBytes_data() {
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("bytes");
    // The return value expected of encodeBookText: false once a character has no byte in the
    // encoding and a question mark stands in for it.
    QTest::addColumn<bool>("whole");
    QTest::newRow("utf-8") << TextEncoding::Utf8 << QString::fromUtf8("Жи中😀")
                           << QByteArray("\xD0\x96\xD0\xB8\xE4\xB8\xAD\xF0\x9F\x98\x80") << true;
    QTest::newRow("windows-1252") << TextEncoding::Windows1252 << QString::fromUtf8("é’€")
                                  << QByteArray("\xE9\x92\x80") << true;
    // A character that cannot be encoded does not stop the rest: the a is kept, and the output is
    // filled although the result is false.
    QTest::newRow("windows-1252 lacks Cyrillic")
        << TextEncoding::Windows1252 << QString::fromUtf8("aЖ") << QByteArray("a?") << false;
    QTest::newRow("windows-1251") << TextEncoding::Windows1251 << QString::fromUtf8("Жи")
                                  << QByteArray("\xC6\xE8") << true;
    QTest::newRow("windows-1251 lacks é")
        << TextEncoding::Windows1251 << QString::fromUtf8("é") << QByteArray("?") << false;
    QTest::newRow("windows-1254") << TextEncoding::Windows1254 << QString::fromUtf8("ış")
                                  << QByteArray("\xFD\xFE") << true;
    QTest::newRow("koi8-r") << TextEncoding::Koi8R << QString::fromUtf8("жИ")
                            << QByteArray("\xD6\xE9") << true;
    // U+0081 has the same number as a byte that Windows-1253 leaves unassigned. It must come out
    // as a question mark, not slip through as byte 81.
    QTest::newRow("no C1 controls")
        << TextEncoding::Windows1253 << QString(QChar(0x81)) << QByteArray("?") << false;
}

void BookTextEncodingTest::typedTextBecomesTheBooksBytes() {
    QFETCH(TextEncoding, encoding);
    QFETCH(QString, typed);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, whole);
    std::string out;
    // This call fills out, so it has to come before the bytes are compared.
    QCOMPARE(encodeBookText(encoding, typed, out), whole);
    QCOMPARE(QByteArray(out.data(), static_cast<qsizetype>(out.size())), bytes);
}

// Goes through encodingTable itself, so an 8-bit encoding added there is tested without a change
// here. Multi-byte encodings are passed over, as a single byte need not be a character in them.
void BookTextEncodingTest::codePagesAreAsciiBelow128AndOneCharacterPerByte() {
    for (const EncodingDescription& row : encodingTable) {
        if (isMultiByte(row.encoding)) {
            continue;
        }
        const std::array<char32_t, 256> table = codePageCharacters(row.encoding);
        // Starts empty for each code page. Two bytes with the same character would leave the way
        // back to a byte ambiguous.
        QSet<char32_t> seen;
        for (int b = 0; b < 256; ++b) {
            const char32_t c = table[static_cast<std::size_t>(b)];
            if (b < 128) {
                QCOMPARE(c, char32_t(b));
            }
            // Has to come before the test for duplicates: a code page may have several undefined
            // bytes, and all of them give this same character.
            if (c == replacementCharacter) {
                continue; // a byte the code page leaves undefined
            }
            QVERIFY2(!seen.contains(c), qPrintable(QString::fromUtf8(row.codecName.data()) +
                                                   " byte " + QString::number(b)));
            seen.insert(c);
            // Every defined character goes back to its byte.
            if (c >= 0xA0 || c < 0x80) {
                // The condition looks at the character, not the byte: 80 in Windows-1252 is U+20AC
                // and is tested, while a byte read as a C1 control is left out, since encoding
                // refuses those.
                std::string bytes;
                QVERIFY(encodeBookText(row.encoding, QString::fromUcs4(&c, 1), bytes));
                // Built with a length, so that byte 0 is expected as a string of one zero byte and
                // not as an empty one.
                QCOMPARE(bytes, std::string(1, static_cast<char>(b)));
            }
        }
    }
    // Windows-1252 from Qt's converter is the engine's own table.
    QStringDecoder decoder("windows-1252");
    // No byte is skipped, so both tables must also agree on the bytes Windows-1252 leaves
    // unassigned. One decoder serves for all, because each byte is a whole character and nothing
    // is carried over.
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const QString one = decoder.decode(QByteArrayView(&byte, 1));
        // Guards the reading of one[0] below.
        QCOMPARE(one.size(), 1);
        QCOMPARE(char32_t(one[0].unicode()), windows1252CodePoint(static_cast<uint8_t>(b)));
    }
}

void BookTextEncodingTest::twinFixturesReadAlike_data() {
    QTest::addColumn<QString>("utf8");
    QTest::addColumn<QString>("twin");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::newRow("es") << "charset/apropos_es_utf8.txt"
                        << "charset/apropos_es_cp1252.txt" << TextEncoding::Windows1252;
    QTest::newRow("it") << "charset/apropos_it_utf8.txt"
                        << "charset/apropos_it_cp1252.txt" << TextEncoding::Windows1252;
    QTest::newRow("tr") << "charset/apropos_tr_utf8.txt"
                        << "charset/apropos_tr_cp1254.txt" << TextEncoding::Windows1254;
}

// The UTF-8 file is first held against Qt's own decoder, and its text then serves as the measure
// for the twin.
void BookTextEncodingTest::twinFixturesReadAlike() {
    QFETCH(QString, utf8);
    QFETCH(QString, twin);
    QFETCH(TextEncoding, encoding);
    QFile a(qttest::testDataPath(utf8.toUtf8().constData()));
    QFile b(qttest::testDataPath(twin.toUtf8().constData()));
    QVERIFY(a.open(QIODevice::ReadOnly));
    QVERIFY(b.open(QIODevice::ReadOnly));
    const QByteArray utf8Bytes = a.readAll();
    const QByteArray twinBytes = b.readAll();
    // Identical files, such as pure ASCII ones, would pass the comparisons below without proving
    // anything about the code page.
    QVERIFY(utf8Bytes != twinBytes);
    const QString fromUtf8 = decodeBookText(
        TextEncoding::Utf8, std::string_view(utf8Bytes.constData(), utf8Bytes.size()));
    QCOMPARE(fromUtf8, QString::fromUtf8(utf8Bytes));
    QCOMPARE(decodeBookText(encoding, std::string_view(twinBytes.constData(), twinBytes.size())),
             fromUtf8);
    // Read the wrong way, the Turkish twin is not the text.
    if (encoding != TextEncoding::Windows1252) {
        // Only the tr row gets here. For es and it this would repeat the decoding that was just
        // found equal.
        QVERIFY(decodeBookText(TextEncoding::Windows1252,
                               std::string_view(twinBytes.constData(), twinBytes.size())) !=
                fromUtf8);
    }
}

// Sets up a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(BookTextEncodingTest)
#include "book_text_encoding_test.moc"
