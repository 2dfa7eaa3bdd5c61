// The book search with Unicode's folding (IcuTextFolder): small books in
// UTF-8 and 8-bit code pages, whose counts are known, and the same books
// against a plain reading of every token folded by ICU as whole strings;
// words cut by a record seam, also inside a character; the real books in
// both typesettings.

#include "book_open.hpp"
#include "icu/icu_code_pages.hpp"
#include "icu/icu_text_folder.hpp"
#include "layout/book_search.hpp"
#include "markup/scanner.hpp"
#include "reader_setup.hpp"
#include "reader_state.hpp"
#include "store/text_cursor.hpp"
#include "support/book_builder.hpp"
#include "support/test_data.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>
#include <vector>

namespace palmleaf {
namespace {

// UTF-8 text in an 8-bit code page (ICU's converter).
std::string encoded(const std::string& utf8, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) {
        return utf8;
    }
    // The name is copied into a string because ucnv_open needs text that ends in a NUL.
    const std::string name(describeEncoding(encoding).codecName);
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
    // Two bytes for each UTF-16 unit leave room for a double-byte character, and one more for the
    // NUL the converter adds. The resize below cuts the buffer to the bytes really written.
    std::string out(static_cast<std::size_t>(text.length()) * 2 + 1, '\0');
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.c_str(), &status);
    const int32_t length = ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                                           text.getBuffer(), text.length(), &status);
    ucnv_close(converter);
    // One check covers both steps: an ICU function handed a status that already failed does
    // nothing, so a converter that did not open shows here as well.
    EXPECT_TRUE(U_SUCCESS(status)) << name;
    out.resize(static_cast<std::size_t>(length));
    return out;
}

// The reader states keep pointers to these two, so a Services must outlive every state opened with
// it. The tests declare it ahead of their loops for that reason.
struct Services {
    IcuTextFolder folder;
    IcuCodePages codePages;
};

// Opens the book at path and makes sure it is read in encoding. The character set is chosen by
// hand only when the open settled on another one, and the last check holds for both ways.
std::unique_ptr<ReaderState> openedState(Services& services, const std::string& path,
                                         TextEncoding encoding) {
    auto state = makeReaderState();
    attachCodePages(*state, &services.codePages);
    attachTextFolder(*state, &services.folder);
    EXPECT_TRUE(openBook(*state, path));
    if (state->bookEncoding.encoding != encoding) {
        chooseCharacterSet(*state, charsetCodeFor(encoding));
    }
    EXPECT_EQ(state->bookEncoding.encoding, encoding);
    return state;
}

// A position as "record:offset", for example "1:12", so that lists of hits compare as strings and
// a failed comparison prints readable places.
std::string text(BookPosition p) {
    return std::to_string(p.record) + ":" + std::to_string(p.offset);
}

// Collects the start of every hit by searching again from the last one. The first search has no
// position to start from, and each later one must move past the hit it is given. A search that
// stood still would end at 200 entries instead of looping for good, so a book compared with the
// plain reading must hold fewer hits than that.
std::vector<std::string> fastMatches(ReaderState& state, const SearchQuery& query,
                                     SearchDirection direction) {
    std::vector<std::string> found;
    BookPosition from = noPosition();
    BookSearch search;
    while (found.size() < 200 && startBookSearch(state, search, query, from, direction)) {
        SearchStatus status = SearchStatus::Running;
        // The search works in small portions and keeps its place in search between calls, so it is
        // stopped and resumed on the way to a hit.
        while (status == SearchStatus::Running) {
            status = searchSome(state, search, 2);
        }
        if (status != SearchStatus::Found) {
            break;
        }
        found.push_back(text(search.hit().first));
        from = search.hit().first;
    }
    return found;
}

// The plain reading: every word token folded as a whole string by ICU
// (NFD, full case folding, NFD again, marks dropped), the search text split
// at blanks and around each ideograph or kana, each run of tokens tested.
struct PlainReading {
    // The opposite of a query's matchCase; expectFound turns it round.
    bool ignoreCase;
    bool ignoreDiacritics;

    // Both the query and the tokens go through here, so they compare equal whenever they differ
    // only in what is ignored. Even with both flags off the text is decomposed, which lets a typed
    // é match an e followed by U+0301. With both on, É becomes E and a mark, then e and a mark,
    // then plain e. The second NFD is needed because case folding can give text that is no longer
    // decomposed.
    icu::UnicodeString fold(const icu::UnicodeString& s) const {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
        icu::UnicodeString out = nfd->normalize(s, status);
        if (ignoreCase) {
            out = nfd->normalize(out.foldCase(), status);
        }
        if (ignoreDiacritics) {
            icu::UnicodeString kept;
            // Steps by whole code points, so a character stored as a surrogate pair is neither
            // split nor tested by halves.
            for (int32_t i = 0; i < out.length(); i = out.moveIndex32(i, 1)) {
                if (u_charType(out.char32At(i)) != U_NON_SPACING_MARK) {
                    kept.append(out.char32At(i));
                }
            }
            out = kept;
        }
        return out;
    }

    static bool ideograph(UChar32 c) { return breaksAnywhere(static_cast<char32_t>(c)); }

    // Splits the query as the book's tokens are split, so that each word stands against one token.
    // "正規 表現" and "正規表現" both give four words of one character, and so find the same places.
    std::vector<icu::UnicodeString> words(const std::string& query) const {
        std::vector<icu::UnicodeString> out;
        icu::UnicodeString current;
        // The added blank flushes the last word, so nothing is left to do after the loop.
        const icu::UnicodeString q = icu::UnicodeString::fromUTF8(query + " ");
        const auto flush = [&] {
            // A word that folds to nothing is dropped: the gap between two blanks, or a lone mark
            // when marks are ignored. Kept, it would claim a token of its own in the run.
            if (!fold(current).isEmpty()) {
                out.push_back(fold(current));
            }
            current.remove();
        };
        for (int32_t i = 0; i < q.length(); i = q.moveIndex32(i, 1)) {
            const UChar32 c = q.char32At(i);
            if (c == ' ') {
                flush();
            } else if (ideograph(c)) {
                flush();
                current.append(c);
                flush();
            } else {
                current.append(c);
            }
        }
        return out;
    }

    // Reads the whole book from its lower bound, which moves the state's cursor, then tries the
    // query at each token. Only text tokens are kept, so markup between two words does not break a
    // phrase. A token gives one hit at most, however often the query occurs in it.
    std::vector<std::string> matches(ReaderState& state, const std::string& utf8Query,
                                     bool wholeWord) const {
        struct Word {
            icu::UnicodeString folded;
            BookPosition start;
        };
        std::vector<Word> tokens;
        setCursor(state, state.lowerBound);
        for (;;) {
            Token token;
            const bool more = scanForward(state, token);
            // The token is taken before more is looked at, so that one delivered by the last scan
            // still counts.
            if (token.length > 0 && token.isText) {
                const std::string bytes(token.view());
                const std::string utf8 = state.bookEncoding.encoding == TextEncoding::Utf8
                                             ? bytes
                                             : toUtf8(state, bytes);
                tokens.push_back({fold(icu::UnicodeString::fromUTF8(utf8)), state.tokenStart});
            }
            if (!more) {
                break;
            }
        }
        const std::vector<icu::UnicodeString> q = words(utf8Query);
        std::vector<std::string> found;
        // The sum is on the left because the sizes are unsigned: a difference would wrap round for
        // a query with more words than the book has tokens. A query without words finds nothing.
        for (std::size_t i = 0; !q.empty() && i + q.size() <= tokens.size(); ++i) {
            bool match = true;
            for (std::size_t k = 0; k < q.size() && match; ++k) {
                const icu::UnicodeString& t = tokens[i + k].folded;
                // Never a part that ends before a combining mark.
                const auto endsWhole = [&](int32_t end) {
                    // The end of the token is tested first, as no character stands there to look
                    // at. "résume" is refused in "résumé" by this rule: the match would stop
                    // between the last e and its accent.
                    return end == t.length() || (U_GET_GC_MASK(t.char32At(end)) & U_GC_M_MASK) == 0;
                };
                // Words inside a phrase must equal their tokens, while the first need only end its
                // token and the last begin its own. "ße Über" folds to "sse" and "über", which fit
                // the end of "grosse" and the start of "übersicht.". Punctuation stays in a token,
                // so a whole word search for "поиск" passes over "Поиск,".
                if (wholeWord || (k > 0 && k + 1 < q.size())) {
                    match = t == q[k];
                } else if (q.size() == 1) {
                    match = false;
                    // Later places are tried when an earlier one is refused. In "élève" the
                    // decomposed e stands at 0, 3 and 6; the first two are followed by marks, and
                    // the third ends the token and matches.
                    for (int32_t at = t.indexOf(q[k]); at >= 0 && !match;
                         at = t.indexOf(q[k], at + 1)) {
                        match = endsWhole(at + q[k].length());
                    }
                } else if (k == 0) {
                    match = t.endsWith(q[k]);
                } else {
                    match = t.startsWith(q[k]) && endsWhole(q[k].length());
                }
            }
            if (match) {
                // The start of the first token is recorded even when the match begins inside it,
                // as "ße" does in "große". The search's own hits are compared on the same terms.
                found.push_back(text(tokens[i].start));
            }
        }
        return found;
    }

    static std::string toUtf8(const ReaderState& state, const std::string& bytes) {
        icu::UnicodeString s;
        for (char c : bytes) {
            // The byte is made unsigned first: where char is signed, one above 0x7F would
            // otherwise turn negative before the lookup.
            s.append(static_cast<UChar32>(eightBitCharacter(state, static_cast<uint8_t>(c))));
        }
        std::string out;
        return s.toUTF8String(out);
    }
};

// For the search only the query and the flags count; text serves the trace message, since the book
// is already open in the state.
struct Case {
    std::string text; // UTF-8; written in the row's encodings
    std::string query;
    bool matchCase;
    bool wholeWord;
    bool ignoreDiacritics;
    // A negative number skips the count and leaves only the comparisons with the plain reading and
    // the backward search.
    int expected;
};

SearchQuery queryFor(const ReaderState& state, const Case& c) {
    SearchQuery query;
    // The search takes its text in the book's own encoding, whereas the plain reading is given the
    // UTF-8 query.
    query.text.assign(encoded(c.query, state.bookEncoding.encoding));
    query.matchCase = c.matchCase;
    query.wholeWord = c.wholeWord;
    query.ignoreDiacritics = c.ignoreDiacritics;
    return query;
}

// Checks one query three ways: the forward count against the known number, the forward places
// against the plain reading, and the backward places against the forward ones. The backward list
// runs from the last hit to the first, so it is reversed before comparing.
void expectFound(ReaderState& state, const Case& c) {
    SCOPED_TRACE("'" + c.query + "' in '" + c.text.substr(0, 40) + "' case " +
                 std::to_string(c.matchCase) + " whole " + std::to_string(c.wholeWord) +
                 " diacritics " + std::to_string(c.ignoreDiacritics));
    const SearchQuery query = queryFor(state, c);
    const std::vector<std::string> forward = fastMatches(state, query, SearchDirection::Forward);
    if (c.expected >= 0) {
        EXPECT_EQ(static_cast<int>(forward.size()), c.expected);
    }
    const PlainReading plain{!c.matchCase, c.ignoreDiacritics};
    EXPECT_EQ(forward, plain.matches(state, c.query, c.wholeWord));
    std::vector<std::string> backward = fastMatches(state, query, SearchDirection::Backward);
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(backward, forward);
}

// Names for the flags, so that a row of cases shows which one is set; a plain false leaves it off.
constexpr bool matchCase = true;
constexpr bool wholeWord = true;
constexpr bool ignoreMarks = true;

TEST(UnicodeSearch, SmallBooksInEachEncodingFindWhatFoldingGives) {
    const std::string german = "Die ÜBERSICHT zeigt die Übersichten. Straße, STRASSE und "
                               "strasse; die große Übersicht.";
    const std::string russian = "ПОИСК и Поиск, поиска и поиске. Быстрый ПОИСК текста.";
    const std::string french = "résumé, resume, RÉSUMÉ et Résumés; élève ELEVE.";
    const std::string greek = "ΣΊΣΥΦΟΣ και σίσυφος";
    const std::string japanese = "検索には正規表現を使います。正規表現は強力です。"
                                 "ワイルドカード (*) でも検索できます。";
    // One text, written out anew in each of its encodings, with every case run on each. The text
    // and the queries must therefore exist in all the code pages listed.
    struct Row {
        std::string text;
        std::vector<TextEncoding> encodings;
        std::vector<Case> cases;
    };
    const std::vector<TextEncoding> western = {TextEncoding::Utf8, TextEncoding::Windows1252};
    const std::vector<TextEncoding> cyrillic = {TextEncoding::Utf8, TextEncoding::Windows1251};
    const std::vector<TextEncoding> utf8 = {TextEncoding::Utf8};
    // Folding is not transliteration: ü becomes u and a mark, never ue, so "uebersicht" finds
    // nothing. With matchCase the ß is not opened into ss, and "Straße" finds only itself. In the
    // last book the letters are written as entities, and the search must find them as characters.
    const std::vector<Row> rows = {
        {german,
         western,
         {
             {german, "übersicht", false, false, false, 3},
             {german, "ÜBERSICHT", false, wholeWord, false, 1},
             {german, "Übersicht", matchCase, false, false, 2},
             {german, "straße", false, false, false, 3}, // full folding: ß is ss
             {german, "STRASSE", false, false, false, 3},
             {german, "Straße", matchCase, false, false, 1},
             {german, "GROSSE ÜBERSICHT", false, false, false, 1},
             {german, "ße Über", false, false, false, 1},
             {german, "uebersicht", false, false, false, 0},
             {german, "ubersicht", false, false, ignoreMarks, 3},
         }},
        {russian,
         cyrillic,
         {
             {russian, "Поиск", false, false, false, 5},
             {russian, "поиск", false, wholeWord, false, 2},
             {russian, "ПОИСК", matchCase, false, false, 2},
             {russian, "ПОИСК ТЕКСТА", false, false, false, 1},
             {russian, "поисковик", false, false, false, 0},
         }},
        {french,
         western,
         {
             {french, "résumé", false, false, false, 3},
             {french, "resume", false, false, ignoreMarks, 4},
             {french, "RESUME", matchCase, false, ignoreMarks, 1},
             {french, "resume", false, wholeWord, ignoreMarks, 1},
             {french, "eleve", false, false, ignoreMarks, 2},
             {french, "élève", false, false, false, 1},
             {french, "résume", false, false, false, 0}, // each é has its mark
             {french, "e", false, false, false, 4},
             {french, "e", false, false, ignoreMarks, 7},
         }},
        {"re\u0301sume\u0301 and cafe\u0301",
         utf8,
         {
             {"re\u0301sume\u0301 and cafe\u0301", "résumé", false, false, false, 1},
             {"re\u0301sume\u0301 and cafe\u0301", "CAFÉ", false, false, false, 1},
             {"re\u0301sume\u0301 and cafe\u0301", "cafe", false, false, ignoreMarks, 1},
         }},
        {greek, utf8, {{greek, "σίσυφος", false, wholeWord, false, 2}}},
        {japanese,
         utf8,
         {
             {japanese, "正規表現", false, false, false, 2},
             {japanese, "正規表現", false, wholeWord, false, 2},
             {japanese, "表現を", false, false, false, 1},
             {japanese, "ワイルドカード", matchCase, false, false, 1},
             {japanese, "正規 表現", false, false, false, 2},
             {japanese, "规则", false, false, false, 0},
         }},
        {"<html><body><p>&Uuml;bersicht und &uuml;bersicht, caf&eacute;</p></body></html>",
         western,
         {
             {"", "ÜBERSICHT", false, false, false, 2},
             {"", "cafe", false, false, ignoreMarks, 1},
         }},
    };
    Services services;
    for (const Row& row : rows) {
        for (TextEncoding encoding : row.encodings) {
            SCOPED_TRACE(describeEncoding(encoding).name);
            const test::TempBook book(test::BookBuilder().text(encoded(row.text, encoding)));
            auto state = openedState(services, book.path(), encoding);
            // The case is copied because its text is replaced: the rows are constant, and some
            // leave the text empty.
            for (Case c : row.cases) {
                c.text = row.text;
                expectFound(*state, c);
            }
        }
    }
}

TEST(UnicodeSearch, AWordAcrossARecordSeamIsFoundWhereverTheSeamCutsIt) {
    // The seam after each byte of the piece, inside a character too.
    Services services;
    for (const std::string piece : {"ÜBERSICHT", "正規表現", "ПОИСК"}) {
        // cut is the number of the piece's bytes that stay in the first record. It runs from 1 to
        // one less than the length, so both records hold some part of the piece.
        for (std::size_t cut = 1; cut < piece.size(); ++cut) {
            SCOPED_TRACE(piece + " cut after " + std::to_string(cut));
            std::string text;
            while (text.size() < 4096 - cut - 1) {
                text += "Lorem ipsum dolor sit amet ";
            }
            // The filler, one blank and cut bytes make exactly 4096, the end of the first record.
            // For cut 1 that is 4094 bytes, the blank and the first byte of the piece. The filler
            // is ASCII, so trimming it splits no character.
            text.resize(4096 - cut - 1);
            text += " " + piece + " und weiter é.";
            for (bool compressed : {false, true}) {
                const test::TempBook book(test::BookBuilder().text(text).compressed(compressed));
                auto state = openedState(services, book.path(), TextEncoding::Utf8);
                // Shows that the text really was divided once; with any other number of records
                // the seam would not be where the case needs it, so the test stops here.
                ASSERT_EQ(state->textRecordCount, 2);
                expectFound(*state, {text, piece, false, false, false, 1});
            }
        }
    }
}

TEST(UnicodeSearch, TheRealBooksFindTheirWordsInBothTypesettings) {
    struct Row {
        const char* book;
        const char* query;
        int expected;
    };
    const std::vector<Row> rows = {
        {"charset/whatis_de_utf8.pdb", "übersicht", 1},
        {"charset/whatis_ru_utf8.pdb", "Поиск", 10},
        {"charset/whatis_ru_utf8.pdb", "ПОИСК", 10},
        {"charset/whatis_ja_utf8.pdb", "正規表現", 2},
        {"charset/apropos_zh_cn_utf8.pdb", "关键词", 14},
        {"charset/apropos_es_utf8.pdb", "PÁGINAS", 9},
    };
    Services services;
    for (const Row& row : rows) {
        for (Typesetting typesetting : {Typesetting::Classic, Typesetting::Refined}) {
            SCOPED_TRACE(std::string(row.book) + " " + row.query);
            auto state = makeReaderState();
            // Starts from the settings in force and changes only the typesetting. They are applied
            // before the book is opened, so that the open already runs under them.
            ReaderSettings settings = readerSettings(*state);
            settings.typesetting = flagsFor(typesetting);
            (void)applySettings(*state, settings);
            attachTextFolder(*state, &services.folder);
            ASSERT_TRUE(openBook(*state, test::dataPath(row.book)));
            // The text is left empty as it would only label the trace; the places still come from
            // the open book.
            expectFound(*state, {"", row.query, false, false, false, row.expected});
        }
    }
}

} // namespace
} // namespace palmleaf
