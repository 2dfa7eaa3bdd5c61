#include "bench_books.hpp"

#include "book_open.hpp"
#include "layout/paging.hpp"
#include "reader_setup.hpp"
#include "support/temp_folder.hpp"

#include <filesystem>
#include <map>

namespace palmleaf::bench {

namespace {

constexpr BenchBook books[] = {
    {"grep_sed_t2p", "plain/grep_sed_t2p.pdb"},
    {"gpl3_t2p", "plain/gpl3_t2p.pdb"},
    {"gzip_conv", "html/gzip_conv.prc"},
    {"ed_conv_stored", "html/ed_conv_stored.prc"},
    {"nettle_pictures", "images/nettle_pictures.prc"},
    {"optipng_guide_kf7", "mobi/optipng_guide_kf7.mobi"},
    {"zlib_how_hybrid", "mobi/zlib_how_hybrid.mobi"},
    {"apropos_zh_cn_utf8", "charset/apropos_zh_cn_utf8.pdb"},
    {"apropos_es_cp1252", "charset/apropos_es_cp1252.pdb"},
};

// The copies of the books opened, each under its own name in a folder of
// its own within one folder for the run, each book copied once. Empty when
// the copy cannot be made.
const std::string& privateCopy(const std::string& path) {
    static const test::TempFolder folder;
    static std::map<std::string, std::string> copies;
    auto [entry, made] = copies.try_emplace(path);
    if (made) {
        const std::filesystem::path place = folder.path() / std::to_string(copies.size());
        const std::filesystem::path copy = place / std::filesystem::path(path).filename();
        std::error_code error;
        std::filesystem::create_directory(place, error);
        if (!error && std::filesystem::copy_file(path, copy, error)) {
            entry->second = copy.string();
        }
    }
    return entry->second;
}

void apply(ReaderState& state, const BookSetup& setup) {
    ReaderSettings settings = readerSettings(state);
    settings.view = setup.view;
    settings.fontSize = setup.fontSize;
    settings.columnCount = setup.columnCount;
    settings.typesetting = flagsFor(setup.typesetting);
    (void)applySettings(state, settings);
}

#ifdef PALMLEAF_WITH_QT
QImage whiteImage(Size size) {
    QImage image(size.width, size.height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}
#endif

} // namespace

std::span<const BenchBook> realBooks() {
    return books;
}

std::string dataPath(std::string_view relative) {
    return std::string(PALMLEAF_TEST_DATA) + "/" + std::string(relative);
}

std::unique_ptr<ReaderState> setUpState(const BookSetup& setup) {
    auto state = makeReaderState();
    attachHyphenationDictionary(*state, setup.dictionary);
    attachLineBreakRules(*state, setup.lineBreakRules);
    apply(*state, setup);
    return state;
}

std::unique_ptr<ReaderState> openBenchBook(benchmark::State& run, const std::string& path,
                                           const BookSetup& setup) {
    auto state = makeReaderState();
    // Before the open, which notes the language the book's words divide in.
    attachHyphenationDictionary(*state, setup.dictionary);
    attachLineBreakRules(*state, setup.lineBreakRules);
    const std::string& copy = privateCopy(path);
    if (copy.empty() || !openBook(*state, copy)) {
        run.SkipWithError("the book does not open");
        return nullptr;
    }
    // After it: the open puts the font, size and columns of the book's
    // state file (none here: the defaults) in force.
    apply(*state, setup);
    return state;
}

void backToStart(ReaderState& state, DrawingSurface& surface) {
    (void)goToPosition(state, surface, state.lowerBound, LayoutSnapshot{});
}

bool registerForBooks(const char* name, BookBenchmark function, benchmark::TimeUnit unit) {
    for (const BenchBook& book : books) {
        benchmark::RegisterBenchmark((std::string(name) + "/" + std::string(book.name)).c_str(),
                                     function, book)
            ->Unit(unit);
    }
    return true;
}

#ifdef PALMLEAF_WITH_QT
QtPage::QtPage(Size size) : image_(whiteImage(size)), surface_(image_) {}
#endif

} // namespace palmleaf::bench
