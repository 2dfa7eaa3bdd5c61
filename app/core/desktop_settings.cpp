#include "app/core/desktop_settings.hpp"

#include <QFileInfo>
#include <QMainWindow>
#include <QSettings>

namespace palmleaf::app {

namespace {

const QString geometryKey = QStringLiteral("window/geometry");
const QString toolbarKey = QStringLiteral("window/toolbarVisible");
const QString openFolderKey = QStringLiteral("openDialog/folder");

} // namespace

void saveWindowSettings(QSettings& settings, const QMainWindow& window, bool toolbarVisible) {
    // Saved in full screen, the geometry holds the window's normal one too.
    settings.setValue(geometryKey, window.saveGeometry());
    settings.setValue(toolbarKey, toolbarVisible);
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

} // namespace palmleaf::app
