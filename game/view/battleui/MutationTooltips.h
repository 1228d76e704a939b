// The boxes that explain a cat's mutations and birth defects: one naming the cat, and one per
// mutated body part with the part's name, what it gives and a picture of the part cut out of the
// cat's own drawing. The screens that show a cat ask for them while the player points at it.
#pragma once

#include <string>

#include "game/view/battleui/Uses.h"

namespace brennic {
class Component;
class RukObject;
}  // namespace brennic
namespace brennic::cats {
class CatParts;
struct MutationKey;
}  // namespace brennic::cats

namespace brennic::battleui {

class ToolTip;

// Asks, for this frame, for the boxes of the cat whose drawing `parts` holds; a cat without
// mutations gets none. With more than ten mutations the main box draws nothing.
void ShowCatMutationTooltips(ToolTip& tip, cats::CatParts& parts);

// The same, in a frame in which the player points at a button whose identifier is
// "mutation_tooltip" (the mouse over it, or the pad's selection on it) in the scene of `from`.
void ShowCatMutationTooltipsWhenPointedAt(Component& from, cats::CatParts& parts);

// The key of a part's title when its mutation names none ("MUTATION_LEG_NAME" for either leg ...;
// "_BAD" after it for a birth defect); empty for a part without one.
std::string mutation_title_key(cats::MutationKey key, bool birth_defect);

// What a mutation gives, as its box lists it: its shields, then its stats, joined by ", ".
std::u16string mutation_effects_text(const RukObject& entry);

}  // namespace brennic::battleui
