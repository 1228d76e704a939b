// A thief of demonic glyphs and the glyphs it gives itself one by one afterwards, the aura that
// counts the charges of a spirit bomb, and the instant statuses that steal glyphs, add charges
// and change the parts a cat is drawn with.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "game/rules/statuses/StatusApply.h"

namespace brennic::abilities {
class Ability;
}  // namespace brennic::abilities

namespace brennic::passives {

// Holds the class names of the glyphs its owner stole ("StealDemonicGlyph"); at each idle moment
// the last one stolen shows over the owner as a rune and becomes the owner's own glyph, so a
// battle sees them come back one after another, half a second apart.
class DemonicGlyphStealer
    : public DeriveComponentWithBoilerplate<DemonicGlyphStealer, Passive, class_id::DemonicGlyphStealer> {
public:
    void OnPreIdleUpkeep() override;

    // The rune art, and the rune sounds "RunesAppear1" to "RunesAppear5" in turn.
    static constexpr const char* kOverlayClip = "DemonicGlyphOverlay";
    static constexpr double kPauseBetweenGlyphs = 0.5;

    // Used as a stack: the last stolen comes back first.
    std::vector<std::string> stolen;
    int32_t runes_played = 0;
};

// Counts the charges of the spirit bomb ability linked to it; "AddSpiritBombCharges" raises the
// count of every such aura of the battle and the linked ability's own copy with it.
class ChargeSpiritBombAura
    : public DeriveComponentWithBoilerplate<ChargeSpiritBombAura, Passive, class_id::ChargeSpiritBombAura> {
public:
    int32_t charges = 0;
    // Not owned: an ability of a character of the battle.
    abilities::Ability* linked_ability = nullptr;
};

// "StealDemonicGlyph", "AddSpiritBombCharges" and "CatPartsTransform".
std::span<const InstantEffect> glyph_thief_and_charge_effects();

}  // namespace brennic::passives
