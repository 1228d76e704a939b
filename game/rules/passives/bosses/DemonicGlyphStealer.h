// A thief of demonic glyphs and the glyphs it gives itself one by one afterwards, and the mute that
// hides a boss's glyphs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/passives/Passive.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::swf {
class DisplayObject;
}  // namespace brennic::swf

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

// The boss's art shows which of its glyphs are live: the clips its frame scripts hand over with a
// glyph's class name ("SetGlyphFrameAlt", bound by the view) stop at frame 1 while the owner has
// that glyph, at frame 0 otherwise. The rules keep the names and the clips; the view turns them.
class DemonicGlyphFrames
    : public DeriveComponentWithBoilerplate<DemonicGlyphFrames, Passive, class_id::DemonicGlyphFrames> {
public:
    void late_update() override;

    struct GlyphClip {
        PooledHandle<swf::DisplayObject> clip;
        std::string glyph;
    };
    // A clip handed over for a glyph: listed once, the first name it came with kept. Answers
    // whether it was new.
    bool hand_over(swf::DisplayObject* clip, std::string glyph);
    // 1 while the owner has the glyph, else 0.
    int32_t frame_for(const std::string& glyph) const;

    // The class names of the owner's live glyphs, as of the last late update.
    std::vector<std::string> active_glyphs;
    std::vector<GlyphClip> glyph_clips;
};

// The first live one on the character's entity; null without one.
DemonicGlyphFrames* find_glyph_frames(const Character* c);

}  // namespace brennic::passives
