#pragma once
// Which text records of an open book cannot be read whole: one the
// description counts but the record list does not hold, one the file no
// longer gives, and one whose stored bytes do not decode to the end (a
// PalmDOC copy from before the record's start, a literal run or a pair cut
// off, a HUFF/CDIC code or phrase that makes no sense, more text than a
// record holds). Such a book still opens and reads each record as far as it
// is sound; the shells say how much of it is damaged.
//
// The check decodes every text record once, in scratch of its own: the
// loaded record, the read scratch a peek may still hold and
// lastRecordLength stay as they were, so reading goes on as if it had not
// run. It costs about one reading of the book's text, so the reader runs it
// in the background, with the exact pagination, and the tools run it after
// opening.

#include "base/fixed_text.hpp"

#include <cstdint>

namespace palmleaf {

struct RecordState;

struct RecordDamage {
    int32_t damaged = 0; // text records that could not be read whole
    int32_t records = 0; // the text records the description counts
};

// Every text record of the open book, decoded once.
[[nodiscard]] RecordDamage checkTextRecords(RecordState& state);

// The words every shell says for damage found: "some of this book is
// damaged: N of M records could not be read"; empty when none is.
FixedText<127> recordDamageText(const RecordDamage& damage);

} // namespace palmleaf
