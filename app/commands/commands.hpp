#pragma once
// The command handler. Every command, from a menu, a shortcut, a toolbar
// button or the navigation pop-up, arrives as its number. The commands
// that only move the engine (text size, columns, Back, the start, the
// guide, typefaces) are runReaderCommand, a function of the engine state
// and a surface that tests call without a window; the ones that need the
// window (exit, the file dialog, help, the dialogs, the pop-up, the
// toolbar) are run by runCommand.

#include "app/commands/menu_panes.hpp"

#include <QString>
#include <cstdint>

class QToolBar;

namespace palmleaf {
struct ReaderState;
class DrawingSurface;
} // namespace palmleaf

namespace palmleaf::app {

class ReaderAppUi;

// Runs an engine command of the table; false when command is not one of
// them (the window's own commands and unknown numbers), which changes
// nothing.
bool runReaderCommand(ReaderState& state, DrawingSurface& view, int32_t command,
                      const ShellFacts& facts);

// The Open dialog's file types, in the dialog's ";;" form, the Palm
// e-books first and "All files" last.
QString openDialogFilter();

// Runs any command; numbers not in the table are ignored.
void runCommand(ReaderAppUi& appUi, int32_t command);

// Searches the book for the search settings, forward or backward from the
// page shown, in steps with a progress dialog that can cancel (shown when
// the search takes more than a moment). When nothing is found up to the
// end (the start), the message offers to go on from the other end: the
// next search of the same text in the same direction does.
void runBookSearch(ReaderAppUi& appUi, bool forward);

// The toolbar buttons for the commands used most.
void addToolbarButtons(ReaderAppUi& appUi, QToolBar& toolbar);

} // namespace palmleaf::app
