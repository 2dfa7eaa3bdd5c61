#pragma once
// The PalmDOC compressor: turns the text of one record into the byte
// stream the reader's decoder expects. It emits back-references of 3 to 10
// bytes within the 2047 bytes before, a space followed by a letter-range
// byte as one byte, plain bytes as themselves and the rest in literal runs
// of at most 8. Standard library only; shared by the book writer and the
// tests' BookBuilder.

#include <cstdint>
#include <span>
#include <vector>

namespace palmleaf::bookwriter {

// Compresses one record's text (each record is compressed on its own, as
// the decoder starts every record with an empty output).
std::vector<uint8_t> compressPalmDoc(std::span<const uint8_t> text);

} // namespace palmleaf::bookwriter
