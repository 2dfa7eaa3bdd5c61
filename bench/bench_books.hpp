#pragma once
// What the benchmarks share: the real books of tests/data they run over;
// one of them (or any book) opened from a private copy into a fresh engine
// state, set up as the reader sets it up; one benchmark registered per book,
// the book's name in the benchmark's ("NextPageFixed/gzip_conv"); and, when
// built with Qt, QtSurface on an offscreen image.

#include "base/typesetting.hpp"
#include "reader_state.hpp"
#include "surface/drawing_surface.hpp"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#ifdef PALMLEAF_WITH_QT
#include "qt/qt_surface.hpp"

#include <QImage>
#endif

namespace palmleaf {
class HyphenationDictionary;
class LineBreakRules;
} // namespace palmleaf

namespace palmleaf::bench {

struct BenchBook {
    std::string_view name; // as the benchmark names it
    std::string_view path; // under tests/data
};

// One book of each sort tests/data holds (plain text large and small,
// converter-made HTML, pictures, KF7 and hybrid MOBI, UTF-8 CJK and
// Windows-1252 text).
std::span<const BenchBook> realBooks();

// The path of a file under tests/data.
std::string dataPath(std::string_view relative);

// How the reader is set up for a benchmark.
struct BookSetup {
    Size view{800, 600};
    int32_t fontSize = 10;
    int32_t columnCount = 1;
    Typesetting typesetting = Typesetting::Classic;
    // Refined's word division (none: the design's rules).
    HyphenationDictionary* dictionary = nullptr;
    // Refined's line breaks (none: at blanks and after ideographs).
    LineBreakRules* lineBreakRules = nullptr;
};

// A fresh state with setup applied, no book open.
std::unique_ptr<ReaderState> setUpState(const BookSetup& setup);

// The book at path (a copy in a folder of the run's own, so that nothing
// is ever written beside the test books) opened into a fresh state with
// setup applied, its first page the start of the text. Null, and the run
// skipped, when it does not open.
std::unique_ptr<ReaderState> openBenchBook(benchmark::State& run, const std::string& path,
                                           const BookSetup& setup = {});

// Back to the first page of the open book, as a jump there does.
void backToStart(ReaderState& state, DrawingSurface& surface);

using BookBenchmark = void (*)(benchmark::State&, const BenchBook&);

// Registers NAME/BOOK for every book of realBooks(), in unit. Call it at
// namespace scope: `const bool registered = registerForBooks(...)`.
bool registerForBooks(const char* name, BookBenchmark function,
                      benchmark::TimeUnit unit = benchmark::kNanosecond);

#ifdef PALMLEAF_WITH_QT
// QtSurface painting an offscreen image of size, white to begin with.
class QtPage {
  public:
    explicit QtPage(Size size);
    DrawingSurface& surface() { return surface_; }

  private:
    QImage image_;
    QtSurface surface_;
};
#endif

} // namespace palmleaf::bench
