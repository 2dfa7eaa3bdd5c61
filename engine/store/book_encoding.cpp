#include "store/book_encoding.hpp"

#include "base/encoding_detection.hpp"
#include "store/book_container.hpp"
#include "store/store_state.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace palmleaf {

namespace {

// Loads text record index into the record cache and says so, as the
// cursor would, so that nothing reads a stale record afterwards. The read
// takes the starts of the next readAhead records along where it can.
bool holdForSample(RecordState& state, int32_t index, int32_t readAhead, PeekedBytes& peeked) {
    if (state.loadedRecord == index) {
        return true;
    }
    if (!loadTextRecordReadingAhead(state, index, readAhead, detectionSampleStart, peeked)) {
        state.loadedRecord = -1;
        state.recordLength = 0;
        return false;
    }
    state.loadedRecord = index;
    return true;
}

std::span<const uint8_t> heldText(const ContainerState& state) {
    const int32_t length =
        state.recordLength < 0
            ? 0
            : (state.recordLength > maxRecordText ? maxRecordText : state.recordLength);
    return {state.recordBuffer.data(), static_cast<std::size_t>(length)};
}

} // namespace

EncodingDecisionRules encodingDecisionRules(const TypesettingFlags& typesetting,
                                            CodePageSource* platform) {
    if (!typesetting.detectedCodePages) {
        return {};
    }
    return {true, platform};
}

BookEncoding decideBookEncoding(RecordState& state, int16_t charsetCode,
                                const EncodingDecisionRules& rules) {
    if (const std::optional<TextEncoding> chosen = chosenEncoding(charsetCode)) {
        return {*chosen, EncodingSource::Chosen};
    }
    if (usesHighByteRule(charsetCode)) {
        return {};
    }
    // A MOBI book's header names its encoding; only a check of it against
    // the text needs a record.
    std::optional<TextEncoding> mobiNamed;
    if (state.isMobi) {
        mobiNamed = mobiTextEncoding(state.mobi);
        if (mobiNamed && !(rules.checkDeclaredUtf8 && *mobiNamed == TextEncoding::Utf8)) {
            return {*mobiNamed, EncodingSource::Declared};
        }
    }
    // The sample lies at the front of the file, record after record: one
    // read usually brings the first record and the starts of the others.
    const int32_t sampled = std::min<int32_t>(detectionSampleRecords, state.textRecordCount);
    PeekedBytes peeked;
    if (state.textRecordCount <= 0 || !holdForSample(state, 0, sampled - 1, peeked)) {
        return mobiNamed ? BookEncoding{*mobiNamed, EncodingSource::Declared} : BookEncoding{};
    }
    const std::span<const uint8_t> first = heldText(state);
    const std::string_view head(reinterpret_cast<const char*>(first.data()), first.size());
    const std::optional<TextEncoding> declared = mobiNamed ? mobiNamed : declaredEncoding(head);
    Utf8SampleCheck check;
    check.feed(first);
    if (declared &&
        !(rules.checkDeclaredUtf8 && *declared == TextEncoding::Utf8 && check.faulty())) {
        return {*declared, EncodingSource::Declared};
    }
    // The starts of the next records, looked at without giving up the
    // first, which the reading begins with.
    // A MOBI book's records need more than a PalmDOC decode: its first one
    // is the sample.
    for (int32_t record = 1; record < sampled && !check.settled() && !state.isMobi; ++record) {
        const int32_t ahead = sampled - 1 - record;
        // A start all in ASCII, told without decoding it, changes nothing
        // the check says (a detached one drops a cut sequence, as an empty
        // piece does), unless it is to complete a sequence that the first
        // record's end cut.
        if (record > 1 || !check.awaitsContinuation()) {
            const std::optional<bool> ascii =
                textRecordStartIsAscii(state, record, detectionSampleStart, peeked, ahead);
            if (!ascii) {
                break;
            }
            if (*ascii) {
                if (record > 1) {
                    check.feedDetached({});
                }
                continue;
            }
        }
        const std::span<uint8_t> area(state.decodeArea.data(),
                                      static_cast<std::size_t>(detectionSampleStart));
        const int32_t length = peekTextRecord(state, record, area, peeked, ahead);
        if (length < 0) {
            break;
        }
        const std::span<const uint8_t> start(area.data(), static_cast<std::size_t>(length));
        if (record == 1) {
            check.feed(start); // goes on from the first record
        } else {
            check.feedDetached(start);
        }
    }
    if (check.readsAsUtf8()) {
        return {TextEncoding::Utf8, EncodingSource::Detected};
    }
    // Bytes above ASCII that are not UTF-8: the detector judges the words of
    // the first record that hold them (a sample all in ASCII reads alike in
    // every code page).
    if (check.faulty() && rules.detector) {
        FixedText<15> language = declaredLanguage(head);
        if (language.empty() && state.isMobi) {
            language.assign(state.mobi.metadata.language.view());
        }
        std::array<uint8_t, detectionStatisticsSample> sample{};
        const std::size_t length = statisticsSample(first, sample);
        if (const std::optional<TextEncoding> detected = rules.detector->detectEncoding(
                std::span<const uint8_t>(sample.data(), length), language.view(),
                head.find('<') != std::string_view::npos)) {
            return {*detected, EncodingSource::Detected};
        }
    }
    return {};
}

void applyBookEncoding(TextEncodingState& state, std::string_view title, BookEncoding encoding) {
    state.bookEncoding = encoding;
    // A title that reads as UTF-8 with more than ASCII in it was written so.
    Utf8SampleCheck titleCheck;
    titleCheck.feed({reinterpret_cast<const uint8_t*>(title.data()), title.size()});
    state.titleEncoding = titleCheck.readsAsUtf8() ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    const TextEncoding e = encoding.encoding;
    if (isMultiByte(e) || e == TextEncoding::Windows1252 ||
        (state.codePageOf && *state.codePageOf == e)) {
        return;
    }
    std::array<char32_t, 256> characters{};
    if (state.codePages && state.codePages->codePageCharacters(e, characters)) {
        setCodePageCharacters(state, e, characters);
    }
}

} // namespace palmleaf
