// Word division per word, in nanoseconds: the design's letter rules
// (computeBreakPoints) next to division by the system's patterns under the
// engine's rules (divideByDictionary over PatternDictionary), on the words
// of an English text of the test data (the GNU GPL, version 3).
//
//   build/bench/hyphenation_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include "hyphen/pattern_dictionary.hpp"
#include "markup/dictionary_division.hpp"
#include "markup/hyphenation.hpp"
#include "reader_state.hpp"

#include <benchmark/benchmark.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace palmleaf {
namespace {

// The words of the text, split at white space, as the scanner gives them
// (punctuation attached). Only words of five characters or more, the ones
// a line end may divide.
const std::vector<std::string>& words() {
    static const std::vector<std::string> list = [] {
        std::ifstream in(PALMLEAF_TEST_DATA "/plain/gpl3_t2p.txt", std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> out;
        std::string word;
        for (char c : text + " ") {
            if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
                if (word.size() >= 5 && word.size() <= tokenCapacity) {
                    out.push_back(word);
                }
                word.clear();
            } else {
                word.push_back(c);
            }
        }
        return out;
    }();
    return list;
}

// The text is ASCII; Windows-1252 bytes below 128 are their code points.
std::u32string codePoints(const std::string& word) {
    return {word.begin(), word.end()};
}

void setWordCounter(benchmark::State& run, std::size_t wordsPerIteration) {
    run.counters["per_word"] = benchmark::Counter(static_cast<double>(wordsPerIteration),
                                                  benchmark::Counter::kIsIterationInvariantRate |
                                                      benchmark::Counter::kInvert);
}

void BM_DesignRules(benchmark::State& run) {
    auto state = std::make_unique<ReaderState>();
    std::vector<Token> tokens;
    for (const auto& word : words()) {
        Token token;
        token.isText = 1;
        token.length = static_cast<int16_t>(word.size());
        for (std::size_t i = 0; i < word.size(); ++i) {
            token.text[static_cast<std::ptrdiff_t>(i)] = word[i];
        }
        tokens.push_back(token);
    }
    for (auto _ : run) {
        for (const auto& token : tokens) {
            computeBreakPoints(*state, state->bookEncoding.encoding, token, false);
            benchmark::DoNotOptimize(state->breakPoints.count());
        }
    }
    setWordCounter(run, tokens.size());
}
BENCHMARK(BM_DesignRules);

void BM_Dictionary(benchmark::State& run, const char* language) {
    PatternDictionary dictionary;
    if (!dictionary.hasPatterns(language)) {
        run.SkipWithError("no patterns installed for the language");
        return;
    }
    std::vector<std::u32string> list;
    for (const auto& word : words()) {
        list.push_back(codePoints(word));
    }
    WordCuts cuts;
    for (auto _ : run) {
        for (const auto& word : list) {
            benchmark::DoNotOptimize(divideByDictionary(dictionary, language, word, cuts));
            benchmark::DoNotOptimize(cuts.count());
        }
    }
    setWordCounter(run, list.size());
}
BENCHMARK_CAPTURE(BM_Dictionary, en_US, "en-US");
BENCHMARK_CAPTURE(BM_Dictionary, en_GB, "en-GB");

// The patterns alone, on the letters of each word (what the rules pass on).
void BM_PatternsAlone(benchmark::State& run) {
    PatternDictionary dictionary;
    if (!dictionary.hasPatterns("en-US")) {
        run.SkipWithError("no patterns installed for en-US");
        return;
    }
    std::vector<std::u32string> list;
    for (const auto& word : words()) {
        std::u32string letters;
        for (char c : word) {
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                letters.push_back(static_cast<char32_t>(c));
            }
        }
        if (letters.size() >= 5) {
            list.push_back(letters);
        }
    }
    WordCuts cuts;
    for (auto _ : run) {
        for (const auto& word : list) {
            benchmark::DoNotOptimize(dictionary.findCuts("en-US", word, cuts));
        }
    }
    setWordCounter(run, list.size());
}
BENCHMARK(BM_PatternsAlone);

} // namespace
} // namespace palmleaf

BENCHMARK_MAIN();
