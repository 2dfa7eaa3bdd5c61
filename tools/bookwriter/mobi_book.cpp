/*
 * Lays out a MobiPocket book as a list of Palm database records. mobiDatabase first makes the
 * stored text records and appends their trailing entries, then works out the record numbers that
 * record 0 must name, and then pushes the records in that same order. The numbering and the
 * pushing are separate steps, so a change to the order of one needs the same change in the other.
 * A hybrid book gets a second record 0 and filler text behind a BOUNDARY record.
 */
#include "bookwriter/mobi_book.hpp"

#include "bookwriter/palmdoc_compressor.hpp"

#include <algorithm>

namespace palmleaf::bookwriter {

namespace {

constexpr uint32_t mobiHeaderLength = 232;
// Written where a header field has no record or value to name, since 0 is itself a valid record
// number.
constexpr uint32_t none = 0xffffffffu;
constexpr uint16_t huffCdicCompression = 17480;

// Numbers are stored highest byte first. The two bytes must already exist in out; higher bits of v
// are dropped.
void set16(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
    out[at] = static_cast<uint8_t>(v >> 8);
    out[at + 1] = static_cast<uint8_t>(v);
}
void set32(std::vector<uint8_t>& out, std::size_t at, uint32_t v) {
    set16(out, at, v >> 16);
    set16(out, at + 2, v & 0xffff);
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    out.resize(out.size() + 4);
    set32(out, out.size() - 4, v);
}
void padTo4(std::vector<uint8_t>& out) {
    while (out.size() % 4) {
        out.push_back(0);
    }
}

// What record 0 must say about the finished layout, as opposed to the settings that it takes
// straight from MobiBook.
struct Record0Facts {
    uint32_t textLength = 0;
    uint16_t textRecords = 0;
    uint32_t fileVersion = 6;
    uint32_t firstImage = none;
    uint32_t huffRecord = 0;
    uint32_t huffCount = 0;
    // A copy of the book's records, so that mobiDatabase can add number 121 for a hybrid without
    // changing the book.
    std::vector<ExthRecord> exth;
};

std::vector<uint8_t> record0(const MobiBook& book, const Record0Facts& facts) {
    // Sized and zeroed up front, 248 bytes in all, so that fields can be set at their offsets in
    // any order; the last one, at 0xf4, ends exactly there. Offsets count from the start of the
    // record, not of the MOBI header.
    std::vector<uint8_t> out(16 + mobiHeaderLength, 0);
    set16(out, 0, book.compression);
    set32(out, 4, facts.textLength);
    set16(out, 8, facts.textRecords);
    set16(out, 10, palmDocRecordSize);
    set16(out, 12, book.encryption);
    out[16] = 'M';
    out[17] = 'O';
    out[18] = 'B';
    out[19] = 'I';
    set32(out, 20, mobiHeaderLength);
    set32(out, 24, book.mobiType);
    set32(out, 28, book.textEncoding);
    set32(out, 32, 0x50414c4d); // unique id
    set32(out, 36, facts.fileVersion);
    for (std::size_t at = 0x28; at < 0x50; at += 4) {
        set32(out, at, none); // no indexes
    }
    // Text takes records 1 to textRecords, record 0 being this one.
    set32(out, 0x50, facts.textRecords + 1u); // first record after the text
    set32(out, 0x5c, 1033);
    set32(out, 0x68, facts.fileVersion);
    set32(out, 0x6c, facts.firstImage);
    set32(out, 0x70, facts.huffRecord);
    set32(out, 0x74, facts.huffCount);
    // This flag announces the EXTH block, so it must be set exactly when the block below is
    // written.
    set32(out, 0x80, facts.exth.empty() ? 0 : 0x50);
    set32(out, 0xa4, none); // no DRM
    set16(out, 0xc0, 1);
    set16(out, 0xc2, facts.textRecords);
    set32(out, 0xc4, 1);
    set32(out, 0xc8, none);
    set32(out, 0xcc, 1);
    set32(out, 0xd0, none);
    set32(out, 0xd4, 1);
    set32(out, 0xe0, none);
    set32(out, 0xe8, none);
    set32(out, 0xec, none);
    set16(out, 0xf2, book.extraDataFlags);
    set32(out, 0xf4, none);

    if (!facts.exth.empty()) {
        std::vector<uint8_t> block = {'E', 'X', 'T', 'H', 0, 0, 0, 0};
        put32(block, static_cast<uint32_t>(facts.exth.size()));
        for (const ExthRecord& record : facts.exth) {
            put32(block, record.type);
            // An EXTH record's length counts its own type and length fields: a four-byte number
            // gives 12.
            put32(block, static_cast<uint32_t>(record.data.size() + 8));
            block.insert(block.end(), record.data.begin(), record.data.end());
        }
        padTo4(block);
        // Filled in once the block is complete; the length counts the padding as well.
        set32(block, 4, static_cast<uint32_t>(block.size()));
        out.insert(out.end(), block.begin(), block.end());
    }
    // The name's offset is known only after the EXTH block is in place; without one it is 248. The
    // length leaves out the zeros and padding that follow the name.
    set32(out, 0x54, static_cast<uint32_t>(out.size()));
    set32(out, 0x58, static_cast<uint32_t>(book.fullName.size()));
    out.insert(out.end(), book.fullName.begin(), book.fullName.end());
    out.push_back(0);
    out.push_back(0);
    padTo4(out);
    return out;
}

// The size an entry ends with, written so that reading backward from its
// last byte gives it: 7-bit groups, the first byte marked with the top bit.
void putEntrySize(std::vector<uint8_t>& out, uint32_t size) {
    // 38 becomes the single byte a6, and 135 becomes 81 07: a backward reader takes 07, sees no
    // top bit, and goes on to 81, which ends the number. Two bytes reach up to 16383, far above
    // the sizes used here.
    if (size < 0x80) {
        out.push_back(static_cast<uint8_t>(0x80 | size));
    } else {
        out.push_back(static_cast<uint8_t>(0x80 | size >> 7));
        out.push_back(static_cast<uint8_t>(size & 0x7f));
    }
}

// The bytes of the UTF-8 character that starts in record and ends in the
// next one.
std::size_t continuingBytes(const std::vector<uint8_t>& record) {
    // Steps back over continuation bytes to the lead byte, whose value gives the character's
    // length. A record ending in e2 82 finds e2 at back 2, with length 3, so one byte is still to
    // come. A complete character gives 0, and so does an empty record.
    for (std::size_t back = 1; back <= 3 && back <= record.size(); ++back) {
        const uint8_t c = record[record.size() - back];
        if ((c & 0xc0) == 0x80) {
            continue;
        }
        const std::size_t length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
        return length > back ? length - back : 0;
    }
    return 0;
}

std::vector<uint8_t> storedRecord(const MobiBook& book, const std::vector<uint8_t>& text) {
    // HUFF/CDIC text does not pass through here; mobiDatabase takes those records from the encoder
    // or from the book.
    return book.compression == 2 ? compressPalmDoc(text) : text;
}

} // namespace

ExthRecord exthText(uint32_t type, std::string_view text) {
    return {type, std::vector<uint8_t>(text.begin(), text.end())};
}

ExthRecord exthNumber(uint32_t type, uint32_t value) {
    ExthRecord record{type, {}};
    put32(record.data, value);
    return record;
}

std::vector<std::vector<uint8_t>> mobiTextRecords(const MobiBook& book) {
    return splitText(book.text);
}

std::vector<uint8_t> mobiTrailingEntries(const std::vector<std::vector<uint8_t>>& records,
                                         std::size_t index, uint16_t flags, bool utf8) {
    std::vector<uint8_t> out;
    // The multibyte entry comes first, next to the text, so a reader working backward from the
    // record's end meets it last. It is the borrowed bytes followed by their count, and the count
    // is written even when it is 0.
    if (flags & 1) {
        std::size_t overlap = utf8 ? continuingBytes(records[index]) : 0;
        if (index + 1 < records.size()) {
            // The next record may be shorter than the character needs, so no more is taken than it
            // holds.
            overlap = std::min(overlap, records[index + 1].size());
            out.insert(out.end(), records[index + 1].begin(),
                       records[index + 1].begin() + static_cast<std::ptrdiff_t>(overlap));
        } else {
            overlap = 0;
        }
        out.push_back(static_cast<uint8_t>(overlap));
    }
    // Going from the highest flag down puts the entry of bit 1 at the very end of the record.
    for (unsigned bit = 15; bit >= 1; --bit) {
        if ((flags >> bit & 1u) == 0) {
            continue;
        }
        // Filler that reads like text, so that an entry left in shows.
        const std::size_t filler = (bit * 37 + index * 11) % 150;
        out.insert(out.end(), filler, static_cast<uint8_t>('Z'));
        // The total counts its own size bytes as well. Bit 1 of record 0 gives 37 filler bytes and
        // a total of 38; bit 3 of record 2 gives 133 and, with two size bytes, 135. Filler of 126
        // still fits one size byte, while 127 needs two.
        const std::size_t total = filler + (filler + 1 < 0x80 ? 1 : 2);
        putEntrySize(out, static_cast<uint32_t>(total));
    }
    return out;
}

PalmDatabase mobiDatabase(const MobiBook& book) {
    PalmDatabase database;
    database.name = book.databaseName;
    database.type = "BOOK";
    database.creator = "MOBI";
    database.gapAfterList = 2;

    // codedText is used only with compression 17480; with another compression it is ignored and
    // the text is written as usual.
    const bool given = book.compression == huffCdicCompression && book.codedText;
    // Given records stand for text the writer does not know: no bytes of
    // it continue into a trailing entry.
    const auto texts = given ? std::vector<std::vector<uint8_t>>(book.codedText->records.size())
                             : mobiTextRecords(book);
    const bool utf8 = book.textEncoding == 65001;
    std::vector<std::vector<uint8_t>> stored;
    HuffCdicBook huff;
    if (book.compression == huffCdicCompression) {
        huff = given ? *book.codedText : encodeHuffCdic(texts, book.huffCdic);
        stored = huff.records;
    } else {
        for (const auto& text : texts) {
            stored.push_back(storedRecord(book, text));
        }
    }
    // Entries are added after compression or coding, so they stay plain bytes behind the coded
    // text. They are worked out from the uncut characters in texts, not from stored.
    for (std::size_t i = 0; i < stored.size(); ++i) {
        const auto trailing = mobiTrailingEntries(texts, i, book.extraDataFlags, utf8);
        stored[i].insert(stored[i].end(), trailing.begin(), trailing.end());
    }

    Record0Facts facts;
    facts.textLength = static_cast<uint32_t>(book.text.size());
    facts.textRecords = static_cast<uint16_t>(texts.size());
    facts.fileVersion = book.fileVersion;
    facts.exth = book.exth;
    // next runs ahead of the pushes below. With 3 text records, 2 CDIC records and 2 pictures,
    // HUFF is record 4 with a count of 3, the first picture is 7, BOUNDARY is 9 and the KF8 record
    // 0 is 10, which is what EXTH 121 then holds.
    uint32_t next = 1 + static_cast<uint32_t>(texts.size());
    if (book.compression == huffCdicCompression) {
        facts.huffRecord = next;
        facts.huffCount = 1 + static_cast<uint32_t>(huff.cdics.size());
        next += facts.huffCount;
    }
    if (!book.pictures.empty()) {
        facts.firstImage = next;
        next += static_cast<uint32_t>(book.pictures.size());
    }
    if (book.hybrid) {
        facts.exth.push_back(exthNumber(121, next + 1)); // after the BOUNDARY record
    }

    database.records.push_back({record0(book, facts)});
    // Moving empties stored, which is not read again; the KF8 loop below sizes its records from
    // texts.
    for (auto& record : stored) {
        database.records.push_back({std::move(record)});
    }
    if (book.compression == huffCdicCompression) {
        database.records.push_back({huff.huff});
        for (const auto& cdic : huff.cdics) {
            database.records.push_back({cdic});
        }
    }
    for (const auto& picture : book.pictures) {
        database.records.push_back({picture});
    }
    if (book.hybrid) {
        database.records.push_back({{'B', 'O', 'U', 'N', 'D', 'A', 'R', 'Y'}});
        MobiBook kf8 = book;
        // The KF8 text is PalmDOC-compressed whatever the first part uses, so its HUFF fields are
        // cleared too.
        kf8.compression = 2;
        kf8.fullName = book.fullName;
        Record0Facts kf8Facts = facts;
        kf8Facts.fileVersion = 8;
        kf8Facts.firstImage = none;
        kf8Facts.huffRecord = 0;
        kf8Facts.huffCount = 0;
        // Taken from the book again, because the copied facts already hold the EXTH 121 entry,
        // which belongs to the first part only.
        kf8Facts.exth = book.exth;
        database.records.push_back({record0(kf8, kf8Facts)});
        // The KF8 part's own text, marked so that reading it by mistake shows.
        for (std::size_t i = 0; i < texts.size(); ++i) {
            std::vector<uint8_t> text(texts[i].size(), static_cast<uint8_t>('8'));
            auto record = compressPalmDoc(text);
            // Under extra data flag 1 this byte is a multibyte entry with no borrowed bytes.
            record.push_back(0);
            database.records.push_back({std::move(record)});
        }
    }
    // Ids run from 1 in record order, so they are given after the last push; the seed is the next
    // unused one.
    uint32_t id = 1;
    for (DatabaseRecord& record : database.records) {
        record.uniqueId = id++;
    }
    database.uniqueIdSeed = id;
    return database;
}

} // namespace palmleaf::bookwriter
