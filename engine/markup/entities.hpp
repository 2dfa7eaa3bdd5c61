#pragma once
// Character entities and character normalisation, applied in place to the
// token a scanner is collecting in `scanBuffer`, at the index of the
// character just read. An entity is "&" ... ";" of at most 11 characters;
// known names give one byte of the book's 8-bit character set (a few give
// two or three characters), unknown names a blank, and an "&" not closed in
// reach stays as it is with the cursor put back. Names match exactly, with
// case.

#include <array>
#include <cstdint>
#include <string_view>

namespace palmleaf {

struct MarkupState;
struct TypesettingFlags;

enum class ScanDirection { Forward, Backward };

struct EntityRow {
    std::string_view name;
    uint32_t character; // only the low byte is used
};

struct MultiCharacterEntity {
    std::string_view name;
    std::string_view replacement;
};

inline constexpr int entityCount = 108;
extern const std::array<EntityRow, entityCount> entityTable;
extern const std::array<MultiCharacterEntity, 6> multiCharacterEntities;

// Looks a collected entity ("&name;") up: the table first, then the
// multi-character entities, else one blank. Gives the replacement text in
// text order (one to three characters) in `out`; returns its length.
int lookUpEntity(std::string_view entity, std::array<uint8_t, 3>& out);

// At scanBuffer[index]: "&" (forward; the cursor is just after it) or ";"
// (backward; the cursor rests on it). Consumes a closed entity and stores
// its replacement, advancing index by the number of extra characters. The
// backward direction stores multi-character replacements so that the
// reversed token reads them in text order, and never reads the byte at
// `lowerBound`. True when an entity was consumed and replaced.
bool decodeEntity(MarkupState& state, int& index, ScanDirection direction,
                  const TypesettingFlags& typesetting);

// Byte 156 becomes "oe" (in text order for either direction, advancing
// index by 1); then the character at index goes through mapNameCharacter.
void normaliseCharacter(MarkupState& state, int& index, ScanDirection direction,
                        const TypesettingFlags& typesetting);

} // namespace palmleaf
