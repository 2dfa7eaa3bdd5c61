// KF8 indexes as outside input: an INDX header record with its TAGX table,
// an entry record with its IDXT table and a CNCX record, cut from the
// input by two 16-bit lengths at its start. Every entry is read and every
// value looked up as a string; a label or string outside its record, or
// more values than a tag may hold, is a fault.

#include "store/kf8_index.hpp"

#include <cstdint>
#include <span>

using namespace palmleaf;

namespace {

bool inside(std::string_view text, std::span<const uint8_t> record) {
    const auto* begin = reinterpret_cast<const char*>(record.data());
    return text.empty() ||
           (text.data() >= begin && text.data() + text.size() <= begin + record.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) {
        return 0;
    }
    const std::size_t headLength = std::min<std::size_t>(data[0] << 8 | data[1], size - 4);
    const std::size_t entryLength =
        std::min<std::size_t>(data[2] << 8 | data[3], size - 4 - headLength);
    const std::span<const uint8_t> head(data + 4, headLength);
    const std::span<const uint8_t> entries(data + 4 + headLength, entryLength);
    const std::span<const uint8_t> cncx(data + 4 + headLength + entryLength,
                                        size - 4 - headLength - entryLength);
    IndexHeader header;
    if (readIndexHeader(head, TagTable::Present, header) != IndexFault::None) {
        return 0;
    }
    CncxStrings strings;
    (void)strings.add(cncx);
    IndexRecordEntries reader;
    IndexFault fault = IndexFault::None;
    if (!reader.begin(entries, header, fault)) {
        return 0;
    }
    IndexEntry entry;
    for (uint32_t i = 0; i < reader.count(); ++i) {
        if (reader.read(i, entry) != IndexFault::None) {
            continue;
        }
        if (!inside(entry.labelText(), entries)) {
            __builtin_trap();
        }
        for (const TagValues& values : entry.tags) {
            if (values.count > maxTagValues) {
                __builtin_trap();
            }
            for (int k = 0; k < values.count; ++k) {
                if (!inside(strings.at(values.values[k]), cncx)) {
                    __builtin_trap();
                }
            }
        }
    }
    return 0;
}
