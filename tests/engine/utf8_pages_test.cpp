// The pages of real UTF-8 books, as drawn, show the book's characters: paged
// from the start to the end on fixed metrics, the drawn text of every page,
// read in the book's encoding, is valid UTF-8 free of mojibake, and the
// pages joined give the words of the book's own text in order. Classic
// replaces the typographic characters by their plain forms (by a list kept
// here, apart from the engine's); Refined keeps them as written. Table text
// is left out on both sides: a table drawn as a grid lists no words.
// Words are what blanks separate, so a run of ideographs, which the pages
// draw joined, has to come back joined.

#include "base/text_encoding.hpp"
#include "book_open.hpp"
#include "layout/page_composition.hpp"
#include "layout/page_text.hpp"
#include "layout/paging.hpp"
#include "markup/typesetting_state.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/json_reader.hpp"
#include "support/test_data.hpp"
#include "support/twin_text.hpp"
#include "surface/fixed_metrics_surface.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace palmleaf {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v';
}

// The code point of the UTF-8 character at text[i] and its length (a
// stray byte counts as one character of its own).
std::pair<char32_t, std::size_t> characterAt(std::string_view text, std::size_t i) {
    const auto lead = static_cast<uint8_t>(text[i]);
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (i + length > text.size()) {
        return {lead, 1};
    }
    char32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
    for (std::size_t k = 1; k < length; ++k) {
        c = (c << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3Fu);
    }
    return {c, length};
}

std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    const auto endWord = [&] {
        if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto [c, length] = characterAt(text, i);
        if (c < 0x80 && isBlank(static_cast<char>(c))) {
            endWord();
        } else {
            word.append(text.substr(i, length));
        }
        i += length;
    }
    endWord();
    return words;
}

// Strict UTF-8: no stray continuation, no cut, overlong or surrogate
// sequence, nothing above U+10FFFF.
bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<uint8_t>(text[i]);
        const int length = lead < 0x80             ? 1
                           : (lead & 0xE0) == 0xC0 ? 2
                           : (lead & 0xF0) == 0xE0 ? 3
                           : (lead & 0xF8) == 0xF0 ? 4
                                                   : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
            return false;
        }
        uint32_t c = length == 1 ? lead : lead & (0x7Fu >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<uint8_t>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return false;
            }
            c = (c << 6) | (next & 0x3Fu);
        }
        const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (c < least[length] || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
            return false;
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// The plain forms Classic draws for the typographic characters.
struct Plain {
    std::string_view written;
    std::string_view drawn;
};
constexpr Plain classicPlainForms[] = {
    {"\xE2\x80\x98", "'"}, // left single quote
    {"\xE2\x80\x99", "'"}, // right single quote
    {"\xE2\x80\x9C", "'"}, // left double quote
    {"\xE2\x80\x9D", "'"}, // right double quote
    {"\xE2\x80\x93", "-"}, // en dash
    {"\xE2\x80\xA6", "."}, // ellipsis
    {"\xC5\x93", "oe"},    // oe ligature
};

std::string classicPlain(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto match = std::find_if(
            std::begin(classicPlainForms), std::end(classicPlainForms),
            [&](const Plain& p) { return text.substr(i, p.written.size()) == p.written; });
        if (match != std::end(classicPlainForms)) {
            out += match->drawn;
            i += match->written.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Refined reads a word divided at a line end of plain text whole: the
// hyphen goes (it stays before a capital) with the line end and the
// next line's indentation; between two ideographs the line end and the
// indentation go, unless the next line is indented more. Letters here are ASCII ones and every byte
// of a character beyond ASCII; ideographs, CJK punctuation and full-width forms are the three-byte
// characters U+3000 to U+9FFF and U+FF00 to U+FF5F.
bool isIdeograph(std::string_view text, std::size_t at) {
    if (at + 3 > text.size()) {
        return false;
    }
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto second = static_cast<unsigned char>(text[at + 1]);
    return (lead >= 0xE3 && lead <= 0xE9) || (lead == 0xEF && (second == 0xBC || second == 0xBD));
}

std::string refinedPlain(std::string_view text) {
    const auto isLetter = [](unsigned char c) { return std::isalpha(c) || c >= 0x80; };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool hyphen =
            text[i] == '-' && !out.empty() && isLetter(static_cast<unsigned char>(out.back()));
        const bool lineEnd = text[i] == '\n' && out.size() >= 3 && isIdeograph(out, out.size() - 3);
        if (hyphen || lineEnd) {
            std::size_t next = i + 1;
            if (hyphen) {
                next += text.substr(next, 2) == "\r\n" ? 2 : text.substr(next, 1) == "\n" ? 1 : 0;
            }
            const bool ended = next > i + 1 || lineEnd;
            while (ended && next < text.size() && (text[next] == ' ' || text[next] == '\t')) {
                ++next;
            }
            // A line indented more than the one before begins a line of its own.
            const std::size_t lineFrom =
                out.rfind('\n') == std::string::npos ? 0 : out.rfind('\n') + 1;
            const std::size_t indent = out.find_first_not_of(' ', lineFrom) - lineFrom;
            const bool joins = ended && next < text.size() &&
                               (hyphen ? isLetter(static_cast<unsigned char>(text[next]))
                                       : isIdeograph(text, next) && next - i - 1 <= indent);
            if (joins) {
                if (hyphen && std::isupper(static_cast<unsigned char>(text[next]))) {
                    out += '-';
                }
                i = next - 1;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Tags that end a line or stand between words (a picture): the words
// either side of them are never joined.
bool separatesWords(std::string_view name) {
    constexpr std::string_view separating =
        " p br div li ol ul h1 h2 h3 h4 h5 h6 hr tr td th dd dt dl blockquote center pre img"
        " table ext:pagebreak mbp:pagebreak ";
    return !name.empty() &&
           separating.find(" " + std::string(name) + " ") != std::string_view::npos;
}

struct Entity {
    std::string_view name;
    std::string_view text;
};
constexpr Entity bookEntities[] = {{"&amp;", "&"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}};

// An HTML text's words as the reader shows them: tags gone (one that
// separates words leaves a blank), tables, scripts and styles left out,
// entities decoded.
std::string htmlReadingText(std::string_view html) {
    std::string out;
    for (std::size_t i = 0; i < html.size();) {
        if (html[i] == '<') {
            const std::size_t close = html.find('>', i);
            if (close == std::string_view::npos) {
                break;
            }
            std::string name;
            for (std::size_t k = i + 1; k < close && !isBlank(html[k]) && html[k] != '>'; ++k) {
                if (html[k] != '/' || k == i + 1) {
                    name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[k])));
                }
            }
            const bool closing = !name.empty() && name[0] == '/';
            const std::string bare = closing ? name.substr(1) : name;
            i = close + 1;
            if (!closing && (bare == "table" || bare == "script" || bare == "style")) {
                const std::size_t end = html.find("</" + bare, i);
                const std::size_t past = html.find('>', end == std::string_view::npos ? i : end);
                i = past == std::string_view::npos ? html.size() : past + 1;
            }
            if (separatesWords(bare)) {
                out += ' ';
            }
            continue;
        }
        if (html[i] == '&') {
            const auto entity = std::find_if(
                std::begin(bookEntities), std::end(bookEntities),
                [&](const Entity& e) { return html.substr(i, e.name.size()) == e.name; });
            if (entity != std::end(bookEntities)) {
                out += entity->text;
                i += entity->name.size();
                continue;
            }
        }
        out += html[i++];
    }
    return out;
}

struct BookCase {
    std::string_view name;
    std::string_view book;
    std::string_view text; // the book's decoded text
    bool html;
};

const BookCase utf8Books[] = {
    {"gzip guide", "html/gzip_conv.prc", "html/gzip_conv.txt", true},
    {"ed guide", "html/ed_conv_stored.prc", "html/ed_conv_stored.txt", true},
    {"Spanish", "charset/apropos_es_utf8.pdb", "charset/apropos_es_utf8.txt", false},
    {"Italian", "charset/apropos_it_utf8.pdb", "charset/apropos_it_utf8.txt", false},
    {"Turkish", "charset/apropos_tr_utf8.pdb", "charset/apropos_tr_utf8.txt", false},
    {"Chinese", "charset/apropos_zh_cn_utf8.pdb", "charset/apropos_zh_cn_utf8.txt", false},
};

// [from, to) byte ranges of the source's tables.
std::vector<std::pair<int32_t, int32_t>> tableRanges(std::string_view source) {
    std::vector<std::pair<int32_t, int32_t>> ranges;
    for (std::size_t at = source.find("<table"); at != std::string_view::npos;
         at = source.find("<table", at + 1)) {
        const std::size_t end = source.find("</table>", at);
        ranges.emplace_back(static_cast<int32_t>(at), end == std::string_view::npos
                                                          ? static_cast<int32_t>(source.size())
                                                          : static_cast<int32_t>(end + 8));
    }
    return ranges;
}

// A run of drawn words of one page outside tables, its text as drawn (as
// UTF-8) and where its first and last words lie in the source.
struct DrawnRun {
    std::string text;
    std::string firstWord; // the text of its first word alone
    int32_t from = 0;
    int32_t lastFrom = 0; // where its last word begins
    bool divided = false; // its last word goes on in the next run
    int page = 0;
};

// The text of the drawn words first to last, in the book's encoding.
std::string rangeText(ReaderState& state, const DrawnWord& first, const DrawnWord& last) {
    FixedText<pageTextLimit> text;
    textOfRange(state, first.start, last.end, text);
    return std::string(text.view());
}

// The characters text stands for in the book's encoding, as UTF-8.
std::string asUtf8(const ReaderState& state, std::string_view text) {
    return test::utf8Text(test::decodeText(state.bookEncoding.encoding, text));
}

// A UTF-8 book's page text is valid UTF-8, and the characters it stands
// for show no sign of bytes read in the wrong encoding.
void expectNoMojibake(const ReaderState& state, std::string_view text, const std::string& where) {
    EXPECT_TRUE(isValidUtf8(text)) << where;
    const std::string characters = asUtf8(state, text);
    for (std::string_view bad : {"\xEF\xBF\xBD", "\xC3\xA2\xE2\x82\xAC", "\xC3\x83"}) {
        EXPECT_EQ(characters.find(bad), std::string::npos) << where << ": holds " << bad << " in\n"
                                                           << characters;
    }
}

TEST(Utf8Pages, DrawnPagesGiveTheBooksWordsInOrder) {
    for (const Typesetting typesetting : {Typesetting::Classic, Typesetting::Refined}) {
        for (const BookCase& book : utf8Books) {
            const std::string label =
                std::string(book.name) + " (" + std::string(typesettingName(typesetting)) + ")";
            SCOPED_TRACE(label);
            const std::string source = test::readWholeFile(test::dataPath(book.text));
            ASSERT_FALSE(source.empty());
            auto state = makeReaderState();
            ASSERT_TRUE(openBook(*state, test::dataPath(book.book)));
            setTypesetting(*state, flagsFor(typesetting));
            FixedMetricsSurface surface({320, 240});
            state->pageWidth = 320;
            state->pageBottom = 235;

            const auto tables =
                book.html ? tableRanges(source) : std::vector<std::pair<int32_t, int32_t>>{};
            const auto inTable = [&](int32_t at) {
                return std::any_of(tables.begin(), tables.end(),
                                   [&](const auto& t) { return at >= t.first && at < t.second; });
            };
            const auto offsetOf = [&](BookPosition p) {
                return linearOffset(*state, p.record, p.offset);
            };

            std::vector<DrawnRun> runs;
            bool ended = false;
            for (int page = 0; page < 2000 && !ended; ++page) {
                composePage(*state, surface);
                const auto& words = state->drawnWords;
                if (words.count() > 0) {
                    expectNoMojibake(*state, rangeText(*state, words[0], words[words.count() - 1]),
                                     label + " page " + std::to_string(page));
                }
                for (int w = 0; w < words.count();) {
                    if (inTable(offsetOf(words[w].start))) {
                        ++w;
                        continue;
                    }
                    int last = w;
                    while (last + 1 < words.count() && !inTable(offsetOf(words[last + 1].start))) {
                        ++last;
                    }
                    DrawnRun run;
                    run.text = asUtf8(*state, rangeText(*state, words[w], words[last]));
                    run.firstWord = asUtf8(*state, rangeText(*state, words[w], words[w]));
                    run.from = offsetOf(words[w].start);
                    run.lastFrom = offsetOf(words[last].start);
                    run.divided = words[last].continues;
                    run.page = page;
                    runs.push_back(run);
                    w = last + 1;
                }
                ended = !nextPage(*state, surface);
            }
            EXPECT_TRUE(ended) << "the last page was not reached";
            ASSERT_FALSE(runs.empty());

            const auto reading = [&](std::string_view part) {
                const std::string text = book.html ? htmlReadingText(part) : std::string(part);
                if (typesetting == Typesetting::Classic) {
                    return classicPlain(text);
                }
                return book.html ? text : refinedPlain(text);
            };

            // The runs joined as the book writes them: by a blank where its
            // text has one between the last word of one and the first of
            // the next; a word divided over a page end is whole in the
            // first run, so the second's part of it goes.
            std::string drawn = runs[0].text;
            for (std::size_t r = 1; r < runs.size(); ++r) {
                const DrawnRun& before = runs[r - 1];
                std::string text = runs[r].text;
                if (before.divided && runs[r].page != before.page) {
                    const std::string& rest = runs[r].firstWord;
                    EXPECT_TRUE(drawn.size() >= rest.size() &&
                                drawn.compare(drawn.size() - rest.size(), rest.size(), rest) == 0)
                        << "the rest of a divided word, " << rest << ", does not end its front";
                    text.erase(0, std::min(rest.size(), text.size()));
                }
                const std::size_t gapFrom = static_cast<std::size_t>(std::max(before.lastFrom, 0));
                const std::size_t gapTo = static_cast<std::size_t>(std::max(runs[r].from, 0));
                const std::string gap =
                    gapTo > gapFrom && gapTo <= source.size()
                        ? reading(std::string_view(source).substr(gapFrom, gapTo - gapFrom))
                        : std::string();
                const bool blank = std::any_of(gap.begin(), gap.end(), isBlank);
                drawn += (blank ? " " : "") + text;
            }

            std::string_view body = source;
            if (book.html) {
                const std::size_t start = body.find("<body>");
                ASSERT_NE(start, std::string_view::npos);
                body = body.substr(start + 6);
            }
            const std::vector<std::string> expected = wordsOf(reading(body));
            const std::vector<std::string> got = wordsOf(drawn);
            const std::size_t common = std::min(expected.size(), got.size());
            std::size_t same = 0;
            while (same < common && expected[same] == got[same]) {
                ++same;
            }
            if (same < expected.size() || same < got.size()) {
                std::string context;
                for (std::size_t k = same >= 3 ? same - 3 : 0; k < same + 4; ++k) {
                    context += "\n  " + std::to_string(k) + ": expected " +
                               (k < expected.size() ? expected[k] : "(none)") + ", drawn " +
                               (k < got.size() ? got[k] : "(none)");
                }
                ADD_FAILURE() << "words differ from word " << same << " (" << expected.size()
                              << " expected, " << got.size() << " drawn):" << context;
            }
        }
    }
}

} // namespace
} // namespace palmleaf
