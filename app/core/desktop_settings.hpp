#pragma once
// What the reader keeps between runs, in its settings (QSettings under the
// organisation and application name "palmleaf": palmleaf.conf in the XDG
// config folder, ~/.config/palmleaf/ unless $XDG_CONFIG_HOME says
// otherwise): the window's geometry, whether the toolbar is shown, the
// folder the open dialog showed last, the recent books
// (recent_books_list.hpp), and what a book without a reading-state file
// opens with. The reading state of each book stays in its own file next to
// the book.
//
// Stored values are outside input: a geometry that does not restore, or a
// last folder that is no longer a folder, is passed over.

#include "base/reading_defaults.hpp"

#include <QString>

class QMainWindow;
class QSettings;

namespace palmleaf::app {

// The window's geometry and the toolbar's visibility. A window in full
// screen is restored as the window it was before, not in full screen.
void saveWindowSettings(QSettings& settings, const QMainWindow& window, bool toolbarVisible);
// Restores the saved geometry; false when there is none that restores.
bool restoreWindowGeometry(const QSettings& settings, QMainWindow& window);
// Whether the toolbar was shown; shown when nothing was saved.
bool savedToolbarVisible(const QSettings& settings);

// The folder of the book last chosen in the open dialog, when it is still a
// folder; empty otherwise.
QString lastOpenFolder(const QSettings& settings);
void rememberOpenFolder(QSettings& settings, const QString& chosenBook);

// What a book without a reading-state file opens with: the colours,
// typeface and text size chosen last (saveReadingDefaults), else black on
// white, the engine's typeface and normalTextSize (reader_commands.hpp). A stored value that is
// not one of these (a size outside 10 to 22, a typeface too long) is
// passed over.
ReadingDefaults savedReadingDefaults(const QSettings& settings);
void saveReadingDefaults(QSettings& settings, const ReadingDefaults& defaults);

} // namespace palmleaf::app
