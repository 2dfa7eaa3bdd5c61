#pragma once
// The markup level's share of the engine state: the store's state and the
// parts the markup level owns (scanner, tag, guide, word division, table
// model, typesetting). The layout level's state builds on it.

#include "base/text_folding.hpp"
#include "markup/guide.hpp"
#include "markup/hyphenation.hpp"
#include "markup/table_model.hpp"
#include "markup/tag.hpp"
#include "markup/token.hpp"
#include "markup/typesetting_state.hpp"
#include "store/store_state.hpp"

namespace palmleaf {

struct MarkupState : StoreState,
                     GuideState,
                     ScanState,
                     TagState,
                     HyphenationState,
                     TableModelState,
                     TypesettingState,
                     FoldingState {};

} // namespace palmleaf
