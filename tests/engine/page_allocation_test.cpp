// Turning pages allocates nothing: composing a thousand pages forward and
// turning back through a few hundred, with styles, links, lists and inline
// tables on them, asks the heap for no memory at all, and with pictures on
// the pages it gives back every byte it takes (a picture's rows and grey
// bitmap live only while it is drawn). The heap is watched by replacing the
// global operator new and delete of this test program; they count only
// while a test is watching.

#include "book_open.hpp"
#include "layout/page_composition.hpp"
#include "layout/paging.hpp"
#include "reader_state.hpp"
#include "support/bmp_builder.hpp"
#include "support/book_builder.hpp"
#include "support/temp_folder.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <atomic>
#include <cstdlib>
#include <gtest/gtest.h>
#include <new>
#include <string>

namespace {

std::atomic<bool> watching{false};
std::atomic<long> allocations{0};
std::atomic<long> releases{0};

void* allocate(std::size_t size) {
    if (watching.load(std::memory_order_relaxed)) {
        allocations.fetch_add(1, std::memory_order_relaxed);
    }
    return std::malloc(size == 0 ? 1 : size);
}

void release(void* pointer) {
    if (pointer != nullptr && watching.load(std::memory_order_relaxed)) {
        releases.fetch_add(1, std::memory_order_relaxed);
    }
    std::free(pointer);
}

} // namespace

void* operator new(std::size_t size) {
    if (void* pointer = allocate(size)) {
        return pointer;
    }
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size);
}
void operator delete(void* pointer) noexcept {
    release(pointer);
}
void operator delete[](void* pointer) noexcept {
    release(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    release(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    release(pointer);
}
void operator delete(void* pointer, const std::nothrow_t&) noexcept {
    release(pointer);
}
void operator delete[](void* pointer, const std::nothrow_t&) noexcept {
    release(pointer);
}

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

// The heap calls made while it lives.
class HeapWatch {
  public:
    HeapWatch() {
        allocations = 0;
        releases = 0;
        watching = true;
    }
    ~HeapWatch() { watching = false; }
    HeapWatch(const HeapWatch&) = delete;
    HeapWatch& operator=(const HeapWatch&) = delete;
    long allocated() const { return allocations.load(); }
    long released() const { return releases.load(); }
};

// About 2000 pages of a 320 x 240 view: chapters with headings, styled
// words, a link, a list and a small table, and with pictures an image tag
// in every chapter.
std::string chapters(bool pictures) {
    std::string text =
        "<html><head><guide><reference type=\"toc\" filepos=0000000001></guide></head><body>";
    for (int chapter = 0; chapter < 2000; ++chapter) {
        text += "<h2>Chapter " + std::to_string(chapter) +
                "</h2><p>It was a <b>dark</b> and <i>stormy</i> night; ";
        text += "the <a filepos=0000000100>rain</a> fell in <font "
                "color=\"#ff0000\">torrents</font> except at ";
        text += "occasional intervals, when it was checked by a violent gust of wind.</p>";
        text += "<ul><li>one item</li><li>another item</li></ul>";
        text += "<table><tr><td>name</td><td>value</td></tr><tr><td>page</td><td>" +
                std::to_string(chapter) + "</td></tr></table>";
        if (pictures) {
            text += "<p><img recindex=\"00001\" src=\"PIC.BMP\"></p>";
        }
        text += "<blockquote>Extraordinarily uncharacteristically long words need dividing at the "
                "end of a "
                "line.</blockquote>";
    }
    return text + "</body></html>";
}

struct PagedBook {
    TempFolder folder;
    std::unique_ptr<ReaderState> state = makeReaderState();
    FixedMetricsSurface surface{{320, 240}};

    explicit PagedBook(bool pictures) {
        BookBuilder builder;
        builder.compressed().text(chapters(pictures));
        if (pictures) {
            builder.extraRecord(makeBmp(bmpSpec(40, 30)));
        }
        const std::string path = folder.write("book.pdb", builder.build());
        EXPECT_TRUE(openBook(*state, path));
        composePage(*state, surface);
    }

    // Turns forward and composes, `pages` times; the number of pages turned.
    int forward(int pages) {
        int turned = 0;
        while (turned < pages && nextPage(*state, surface)) {
            composePage(*state, surface);
            ++turned;
        }
        return turned;
    }

    // Turns back and composes, `pages` times: the kept page first, then
    // backward passes.
    int back(int pages) {
        int turned = 0;
        while (turned < pages && previousPage(*state, surface)) {
            composePage(*state, surface);
            ++turned;
        }
        return turned;
    }
};

} // namespace

TEST(PageAllocation, AThousandPagesForwardAndThreeHundredBackAllocateNothing) {
    PagedBook book(false);
    // A first round warms whatever a run keeps (none is expected).
    ASSERT_EQ(book.forward(10), 10);
    HeapWatch watch;
    const int forward = book.forward(1000);
    const int back = book.back(300);
    const long allocated = watch.allocated();
    EXPECT_EQ(forward, 1000);
    EXPECT_EQ(back, 300);
    EXPECT_EQ(allocated, 0);
    EXPECT_GT(book.state->pageNumber, 600);
}

TEST(PageAllocation, PicturesGiveBackWhatTheyTake) {
    PagedBook book(true);
    ASSERT_EQ(book.forward(10), 10);
    HeapWatch watch;
    const int forward = book.forward(1000);
    const int back = book.back(100);
    const long allocated = watch.allocated();
    const long released = watch.released();
    EXPECT_EQ(forward, 1000);
    EXPECT_EQ(back, 100);
    // Each picture drawn takes its rows and its bitmap, and frees both.
    EXPECT_GT(allocated, 0);
    EXPECT_EQ(allocated, released);
}
