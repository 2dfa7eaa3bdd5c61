/*
 * Prints the engine's wording about an unreadable or damaged book to standard error, leaving
 * standard output to the command's results.
 */
#include "cli/book_refusal.hpp"

#include "store/store_state.hpp"

#include <cstdio>

namespace palmleaf::cli {

void printRefusal(std::string_view command, std::string_view path, const OpenResult& why) {
    // A string_view need not end in a null byte, so "%.*s" is given the length, which must be an
    // int.
    std::fprintf(stderr, "palmleaf-cli %.*s: %.*s: %s\n", static_cast<int>(command.size()),
                 command.data(), static_cast<int>(path.size()), path.data(),
                 openResultText(why).c_str());
}

void reportDamage(std::string_view command, std::string_view path, RecordState& state) {
    const RecordDamage damage = checkTextRecords(state);
    if (damage.damaged > 0) {
        std::fprintf(stderr, "palmleaf-cli %.*s: %.*s: %s\n", static_cast<int>(command.size()),
                     command.data(), static_cast<int>(path.size()), path.data(),
                     recordDamageText(damage).c_str());
    }
}

} // namespace palmleaf::cli
