// palmleaf-cli info BOOK: what the container says about a book: database
// name, type, creator, records, compression, text records, record size and
// header entries; then, from the guide scan that opening runs, the kind,
// the body start, the guide references and the metadata position; --json
// gives one object for scripts.

#include "cli/book_characters.hpp"
#include "cli/book_refusal.hpp"
#include "cli/command.hpp"
#include "cli/command_line.hpp"
#include "cli/json_output.hpp"
#include "cli/layout_options.hpp"
#include "cli/open_book_text.hpp"
#include "cli/opening_state.hpp"
#include "store/record_damage.hpp"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace palmleaf::cli {

namespace {

// The MOBI header's encoding number in words.
std::string mobiEncodingName(const MobiHeader& header) {
    // A number the engine has no encoding for is still shown: 1234, if unmapped, gives "code page
    // 1234".
    if (const auto encoding = mobiTextEncoding(header)) {
        return std::string(describeEncoding(*encoding).name);
    }
    return "code page " + std::to_string(header.textEncoding);
}

// The MOBI facts of a MOBI book, as (key, text) and (key, number) pairs in
// the order info prints them.
struct MobiFact {
    // Points to a string literal. The printing code wraps it in a string_view before comparing,
    // since == on two char pointers would compare addresses and not the letters.
    const char* key;
    std::string text;
    // Wide enough for every unsigned 32-bit header value and for the -1 that means no record. It
    // stays 0 in a text fact, where isNumber is false and it is not printed.
    int64_t number = 0;
    bool isNumber = false;
};

// Builds the list afresh on each call, with the texts copied out of the header. infoJson and
// printInfo both walk it, so a fact added here appears in both outputs; the help text has to be
// extended by hand. Both skip "encoding", and printInfo also skips "compressionName", by these
// exact spellings.
std::vector<MobiFact> mobiFacts(const ReaderState& state) {
    const MobiHeader& h = state.mobi;
    auto number = [](const char* key, int64_t value) { return MobiFact{key, "", value, true}; };
    // Turns the unsigned "no record" mark into -1, which would otherwise print as a large record
    // number. Both branches are int64_t, so the lambda has one return type.
    auto record = [](uint32_t value) {
        return value == noMobiRecord ? int64_t{-1} : int64_t{value};
    };
    return {
        {"format", "MOBI " + std::to_string(h.fileVersion)},
        {"encoding", mobiEncodingName(h)},
        number("textEncoding", h.textEncoding),
        {"compressionName", std::string(mobiCompressionName(h.compression))},
        number("mobiType", h.mobiType),
        number("textLength", h.textLength),
        number("firstImageRecord", record(h.firstImageRecord)),
        number("extraRecordDataFlags", h.extraDataFlags),
        {"fullName", std::string(h.fullName.view())},
        {"updatedTitle", std::string(h.metadata.updatedTitle.view())},
        {"author", std::string(h.metadata.author.view())},
        {"publisher", std::string(h.metadata.publisher.view())},
        {"language", std::string(h.metadata.language.view())},
        {"description", std::string(h.metadata.description.view())},
        number("kf8Boundary", record(h.metadata.kf8Boundary)),
    };
}

// Used by the help and by takePositionals, so both show the same line.
constexpr const char* usage = "Usage: palmleaf-cli info [--json] [--typesetting T] BOOK\n";

// Lists the keys of the JSON object for people who write scripts, so a key renamed in infoJson or
// mobiFacts must be renamed here too. The usage line goes in through "%s"; the rest is the format
// itself, where a percent sign would have to be doubled.
void printHelp() {
    std::printf("%s"
                "Prints the database name, type, creator, number of records, compression,\n"
                "number of text records, record size and header entries of a Palm e-book,\n"
                "and what the guide scan at opening finds: the kind (0 PalmDOC, 2 HTML),\n"
                "the body start, the guide references and the metadata position. A book\n"
                "some of whose text records cannot be read (decoded whole) also gives\n"
                "damagedRecords: how many, of how many.\n\n"
                "For a MobiPocket book also: format (MOBI and the file version), encoding,\n"
                "textEncoding, compressionName (none, PalmDOC, HUFF/CDIC), mobiType,\n"
                "textLength, firstImageRecord, extraRecordDataFlags, fullName,\n"
                "updatedTitle, author, publisher, language, description and kf8Boundary\n"
                "(-1 for no record), under the same keys in --json.\n\n"
                "  --typesetting T  refined (the default) or classic: the encoding as that\n"
                "           typesetting decides it (refined detects the code page of an\n"
                "           8-bit book)\n"
                "  --json   one JSON object: title, type, creator, records, compression,\n"
                "           compressed, textRecordCount, recordSize, headerEntries (a list\n"
                "           of {name, position, value}), documentKind, bodyStart,\n"
                "           guideReferences (a list of {type, title, position}) and\n"
                "           metadataPosition, damagedRecords ({damaged, records}: the text\n"
                "           records that could not be read, and how many the book has;\n"
                "           only when some are damaged), and openingState (what opening loads:\n"
                "           statePath, stateLoaded, firstPage, pageNumber, fontSize,\n"
                "           columnCount, bookmarks; null when the reader refuses the book);\n"
                "           positions are [record, offset],\n"
                "           [-1, -1] for none; bytes above 127 are written as \\u00NN.\n\n"
                "A file that is not a readable book gives a message and exit status 1.\n",
                usage);
}

// Draws on two openings of the same book: state holds what the container says, opening what the
// reader made of it. A book the reader refuses can still be described, from state alone.
std::string infoJson(const ReaderState& state, const OpeningState& opening,
                     const RecordDamage& damage) {
    // opening.state is dereferenced only when the reader opened the book. Otherwise the encoding
    // is the one state holds, before the typesetting had its say.
    const ReaderState& decided = opening.opened ? *opening.state : state;
    Json info;
    info["title"] = titleJson(state.title, decided);
    info["encoding"] = std::string(describeBookEncoding(decided.bookEncoding).view());
    // Only books of the reader's type and creator are opened, and MOBI books.
    if (state.isMobi) {
        info["type"] = "BOOK";
        info["creator"] = "MOBI";
        for (const MobiFact& fact : mobiFacts(state)) {
            // Without this skip the header's own encoding would overwrite the decided one stored
            // under the same key a few lines up.
            if (std::string_view(fact.key) == "encoding") {
                continue; // the book's encoding is given above, as the reader decides it
            }
            info[fact.key] = fact.isNumber ? Json(fact.number) : jsonBytes(fact.text);
        }
    } else {
        info["type"] = std::string(bookDatabaseType);
        info["creator"] = std::string(bookDatabaseCreator);
    }
    // The field is the index of the last record and counting starts at 0, so a last index of 11
    // means 12 records.
    info["records"] = state.lastRecordIndex + 1;
    info["compression"] = state.compression;
    info["compressed"] = state.compressed;
    info["textRecordCount"] = state.textRecordCount;
    info["recordSize"] = state.recordSize;
    // The key is left out for an undamaged book, so a script has to test whether it is there and
    // not expect a count of 0.
    if (damage.damaged > 0) {
        info["damagedRecords"] = {{"damaged", damage.damaged}, {"records", damage.records}};
    }
    Json entries = Json::array();
    for (const HeaderEntry& entry : state.headerEntries) {
        entries.push_back({{"name", jsonBytes(entry.name)},
                           {"position", jsonPosition(entry.position)},
                           {"value", entry.value}});
    }
    info["headerEntries"] = std::move(entries);
    info["documentKind"] = static_cast<int>(state.documentKind);
    info["bodyStart"] = jsonPosition(state.lowerBound);
    Json references = Json::array();
    for (const GuideReference& reference : state.guideReferences) {
        references.push_back({{"type", jsonBytes(reference.type)},
                              {"title", bookTextJson(reference.title, state)},
                              {"position", jsonPosition(reference.position)}});
    }
    info["guideReferences"] = std::move(references);
    info["metadataPosition"] = jsonPosition(state.metadataPosition);
    info["openingState"] = openingStateJson(opening);
    return jsonText(info);
}

// Gives the facts of infoJson as aligned lines, except the opening state, which run prints
// afterwards. Titles and names go out as their stored bytes, without the conversion the JSON
// strings get.
void printInfo(const ReaderState& state, const OpeningState& opening, const RecordDamage& damage) {
    std::printf("title:           %s\n", state.title.c_str());
    // The description is a temporary that lasts until the end of this statement, so its c_str() is
    // valid for the whole printf call.
    std::printf("encoding:        %s\n",
                (opening.opened ? describeBookEncoding(opening.state->bookEncoding)
                                : describeBookEncoding(state.bookEncoding))
                    .c_str());
    if (state.isMobi) {
        std::printf("type:            BOOK\ncreator:         MOBI\n");
    } else {
        // The precision stops printf after four bytes, so the constants need no null byte at their
        // end.
        std::printf("type:            %.4s\ncreator:         %.4s\n", bookDatabaseType.data(),
                    bookDatabaseCreator.data());
    }
    std::printf("records:         %d\n", state.lastRecordIndex + 1);
    if (state.isMobi) {
        std::printf("compression:     %d (%s)\n", state.compression,
                    std::string(mobiCompressionName(state.mobi.compression)).c_str());
        for (const MobiFact& fact : mobiFacts(state)) {
            // The compression line printed just before already carries the name in brackets, so
            // this fact would repeat it.
            if (std::string_view(fact.key) == "compressionName" ||
                std::string_view(fact.key) == "encoding") {
                continue; // the encoding line above says it, as the reader decides it
            }
            // The colon joins the key before padding, so that values start in the same column as
            // those of the fixed lines. "mobiType:" is filled up to 16 characters;
            // "extraRecordDataFlags:" has 21 and pushes its value to the right.
            const std::string key = std::string(fact.key) + ":";
            if (fact.isNumber) {
                // The cast fits "%lld" on every platform, whichever type int64_t stands for there.
                std::printf("%-16s %lld\n", key.c_str(), static_cast<long long>(fact.number));
            } else {
                std::printf("%-16s %s\n", key.c_str(), fact.text.c_str());
            }
        }
    } else {
        std::printf("compression:     %d (%s)\n", state.compression,
                    state.compressed ? "PalmDOC-compressed" : "stored");
    }
    std::printf("textRecordCount: %d\n", state.textRecordCount);
    std::printf("recordSize:      %d\n", state.recordSize);
    if (damage.damaged > 0) {
        std::printf("damagedRecords:  %d of %d (%s)\n", damage.damaged, damage.records,
                    recordDamageText(damage).c_str());
    }
    std::printf("headerEntries:   %d\n", state.headerEntries.count());
    for (const HeaderEntry& entry : state.headerEntries) {
        std::printf("  %-50s [%d, %d] %d\n", entry.name.c_str(), entry.position.record,
                    entry.position.offset, entry.value);
    }
    const int kind = static_cast<int>(state.documentKind);
    // Only kind 2 is named HTML; any other number is shown with the name PalmDOC.
    std::printf("documentKind:    %d (%s)\n", kind, kind == 2 ? "HTML" : "PalmDOC");
    std::printf("bodyStart:       [%d, %d]\n", state.lowerBound.record, state.lowerBound.offset);
    std::printf("guideReferences: %d\n", state.guideReferences.count());
    for (const GuideReference& reference : state.guideReferences) {
        std::printf("  %-20s %-40s [%d, %d]\n", reference.type.c_str(), reference.title.c_str(),
                    reference.position.record, reference.position.offset);
    }
    std::printf("metadataPosition: [%d, %d]\n", state.metadataPosition.record,
                state.metadataPosition.offset);
}

// Parses first, then opens the book twice: once as a container into state, and once through
// openAsTheReaderWould. Only a failure of the first ends the command, with status 1; a refusal by
// the reader becomes part of the report.
int run(const Arguments& arguments) {
    bool json = false;
    Typesetting typesetting = LayoutOptions{}.typesetting;
    CommandLine line;
    line.flag("--json", json);
    // An unknown name leaves the typesetting as it was and returns false, which marks the value as
    // refused for the parser.
    line.value("--typesetting", [&typesetting](std::string_view value) {
        const std::optional<Typesetting> named = typesettingForName(value);
        typesetting = named.value_or(typesetting);
        return named.has_value();
    });
    const ParsedLine parsed = line.parse(arguments);
    if (parsed.help) {
        printHelp();
        return 0;
    }
    std::vector<std::string> paths;
    // Asks for exactly one path. Any status other than 0 ends the command here, and paths.front()
    // below relies on that, as it needs a path in the list.
    if (const int status = takePositionals(parsed, {"info", usage}, 1, paths)) {
        return status;
    }
    const std::string& path = paths.front();
    auto state = makeReaderState();
    if (const OpenResult container = openBookText(*state, path); !container) {
        printRefusal("info", path, container);
        return 1;
    }
    // Done before any output, since both forms of the report state the damage among the other
    // facts.
    const RecordDamage damage = checkTextRecords(*state);
    const OpeningState opening = openAsTheReaderWould(path, typesetting);
    if (json) {
        std::printf("%s\n", infoJson(*state, opening, damage).c_str());
    } else {
        printInfo(*state, opening, damage);
        // Needed in the text form only; the JSON object already has these facts under
        // openingState.
        printOpeningState(opening);
    }
    return 0;
}

// Built during program start, which is how the command table learns of run; no other line here
// uses the function.
const CommandRegistration registration({"info", "describe a book: header, records, header entries",
                                        run});

} // namespace

} // namespace palmleaf::cli
