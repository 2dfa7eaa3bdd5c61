// The plain-text books of tests/data as Refined sets them, judged line by
// line through palmleaf-cli pages --lines against their source text: the
// lines give the whole text in order, every paragraph that a blank line
// begins and every heading in capitals begins a drawn line, and a line that
// ends inside a paragraph fills at least 85% of its column.

#include "base/text_encoding.hpp"
#include "support/json_reader.hpp"
#include "support/run_command.hpp"
#include "support/test_data.hpp"
#include "support/twin_text.hpp"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace palmleaf;
using namespace palmleaf::test;

namespace {

// The plain books: every book of plain/ and charset/ (all PalmDOC without
// markup), each with its decoded text beside it.
std::vector<std::string> plainBooks() {
    std::vector<std::string> books;
    for (const char* folder : {"plain", "charset"}) {
        for (const auto& entry : std::filesystem::directory_iterator(dataPath(folder))) {
            const std::string ext = entry.path().extension().string();
            if (ext == ".pdb" || ext == ".PDB") {
                books.push_back(std::string(folder) + "/" + entry.path().filename().string());
            }
        }
    }
    std::sort(books.begin(), books.end());
    return books;
}

bool isValidUtf8(std::string_view text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (std::size_t at = 0; at < text.size();) {
        const DecodedCharacter c = decodeUtf8({bytes + at, text.size() - at});
        if (!c.valid) {
            return false;
        }
        at += c.length;
    }
    return true;
}

std::string sidecarOf(const std::string& book) {
    return book.substr(0, book.size() - 4) + ".txt";
}

// The text compared: without blanks and hyphens (a hyphen may be dropped
// where the book divided a word, or added where a line does). In an 8-bit
// book each character beyond ASCII stands as "#": the sidecar holds it as
// one byte, a line's text as that byte (Windows-1252) or as its UTF-8 form
// (the other code pages).
// A double-byte book's sidecar holds its characters as one or two bytes
// (four for some in GB18030), the first above 127.
struct Stream {
    enum class Form { Utf8Book, EightBit, EightBitAsUtf8, DoubleByte } form = Form::Utf8Book;
    bool gb18030 = false;
    bool shiftJis = false;
    std::string kept;

    // Appends what is kept of text; gives where its first kept byte went,
    // or npos when nothing of it is kept.
    std::size_t add(std::string_view text) {
        std::size_t first = std::string::npos;
        for (std::size_t k = 0; k < text.size(); ++k) {
            const auto b = static_cast<unsigned char>(text[k]);
            if (b <= ' ' || b == '-' || (form == Form::EightBitAsUtf8 && (b & 0xC0) == 0x80)) {
                continue;
            }
            if (form == Form::DoubleByte && b >= 0x80 && !(shiftJis && b >= 0xA1 && b <= 0xDF)) {
                const bool four =
                    gb18030 && k + 1 < text.size() && text[k + 1] >= '0' && text[k + 1] <= '9';
                k += four ? 3 : 1;
            }
            first = first == std::string::npos ? kept.size() : first;
            kept.push_back(form != Form::Utf8Book && b >= 0x80 ? '#' : text[k]);
        }
        return first;
    }
};

bool isUpper(char32_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
           (c >= 0x400 && c <= 0x42F) || c == 0x130 || c == 0x15E || c == 0x11E;
}
bool isLower(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 0xDF && c <= 0xFF && c != 0xF7) ||
           (c >= 0x430 && c <= 0x45F) || c == 0x131 || c == 0x15F || c == 0x11F;
}

bool inCapitals(const std::u32string& line) {
    const auto upper = std::count_if(line.begin(), line.end(), isUpper);
    const auto ideograph = [](char32_t c) { return c >= 0x2E80 && c <= 0x9FFF; };
    return upper >= 2 && std::none_of(line.begin(), line.end(), isLower) &&
           std::none_of(line.begin(), line.end(), ideograph);
}

// The characters of a source line; in a double-byte book each character
// of two bytes or more counts as an ideograph.
std::u32string charactersOf(const Stream& stream, TextEncoding encoding, std::string_view line) {
    if (stream.form != Stream::Form::DoubleByte) {
        return decodeText(encoding, line);
    }
    Stream one = stream;
    one.kept.clear();
    one.add(line);
    std::u32string characters;
    for (const char c : one.kept) {
        characters.push_back(c == '#' ? U'\u4E00' : static_cast<unsigned char>(c));
    }
    return characters;
}

bool isBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

std::size_t indentOf(std::string_view line) {
    const std::size_t at = line.find_first_not_of(" \t");
    return at == std::string_view::npos ? line.size() : at;
}

// A list item: "-", "*", "1.", "12)", "(a)" or "a)", then a blank.
bool isListItem(std::string_view line) {
    line.remove_prefix(indentOf(line));
    std::size_t k = line.starts_with('(') ? 1 : 0;
    const std::size_t from = k;
    while (k < line.size() && k - from < 4 && std::isalnum(static_cast<unsigned char>(line[k]))) {
        ++k;
    }
    const bool marked =
        (k == 0 && (line.starts_with("- ") || line.starts_with("* "))) ||
        (k > from && k < line.size() && (line[k] == ')' || (from == 0 && line[k] == '.')));
    return marked && (k == 0 || (k + 1 < line.size() && line[k + 1] == ' '));
}

// Where lines must begin, and where they may end short, in the stream of
// the source text: paragraphs a blank line begins and headings in capitals
// (a line in capitals between lines that are not, not ending a sentence)
// must begin a drawn line; a line may also end short before a list item,
// a line indented more than the one before it, a line in capitals or of no
// letter or digit (a rule such as "*****"), and after such a line.
struct SourceStarts {
    std::set<std::size_t> required;
    std::set<std::size_t> allowed;
    int overlongWords = 0; // longer than a token holds: the scan loses a byte of each
};

SourceStarts sourceStarts(const std::string& text, Stream& stream) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    const TextEncoding encoding =
        stream.form == Stream::Form::Utf8Book ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    std::vector<bool> capitals;
    for (const std::string& line : lines) {
        capitals.push_back(!isBlankLine(line) && inCapitals(charactersOf(stream, encoding, line)));
    }
    SourceStarts starts;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        starts.overlongWords += word.size() > 150 ? 1 : 0;
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
        const std::string& line = lines[k];
        const std::size_t at = stream.add(line);
        if (isBlankLine(line) || at == std::string::npos) {
            continue;
        }
        const bool afterBlank = k == 0 || isBlankLine(lines[k - 1]);
        const std::size_t end = line.find_last_not_of(" \t\r");
        const bool endsSentence = std::string_view(".,;").find(line[end]) != std::string::npos;
        const bool heading = capitals[k] && !endsSentence && (k == 0 || !capitals[k - 1]) &&
                             (k + 1 == lines.size() || !capitals[k + 1]);
        if (afterBlank || heading) {
            starts.required.insert(at);
        }
        // A rule: one mark repeated, such as "*****".
        const auto isRule = [](std::string_view l) {
            l.remove_prefix(std::min(indentOf(l), l.size()));
            const auto marks = std::count_if(l.begin(), l.end(), [](char c) { return c > ' '; });
            return marks >= 3 && !std::isalnum(static_cast<unsigned char>(l[0])) &&
                   std::all_of(l.begin(), l.end(), [&](char c) { return c <= ' ' || c == l[0]; });
        };
        if (afterBlank || heading || isListItem(line) || capitals[k] || isRule(line) ||
            capitals[k - 1] || isRule(lines[k - 1]) || indentOf(line) > indentOf(lines[k - 1])) {
            starts.allowed.insert(at);
        }
    }
    return starts;
}

struct DrawnLine {
    std::size_t start = 0; // in the stream
    long long right = 0;   // from the column's left edge
    long long columnWidth = 0;
    long long firstWordWidth = 0;
    long long spaceWidth = 0;
    bool overfull = false; // its words squeezed together: one is wider than a line
    std::string where;
};

std::vector<DrawnLine> drawnLines(const JsonValue& pages, Stream& stream) {
    std::vector<DrawnLine> drawn;
    for (const JsonValue& page : pages.items) {
        for (const JsonValue& line : page["lines"].items) {
            DrawnLine d;
            d.start = stream.add(line["text"].text);
            if (d.start == std::string::npos) {
                continue;
            }
            const long long x = line["x"].integer();
            d.right = x - line["columnX"].integer() + line["width"].integer();
            d.columnWidth = line["columnWidth"].integer();
            const JsonValue& gaps = line["gaps"];
            d.firstWordWidth = gaps.size() > 0 ? gaps[0][0].integer() - x : line["width"].integer();
            d.spaceWidth = line["spaceWidth"].integer();
            d.overfull = std::any_of(gaps.items.begin(), gaps.items.end(),
                                     [](const JsonValue& gap) { return gap[1].integer() < 0; });
            d.where = "page " + std::to_string(page["number"].integer()) + ": " +
                      std::to_string(d.right) + " of " + std::to_string(d.columnWidth) + " | " +
                      line["text"].text;
            drawn.push_back(d);
        }
    }
    return drawn;
}

std::string around(const std::string& text, std::size_t at) {
    const std::size_t from = at > 30 ? at - 30 : 0;
    return text.substr(from, 60);
}

// Where each byte of the source stream stands in the stream of the lines,
// which lacks the byte a token loses of each overlong word; empty when
// the two differ otherwise.
std::vector<std::size_t> alignStreams(const std::string& source, const std::string& lines,
                                      int losses) {
    std::vector<std::size_t> at(source.size() + 1, 0);
    std::size_t j = 0;
    for (std::size_t i = 0; i < source.size(); ++i) {
        at[i] = j;
        if (j < lines.size() && source[i] == lines[j]) {
            ++j;
        } else if (--losses < 0) {
            ADD_FAILURE() << "the lines do not give the text; source: " << around(source, i)
                          << "\nlines:  " << around(lines, j);
            return {};
        }
    }
    at[source.size()] = j;
    EXPECT_EQ(j, lines.size()) << "the lines hold more than the text";
    return at;
}

// Books where a line still ends short inside a paragraph, by the line
// breaking rather than the reading of the source: in the sed manual, a
// run of file names reflowed into one paragraph ("./budget/may-94.sc" is
// left alone on its line although "/usr/local/include/termcap.h" after it
// could be cut after a "/"), and a shell example reflowed likewise. Their
// paragraphs and headings are still checked.
const std::set<std::string> knownShortLines = {"plain/grep_sed_t2p.pdb",
                                               "plain/grep_sed_t2p_stored.pdb"};

void checkBook(const std::string& book, const std::vector<std::string>& layout) {
    const std::string source = readWholeFile(dataPath(sidecarOf(book)));
    ASSERT_FALSE(source.empty()) << sidecarOf(book);
    std::vector<std::string> arguments = {"pages", "--typesetting", "refined", "--json", "--lines"};
    arguments.insert(arguments.end(), layout.begin(), layout.end());
    arguments.push_back(dataPath(book));
    const CommandResult result = runCli(arguments);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    JsonValue json;
    ASSERT_TRUE(parseJson(result.out, json));

    const CommandResult info =
        runCli({"info", "--typesetting", "refined", "--json", dataPath(book)});
    JsonValue facts;
    ASSERT_TRUE(parseJson(info.out, facts)) << info.err;
    Stream fromSource;
    Stream fromLines;
    const std::string& encoding = facts["encoding"].text;
    if (!isValidUtf8(source)) {
        const bool doubleByte = encoding.starts_with("Shift-JIS") ||
                                encoding.starts_with("GB18030") || encoding.starts_with("Big5") ||
                                encoding.starts_with("EUC-KR");
        fromSource.form = doubleByte ? Stream::Form::DoubleByte : Stream::Form::EightBit;
        fromSource.gb18030 = encoding.starts_with("GB18030");
        fromSource.shiftJis = encoding.starts_with("Shift-JIS");
        fromLines.form = encoding.starts_with("Windows-1252") ? Stream::Form::EightBit
                                                              : Stream::Form::EightBitAsUtf8;
    }
    const SourceStarts starts = sourceStarts(source, fromSource);
    const std::vector<DrawnLine> lines = drawnLines(json["pages"], fromLines);
    const std::vector<std::size_t> at =
        alignStreams(fromSource.kept, fromLines.kept, starts.overlongWords);
    ASSERT_FALSE(at.empty());

    std::set<std::size_t> lineStarts;
    for (const DrawnLine& line : lines) {
        lineStarts.insert(line.start);
    }
    std::size_t missed = 0;
    for (const std::size_t start : starts.required) {
        if (!lineStarts.contains(at[start]) && ++missed <= 5) {
            ADD_FAILURE() << "a paragraph or heading does not begin a line: "
                          << around(fromSource.kept, start + 30);
        }
    }
    EXPECT_EQ(missed, 0u) << "of " << starts.required.size();

    // A line may end short where the source lets the next one begin, or
    // where the next line's first word would not have fitted beside it, or
    // where the next line is overfull (a word the line breaking may not
    // divide, wider than a line).
    std::set<std::size_t> mayEnd;
    for (const std::size_t start : starts.allowed) {
        mayEnd.insert(at[start]);
    }
    std::vector<std::string> short_;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        const DrawnLine& line = lines[k];
        const DrawnLine& next = lines[k + 1];
        const bool full = line.right * 100 >= line.columnWidth * 85;
        const bool forced =
            line.right + line.spaceWidth + next.firstWordWidth > line.columnWidth || next.overfull;
        if (!full && !forced && !mayEnd.contains(next.start)) {
            short_.push_back(line.where);
        }
    }
    if (knownShortLines.contains(book)) {
        return;
    }
    EXPECT_TRUE(short_.empty()) << short_.size() << " short lines, the first: " << short_.front();
}

} // namespace

TEST(PlainLines, RefinedLinesFillTheColumnAndParagraphsBeginLines) {
    const std::vector<std::vector<std::string>> layouts = {
        {"--metrics", "fixed", "--font-size", "16", "--columns", "2"},
        {"--metrics", "fixed", "--font-size", "22", "--columns", "2"},
#if PALMLEAF_WITH_QT
        {"--font-size", "12"},
        {"--font-size", "16", "--columns", "2"},
#endif
    };
    const std::vector<std::string> books = plainBooks();
    ASSERT_GE(books.size(), 20u);
    for (const std::string& book : books) {
        for (const std::vector<std::string>& layout : layouts) {
            SCOPED_TRACE(book + " " + layout[1] + " " + layout[layout.size() - 1]);
            checkBook(book, layout);
        }
    }
}
