// A thief of demonic glyphs and the glyphs it gives itself one by one afterwards, and the instant
// status that steals them.
#include "game/rules/passives/bosses/DemonicGlyphStealer.h"
#include "game/rules/passives/bosses/SpiritBombCharges.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Presentation.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/battlefield/Elements.h"
#include "game/rules/battlefield/Projectile.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/characters/Character.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/passives/PassiveByName.h"
#include "game/rules/passives/triggers/ConditionalPassives.h"
#include "game/rules/statuses/SharedStatusClasses.h"
#include "game/rules/statuses/StatusApply.h"
#include "game/rules/statuses/StatusRegistry.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukError.h"
#include "util/ruk/RukObject.h"

namespace brennic::passives {

// --- The glyphs ---------------------------------------------------------------------------------

void DemonicGlyph::OnInit() {
    removed_on_death = false;
    active_while_dead = false;
}

StatusIconInfo DemonicGlyph::get_icon_info() {
    if (!hide_icon) return Status::get_icon_info();
    StatusIconInfo none;
    none.stacks = 0;
    return none;
}

namespace {

// What the glyph lets its owner do, and when, changes at once: the bundles that ask after it, the
// numbers it feeds, and the owner's place by initiative.
void glyph_arrived(Passive& glyph) {
    Character* owner = glyph.owner;
    if (!owner) return;
    owner->for_each_passive([](Passive* p) {
        if (p->has_type(ConditionalPassive::kTypeId)) static_cast<ConditionalPassive*>(p)->RefreshCondition();
    });
    owner->recompute_stats(nullptr, true);
    if (auto* control = glyph.FindSceneComponent<battlefield::TurnControl>()) {
        control->RemoveCharacter(owner);
        control->AddCharacter(owner, battlefield::TurnControl::SpawnIn::initiative, nullptr);
    }
}

}  // namespace

void DemonicGlyph_Bite::start() {
    DemonicGlyph::start();
    glyph_arrived(*this);
}

void DemonicGlyph_Summon::start() {
    DemonicGlyph::start();
    glyph_arrived(*this);
}

void MuteDemonicGlyphDisplay::update() {
    Passive::update();
    if (!entity) return;
    // Runs after the glyphs' early update cleared the mark, so it holds for the whole frame.
    for (Component* c : entity->components)
        if (c && !c->destroyed && c->has_type(DemonicGlyph::kTypeId) && !static_cast<Passive*>(c)->removed)
            static_cast<DemonicGlyph*>(c)->hide_icon = true;
}

// --- The glyphs on the boss's art ----------------------------------------------------------------

void DemonicGlyphFrames::late_update() {
    Passive::late_update();
    active_glyphs.clear();
    if (owner && owner->entity)
        for (Component* c : owner->entity->components)
            if (c && !c->destroyed && c->has_type(DemonicGlyph::kTypeId) && !static_cast<Passive*>(c)->removed)
                active_glyphs.push_back(c->type_name());
    std::erase_if(glyph_clips, [](const GlyphClip& g) { return !g.clip.valid(); });
}

bool DemonicGlyphFrames::hand_over(swf::DisplayObject* clip, std::string glyph) {
    if (!clip) return false;
    const PooledHandle<swf::DisplayObject> handle(clip);
    for (const GlyphClip& g : glyph_clips)
        if (g.clip.pointer == handle.pointer && g.clip.generation == handle.generation) return false;
    glyph_clips.push_back({handle, std::move(glyph)});
    return true;
}

int32_t DemonicGlyphFrames::frame_for(const std::string& glyph) const {
    return std::find(active_glyphs.begin(), active_glyphs.end(), glyph) != active_glyphs.end() ? 1 : 0;
}

DemonicGlyphFrames* find_glyph_frames(const Character* c) {
    if (!c || !c->entity) return nullptr;
    for (Component* k : c->entity->components)
        if (k && !k->destroyed && k->has_type(DemonicGlyphFrames::kTypeId) && !static_cast<Passive*>(k)->removed)
            return static_cast<DemonicGlyphFrames*>(k);
    return nullptr;
}

// --- The thief ----------------------------------------------------------------------------------

void DemonicGlyphStealer::OnPreIdleUpkeep() {
    if (stolen.empty() || !owner || !owner->entity || !owner->entity->scene) return;
    Scene* owner_scene = owner->entity->scene;
    std::string glyph = std::move(stolen.back());
    stolen.pop_back();
    // The glyph becomes the owner's when the rune's art reaches its moment, not before.
    battlefield::SpellParticle* rune = battlefield::SpawnSpellParticleAtPoint(
        owner_scene, kOverlayClip, owner->display_position, iVec2D{0, -1},
        [who = PooledHandle<Character>(owner), glyph](int64_t) {
            if (Character* c = who.get(); c && c->entity && !c->entity->being_destroyed) attach_passive_at_level(glyph, c, 1);
        },
        0.001, -1);
    if (rune) rune->unlit = 1;
    schedule_callback(owner_scene, kPauseBetweenGlyphs, [] {});
    if (director) director->presentation().play_sound_event("RunesAppear" + std::to_string(runes_played % 5 + 1), this);
    ++runes_played;
}

namespace glyph_thief_rows {

// Every glyph of the target whose icon shows flies to the source as a fireball, and a source that
// can steal keeps its name; the target feels the wind of it. The kinds the boss's data asks after
// by name (DemonicGlyph_Bite, DemonicGlyph_Bounce, DemonicGlyph_Fire, DemonicGlyph_Movement,
// DemonicGlyph_Summon) come back on the thief under that same name.
void steal_demonic_glyph(DamageInstance*, Character* target, Character* source, int, const RukObject&) {
    if (!target || !source || target == source || !target->entity) return;
    // The projectile keeps a pointer to its parameters for its whole flight.
    static const RukObject kFlight = RukObject::load_from_text("lob_height 0 speed 5");
    std::vector<PooledHandle<DemonicGlyph>> glyphs;
    for (Component* c : target->entity->components)
        if (c && !c->destroyed && c->has_type(DemonicGlyph::kTypeId)) {
            auto* glyph = static_cast<DemonicGlyph*>(c);
            // A glyph already taken off must not be stolen a second time.
            if (!glyph->hide_icon && !glyph->removed) glyphs.emplace_back(glyph);
        }
    for (const PooledHandle<DemonicGlyph>& handle : glyphs) {
        DemonicGlyph* glyph = handle.get();
        if (!glyph || glyph->removed) continue;
        if (DemonicGlyphStealer* thief = source->GetLiveComponent<DemonicGlyphStealer>())
            thief->stolen.push_back(glyph->type_name());
        target->OnElementInfluence(battlefield::ElementList(battlefield::Element::wind));
        glyph->Remove();
        if (Scene* scene = target->entity ? target->entity->scene : nullptr)
            battlefield::SpawnProjectile(scene, target->grid_object, "FireBallProjectile", source->position(),
                                         target->display_position + Vec3D{0.0, 1.0, 0.0}, nullptr, nullptr, kFlight);
    }
}

constexpr InstantEffect kGlyphThiefEffects[] = {
    {"StealDemonicGlyph", &steal_demonic_glyph},
};

constexpr bool effects_well_formed() {
    for (size_t i = 0; i < std::size(kGlyphThiefEffects); ++i) {
        if (i > 0 && !(kGlyphThiefEffects[i - 1].name < kGlyphThiefEffects[i].name)) return false;
        const size_t row = status_index_at_compile_time(kGlyphThiefEffects[i].name);
        if (row >= kStatusCount || kStatusRows[row].stack_mode != StackMode::NoInstance) return false;
    }
    return true;
}
static_assert(effects_well_formed(), "each effect names a status without a class, once, in byte order");

}  // namespace glyph_thief_rows

std::span<const InstantEffect> demonic_glyph_effects() { return glyph_thief_rows::kGlyphThiefEffects; }

}  // namespace brennic::passives
