#pragma once
// What every command says about a book it cannot read: the engine's one
// reason, in the engine's words, after the command's name and the path, so
// that `info`, `text`, `pages`, `render` and the rest never disagree; and,
// for a book that opens, how many of its text records could not be read.

#include "store/open_result.hpp"
#include "store/record_damage.hpp"

#include <string_view>

namespace palmleaf::cli {

// "palmleaf-cli COMMAND: PATH: REASON" and a line end, on standard error.
void printRefusal(std::string_view command, std::string_view path, const OpenResult& why);

// Checks every text record of the open book (checkTextRecords) and, when
// some cannot be read, says so on standard error: "palmleaf-cli COMMAND:
// PATH: some of this book is damaged: N of M records could not be read".
// The command goes on: the rest of the book reads.
void reportDamage(std::string_view command, std::string_view path, RecordState& state);

} // namespace palmleaf::cli
