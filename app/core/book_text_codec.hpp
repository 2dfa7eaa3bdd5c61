#pragma once
// Book texts are 8-bit bytes in the book's own character set, which the
// reader takes to be Windows-1252 (128-159 the typographic characters, the
// rest Latin-1). These turn them into Qt strings for the window and back
// for what the user types.

#include <QString>
#include <string>
#include <string_view>

namespace palmleaf {
struct ReaderState;
}

namespace palmleaf::app {

QString fromBookText(std::string_view bytes);

// The Windows-1252 bytes of text; false when a character has no byte
// there (the bytes then hold '?' in its place).
bool toBookText(const QString& text, std::string& bytes);

// The same for texts of the open book (its words, guide titles, bookmark
// names, what is searched for), in the book's encoding; and its title.
QString fromBookText(const ReaderState& state, std::string_view bytes);
bool toBookText(const ReaderState& state, const QString& text, std::string& bytes);
QString bookTitle(const ReaderState& state);

} // namespace palmleaf::app
