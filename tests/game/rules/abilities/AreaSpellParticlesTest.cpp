// An area spell's art: one spell particle per cell it hits, spawned by the caster's animation
// queue with the centre's or the area's clip and palette, the delay of its distance, its flip,
// the look its graphics data gives, and the cell and cast it carries. The cell's hit lands when
// its particle completes: at once headless, at the clip's castpoint when a view holds it; and
// both end with the same board.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/ComponentSystem/CallbackDelay.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/FixedStepper.h"
#include "engine/ComponentSystem/PendingAnimationTag.h"
#include "engine/ComponentSystem/Presentation.h"
#include "game/rules/battlefield/DetatchedCombatEffect.h"
#include "game/rules/battlefield/DeveloperChecks.h"
#include "game/rules/battlefield/SpellParticle.h"
#include "tests/game/rules/abilities/AbilityFixture.h"

namespace ability_test {
namespace {

// A view at the rules' level: it notes each spell particle as its art shows and, when it draws,
// holds the particle for `castpoint_after` steps before playing its castpoint.
class NotedSpellArt final : public Presentation {
public:
    struct Shown {
        PooledHandle<SpellParticle> particle;
        std::string clip;
        iVec2D cell;
        int32_t palette = -1;
        double mirror = 0.0;
        int64_t step = -1;
        std::string material;
        uint8_t darken = 0;
        uint8_t unlit = 0;
        TacticsObject* source = nullptr;
        // As the art shows and again at the castpoint: a particle is tagged after its set-up,
        // so one whose hit lands during the set-up (headless, without delay) carries no tag.
        iVec2D tag_cell{-5000, -5000};
        int64_t tag_serial = -1;
    };

    explicit NotedSpellArt(bool draws) : draws_(draws) {}

    void queue_animation(Component* owner, std::string_view) override {
        if (!owner || !owner->has_type(SpellParticle::kTypeId)) return;
        auto* p = static_cast<SpellParticle*>(owner);
        shown.push_back({PooledHandle<SpellParticle>(p), p->clip,
                         iVec2D{int32_t(std::floor(p->position.x)), int32_t(std::floor(p->position.z))}, p->palette,
                         p->mirror_x, step, p->particle_material, p->darken_screen, p->unlit, p->source,
                         p->tag_cell, p->tag_cast_serial});
    }
    bool is_busy(const Component* owner) const override {
        return draws_ && owner && owner->has_type(SpellParticle::kTypeId);
    }
    void show_number(Component*, double, std::string_view) override {}
    void play_sound_event(std::string_view, Component*) override {}

    // One battle step: the clips that have played long enough reach their castpoint and end.
    void play_castpoints() {
        for (Shown& s : shown) {
            SpellParticle* p = s.particle.get();
            if (!p || p->destroyed || step - s.step < castpoint_after) continue;
            s.tag_cell = p->tag_cell;
            s.tag_serial = p->tag_cast_serial;
            p->finish();
            p->destroy_entity();
        }
    }
    void read_tags() {
        for (Shown& s : shown)
            if (SpellParticle* p = s.particle.get(); p && !p->destroyed) {
                s.tag_cell = p->tag_cell;
                s.tag_serial = p->tag_cast_serial;
            }
    }

    std::vector<Shown> shown;
    int64_t step = 0;
    int64_t castpoint_after = 10;

private:
    bool draws_;
};

// The target (5, 4) and the four cells around it, each with an enemy.
const Cells kBurstCells = {{5, 4}, {4, 4}, {6, 4}, {5, 3}, {5, 5}};

struct AreaRun {
    std::vector<NotedSpellArt::Shown> shown;
    std::map<std::pair<int32_t, int32_t>, int32_t> health;
    // The step at which each cell's enemy was first hit.
    std::map<std::pair<int32_t, int32_t>, int64_t> hurt_at;
    int64_t cast_serial = -1;
    bool completed = false;
    // Steps during which a hit was still pending; the pending hits that show nothing, by the
    // cell they carry, and whether any of them named a source the caster's cast would wait for.
    int64_t held_turn = 0;
    std::vector<iVec2D> artless_cells;
    bool artless_has_source = false;
    int64_t artless_held_turn = 0;
    TacticsObject* caster_object = nullptr;
    Random rules_after{0, 0, 0, 0};
    Random visual_before{0, 0, 0, 0};
};

AreaRun cast_burst(const std::string& graphics, bool drawn, iVec2D inanimate = {-1, -1}) {
    AbilityBattle b("Burst { class AOESpellAbility damage_instance { damage 3 } "
                    "target { min_range 1 max_range 6 min_aoe 0 max_aoe 1 } graphics { " +
                    graphics + " } }");
    NotedSpellArt view(drawn);
    b.director->set_presentation(&view);
    Character* caster = b.add_character("C", {1, 4}, 1);
    std::map<std::pair<int32_t, int32_t>, Character*> enemies;
    for (iVec2D c : kBurstCells) {
        Character* e = b.add_character("E", c, 2);
        e->facing = {-1, 0};
        e->inanimate = c == inanimate;
        enemies[{c.x, c.y}] = e;
    }
    FixedStepper stepper(*b.director);
    stepper.step(1);
    AreaRun out;
    out.caster_object = caster->grid_object;
    out.visual_before = b.director->visual_random;
    Ability* burst = b.give(caster, "Burst");
    {
        auto streams = b.director->use_streams();
        caster->DoAction(TurnAction::use_ability(burst, {5, 4}, {1, 0}, caster));
    }
    for (int64_t step = 1; step <= 300 && (burst->casting || !view.shown.empty()); ++step) {
        view.step = step;
        stepper.step(1);
        if (drawn) view.play_castpoints();
        // An inanimate thing loses no health; it notes the hit all the same.
        for (auto& [cell, e] : enemies)
            if ((e->health < 10 || e->last_hit.health_before > 0) && !out.hurt_at.count(cell)) out.hurt_at[cell] = step;
        out.held_turn += detached_effects_hold_turn(*b.scene);
        // A hit without art waits as a delayed callback, which holds the turn by its tag.
        ComponentListRef<CallbackDelay> delays = b.grid->GetSceneComponents<CallbackDelay>();
        for (uint32_t k = 0; k < delays.size(); ++k)
            if (const CallbackDelay* d = delays[k]; d && !d->destroyed && d->callback) {
                if (std::find(out.artless_cells.begin(), out.artless_cells.end(), d->cell) == out.artless_cells.end())
                    out.artless_cells.push_back(d->cell);
                out.artless_has_source = out.artless_has_source || d->source.get() != nullptr;
                out.artless_held_turn += d->entity && d->entity->GetComponent<PendingAnimationTag>() != nullptr;
            }
        if (!burst->casting && step > 60) break;
    }
    view.read_tags();
    out.completed = !burst->casting;
    out.cast_serial = burst->cast_serial;
    out.shown = view.shown;
    for (auto& [cell, e] : enemies) out.health[cell] = int32_t(e->health);
    out.rules_after = b.director->random;
    b.director->set_presentation(nullptr);
    return out;
}

const NotedSpellArt::Shown* area_particle_at(const AreaRun& run, iVec2D cell) {
    for (const NotedSpellArt::Shown& s : run.shown)
        if (s.cell == cell) return &s;
    return nullptr;
}

// Every cell's particle takes the clip, the palette, the delay and the look its graphics data
// gives, carries its cell and cast unless the damage lands all at once, and comes from the caster;
// its hit waits for it, and the board ends the same headless and drawn.
TEST(AreaSpellParticles, EachCellsParticleTakesItsClipPaletteDelayLookAndTagFromTheSpellsGraphics) {
    struct Case {
        const char* graphics;
        const char* centre_clip;
        const char* area_clip;
        int32_t centre_palette;
        int32_t area_palette;
        // Steps between the centre's particle and the others'.
        int64_t area_later_by;
        const char* material;
        bool darken;
        bool unlit;
        bool tagged;
    } cases[] = {
        {"particle Fire", "Fire", "Fire", -1, -1, 0, "", false, false, true},
        {"center_particle Boom area_particle Ring palette 2 center_palette 5", "Boom", "Ring", 5, 2, 0, "", false, false, true},
        {"affected_particle Ring center_particle Boom area_palette 7", "Boom", "Ring", -1, 7, 0, "", false, false, true},
        {"particle Fire delay 6", "Fire", "Fire", -1, -1, 6, "", false, false, true},
        {"particle Fire delay 12 random_delay 0", "Fire", "Fire", -1, -1, 12, "", false, false, true},
        {"particle Fire particle_mat glow darken_screen true unlit true", "Fire", "Fire", -1, -1, 0, "glow", true, true, true},
        {"particle Fire visual_delay_but_simultaneous_damage 0", "Fire", "Fire", -1, -1, 0, "", false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.graphics);
        const AreaRun headless = cast_burst(k.graphics, false);
        const AreaRun drawn = cast_burst(k.graphics, true);
        for (const AreaRun* run : {&headless, &drawn}) {
            SCOPED_TRACE(run == &drawn ? "drawn" : "headless");
            EXPECT_TRUE(run->completed);
            ASSERT_EQ(run->shown.size(), kBurstCells.size()) << "one particle per cell hit";
            const NotedSpellArt::Shown* centre = area_particle_at(*run, {5, 4});
            ASSERT_NE(centre, nullptr);
            for (iVec2D c : kBurstCells) {
                SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
                const NotedSpellArt::Shown* s = area_particle_at(*run, c);
                ASSERT_NE(s, nullptr) << "no particle at a cell the spell hits";
                const bool is_centre = c == iVec2D{5, 4};
                EXPECT_EQ(s->clip, is_centre ? k.centre_clip : k.area_clip);
                EXPECT_EQ(s->palette, is_centre ? k.centre_palette : k.area_palette);
                EXPECT_EQ(s->step - centre->step, is_centre ? 0 : k.area_later_by);
                EXPECT_EQ(s->material, k.material);
                EXPECT_EQ(s->darken != 0, k.darken);
                EXPECT_EQ(s->unlit != 0, k.unlit);
                EXPECT_EQ(s->source, run->caster_object) << "the caster's cast waits for it";
                EXPECT_TRUE(std::abs(s->mirror) == 1.0) << s->mirror;
                // Tagged while its hit is pending: drawn, or headless while it waits out its delay.
                const bool pending = run == &drawn || s->step > centre->step;
                if (k.tagged && pending) {
                    EXPECT_TRUE(s->tag_cell == c);
                    EXPECT_EQ(s->tag_serial, run->cast_serial);
                } else {
                    EXPECT_TRUE(s->tag_cell == iVec2D({-5000, -5000}));
                    EXPECT_EQ(s->tag_serial, -1);
                }
                // Headless the hit lands as the art would show; drawn, at its castpoint (when
                // the damage does not land all at once, the last castpoint lets it land).
                const int64_t hurt = run->hurt_at.at({c.x, c.y});
                if (run == &headless) { EXPECT_EQ(hurt, s->step); }
                else if (k.tagged) { EXPECT_EQ(hurt, s->step + 10); }
            }
        }
        EXPECT_EQ(drawn.health, headless.health);
        for (iVec2D c : kBurstCells) EXPECT_LT(headless.health.at({c.x, c.y}), 10);
    }
}

// A spell that flips its art at random draws each flip from the visual stream, one per particle,
// and leaves the rules' stream where a spell that does not flip leaves it.
TEST(AreaSpellParticles, ARandomFlipDrawsFromTheVisualStreamAndLeavesTheRulesStreamAlone) {
    const AreaRun flipped = cast_burst("particle Fire fx_random_flip true", false);
    const AreaRun plain = cast_burst("particle Fire", false);
    ASSERT_EQ(flipped.shown.size(), kBurstCells.size());
    Random visual = flipped.visual_before;
    int32_t minus = 0;
    for (const NotedSpellArt::Shown& s : flipped.shown) {
        const double expected = static_cast<int64_t>(random_next(visual)) > 0 ? 1.0 : -1.0;
        EXPECT_EQ(s.mirror, expected) << s.cell.x << "," << s.cell.y;
        minus += s.mirror < 0;
    }
    EXPECT_GT(minus, 0) << "the seed flips at least one";
    EXPECT_EQ(flipped.rules_after.s0, plain.rules_after.s0);
    EXPECT_EQ(flipped.rules_after.s3, plain.rules_after.s3);
    EXPECT_EQ(flipped.health, plain.health);
}

// An area spell that falls back on the stand-in "Spike" art, for its centre or its area, is listed
// with the automatic play's problems while a debugger is attached; otherwise the cast says nothing.
TEST(AreaSpellParticles, UnderADebuggerASpellDrawnWithTheStandInSpikeIsReportedByName) {
    struct Case {
        const char* graphics;
        bool attached;
        bool reported;
    } cases[] = {
        {"particle Spike", true, true},
        {"center_particle Boom area_particle Spike", true, true},
        {"center_particle Spike area_particle none", true, true},
        {"particle Spike", false, false},
        {"particle Fire", true, false},
        {"particle spike", true, false},  // the stand-in's name exactly
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.graphics);
        std::vector<std::pair<std::string, std::string>> heard;
        battlefield::debugger_attached_answer = [&k] { return k.attached; };
        battlefield::report_problem = [&heard](const std::string& category, const std::string& name) { heard.emplace_back(category, name); };
        const AreaRun run = cast_burst(k.graphics, false);
        battlefield::debugger_attached_answer = nullptr;
        battlefield::report_problem = nullptr;
        EXPECT_TRUE(run.completed);
        for (const auto& h : heard) EXPECT_EQ(h, heard.front()) << "the one spell's name";
        if (k.reported) {
            ASSERT_FALSE(heard.empty());
            EXPECT_EQ(heard.front(), (std::pair<std::string, std::string>{"Default Spike Projectile", "Burst"}));
        } else {
            EXPECT_TRUE(heard.empty());
        }
    }
}

// With a centre particle and no area particle, one particle at the target carries the hits of
// every cell: they all land when it completes, headless as it shows, drawn at its castpoint.
TEST(AreaSpellParticles, ACentreParticleAloneCarriesTheHitsOfEveryCell) {
    const char* graphics = "center_particle Boom area_particle none center_palette 4 delay 6";
    const AreaRun headless = cast_burst(graphics, false);
    const AreaRun drawn = cast_burst(graphics, true);
    for (const AreaRun* run : {&headless, &drawn}) {
        SCOPED_TRACE(run == &drawn ? "drawn" : "headless");
        EXPECT_TRUE(run->completed);
        ASSERT_EQ(run->shown.size(), 1u);
        const NotedSpellArt::Shown& only = run->shown[0];
        EXPECT_TRUE(only.cell == iVec2D({5, 4}));
        EXPECT_EQ(only.clip, "Boom");
        EXPECT_EQ(only.palette, 4);
        EXPECT_EQ(only.source, run->caster_object);
        const int64_t lands = only.step + (run == &drawn ? 10 : 0);
        for (iVec2D c : kBurstCells) EXPECT_EQ(run->hurt_at.at({c.x, c.y}), lands) << c.x << "," << c.y;
    }
    EXPECT_EQ(drawn.health, headless.health);
}

// Simultaneous damage after a visual delay: the particles show by distance as usual, but every
// cell is hit together once the delay has run, the same step drawn or headless, whatever the
// particles' castpoints.
TEST(AreaSpellParticles, DamageMadeSimultaneousLandsOnEveryCellTogetherAfterItsDelay) {
    const char* graphics = "particle Fire delay 6 visual_delay_but_simultaneous_damage 12";
    const AreaRun headless = cast_burst(graphics, false);
    const AreaRun drawn = cast_burst(graphics, true);
    for (const AreaRun* run : {&headless, &drawn}) {
        SCOPED_TRACE(run == &drawn ? "drawn" : "headless");
        EXPECT_TRUE(run->completed);
        ASSERT_EQ(run->shown.size(), kBurstCells.size());
        const NotedSpellArt::Shown* centre = area_particle_at(*run, {5, 4});
        ASSERT_NE(centre, nullptr);
        // The delayed hit is a callback made in the cast's step: it counts its delay from the
        // step after, one later than the particle shown in that same step.
        for (iVec2D c : kBurstCells) EXPECT_EQ(run->hurt_at.at({c.x, c.y}), centre->step + 13) << c.x << "," << c.y;
    }
    EXPECT_EQ(drawn.health, headless.health);
}

// A cell that only inanimate things stand on is a miss: without a miss particle it shows nothing,
// yet its hit still lands after its delay. The pending hit holds the turn, names no caster whose
// cast would wait for it, and lands at the same step drawn or headless.
TEST(AreaSpellParticles, AMissedCellShowsNothingAndIsHitAfterItsDelayWithoutHoldingTheCast) {
    const AreaRun headless = cast_burst("affected_particle Fire delay 6", false, {6, 4});
    const AreaRun drawn = cast_burst("affected_particle Fire delay 6", true, {6, 4});
    for (const AreaRun* run : {&headless, &drawn}) {
        SCOPED_TRACE(run == &drawn ? "drawn" : "headless");
        EXPECT_TRUE(run->completed);
        EXPECT_EQ(run->shown.size(), kBurstCells.size() - 1);
        EXPECT_EQ(area_particle_at(*run, {6, 4}), nullptr) << "a miss without a miss particle shows nothing";
        const NotedSpellArt::Shown* centre = area_particle_at(*run, {5, 4});
        ASSERT_NE(centre, nullptr);
        // Its delay counts from the step after the one that made it, one later than the particles'.
        EXPECT_EQ(run->hurt_at.at({6, 4}) - centre->step, 7);
        EXPECT_GT(run->held_turn, 0);
    }
    EXPECT_EQ(drawn.hurt_at.at({6, 4}), headless.hurt_at.at({6, 4}));
    EXPECT_EQ(drawn.health, headless.health);
    for (const AreaRun* run : {&headless, &drawn}) {
        EXPECT_EQ(run->artless_cells, Cells({{6, 4}})) << "the pending hit carries its cell";
        EXPECT_FALSE(run->artless_has_source) << "the cast does not wait for it";
        EXPECT_GT(run->artless_held_turn, 0) << "the battle waits for it";
    }
}

}  // namespace
}  // namespace ability_test
