#include "support/word_spelling.hpp"

#include <string_view>

namespace palmleaf::test {

namespace {

// A point of the search: drawn word d against text word w, of which
// `consumed` characters are spelt already; `reading` is the next reading of
// drawn word d to try (whole word, front part with its own hyphen, front
// part with an added hyphen).
struct Step {
    std::size_t d = 0;
    std::size_t w = 0;
    std::size_t consumed = 0;
    int reading = 0;
};

} // namespace

bool spellsWords(const std::vector<std::string>& drawn, const std::vector<std::string>& words) {
    std::vector<Step> steps{{}};
    while (!steps.empty()) {
        Step& step = steps.back();
        if (step.d == drawn.size()) {
            if (step.w == words.size() && step.consumed == 0) {
                return true;
            }
            steps.pop_back();
            continue;
        }
        if (step.w == words.size() || step.reading > 2) {
            steps.pop_back();
            continue;
        }
        const std::string_view rest = std::string_view(words[step.w]).substr(step.consumed);
        const std::string_view piece = drawn[step.d];
        const int reading = step.reading++;
        const bool divided = !piece.empty() && piece.back() == '-' && piece.size() <= rest.size();
        Step next{step.d + 1, step.w, 0, 0};
        if (reading == 0 && piece == rest) {
            next.w = step.w + 1;
        } else if (reading == 1 && divided && piece.size() < rest.size() &&
                   rest.starts_with(piece)) {
            next.consumed = step.consumed + piece.size();
        } else if (reading == 2 && divided && piece.size() > 1 &&
                   rest.starts_with(piece.substr(0, piece.size() - 1))) {
            next.consumed = step.consumed + piece.size() - 1;
        } else {
            continue;
        }
        steps.push_back(next);
    }
    return false;
}

std::string joinedWords(const std::vector<std::string>& words) {
    std::string all;
    for (const std::string& w : words) {
        all += w + " ";
    }
    return all;
}

} // namespace palmleaf::test
