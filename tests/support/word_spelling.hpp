#pragma once
// Whether the words drawn by consecutive lines spell a text's words: each
// drawn word is a whole word of the text, or the front part of one that a
// line divided, ending in "-" (the word's own hyphen, or one the division
// added), followed on the next line by the rest. Both readings of a front
// part are tried, so a word whose own hyphen falls where a division could
// also have cut is read either way.

#include <string>
#include <vector>

namespace palmleaf::test {

bool spellsWords(const std::vector<std::string>& drawn, const std::vector<std::string>& words);

// The words with one blank after each, for messages.
std::string joinedWords(const std::vector<std::string>& words);

} // namespace palmleaf::test
