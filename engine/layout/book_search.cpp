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

    bool inQuery(uint8_t c) const {
        for (char q : search.query_.text.view()) {
            const auto b = static_cast<uint8_t>(q);
            if (b != ' ' && (search.query_.matchCase ? b == c : fold(b) == fold(c))) {
                return true;
            }
        }
        return false;
    }

    void prepare() {
        SearchQuery& query = search.query_;
        search.words_.clear();
        const std::string_view text = query.text.view();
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
                search.words_.push({static_cast<int32_t>(start), static_cast<int32_t>(k - start)});
            }
        }
        search.needleWord_ = 0;
        for (int w = 1; w < search.words_.count(); ++w) {
            if (search.words_[w].length > search.words_[search.needleWord_].length) {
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
            const bool normalised =
                c > 127 && (c == 156 ? inQuery('o') || inQuery('e')
                                     : mapNameCharacter(c) != c && inQuery(mapNameCharacter(c)));
            if (c == del || normalised) {
                cls |= trigger;
            }
            if (c == '&' && !search.entityRows_.empty()) {
                cls |= ampersand;
            }
            search.byteClass_[b] = cls;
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

    // The places in record `record` (its bytes in bytes_) where a match may
    // lie, in text order, but for its first word (lookAt sees to that).
    template <typename Visit> bool eachCandidate(int32_t record, int32_t length, Visit visit) {
        const uint8_t* bytes = search.bytes_.data();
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
                      int32_t afterLength) const {
        constexpr int32_t reach = static_cast<int32_t>(searchTextLimit);
        if (beforeLength < reach || afterLength < reach) {
            return true;
        }
        uint8_t joined[2 * reach];
        std::memcpy(joined, before + beforeLength - reach, reach);
        std::memcpy(joined + reach, after, reach);
        const uint8_t* cls = search.byteClass_.data();
        for (int32_t i = 0; i < reach; ++i) {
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

    bool matches(const WindowWord* window, int count) const {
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
