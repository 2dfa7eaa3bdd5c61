/*
 * Folds single characters through ICU, so that texts differing in case, accents or composition can
 * be compared, and lists the characters that folding changes. fold() works in two stack buffers;
 * changedCharacters() picks candidates with a Unicode set and runs each through fold(), so the
 * list holds what fold() gives. Each of the four combinations of options has its own list, kept
 * after the first request, and the returned span views that list.
 */
#include "icu/icu_text_folder.hpp"

#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace palmleaf {

namespace {

constexpr int32_t room = 32; // UTF-16 units; any one character's forms fit

// NFD of text[0, length) into out; the length, or -1 on failure.
int32_t decompose(const UChar* text, int32_t length, UChar* out) {
    UErrorCode status = U_ZERO_ERROR;
    const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
    if (U_FAILURE(status)) {
        return -1;
    }
    const int32_t n = unorm2_normalize(nfd, text, length, out, room, &status);
    return U_SUCCESS(status) ? n : -1;
}

} // namespace

FoldedCharacter IcuTextFolder::fold(char32_t codePoint, FoldOptions options) {
    FoldedCharacter folded;
    // Surrogates and values above U+10FFFF come back unchanged, since U16_APPEND_UNSAFE does no
    // checking of its own.
    if (codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        folded.codePoints[0] = codePoint;
        folded.length = 1;
        return folded;
    }
    UChar a[room];
    UChar b[room];
    int32_t n = 0;
    U16_APPEND_UNSAFE(a, n, static_cast<UChar32>(codePoint));
    n = decompose(a, n, b);
    // The text goes from a to b, and with case ignored back to a and again to b, so result is
    // right on both paths.
    const UChar* result = b;
    if (n >= 0 && options.ignoreCase) {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t f = u_strFoldCase(a, room, b, n, U_FOLD_CASE_DEFAULT, &status);
        n = U_SUCCESS(status) ? decompose(a, f, b) : -1;
    }
    if (n < 0) {
        folded.codePoints[0] = codePoint;
        folded.length = 1;
        return folded;
    }
    for (int32_t i = 0; i < n && folded.length < maxFoldedLength;) {
        UChar32 c = 0;
        U16_NEXT(result, i, n, c);
        // Decomposition has parted marks from letters by now: U+00C9 is U+0045 U+0301, then U+0065
        // U+0301 with case ignored, and U+0065 alone with diacritics ignored too.
        if (options.ignoreDiacritics && u_charType(c) == U_NON_SPACING_MARK) {
            continue;
        }
        folded.codePoints[folded.length++] = static_cast<char32_t>(c);
    }
    return folded;
}

bool IcuTextFolder::isCombiningMark(char32_t codePoint) {
    return codePoint <= 0x10FFFF &&
           (U_GET_GC_MASK(static_cast<UChar32>(codePoint)) & U_GC_M_MASK) != 0;
}

std::span<const ChangedCharacter> IcuTextFolder::changedCharacters(FoldOptions options) {
    // Case counts 1 and diacritics 2, so ignoring both gives slot 3.
    const std::size_t slot = (options.ignoreCase ? 1u : 0u) + (options.ignoreDiacritics ? 2u : 0u);
    std::vector<ChangedCharacter>& list = changed_[slot];
    if (made_[slot]) {
        return list;
    }
    made_[slot] = true;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString pattern(u"[[:NFD_Quick_Check=No:]");
    if (options.ignoreCase) {
        pattern.append(u"[:Changes_When_Casefolded:]");
    }
    if (options.ignoreDiacritics) {
        pattern.append(u"[:Mn:]");
    }
    pattern.append(u"]");
    const icu::UnicodeSet set(pattern, status);
    if (U_FAILURE(status)) {
        return list;
    }
    for (int32_t range = 0; range < set.getRangeCount(); ++range) {
        for (UChar32 c = set.getRangeStart(range); c <= set.getRangeEnd(range); ++c) {
            const FoldedCharacter folded = fold(static_cast<char32_t>(c), options);
            if (folded.length != 1 || folded.codePoints[0] != static_cast<char32_t>(c)) {
                list.push_back({static_cast<char32_t>(c), folded});
            }
        }
    }
    return list;
}

} // namespace palmleaf
