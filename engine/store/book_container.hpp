#pragma once
// The book container: the Palm database header, the record list, the
// description record with its header entries, and the one text record held
// in memory, decompressed. Owns the container fields of ReaderState; the
// text cursor (text_cursor.hpp) pulls records through loadTextRecord.

#include <cstdint>

#include "store/book_position.hpp"
#include "store/file_handle.hpp"
#include "store/fixed_text.hpp"

namespace palmleaf {

struct ReaderState;

struct HeaderEntry {
    FixedText<50> name;          // mapped through mapNameCharacter
    BookPosition position;       // no position when the stored value is <= 0
    int32_t value = 0;           // the stored 16-bit value, sign-extended
};

struct ContainerState {
    FileHandle bookFile;
    FixedText<255> title;
    int32_t fileSize = 0;
    int32_t lastRecordIndex = 0;
    int32_t lastRecordLength = 0;
    bool compressed = false;
    int32_t textRecordCount = 0;
    int32_t recordSize = 0;
    FixedList<HeaderEntry, 150> headerEntries; // headerEntries.count() is headerEntryCount
    FixedArray<uint8_t, 4096> recordBuffer;
    int32_t recordLength = 0;
    int32_t loadedRecord = -1;
};

} // namespace palmleaf
