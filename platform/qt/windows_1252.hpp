#pragma once
// The book's bytes as Unicode for display: Windows-1252, where 128-159 are
// the typographic characters (quotes, dashes, the euro sign) and every
// other byte is Latin-1. The five bytes that code page leaves undefined
// stay the control characters of the same number.

#include <QString>
#include <string_view>

namespace palmleaf {

QString fromWindows1252(std::string_view bytes);

} // namespace palmleaf
