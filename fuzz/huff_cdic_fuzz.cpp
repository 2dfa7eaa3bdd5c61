// HUFF/CDIC tables and one text record as outside input: two bytes (big-
// endian) give the HUFF record's length and the HUFF record follows, then
// two more the CDIC record's and the CDIC record, and the rest is the text
// record. Decoding writes within the output, reads no more codes than the
// step bound allows, and gives the same on fresh tables as on tables that
// decoded the first half of the record before.

#include "store/huff_cdic.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

using namespace palmleaf;

namespace {

std::span<const uint8_t> take(std::span<const uint8_t>& input) {
    if (input.size() < 2) {
        input = {};
        return {};
    }
    const std::size_t length =
        std::min<std::size_t>(static_cast<std::size_t>(input[0] << 8 | input[1]), input.size() - 2);
    const auto part = input.subspan(2, length);
    input = input.subspan(2 + length);
    return part;
}

struct Result {
    std::vector<uint8_t> text;
    HuffCdicDecoded decoded;
};

Result decode(HuffCdicTables& tables, std::span<const uint8_t> record) {
    Result result{std::vector<uint8_t>(4096), {}};
    result.decoded = tables.decode(record, result.text);
    if (result.decoded.length < 0 ||
        static_cast<std::size_t>(result.decoded.length) > result.text.size() ||
        result.decoded.steps >
            uint64_t{huffCdicStepsPerByte} * (static_cast<uint64_t>(result.decoded.length) + 1)) {
        __builtin_trap();
    }
    result.text.resize(static_cast<std::size_t>(result.decoded.length));
    return result;
}

bool load(HuffCdicTables& tables, std::span<const uint8_t> huff, std::span<const uint8_t> cdic) {
    return tables.begin(huff, static_cast<int64_t>(cdic.size())) && tables.addCdic(cdic);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    const auto huff = take(input);
    const auto cdic = take(input);
    const auto record = input;
    HuffCdicTables fresh;
    const bool loaded = load(fresh, huff, cdic);
    const Result afresh = decode(fresh, record);
    if (!loaded &&
        (afresh.decoded.length != 0 || afresh.decoded.outcome != HuffCdicOutcome::Damaged)) {
        __builtin_trap(); // tables that did not load decode nothing
    }
    HuffCdicTables used;
    if (load(used, huff, cdic) != loaded) {
        __builtin_trap();
    }
    decode(used, record.first(record.size() / 2));
    const Result again = decode(used, record);
    // Kept phrases change nothing (but the steps of a copy cut by a full
    // output, which count the phrase whole).
    if (again.text != afresh.text || again.decoded.outcome != afresh.decoded.outcome ||
        (afresh.decoded.outcome != HuffCdicOutcome::Full &&
         again.decoded.steps != afresh.decoded.steps)) {
        __builtin_trap();
    }
    return 0;
}
