// palmleaf-cli pack IN.html|IN.txt OUT.prc: writes a book the reader opens.
// HTML keeps its markup; internal links are resolved here, because the
// reader follows links by byte offset into the text ("filepos") while an
// author writes them by element id: href="#id" in any tag (A, REFERENCE)
// becomes filepos=NNNNNNNNNN, the offset of the "<" of the tag that carries
// id="id". Ten digits keep the text the same length whatever the offsets
// turn out to be, so every offset can be known before any is written.
// UTF-8 input is stored as Windows-1252, the reader's 8-bit character set.
// With --mobi the book is a MobiPocket one instead (type BOOK, creator
// MOBI): the text stays UTF-8, each record carries its multibyte trailing
// entry, and pictures given with --picture follow the text from the first
// image record on (recindex 1 is the first picture given).

#include "base/text_encoding.hpp"
#include "bookwriter/mobi_book.hpp"
#include "bookwriter/palm_database.hpp"
#include "cli/command.hpp"
#include "cli/command_line.hpp"
#include "store/file_handle.hpp"

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace palmleaf::cli {

namespace {

// Printed to stderr with exit status 2 when the arguments don't fit, and to stdout at the head of
// the help text.
constexpr const char* usage =
    "Usage: palmleaf-cli pack IN.html|IN.txt OUT.prc [--title T] [--store]\n"
    "                         [--encoding utf-8|cp1252]\n"
    "       palmleaf-cli pack --mobi IN.html|IN.txt OUT.mobi [--title T] [--store]\n"
    "                         [--huff-cdic] [--picture FILE]...\n";

void printHelp() {
    std::printf("%s"
                "Writes a Palm e-book (type TEXt, creator REAd) from a text or HTML file.\n"
                "In HTML, href=\"#id\" becomes the 10-digit filepos of the tag with that\n"
                "id, in links and in guide references alike.\n\n"
                "  --title T      database name (at most 31 bytes; default: the file name)\n"
                "  --store        store the text records uncompressed\n"
                "  --encoding E   the book's text: utf-8 (the default) keeps UTF-8 input as\n"
                "                 it is; cp1252 writes well-formed UTF-8 input as\n"
                "                 Windows-1252 (characters it lacks become \"?\")\n"
                "  --mobi         write a MobiPocket book (type BOOK, creator MOBI): UTF-8\n"
                "                 text (8-bit text is taken as Windows-1252), multibyte\n"
                "                 trailing entries, the title as full name and EXTH title\n"
                "  --huff-cdic    with --mobi: HUFF/CDIC-compress the text records\n"
                "  --picture FILE with --mobi: a picture record (JPEG, GIF, PNG, BMP); the\n"
                "                 first given is recindex 1\n",
                usage);
}

// Checks lead and continuation bytes only, stopping at the first sequence that doesn't fit. Empty
// and pure ASCII text both count as UTF-8. run uses the answer to choose the text encoding
// declared in a MobiPocket book.
bool isUtf8(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The count of continuation bytes comes from the lead byte's top bits: 0xC3 >> 5 is 6, so
        // one follows; 0xE2 >> 4 is 14, so two follow. The value 4 marks a byte that cannot lead,
        // such as a stray continuation byte 0x80.
        const std::size_t extra = c < 0x80         ? 0
                                  : (c >> 5) == 6  ? 1
                                  : (c >> 4) == 14 ? 2
                                  : (c >> 3) == 30 ? 3
                                                   : 4;
        // The last byte of the sequence sits at i + extra, so that index must lie inside the text
        // before the loop below reads it. Two bytes left for a three-byte sequence gives i + 2 ==
        // size and is refused.
        if (extra == 4 || (extra > 0 && i + extra >= text.size())) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return false;
            }
        }
        i += extra + 1;
    }
    return true;
}

// Only text is lower-cased, and only its ASCII letters, so end must be passed in lower case:
// "BOOK.HTML" matches ".html", but nothing could match ".HTML".
bool endsWithIgnoreCase(std::string_view text, std::string_view end) {
    if (text.size() < end.size()) {
        return false;
    }
    for (std::size_t i = 0; i < end.size(); ++i) {
        char a = text[text.size() - end.size() + i];
        if (a >= 'A' && a <= 'Z') {
            a = static_cast<char>(a + 32);
        }
        if (a != end[i]) {
            return false;
        }
    }
    return true;
}

char windows1252(char32_t c) {
    // The five bytes Windows-1252 leaves undefined are no character to write.
    const std::optional<uint8_t> byte = c >= 0x80 && c < 0xA0 ? std::nullopt : windows1252Byte(c);
    return static_cast<char>(byte.value_or('?'));
}

// Well-formed UTF-8 becomes Windows-1252; anything else is taken to be
// 8-bit text already and kept as it is.
std::string toWindows1252(const std::string& in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size();) {
        auto c = static_cast<unsigned char>(in[i]);
        // -1 stands for a byte that cannot lead a sequence. The lengths are worked out as in
        // isUtf8, but here the code point is needed too.
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= in.size()) {
            // Giving up returns the whole input, dropping what was converted so far: one malformed
            // sequence anywhere means the text is taken as 8-bit throughout, never as a mixture.
            return in;
        }
        // The mask strips the length bits from the lead byte: 0x1F for one continuation byte, 0x0F
        // for two, 0x07 for three. For E2 82 AC, the lead gives 2, then 2 << 6 | 2 is 0x82, and
        // 0x82 << 6 | 0x2C is 0x20AC.
        char32_t code = extra == 0 ? c : (c & (0x3F >> extra));
        for (int k = 1; k <= extra; ++k) {
            auto next = static_cast<unsigned char>(in[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                return in;
            }
            code = code << 6 | (next & 0x3F);
        }
        // Each character becomes exactly one byte, so the text shrinks wherever it had a multibyte
        // sequence. Byte offsets taken before this conversion would not fit the result.
        out += windows1252(code);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// One attribute of a tag: where its text starts and ends in the source, its
// lower-cased name and its value without quotes.
struct Attribute {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string name;
    std::string value;
};

// Splits the tag between open, the offset of its "<", and close, the offset of its ">", into
// attributes in source order. For <a href="#x"> with open 0 and close 12, the one attribute has
// begin 3, end 12, name "href" and value "#x".
std::vector<Attribute> attributesOf(const std::string& html, std::size_t open, std::size_t close) {
    std::vector<Attribute> attributes;
    std::size_t i = open + 1;
    while (i < close && html[i] != ' ' && html[i] != '\t' && html[i] != '\n' && html[i] != '\r') {
        ++i; // the tag name
    }
    while (i < close) {
        while (i < close && (html[i] == ' ' || html[i] == '\t' || html[i] == '\n' ||
                             html[i] == '\r' || html[i] == '/')) {
            ++i;
        }
        Attribute attribute;
        attribute.begin = i;
        // An attribute without "=" ends at the blank or slash and is kept with an empty value.
        while (i < close && html[i] != '=' && html[i] != ' ' && html[i] != '\n' && html[i] != '/') {
            char ch = html[i++];
            attribute.name += (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch + 32) : ch;
        }
        if (i < close && html[i] == '=') {
            ++i;
            char quote = (i < close && (html[i] == '"' || html[i] == '\'')) ? html[i] : '\0';
            if (quote) {
                ++i;
            }
            // A quoted value runs to the matching quote and may hold blanks and the other kind of
            // quote; an unquoted one runs to a space or line feed. A slash doesn't end either, so
            // href=a/b stays whole.
            while (i < close && (quote ? html[i] != quote : (html[i] != ' ' && html[i] != '\n'))) {
                attribute.value += html[i++];
            }
            if (quote && i < close) {
                ++i;
            }
        }
        attribute.end = i;
        // The name is empty after trailing blanks or a slash before the ">", or at a stray "=";
        // neither is recorded as an attribute.
        if (!attribute.name.empty()) {
            attributes.push_back(std::move(attribute));
        } else if (i < close) {
            ++i;
        }
    }
    return attributes;
}

// Eight characters of "filepos=" and ten to be overwritten. resolveLinks relies on both lengths
// when it fills in the digits at offset 8.
constexpr std::string_view fileposPlaceholder = "filepos=XXXXXXXXXX";

// Rewrites every href="#id" as a filepos placeholder and notes where each
// id'd tag begins in the rewritten text; then fills the placeholders in.
// False (with the reason) for a link to an id that no tag carries.
bool resolveLinks(const std::string& html, std::string& out, std::string& reason) {
    // Maps each id to the offset of its tag in out, not in html. Links are looked up only after
    // the whole text is rewritten, so a link may point forward to an id that comes later.
    std::map<std::string, std::size_t> targets;
    std::vector<std::pair<std::size_t, std::string>> links; // placeholder offset, id
    out.clear();
    std::size_t i = 0;
    while (i < html.size()) {
        std::size_t open = html.find('<', i);
        if (open == std::string::npos) {
            out.append(html, i, std::string::npos);
            break;
        }
        out.append(html, i, open - i);
        std::size_t close = html.find('>', open);
        if (close == std::string::npos || html.compare(open, 4, "<!--") == 0) {
            // A comment is copied whole, up to and including "-->", so ids and links inside it are
            // not seen and a ">" inside it doesn't end it. An unclosed comment, or a "<" with no
            // ">" after it, takes the rest of the text along unchanged.
            std::size_t end =
                html.compare(open, 4, "<!--") == 0 ? html.find("-->", open) : std::string::npos;
            std::size_t stop = end == std::string::npos ? html.size() : end + 3;
            out.append(html, open, stop - open);
            i = stop;
            continue;
        }
        // Taken before any of the tag is written, so a tag that has both an id and a link gets the
        // offset of its own "<" whatever the order of the attributes.
        std::size_t tagStart = out.size();
        // Source up to this offset is already in out. It moves past each replaced attribute, and
        // the text between replacements is copied as it stands, which works because attributesOf
        // returns attributes in rising order.
        std::size_t copied = open;
        for (const Attribute& attribute : attributesOf(html, open, close)) {
            if (attribute.name == "id") {
                // emplace doesn't overwrite, so when several tags carry the same id the first one
                // is the target.
                targets.emplace(attribute.value, tagStart);
            } else if (attribute.name == "href" && !attribute.value.empty() &&
                       attribute.value[0] == '#') {
                out.append(html, copied, attribute.begin - copied);
                // The offset is noted just before the placeholder goes in, so it points at the "f"
                // of "filepos=".
                links.emplace_back(out.size(), attribute.value.substr(1));
                out += fileposPlaceholder;
                copied = attribute.end;
            }
        }
        out.append(html, copied, close + 1 - copied);
        i = close + 1;
    }
    // In <a href="#x">Go</a><p id="x"> the P tag starts at 19 in the source but at 28 in the
    // rewritten text, as the 9-character attribute became 18 characters. The link therefore reads
    // filepos=0000000028. Ten characters replace ten, so the offsets of later links and targets
    // hold.
    for (const auto& [at, id] : links) {
        auto target = targets.find(id);
        if (target == targets.end()) {
            reason = "link to unknown id '" + id + "'";
            return false;
        }
        char digits[16];
        std::snprintf(digits, sizeof digits, "%010zu", target->second);
        out.replace(at + 8, 10, digits);
    }
    return true;
}

// The whole of the file at path, or why it cannot be had: through the
// engine's file access, so that a pipe or a device is refused at once
// instead of being waited on (or read without end).
std::optional<std::string_view> readRegularFile(const std::string& path, std::string& bytes) {
    FileHandle file;
    switch (file.openRegularFile(path.c_str())) {
    case FileFault::None:
        break;
    case FileFault::Folder:
        return "it is a folder";
    case FileFault::NotAFile:
        return "it is not a regular file (a device, a pipe or a socket)";
    default:
        return "cannot be read";
    }
    const int64_t size = file.size();
    if (size < 0) {
        return "cannot be read";
    }
    bytes.resize(static_cast<std::size_t>(size));
    if (file.readAt(0, bytes.data(), size) != size) {
        return "cannot be read";
    }
    return std::nullopt;
}

// Reports a problem with a file and returns 1, which run passes on as the exit status; errors in
// the arguments give 2 instead. The lengths are passed to printf because a string_view need not
// end in a zero byte.
int fail(std::string_view path, std::string_view reason) {
    std::fprintf(stderr, "palmleaf-cli pack: %.*s: %.*s\n", static_cast<int>(path.size()),
                 path.data(), static_cast<int>(reason.size()), reason.data());
    return 1;
}

int run(const Arguments& arguments) {
    std::string title;
    bool store = false;
    bool mobi = false;
    bool windows1252Text = false;
    bool huffCdic = false;
    std::vector<std::string> pictures;
    CommandLine line;
    line.flag("--store", store);
    line.flag("--mobi", mobi);
    line.flag("--huff-cdic", huffCdic);
    line.value("--picture", [&pictures](std::string_view value) {
        pictures.emplace_back(value);
        return true;
    });
    line.value("--title", [&title](std::string_view value) {
        title = std::string(value);
        return true;
    });
    line.value("--encoding", [&windows1252Text](std::string_view value) {
        const std::optional<TextEncoding> encoding = encodingForLabel(value);
        windows1252Text = encoding == TextEncoding::Windows1252;
        return encoding == TextEncoding::Utf8 || encoding == TextEncoding::Windows1252;
    });
    const ParsedLine parsed = line.parse(arguments);
    if (parsed.help) {
        printHelp();
        return 0;
    }
    if (!parsed.badValue.empty() && !parsed.valueMissing) {
        std::fprintf(stderr, "palmleaf-cli pack: --encoding takes utf-8 or cp1252\n");
        return 2;
    }
    if (parsed.valueMissing) {
        return badUsage("pack", "unknown option", parsed.badValue, nullptr);
    }
    std::vector<std::string> files;
    for (const std::string& word : parsed.operands) {
        if (looksLikeOption(word)) {
            return badUsage("pack", "unknown option", word, nullptr);
        }
        files.push_back(word);
    }
    if (parsed.unreadable || files.size() != 2 || (!mobi && (huffCdic || !pictures.empty()))) {
        std::fprintf(stderr, "%s", usage);
        return 2;
    }
    std::string in(files[0]), outPath(files[1]);
    std::string bytes;
    if (const auto fault = readRegularFile(in, bytes)) {
        return fail(in, *fault);
    }
    std::string text = windows1252Text ? toWindows1252(bytes) : bytes;
    const bool utf8 = mobi && isUtf8(text);
    if (endsWithIgnoreCase(in, ".html") || endsWithIgnoreCase(in, ".htm")) {
        std::string resolved, reason;
        if (!resolveLinks(text, resolved, reason)) {
            return fail(in, reason);
        }
        text = std::move(resolved);
    } else if (!endsWithIgnoreCase(in, ".txt")) {
        return fail(in, "not a .html, .htm or .txt file");
    }
    if (text.empty()) {
        return fail(in, "empty");
    }
    if (title.empty()) {
        std::size_t slash = in.find_last_of('/');
        title = in.substr(slash == std::string::npos ? 0 : slash + 1);
        title = title.substr(0, title.find('.'));
    }
    bookwriter::PalmDatabase book;
    if (mobi) {
        bookwriter::MobiBook mobiBook;
        mobiBook.databaseName = title.substr(0, 31);
        for (char& c : mobiBook.databaseName) {
            c = c == ' ' ? '_' : c; // as converters name MOBI databases
        }
        mobiBook.fullName = title;
        mobiBook.text = text;
        mobiBook.textEncoding = utf8 ? 65001 : 1252;
        mobiBook.compression = huffCdic ? 17480 : store ? 1 : 2;
        mobiBook.exth = {bookwriter::exthText(503, title)};
        for (const std::string& picture : pictures) {
            std::string data;
            if (const auto fault = readRegularFile(picture, data)) {
                return fail(picture, *fault);
            }
            mobiBook.pictures.emplace_back(data.begin(), data.end());
        }
        book = bookwriter::mobiDatabase(mobiBook);
    } else {
        book = bookwriter::palmDocBook(title.substr(0, 31), text, !store);
    }
    if (!bookwriter::writeFileBytes(outPath, bookwriter::writePalmDatabase(book))) {
        return fail(outPath, "cannot be written");
    }
    return 0;
}

// Built during static initialisation, and the only thing here that refers to run; without it the
// command could not be reached.
const CommandRegistration registration{{"pack", "write a book from an HTML or text file", run}};

} // namespace

} // namespace palmleaf::cli
