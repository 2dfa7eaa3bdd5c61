// Encoded pictures decoded by Qt's readers: the JPEG, GIF and PNG records
// of converter-made books and BMP pictures of every depth come out at their
// size and in their colours; bytes that are no picture, or a picture too
// large to decode, give a null image.

#include "qt/encoded_picture.hpp"

#include <QFile>
#include <QImage>
#include <QtTest>
#include <cstdint>
#include <vector>

using namespace palmleaf;

namespace {

void put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A BMP of width x 2 pixels at the given depth, rows bottom-up: the bottom
// row in palette colour 1 (or red at 24 bits), the top row in colour 0 (or
// blue). Palettes: 0 blue, 1 red, the rest grey.
std::vector<uint8_t> colourBmp(int width, int depth) {
    const int paletteEntries = depth <= 8 ? (1 << depth) : 0;
    const int rowBytes = ((width * depth + 31) / 32) * 4;
    const int pixelOffset = 54 + 4 * paletteEntries;
    std::vector<uint8_t> out{'B', 'M'};
    put32(out, static_cast<uint32_t>(pixelOffset + rowBytes * 2));
    put32(out, 0);
    put32(out, static_cast<uint32_t>(pixelOffset));
    put32(out, 40);
    put32(out, static_cast<uint32_t>(width));
    put32(out, 2);
    put16(out, 1);
    put16(out, static_cast<uint32_t>(depth));
    for (int i = 0; i < 6; ++i) {
        put32(out, i == 4 ? static_cast<uint32_t>(paletteEntries) : 0);
    }
    for (int i = 0; i < paletteEntries; ++i) {
        const uint8_t grey = static_cast<uint8_t>(i * 255 / paletteEntries);
        // blue, green, red, reserved
        if (i == 0) {
            out.insert(out.end(), {255, 0, 0, 0});
        } else if (i == 1) {
            out.insert(out.end(), {0, 0, 255, 0});
        } else {
            out.insert(out.end(), {grey, grey, grey, 0});
        }
    }
    for (int row = 0; row < 2; ++row) {
        std::vector<uint8_t> bytes(static_cast<std::size_t>(rowBytes), 0);
        if (depth == 24) {
            for (int x = 0; x < width; ++x) {
                // bottom row red, top row blue (stored blue, green, red)
                bytes[static_cast<std::size_t>(3 * x)] = row == 0 ? 0 : 255;
                bytes[static_cast<std::size_t>(3 * x + 2)] = row == 0 ? 255 : 0;
            }
        } else if (row == 0) {
            // Every pixel of the bottom row is index 1.
            for (int x = 0; x < width; ++x) {
                const int bit = x * depth;
                bytes[static_cast<std::size_t>(bit / 8)] |=
                    static_cast<uint8_t>(1 << (8 - depth - bit % 8));
            }
        }
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

std::vector<uint8_t> fileBytes(const QString& name) {
    QFile file(QStringLiteral(PALMLEAF_TEST_DATA "/mobi/") + name);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray data = file.readAll();
    return {data.begin(), data.end()};
}

bool isColoured(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel)) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

class EncodedPictureTest : public QObject {
    Q_OBJECT

  private slots:
    void bmpOfEveryDepthInColour_data() {
        QTest::addColumn<int>("depth");
        QTest::newRow("1 bit") << 1;
        QTest::newRow("4 bits") << 4;
        QTest::newRow("8 bits") << 8;
        QTest::newRow("24 bits") << 24;
    }
    void bmpOfEveryDepthInColour() {
        QFETCH(int, depth);
        const auto bytes = colourBmp(5, depth);
        const QImage image = decodeEncodedPicture(bytes);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), QSize(5, 2));
        // Rows are stored bottom-up: the top line is colour 0 (blue), the
        // bottom one colour 1 (red).
        QCOMPARE(QColor(image.pixel(0, 0)), QColor(0, 0, 255));
        QCOMPARE(QColor(image.pixel(4, 1)), QColor(255, 0, 0));
    }

    void recordsOfConverterMadeBooks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("coloured");
        QTest::newRow("JPEG") << "pic1.jpg" << QSize(320, 200) << true;
        QTest::newRow("GIF") << "pic2.gif" << QSize(120, 80) << true;
        QTest::newRow("PNG") << "pic3.png" << QSize(64, 64) << false; // a grey PNG
    }
    void recordsOfConverterMadeBooks() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QFETCH(bool, coloured);
        const auto bytes = fileBytes(name);
        QVERIFY(!bytes.empty());
        const QImage image = decodeEncodedPicture(bytes);
        QVERIFY(!image.isNull());
        QCOMPARE(image.size(), size);
        QCOMPARE(isColoured(image), coloured);
    }

    void bytesThatAreNoPicture() {
        const std::vector<uint8_t> empty;
        QVERIFY(decodeEncodedPicture(empty).isNull());
        const std::vector<uint8_t> text{'B', 'M', 'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c'};
        QVERIFY(decodeEncodedPicture(text).isNull());
        auto cut = fileBytes("pic3.png");
        cut.resize(40);
        QVERIFY(decodeEncodedPicture(cut).isNull());
    }

    void aHeaderClaimingAHugePictureGivesNoImage() {
        // A BMP header claiming 20000 x 20000 pixels at 24 bits (1.2 GB).
        auto bytes = colourBmp(4, 24);
        for (int i = 0; i < 4; ++i) {
            bytes[18 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(20000 >> (8 * i));
            bytes[22 + static_cast<std::size_t>(i)] = static_cast<uint8_t>(20000 >> (8 * i));
        }
        QVERIFY(decodeEncodedPicture(bytes).isNull());
    }
};

QTEST_MAIN(EncodedPictureTest)
#include "encoded_picture_test.moc"
