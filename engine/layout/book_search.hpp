#pragma once
// Searching a whole book quickly, forward or backward, for a word or a
// phrase, with the design's matching: a word token matches when it equals
// the search word (whole word) or contains it, letters compared without
// regard to case unless asked. A phrase (words with blanks between)
// matches consecutive word tokens, whatever blanks, line ends or markup lie
// between them: with whole words every word must equal its token; otherwise
// the first word ends its token, the last begins its token and the ones
// between equal theirs.
//
// Any search but one for ASCII with case matched compares characters
// folded (base/text_folding.hpp): full Unicode case folding unless case
// matters, canonical decomposition, and no non-spacing marks when
// diacritics are ignored; without the platform's folder, only A to Z
// fold, as the design compares them. Ideographs and kana
// are each a token of their own, as the scanner reads them, so each is a
// word of its own in the search text too: "正規表現" matches those four
// tokens in a row wherever they stand, with or without whole words. The
// quick pass then looks at a record's characters folded (where their bytes
// do not tell that they cannot begin a match), but for a record of ASCII
// alone, which it looks at as bytes.
//
// Why it is fast: reading every token through the scanner costs far more
// than decoding the text, so the search first looks at each decoded record
// as bytes for places where a match can be, and only there asks the
// scanner for the tokens. A token's text is its bytes except where an
// entity or a typographic byte is replaced, a DEL is dropped or a token
// longer than the scanner keeps is cut; the byte pass also stops at every
// such place that could make a matching character (the entities and bytes
// whose replacement holds a character of the search text, every DEL, every
// run of bytes long enough to be cut, and the word across each record
// seam), so no match is missed, and the scanner decides every match, so
// none is invented.
//
// Most records hold no such place: a quick pass over each record's bytes
// (eight at a time, for the needle's rarest byte and the few others that
// matter) says so, and only a record that may hold one is looked at byte by
// byte in text order. A word across a record seam is read by the scanner
// only when the bytes around the seam could make a match (the needle or an
// entity across it, an HTML run long enough to be cut, a record too short
// to tell) or a place was found near it.
//
// The search goes in steps of a few records, with its progress and a cancel
// flag, so that the shell can show a progress bar and stay responsive. It
// reads the records through a window of its own (store/record_window.hpp),
// a few large reads for many records; the scanner reads the text around a
// place through the state's record cache and cursor (both are changed).

#include "base/book_position.hpp"
#include "base/fixed_text.hpp"
#include "base/layout_snapshot.hpp"
#include "base/text_folding.hpp"
#include "layout/text_search.hpp"
#include "store/book_container.hpp"
#include "store/record_window.hpp"

#include <atomic>
#include <cstdint>

namespace palmleaf {

struct MarkupState;

// Words of a phrase; a search text of ideographs gives one per character.
inline constexpr int maxPhraseWords = 50;
inline constexpr std::size_t foldedQueryLimit = searchTextLimit * maxFoldedLength;

struct SearchQuery {
    FixedText<searchTextLimit> text;
    bool matchCase = false;
    bool wholeWord = false;
    bool ignoreDiacritics = false;
};

enum class SearchDirection { Forward, Backward };

enum class SearchStatus { Idle, Running, Found, NotFound, Cancelled };

// A match: `before` is where a page showing it from its first token may
// begin (the cursor before that token was read, as the design's search
// gives it), `first` where its first word begins, `end` where the scan of
// its last word left the cursor.
struct SearchHit {
    BookPosition before;
    BookPosition first;
    BookPosition end;
};

struct SearchWord {
    int32_t start = 0;
    int32_t length = 0;
};

class BookSearch {
  public:
    SearchStatus status() const { return status_; }
    const SearchHit& hit() const { return hit_; }
    // Records looked at, as a share of those to look at: 0 to 100.
    int32_t percentDone() const;

  private:
    friend bool startBookSearch(MarkupState&, BookSearch&, const SearchQuery&, BookPosition,
                                SearchDirection);
    friend SearchStatus searchSome(MarkupState&, BookSearch&, int32_t, const std::atomic<bool>*);
    friend struct BookSearchPass;

    SearchQuery query_;
    FixedList<SearchWord, maxPhraseWords> words_;
    int32_t needleWord_ = 0; // the longest word: the one looked for as bytes
    FixedText<searchTextLimit> needle_;
    // Whether characters are compared folded (see above); then the words
    // folded, one after another, and the needle word's folded form.
    bool folded_ = false;
    bool normalisedPlaces_ = false; // a normalised character may make one
    CharacterFolding folding_;
    FixedList<char32_t, foldedQueryLimit> foldedText_;
    FixedList<SearchWord, maxPhraseWords> foldedWords_;
    // Whether a folded word and the next are pieces of one word of the
    // search text (split around ideographs).
    FixedList<bool, maxPhraseWords> joinsNext_;
    int32_t anchor_ = 0; // the needle's rarest byte, where the quick pass looks
    FixedArray<uint8_t, 256> byteClass_;
    FixedArray<uint8_t, 256> quietBytes_; // for the folded quick pass
    // Entities whose replacement holds a character of the search text.
    FixedList<int16_t, 128> entityRows_;
    SearchDirection direction_ = SearchDirection::Forward;
    BookPosition origin_; // hits lie after it (forward) or before it (backward)
    int32_t nextRecord_ = 0;
    int32_t recordsLeft_ = 0;
    int32_t recordsTotal_ = 0;
    RecordWindow window_;                      // about 65 KB of stored bytes, read ahead
    FixedArray<uint8_t, maxRecordText> bytes_; // the record looked at
    // The edge of the record looked at before, for a match across the seam:
    // its last bytes going forward, its first going backward.
    FixedArray<uint8_t, searchTextLimit> seam_;
    int32_t seamLength_ = 0;
    int32_t seamRecord_ = -1; // whose edge seam_ holds
    // Going backward, the record whose first word (begun in the record
    // before) is left for the look at that record; -1 when none is.
    int32_t seamLeft_ = -1;
    // The last record in which a place was looked at; -1 when none was.
    int32_t placeRecord_ = -1;
    SearchStatus status_ = SearchStatus::Idle;
    SearchHit hit_;
};

// Prepares a search for query from `from`: forward, matches whose first
// word begins after from; backward, matches whose first word begins before
// it. A from of no position means the start of the text (forward) or its
// end (backward), every token included. False (status NotFound) when no
// book is open or the query holds no word.
[[nodiscard]] bool startBookSearch(MarkupState& state, BookSearch& search, const SearchQuery& query,
                                   BookPosition from, SearchDirection direction);

// Looks at up to recordBudget more records. Running while records remain;
// Found (the match in hit()) or NotFound when the search is over;
// Cancelled when *cancel was set (a later call goes on from there).
SearchStatus searchSome(MarkupState& state, BookSearch& search, int32_t recordBudget,
                        const std::atomic<bool>* cancel = nullptr);

// The start of the first token at or after p, as the scanner reads it from
// p: where the design's search begins testing after that token.
BookPosition firstTokenStart(MarkupState& state, BookPosition p);

// The style in force at `to` when the text is read from `from` in style
// fromState: the tags between applied forward, as the design's search does
// for the page it finds.
void styleAt(MarkupState& state, BookPosition from, const LayoutSnapshot& fromState,
             BookPosition to, LayoutSnapshot& out);

} // namespace palmleaf
