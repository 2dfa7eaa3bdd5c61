#pragma once
// What the book's text is, as opening decides it and the reading-state and
// guide code keep it: the scanners read PalmDOC text and HTML; plain text is
// recognised and refused. The values are stored, so they stay as they are.

#include <cstdint>

namespace palmleaf {

enum class DocumentKind : int32_t { PalmDoc = 0, PlainText = 1, Html = 2 };

} // namespace palmleaf
