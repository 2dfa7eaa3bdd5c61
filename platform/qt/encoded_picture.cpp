#include "qt/encoded_picture.hpp"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace palmleaf {

QImage decodeEncodedPicture(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        return {};
    }
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly)) {
        return {};
    }
    QImageReader reader(&buffer);
    reader.setAllocationLimit(encodedPictureMegabytes);
    // The record says what it is by its first bytes, not by a file name.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    return image;
}

} // namespace palmleaf
