// A thief of demonic glyphs and the glyphs it gives itself one by one afterwards, and the mute that
// hides a boss's glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"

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

// Hides the icons of every glyph on its entity while it is there: a hidden glyph cannot be stolen.
class MuteDemonicGlyphDisplay
    : public DeriveComponentWithBoilerplate<MuteDemonicGlyphDisplay, Passive, class_id::MuteDemonicGlyphDisplay> {
public:
    void update() override;
};

}  // namespace brennic::passives
