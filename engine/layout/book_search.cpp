#include "layout/book_search.hpp"

#include "layout/word_start.hpp"
#include "markup/entities.hpp"
#include "markup/markup_state.hpp"
#include "markup/scanner.hpp"
#include "markup/style.hpp"
#include "markup/tag.hpp"
#include "store/record_window.hpp"
#include "store/text_cursor.hpp"

#include <algorithm>
#include <cstring>

namespace palmleaf {

namespace {

constexpr uint8_t firstByte = 1; // may begin the needle
constexpr uint8_t runEnd = 2;    // ends a run of word bytes
constexpr uint8_t trigger = 4;   // may stand for a character of the search text in a token
constexpr uint8_t ampersand = 8; // may begin an entity that stands for one
constexpr uint8_t anchor = 16;   // the needle's rarest byte, in either case unless asked

// A byte that is a character by itself and makes no place of the folded
// quick pass, in a seam's bytes or in a record's.
constexpr uint8_t quietInSeam = 1;
constexpr uint8_t quietOutOfSeam = 2;

// An HTML run of word bytes longer than the 146 characters a token keeps
// loses its middle; a PalmDOC token is cut at 150 characters, which only
// splits a run.
constexpr int32_t longRun = 140;
constexpr uint8_t del = 127;

// How common a byte is in prose, roughly: the quick pass looks for the
// needle's least common byte, which stops it least often.
constexpr int commonness(uint8_t c) {
    constexpr std::string_view letters = "zqjxkvbpygfwmucldrhsnioate"; // rarest first
    const uint8_t lower = (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 32) : c;
    const std::size_t at = letters.find(static_cast<char>(lower));
    if (at != std::string_view::npos) {
        return 10 + static_cast<int>(at);
    }
    if (c >= '0' && c <= '9') {
        return 8;
    }
    return c < 128 ? 12 : 0; // punctuation about as common as a rare letter
}

constexpr bool isBefore(BookPosition a, BookPosition b) {
    return a.record < b.record || (a.record == b.record && a.offset < b.offset);
}

bool allAscii(const uint8_t* bytes, int32_t length) {
    uint64_t high = 0;
    int32_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t eight = 0;
        std::memcpy(&eight, bytes + i, 8);
        high |= eight;
    }
    for (; i < length; ++i) {
        high |= bytes[i];
    }
    return (high & 0x8080808080808080ull) == 0;
}

constexpr uint8_t fold(uint8_t c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c + 32) : c;
}

struct WindowWord {
    BookPosition before;
    BookPosition start;
    BookPosition end;
    Token token;
};

bool sameText(std::string_view a, std::string_view b, bool matchCase) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto x = static_cast<uint8_t>(a[i]);
        const auto y = static_cast<uint8_t>(b[i]);
        if (matchCase ? x != y : fold(x) != fold(y)) {
            return false;
        }
    }
    return true;
}

} // namespace

// The work of one search on the state; a friend of BookSearch.
struct BookSearchPass {
    MarkupState& state;
    BookSearch& search;

    std::string_view word(int k) const {
        const SearchWord& w = search.words_[k];
        return search.query_.text.view().substr(static_cast<std::size_t>(w.start),
                                                static_cast<std::size_t>(w.length));
    }

    bool inBytesOfQuery(uint8_t c) const {
        for (char q : search.query_.text.view()) {
            const auto b = static_cast<uint8_t>(q);
            if (b != ' ' && (search.query_.matchCase ? b == c : fold(b) == fold(c))) {
                return true;
            }
        }
        return false;
    }

    // Adds the word text[start, end) to the words; folded, an ideograph or
    // a kana in it is a word of its own, as the scanner makes it a token.
    void addWord(std::string_view text, std::size_t start, std::size_t end) {
        if (!search.folded_) {
            search.words_.push({static_cast<int32_t>(start), static_cast<int32_t>(end - start)});
            return;
        }
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), end);
        const int first = search.foldedWords_.count();
        std::size_t piece = start;
        for (std::size_t at = start; at < end;) {
            const ReadCharacter c = decodeAt(state, bytes, at);
            if (breaksAnywhere(c.codePoint)) {
                if (at > piece) {
                    addFoldedWord(text, piece, at);
                }
                addFoldedWord(text, at, at + c.length);
                piece = at + c.length;
            }
            at += c.length;
        }
        if (end > piece) {
            addFoldedWord(text, piece, end);
        }
        for (int w = first; w + 1 < search.foldedWords_.count(); ++w) {
            search.joinsNext_[w] = true; // the pieces of one word
        }
    }

    void addFoldedWord(std::string_view text, std::size_t start, std::size_t end) {
        const int folded = search.foldedText_.count();
        search.folding_.foldText(text.substr(start, end - start), search.foldedText_);
        if (search.foldedText_.count() == folded || search.words_.full()) {
            return; // only marks that are ignored, or no room
        }
        search.words_.push({static_cast<int32_t>(start), static_cast<int32_t>(end - start)});
        search.foldedWords_.push({folded, search.foldedText_.count() - folded});
        search.joinsNext_.push(false);
    }

    std::span<const char32_t> foldedWord(int k) const {
        const SearchWord& w = search.foldedWords_[k];
        return {search.foldedText_.begin() + w.start, static_cast<std::size_t>(w.length)};
    }

    // Whether folded, c holds a character of the folded search text.
    bool inFoldedQuery(char32_t c) {
        const FoldedCharacter& f = search.folding_.fold(c);
        for (int k = 0; k < f.length; ++k) {
            if (std::find(search.foldedText_.begin(), search.foldedText_.end(),
                          f.codePoints[static_cast<std::size_t>(k)]) != search.foldedText_.end()) {
                return true;
            }
        }
        return false;
    }

    bool inQuery(uint8_t c) {
        if (!search.folded_) {
            return inBytesOfQuery(c);
        }
        // The character the byte stands for in a token: an entity's
        // Windows-1252 byte is written as its character in a UTF-8 book.
        const bool utf8 = isMultiByte(state.bookEncoding.encoding);
        return inFoldedQuery(c < 128 ? c
                             : utf8  ? windows1252CodePoint(c)
                                     : eightBitCharacter(state, c));
    }

    void prepare() {
        SearchQuery& query = search.query_;
        search.words_.clear();
        search.foldedWords_.clear();
        search.foldedText_.clear();
        search.joinsNext_.clear();
        const std::string_view text = query.text.view();
        // Only ASCII matched with its case compares bytes: any other search
        // may meet characters that fold to its own ("ß" for "ss").
        search.folded_ = !query.matchCase || query.ignoreDiacritics ||
                         std::any_of(text.begin(), text.end(),
                                     [](char c) { return static_cast<uint8_t>(c) >= 0x80; });
        if (search.folded_) {
            search.folding_.reset(state, state.textFolder,
                                  {!query.matchCase, query.ignoreDiacritics});
        }
        std::size_t k = 0;
        while (k < text.size()) {
            while (k < text.size() && (text[k] == ' ' || text[k] == '\t')) {
                ++k;
            }
            const std::size_t start = k;
            while (k < text.size() && text[k] != ' ' && text[k] != '\t') {
                ++k;
            }
            if (k > start) {
                addWord(text, start, k);
            }
        }
        search.needleWord_ = 0;
        const auto& lengths = search.folded_ ? search.foldedWords_ : search.words_;
        for (int w = 1; w < lengths.count(); ++w) {
            if (lengths[w].length > lengths[search.needleWord_].length) {
                search.needleWord_ = w;
            }
        }
        search.needle_.clear();
        if (!search.words_.empty()) {
            for (char c : word(search.needleWord_)) {
                const auto b = static_cast<uint8_t>(c);
                search.needle_.push(static_cast<char>(query.matchCase ? b : fold(b)));
            }
        }
        search.entityRows_.clear();
        for (std::size_t row = 0; row < entityTable.size(); ++row) {
            if (inQuery(static_cast<uint8_t>(entityTable[row].character & 0xff))) {
                search.entityRows_.push(static_cast<int16_t>(row));
            }
        }
        for (std::size_t m = 0; m < multiCharacterEntities.size(); ++m) {
            for (char c : multiCharacterEntities[m].replacement) {
                if (inQuery(static_cast<uint8_t>(c))) {
                    search.entityRows_.push(static_cast<int16_t>(1000 + m));
                    break;
                }
            }
        }
        search.anchor_ = 0;
        for (std::size_t j = 1; j < search.needle_.size(); ++j) {
            if (commonness(static_cast<uint8_t>(search.needle_[j])) <
                commonness(static_cast<uint8_t>(search.needle_[search.anchor_]))) {
                search.anchor_ = static_cast<int32_t>(j);
            }
        }
        const auto first = static_cast<uint8_t>(search.needle_[0]);
        const auto rarest = static_cast<uint8_t>(search.needle_[search.anchor_]);
        for (int b = 0; b < 256; ++b) {
            const auto c = static_cast<uint8_t>(b);
            uint8_t cls = 0;
            if (!search.needle_.empty() && (query.matchCase ? c == first : fold(c) == first)) {
                cls |= firstByte;
            }
            if (!search.needle_.empty() && (query.matchCase ? c == rarest : fold(c) == rarest)) {
                cls |= anchor;
            }
            if (c == ' ' || c == '\n' || c == '\r') {
                cls |= runEnd;
            }
            // Folded, a UTF-8 book's normalised characters are told by
            // their code points (see eachFoldedPlace).
            const bool bytesAreCharacters =
                !search.folded_ || !isMultiByte(state.bookEncoding.encoding);
            const bool normalised =
                c > 127 && bytesAreCharacters &&
                (c == 156 ? inQuery('o') || inQuery('e')
                          : mapNameCharacter(c) != c && inQuery(mapNameCharacter(c)));
            if (c == del || normalised) {
                cls |= trigger;
            }
            if (c == '&' && !search.entityRows_.empty()) {
                cls |= ampersand;
            }
            search.byteClass_[b] = cls;
        }
        if (search.folded_ && !search.foldedWords_.empty()) {
            search.folding_.watchFor(foldedWord(search.needleWord_)[0]);
        }
        search.normalisedPlaces_ = false;
        if (isMultiByte(state.bookEncoding.encoding)) {
            markNormalisedLeads();
        }
        for (int b = 0; b < 256; ++b) {
            const auto byte = static_cast<uint8_t>(b);
            const uint8_t cls = search.byteClass_[b];
            const bool mayHold = !search.folded_ || search.folding_.byteMayHold(byte);
            search.quietBytes_[b] = static_cast<uint8_t>(
                (!mayHold && !(cls & ampersand) ? quietInSeam : 0) |
                (!mayHold && !(cls & (ampersand | trigger)) ? quietOutOfSeam : 0));
        }
    }

    // In a UTF-8 book the characters a token normalises ("’" to "'") are
    // several bytes: the lead byte of each whose replacement holds a
    // character of the search text is a trigger (folded, the character
    // makes a place; see eachFoldedPlace).
    void markNormalisedLeads() {
        for (int b = 128; b < 256; ++b) {
            const char32_t c = windows1252CodePoint(static_cast<uint8_t>(b));
            const std::string_view replacement = normalisedReplacement(c);
            if (std::any_of(replacement.begin(), replacement.end(),
                            [&](char r) { return inQuery(static_cast<uint8_t>(r)); })) {
                std::array<uint8_t, longestUtf8Sequence> bytes{};
                (void)encodeUtf8(c, bytes);
                search.normalisedPlaces_ = true;
                if (search.folded_) {
                    search.folding_.markCharacter(c);
                } else {
                    search.byteClass_[bytes[0]] |= trigger;
                }
            }
        }
    }

    // Whether an entity that stands for a character of the search text
    // begins at bytes[i].
    bool entityAt(const uint8_t* bytes, int32_t length, int32_t i) const {
        for (int16_t row : search.entityRows_) {
            const std::string_view name =
                row >= 1000 ? multiCharacterEntities[static_cast<std::size_t>(row - 1000)].name
                            : entityTable[static_cast<std::size_t>(row)].name;
            if (static_cast<std::size_t>(length - i) >= name.size() &&
                std::memcmp(bytes + i, name.data(), name.size()) == 0) {
                return true;
            }
        }
        return false;
    }

    bool needleAt(const uint8_t* bytes, int32_t length, int32_t i) const {
        const std::string_view needle = search.needle_.view();
        if (static_cast<std::size_t>(length - i) < needle.size()) {
            return false;
        }
        const bool matchCase = search.query_.matchCase;
        for (std::size_t k = 1; k < needle.size(); ++k) {
            const uint8_t b = bytes[static_cast<std::size_t>(i) + k];
            if ((matchCase ? b : fold(b)) != static_cast<uint8_t>(needle[k])) {
                return false;
            }
        }
        return true;
    }

    // Whether an HTML run of word bytes long enough to lose its middle fills
    // the block of bytes[i, i + longRun / 2).
    bool fullBlock(const uint8_t* bytes, int32_t i) const {
        const uint8_t* cls = search.byteClass_.data();
        for (int32_t k = i; k < i + longRun / 2; ++k) {
            if (cls[bytes[k]] & runEnd) {
                return false;
            }
        }
        return true;
    }

    // The quick pass: whether the record (length bytes) may hold a place
    // that eachCandidate gives. Eight bytes at a time for any byte of the
    // needle's rarest kind, a trigger or an ampersand; only there is the
    // needle or an entity tested.
    bool mayHoldCandidate(const uint8_t* bytes, int32_t length) const {
        const uint8_t* cls = search.byteClass_.data();
        const int32_t rarest = search.anchor_;
        const auto placeAt = [&](int32_t i) {
            const uint8_t c = cls[bytes[i]];
            if (c & trigger) {
                return true;
            }
            if ((c & ampersand) && entityAt(bytes, length, i)) {
                return true;
            }
            const int32_t start = i - rarest;
            return (c & anchor) && start >= 0 && (cls[bytes[start]] & firstByte) &&
                   needleAt(bytes, length, start);
        };
        constexpr uint8_t stops = anchor | trigger | ampersand;
        int32_t i = 0;
        for (; i + 8 <= length; i += 8) {
            const uint8_t* b = bytes + i;
            if (((cls[b[0]] | cls[b[1]] | cls[b[2]] | cls[b[3]] | cls[b[4]] | cls[b[5]] |
                  cls[b[6]] | cls[b[7]]) &
                 stops) == 0) [[likely]] {
                continue;
            }
            for (int32_t k = i; k < i + 8; ++k) {
                if ((cls[bytes[k]] & stops) && placeAt(k)) {
                    return true;
                }
            }
        }
        for (; i < length; ++i) {
            if ((cls[bytes[i]] & stops) && placeAt(i)) {
                return true;
            }
        }
        if (state.documentKind == DocumentKind::Html) {
            constexpr int32_t block = longRun / 2;
            for (int32_t k = 0; k + block <= length; k += block) {
                if (fullBlock(bytes, k)) {
                    return true;
                }
            }
        }
        return false;
    }

    // Whether the folded needle begins at code point `from` of f, the
    // character at bytes[at] taking `length` bytes, and goes on in the
    // characters after it within bytes[0, end); then whether the words
    // that follow it in the same word of the search text (ideographs are
    // words of their own) may follow it (see followsOn).
    bool foldedNeedleAt(const uint8_t* bytes, int32_t end, int32_t at, int length,
                        const FoldedCharacter& f, int from) {
        const std::span<const char32_t> needle = foldedWord(search.needleWord_);
        const std::span<const uint8_t> text(bytes, static_cast<std::size_t>(end));
        std::size_t k = 0;
        int p = from;
        for (; p < f.length && k < needle.size(); ++p, ++k) {
            if (f.codePoints[static_cast<std::size_t>(p)] != needle[k]) {
                return false;
            }
        }
        int32_t i = at + length;
        const FoldedCharacter* last = &f;
        for (; k < needle.size(); i += length) {
            if (i >= end) {
                return false;
            }
            last = &search.folding_.foldAt(text, static_cast<std::size_t>(i), length);
            for (p = 0; p < last->length && k < needle.size(); ++p, ++k) {
                if (last->codePoints[static_cast<std::size_t>(p)] != needle[k]) {
                    return false;
                }
            }
        }
        // The needle ending inside a character's folded form: that form is
        // the scanner's to judge.
        return p < last->length || followsOn(bytes, end, i);
    }

    // Whether the words after the needle in its word of the search text
    // may begin at bytes[i]: false only when, after blanks and line ends,
    // a character plainly differs from the next of them. Markup, entities,
    // triggers, normalised characters and the end of the bytes may make
    // anything, and say yes.
    bool followsOn(const uint8_t* bytes, int32_t end, int32_t i) {
        const std::span<const uint8_t> text(bytes, static_cast<std::size_t>(end));
        const uint8_t* cls = search.byteClass_.data();
        for (int w = search.needleWord_ + 1;
             w < search.foldedWords_.count() && search.joinsNext_[w - 1]; ++w) {
            while (i < end &&
                   (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\r' || bytes[i] == '\n')) {
                ++i;
            }
            const std::span<const char32_t> word = foldedWord(w);
            for (std::size_t k = 0; k < word.size();) {
                if (i >= end || bytes[i] == '<' || (cls[bytes[i]] & (ampersand | trigger)) ||
                    (search.normalisedPlaces_ && bytes[i] >= 0x80)) {
                    return true;
                }
                int length = 1;
                const FoldedCharacter& c =
                    search.folding_.foldAt(text, static_cast<std::size_t>(i), length);
                for (int p = 0; p < c.length; ++p, ++k) {
                    if (k >= word.size()) {
                        return true; // the word ends inside it: the scanner judges
                    }
                    if (c.codePoints[static_cast<std::size_t>(p)] != word[k]) {
                        return false;
                    }
                }
                i += length;
            }
        }
        return true;
    }

    // The folded quick pass over bytes[0, length): visit(i) for each byte
    // offset i, in text order, of a character where the folded needle
    // begins or a place begins that the folded characters do not show (an
    // entity that stands for a character of the search text; unless
    // `seam`, every trigger and, in HTML, every run long enough to be
    // cut). Only where a character's folded form holds the needle's first
    // code point is the needle compared. False when visit stopped it.
    template <typename Visit>
    bool eachFoldedPlace(const uint8_t* bytes, int32_t length, bool seam, Visit visit) {
        const char32_t first = foldedWord(search.needleWord_)[0];
        const std::span<const uint8_t> text(bytes, static_cast<std::size_t>(length));
        const uint8_t* cls = search.byteClass_.data();
        const bool utf8 = isMultiByte(state.bookEncoding.encoding);
        const bool html = state.documentKind == DocumentKind::Html && !seam;
        constexpr int32_t block = longRun / 2;
        int32_t nextBlock = html ? 0 : length;
        const uint8_t placeClass = seam ? ampersand : (ampersand | trigger);
        const uint8_t* quiet = search.quietBytes_.data();
        for (int32_t i = 0; i < length;) {
            // Most characters are told from their bytes to make no place:
            // single bytes by a table, the others by their first bytes.
            const int32_t quietEnd = std::min(nextBlock, length);
            while (i < quietEnd && (quiet[bytes[i]] & (seam ? quietInSeam : quietOutOfSeam))) {
                ++i;
            }
            if (i >= length) {
                break;
            }
            int skip = 1;
            if (i < nextBlock && !(cls[bytes[i]] & placeClass) &&
                !search.folding_.mayHold(text, static_cast<std::size_t>(i), skip)) [[likely]] {
                i += skip;
                continue;
            }
            bool place = false;
            if (i >= nextBlock) {
                const int32_t blockStart = nextBlock;
                nextBlock += block;
                place = blockStart + block <= length && fullBlock(bytes, blockStart);
            }
            const uint8_t c = cls[bytes[i]];
            place = place || ((c & ampersand) && entityAt(bytes, length, i)) ||
                    (!seam && (c & trigger));
            int characterLength = 1;
            const FoldedCharacter& f =
                search.folding_.foldAt(text, static_cast<std::size_t>(i), characterLength);
            if (search.normalisedPlaces_ && utf8 && !seam && bytes[i] >= 0x80) {
                const ReadCharacter r = decodeAt(state, text, static_cast<std::size_t>(i));
                for (char replacement : normalisedReplacement(r.codePoint)) {
                    place = place || inQuery(static_cast<uint8_t>(replacement));
                }
            }
            for (int p = 0; p < f.length && !place; ++p) {
                place = f.codePoints[static_cast<std::size_t>(p)] == first &&
                        foldedNeedleAt(bytes, length, i, characterLength, f, p);
            }
            if (place && !visit(i)) {
                return false;
            }
            i += characterLength;
        }
        return true;
    }

    // The places in record `record` (its bytes in bytes_) where a match may
    // lie, in text order, but for its first word (lookAt sees to that).
    template <typename Visit> bool eachCandidate(int32_t record, int32_t length, Visit visit) {
        const uint8_t* bytes = search.bytes_.data();
        // A record of ASCII alone folds byte for byte as the bytes are
        // compared below, and a needle beyond ASCII is not in it.
        if (search.folded_ && !allAscii(bytes, length)) {
            return eachFoldedPlace(bytes, length, false, [&](int32_t i) {
                return visit(BookPosition{record, i});
            });
        }
        if (!mayHoldCandidate(bytes, length)) [[likely]] {
            return true;
        }
        const uint8_t* cls = search.byteClass_.data();
        // An HTML run longer than a token keeps only its first characters
        // and its last, which then follow each other in the token: every
        // such run (it fills at least one whole block of half its length)
        // is looked at.
        const bool html = state.documentKind == DocumentKind::Html;
        int32_t nextBlock = html ? 0 : length;
        constexpr int32_t block = longRun / 2;
        for (int32_t i = 0; i < length; ++i) {
            if (i == nextBlock) {
                nextBlock += block;
                if (i + block <= length && fullBlock(bytes, i) && !visit(BookPosition{record, i})) {
                    return false;
                }
            }
            const uint8_t c = cls[bytes[i]];
            if ((c & (firstByte | trigger | ampersand)) == 0) [[likely]] {
                continue;
            }
            if (((c & firstByte) && needleAt(bytes, length, i)) || (c & trigger) ||
                ((c & ampersand) && entityAt(bytes, length, i))) {
                if (!visit(BookPosition{record, i})) {
                    return false;
                }
            }
        }
        return true;
    }

    // Whether a match may hold the word across the seam between a record
    // whose last bytes are `before` and one whose first bytes are `after`,
    // as far as the places in either record alone do not show it: the
    // needle or an entity across the seam, or an HTML run across it long
    // enough to be cut. Each side holds seam_'s capacity of bytes when its
    // record is that long; a shorter side cannot tell, and says yes.
    bool seamMayMatch(const uint8_t* before, int32_t beforeLength, const uint8_t* after,
                      int32_t afterLength) {
        constexpr int32_t reach = static_cast<int32_t>(searchTextLimit);
        if (beforeLength < reach || afterLength < reach) {
            return true;
        }
        uint8_t joined[2 * reach];
        std::memcpy(joined, before + beforeLength - reach, reach);
        std::memcpy(joined + reach, after, reach);
        const uint8_t* cls = search.byteClass_.data();
        if (search.folded_) {
            bool across = false;
            (void)eachFoldedPlace(joined, 2 * reach, true, [&](int32_t i) {
                across = i < reach;
                return !across;
            });
            if (across) {
                return true;
            }
        }
        for (int32_t i = 0; !search.folded_ && i < reach; ++i) {
            const uint8_t c = cls[joined[i]];
            if (((c & firstByte) && needleAt(joined, 2 * reach, i)) ||
                ((c & ampersand) && entityAt(joined, 2 * reach, i))) {
                return true;
            }
        }
        if (state.documentKind == DocumentKind::Html) {
            int32_t run = 0;
            for (int32_t i = reach - 1; i >= 0 && !(cls[joined[i]] & runEnd); --i) {
                ++run;
            }
            for (int32_t i = reach; i < 2 * reach && !(cls[joined[i]] & runEnd); ++i) {
                ++run;
            }
            if (run >= longRun / 2) {
                return true;
            }
        }
        return false;
    }

    // The folded forms of a phrase's words against its tokens: as matches
    // below, with folded characters.
    bool foldedMatches(const WindowWord* window, int count) {
        const bool whole = search.query_.wholeWord;
        for (int k = 0; k < count; ++k) {
            FixedList<char32_t, tokenCapacity * maxFoldedLength> token;
            search.folding_.foldText(window[k].token.view(), token);
            const std::span<const char32_t> t(token.begin(), token.end());
            const std::span<const char32_t> q = foldedWord(k);
            if (t.size() < q.size()) {
                return false;
            }
            // A part of the token that ends before a combining mark is not
            // a match: it would cut a decomposed character.
            const auto endsWhole = [&](std::size_t end) {
                return end == t.size() || !search.folding_.isCombiningMark(t[end]);
            };
            if (whole || (k > 0 && k < count - 1)) {
                if (!std::ranges::equal(t, q)) {
                    return false;
                }
            } else if (count == 1) {
                bool found = false;
                for (std::size_t at = 0; at + q.size() <= t.size() && !found; ++at) {
                    found = std::equal(q.begin(), q.end(), t.begin() + static_cast<long>(at)) &&
                            endsWhole(at + q.size());
                }
                if (!found) {
                    return false;
                }
            } else if (k == 0) {
                if (!std::ranges::equal(t.last(q.size()), q)) {
                    return false;
                }
            } else if (!std::ranges::equal(t.first(q.size()), q) || !endsWhole(q.size())) {
                return false;
            }
        }
        return true;
    }

    bool matches(const WindowWord* window, int count) {
        if (search.folded_) {
            return foldedMatches(window, count);
        }
        const bool matchCase = search.query_.matchCase;
        const bool whole = search.query_.wholeWord;
        if (count == 1) {
            return wordMatches(window[0].token.view(), word(0), whole, matchCase);
        }
        for (int k = 0; k < count; ++k) {
            const std::string_view t = window[k].token.view();
            const std::string_view q = word(k);
            if (whole || (k > 0 && k < count - 1)) {
                if (!sameText(t, q, matchCase)) {
                    return false;
                }
            } else if (k == 0) {
                if (t.size() < q.size() || !sameText(t.substr(t.size() - q.size()), q, matchCase)) {
                    return false;
                }
            } else if (t.size() < q.size() || !sameText(t.substr(0, q.size()), q, matchCase)) {
                return false;
            }
        }
        return true;
    }

    bool acceptable(const SearchHit& hit) const {
        if (isNoPosition(search.origin_)) {
            return true;
        }
        return search.direction_ == SearchDirection::Forward ? isBefore(search.origin_, hit.first)
                                                             : isBefore(hit.first, search.origin_);
    }

    // The scanner's tokens around candidate c: every match whose words hold
    // the word at c. Keeps the best acceptable one in `best`.
    // A run too long for one token is read as several: each token from the
    // word start up to the one holding c is tested, and `covered` says how
    // far the tokens tested from lastWord reach.
    void verify(BookPosition c, BookPosition& lastWord, BookPosition& covered, SearchHit& best,
                bool& found) {
        const BookPosition w = wordStartAtOrBefore(state, c);
        if (isNoPosition(w) || (w == lastWord && isBefore(c, covered))) {
            return;
        }
        lastWord = w;
        covered = w;
        const int count = search.words_.count();
        // Back over the words a phrase may hold before this one, and one
        // word more: a match's `before` is where the scan of the token
        // before it left the cursor, and only from the start of a word
        // (where a backward scan of a word rests) does a forward scan read
        // the text as the reading from the page start does; a line end read
        // backward may be a line break that forward is a joined one.
        BookPosition from = w;
        bool fromLowerBound = false;
        setCursor(state, w);
        for (int k = 0, words = 0; words < count && k < 8 * maxPhraseWords; ++k) {
            Token back;
            if (!scanBackward(state, back)) {
                from = state.lowerBound;
                fromLowerBound = true;
                break;
            }
            from = getCursor(state);
            words += back.isText ? 1 : 0;
        }
        setCursor(state, from);
        WindowWord window[maxPhraseWords];
        int held = 0;
        for (int k = 0; k < 8 * maxPhraseWords + 64; ++k) {
            WindowWord next;
            next.before = getCursor(state);
            const bool more = scanForward(state, next.token);
            next.start = state.tokenStart;
            next.end = getCursor(state);
            if (!more && next.token.length <= 0) {
                covered = next.end;
                return;
            }
            covered = next.end;
            // The first token read from a start found going back only sets
            // where the next one begins.
            if (k == 0 && !fromLowerBound) {
                continue;
            }
            if (next.token.isText) {
                if (held == count) {
                    std::move(window + 1, window + count, window);
                    --held;
                }
                window[held++] = next;
                if (isBefore(c, window[0].start)) {
                    covered = window[0].start;
                    return; // no match holding the byte at c begins later
                }
                if (held == count && matches(window, count)) {
                    const SearchHit hit{window[0].before, window[0].start, window[count - 1].end};
                    const bool better = !found || (search.direction_ == SearchDirection::Forward
                                                       ? isBefore(hit.first, best.first)
                                                       : isBefore(best.first, hit.first));
                    if (acceptable(hit) && better) {
                        best = hit;
                        found = true;
                    }
                }
            }
            if (!more) {
                return;
            }
        }
    }

    // Keeps the edge of the record just looked at that meets the next one
    // in the search's direction: its end going forward, its start backward.
    void keepEdge(int32_t record, int32_t length, bool forward) {
        const int32_t n = std::min(length, static_cast<int32_t>(searchTextLimit));
        std::memcpy(search.seam_.data(), search.bytes_.data() + (forward ? length - n : 0),
                    static_cast<std::size_t>(std::max(n, 0)));
        search.seamLength_ = std::max(n, 0);
        search.seamRecord_ = record;
    }

    // Looks at one record; true when it holds the match. The word across
    // the seam before it (its first word, begun in the record before) is
    // read by the scanner first, as a place of its own, when the seam may
    // make a match or places lie near; going backward, that is known only
    // once the record before is read, so the look is left to that record
    // (the match it may give is the last of both records, as a place of
    // this record would have given it).
    bool lookAt(int32_t record) {
        const bool forward = search.direction_ == SearchDirection::Forward;
        const int32_t length = readTextRecord(
            state, search.window_, record, forward ? ReadingOrder::Forward : ReadingOrder::Backward,
            {search.bytes_.data(), static_cast<std::size_t>(maxRecordText)});
        BookPosition lastWord = noPosition();
        BookPosition covered = noPosition();
        SearchHit best;
        bool found = false;
        // Forward, the first match ends the look; backward, every place is
        // looked at and the last match kept.
        const auto look = [&](BookPosition c) {
            verify(c, lastWord, covered, best, found);
            return !forward || !found;
        };
        const int32_t left = search.seamLeft_; // the record after, going backward
        search.seamLeft_ = -1;
        if (length < 0) {
            search.seamRecord_ = -1;
            if (left >= 0) {
                (void)look(BookPosition{left, 0}); // nothing to tell by
            }
        } else {
            const uint8_t* bytes = search.bytes_.data();
            const bool firstWord = length > 0 && !(search.byteClass_[bytes[0]] & runEnd) &&
                                   record > state.lowerBound.record;
            const bool placesNear =
                search.placeRecord_ >= 0 &&
                (forward ? search.placeRecord_ >= record - 2 : search.placeRecord_ <= record + 2);
            bool places = false;
            const auto place = [&](BookPosition c) {
                places = true;
                return look(c);
            };
            if (forward) {
                const bool seamKnown = search.seamRecord_ == record - 1;
                if (!firstWord ||
                    (seamKnown && !placesNear &&
                     !seamMayMatch(search.seam_.data(), search.seamLength_, bytes, length)) ||
                    look(BookPosition{record, 0})) {
                    eachCandidate(record, length, place);
                }
            } else {
                eachCandidate(record, length, place);
                if (left >= 0 &&
                    (search.seamRecord_ != left ||
                     seamMayMatch(bytes, length, search.seam_.data(), search.seamLength_))) {
                    (void)look(BookPosition{left, 0});
                }
                if (firstWord) {
                    if (places || placesNear || search.recordsLeft_ <= 0) {
                        (void)look(BookPosition{record, 0});
                    } else {
                        search.seamLeft_ = record;
                    }
                }
            }
            if (places) {
                search.placeRecord_ = record;
            }
            keepEdge(record, length, forward);
        }
        if (found) {
            search.hit_ = best;
        }
        return found;
    }
};

int32_t BookSearch::percentDone() const {
    if (recordsTotal_ <= 0) {
        return 100;
    }
    return static_cast<int32_t>(int64_t{recordsTotal_ - recordsLeft_} * 100 / recordsTotal_);
}

bool startBookSearch(MarkupState& state, BookSearch& search, const SearchQuery& query,
                     BookPosition from, SearchDirection direction) {
    search.query_ = query;
    search.direction_ = direction;
    search.origin_ = from;
    search.hit_ = SearchHit{};
    search.status_ = SearchStatus::NotFound;
    search.recordsLeft_ = 0;
    search.recordsTotal_ = 0;
    search.window_.clear();
    search.seamLength_ = 0;
    search.seamRecord_ = -1;
    search.seamLeft_ = -1;
    search.placeRecord_ = -1;
    BookSearchPass pass{state, search};
    pass.prepare();
    if (!state.bookOpen || search.words_.empty() || state.textRecordCount <= 0) {
        return false;
    }
    const int32_t lowest = std::max(0, state.lowerBound.record);
    const int32_t last = state.textRecordCount - 1;
    if (direction == SearchDirection::Forward) {
        const int32_t first =
            isNoPosition(from) ? lowest : std::clamp(from.record, lowest, last + 1);
        search.nextRecord_ = first;
        search.recordsLeft_ = last + 1 - first;
    } else {
        const int32_t first = isNoPosition(from) ? last : std::clamp(from.record, lowest - 1, last);
        search.nextRecord_ = first;
        search.recordsLeft_ = first - lowest + 1;
    }
    search.recordsTotal_ = search.recordsLeft_;
    search.status_ = SearchStatus::Running;
    return true;
}

SearchStatus searchSome(MarkupState& state, BookSearch& search, int32_t recordBudget,
                        const std::atomic<bool>* cancel) {
    if (search.status_ == SearchStatus::Cancelled) {
        search.status_ = SearchStatus::Running;
    }
    if (search.status_ != SearchStatus::Running) {
        return search.status_;
    }
    BookSearchPass pass{state, search};
    const int32_t step = search.direction_ == SearchDirection::Forward ? 1 : -1;
    for (int32_t k = 0; k < recordBudget && search.recordsLeft_ > 0; ++k) {
        if (cancel && cancel->load(std::memory_order_relaxed)) {
            search.status_ = SearchStatus::Cancelled;
            return search.status_;
        }
        const int32_t record = search.nextRecord_;
        search.nextRecord_ += step;
        search.recordsLeft_ -= 1;
        if (pass.lookAt(record)) {
            search.status_ = SearchStatus::Found;
            return search.status_;
        }
    }
    if (search.recordsLeft_ <= 0) {
        search.status_ = SearchStatus::NotFound;
    }
    return search.status_;
}

BookPosition firstTokenStart(MarkupState& state, BookPosition p) {
    setCursor(state, p);
    Token token;
    (void)scanForward(state, token);
    return state.tokenStart;
}

void styleAt(MarkupState& state, BookPosition from, const LayoutSnapshot& fromState,
             BookPosition to, LayoutSnapshot& out) {
    copySnapshot(out, fromState);
    setCursor(state, from);
    Token token;
    for (;;) {
        if (!isBefore(getCursor(state), to)) {
            return;
        }
        const bool more = scanForward(state, token);
        if (token.length > 0 && isBefore(state.tokenStart, to)) {
            parseTag(state, token, state.currentTag);
            (void)applyTagStyle({state.typesetting, state.fontSize}, state.currentTag, out, true);
        }
        if (!more) {
            return;
        }
    }
}

} // namespace palmleaf
