#include "app/core/desktop_settings.hpp"

#include "app/commands/reader_commands.hpp"
#include "surface/drawing_surface.hpp"

#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>

namespace palmleaf::app {

namespace {

const QString geometryKey = QStringLiteral("window/geometry");
const QString toolbarKey = QStringLiteral("window/toolbarVisible");
const QString openFolderKey = QStringLiteral("openDialog/folder");
const QString typefaceKey = QStringLiteral("newBooks/typeface");
const QString textSizeKey = QStringLiteral("newBooks/textSize");
const QString textColourKey = QStringLiteral("newBooks/textColour");
const QString backgroundKey = QStringLiteral("newBooks/backgroundColour");

// A packed RGB colour as "#rrggbb", and back; nothing else reads as one.
QString colourName(uint32_t colour) {
    return QStringLiteral("#%1%2%3")
        .arg(colour & 0xff, 2, 16, QLatin1Char('0'))
        .arg((colour >> 8) & 0xff, 2, 16, QLatin1Char('0'))
        .arg((colour >> 16) & 0xff, 2, 16, QLatin1Char('0'));
}
bool readColour(const QSettings& settings, const QString& key, uint32_t& colour) {
    const QString name = settings.value(key).toString();
    bool ok = false;
    const uint32_t rgb =
        name.size() == 7 && name.startsWith(QLatin1Char('#')) ? name.mid(1).toUInt(&ok, 16) : 0;
    if (ok) {
        colour = (rgb >> 16) | (rgb & 0xff00) | (rgb & 0xff) << 16;
    }
    return ok;
}

} // namespace

void saveWindowSettings(QSettings& settings, const QMainWindow& window, bool toolbarVisible) {
    // Saved in full screen, the geometry holds the window's normal one too.
    // Only what differs is set: a value set, even to what it was, makes
    // the settings file be written and flushed to the disk at exit.
    if (const QByteArray geometry = window.saveGeometry();
        settings.value(geometryKey).toByteArray() != geometry) {
        settings.setValue(geometryKey, geometry);
    }
    if (!settings.contains(toolbarKey) || savedToolbarVisible(settings) != toolbarVisible) {
        settings.setValue(toolbarKey, toolbarVisible);
    }
}

bool restoreWindowGeometry(const QSettings& settings, QMainWindow& window) {
    const QByteArray geometry = settings.value(geometryKey).toByteArray();
    if (geometry.isEmpty() || !window.restoreGeometry(geometry)) {
        return false;
    }
    // A run that ended in full screen: the next one opens as the window it was.
    window.setWindowState(window.windowState() & ~Qt::WindowFullScreen);
    return true;
}

bool savedToolbarVisible(const QSettings& settings) {
    return settings.value(toolbarKey, true).toBool();
}

QString lastOpenFolder(const QSettings& settings) {
    const QString folder = settings.value(openFolderKey).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void rememberOpenFolder(QSettings& settings, const QString& chosenBook) {
    if (!chosenBook.isEmpty()) {
        settings.setValue(openFolderKey, QFileInfo(chosenBook).absolutePath());
    }
}

ReadingDefaults savedReadingDefaults(const QSettings& settings) {
    ReadingDefaults defaults;
    defaults.fontSize = normalTextSize;
    bool ok = false;
    const int size = settings.value(textSizeKey).toInt(&ok);
    if (ok && size >= smallestFontSize && size <= largestFontSize) {
        defaults.fontSize = size;
    }
    // The engine's bytes, one character each.
    const QByteArray typeface = settings.value(typefaceKey).toString().toLatin1();
    if (typeface.size() <= 31) {
        defaults.fontName.assign(std::string_view(typeface.constData(), typeface.size()));
    }
    uint32_t text = 0;
    uint32_t background = 0;
    // Both or neither: half a scheme is none.
    if (readColour(settings, textColourKey, text) &&
        readColour(settings, backgroundKey, background)) {
        defaults.textColour = text;
        defaults.backgroundColour = background;
    }
    return defaults;
}

void saveReadingDefaults(QSettings& settings, const ReadingDefaults& defaults) {
    settings.setValue(textSizeKey, defaults.fontSize);
    settings.setValue(typefaceKey,
                      QString::fromLatin1(defaults.fontName.c_str(),
                                          static_cast<qsizetype>(defaults.fontName.size())));
    settings.setValue(textColourKey, colourName(defaults.textColour));
    settings.setValue(backgroundKey, colourName(defaults.backgroundColour));
}

} // namespace palmleaf::app
