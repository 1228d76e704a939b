// The battle-wide modifiers built so far, each a GlobalModifier on the battle grid's entity
// (attach_global_passive, TacticsGrid::AddWeather): weathers, strikes from the sky, the
// health-regeneration aura, and the rules that act when characters enter the battle, at its
// start, at each round and at its end. Every draw comes from the battle's rules stream
// (thread_random), in the order each class's comment gives.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "game/rules/battlefield/Elements.h"
#include "game/rules/passives/field/GlobalModifier.h"
#include "util/core/Random.h"
#include "util/memory/ComponentHandle.h"
#include "util/geometry/Vec.h"

namespace brennic::passives {

// Facts of the battle the members share. Whether the turn controller has begun the battle.
bool battle_has_begun(const Component& c);
// The faction table marks the faction hostile to the player's side (outside the table: every
// number but the side's own); hostile to the player's side is that, birds aside.
bool marked_hostile_to_allies(int32_t faction);
bool hostile_to_player_side(int32_t faction);
// Allied with, or an enemy of, the player's side (outside the table: the side itself, or not).
bool allied_with_players(int32_t faction);
bool enemy_of_players(int32_t faction);

// --- Weathers ---------------------------------------------------------------------------------

// The weathers: each registers, then sets its look up from its clip (the rate is the data's
// number, 1 otherwise) and runs it ahead unless the battle has begun; removing one takes its look
// away.
#define QUILL_WEATHER_MEMBERS                                \
    void OnRemove() override;                                \
    WeatherLook* weather_look() override { return &emitter; } \
    WeatherLook emitter;

class Rain : public DeriveComponentWithBoilerplate<Rain, GlobalModifier, class_id::Rain> {
public:
    QUILL_WEATHER_MEMBERS
    void OnInit() override;
    ElementList get_elements() override;
    bool is_snow = false;
};
class Snow : public DeriveComponentWithBoilerplate<Snow, GlobalModifier, class_id::Snow> {
public:
    QUILL_WEATHER_MEMBERS
    void OnInit() override;
    ElementList get_elements() override { return ElementList(Element::ice); }
};
class Fog : public DeriveComponentWithBoilerplate<Fog, GlobalModifier, class_id::Fog> {
public:
    QUILL_WEATHER_MEMBERS
    void OnInit() override;
    void CharacterInAuraConstructDamage(Character* builder, DamageInstance& damage) override;
};
class Night : public DeriveComponentWithBoilerplate<Night, GlobalModifier, class_id::Night> {
public:
    QUILL_WEATHER_MEMBERS
    void OnInit() override;
    ElementList get_elements() override { return ElementList(Element::shadow); }
    void CharacterInAuraModifyDerivedStats(Character* in_aura) override;
};
class Sandstorm : public DeriveComponentWithBoilerplate<Sandstorm, GlobalModifier, class_id::Sandstorm> {
public:
    QUILL_WEATHER_MEMBERS
    void OnInit() override;
    ElementList get_elements() override { return ElementList(Element::dust); }
    void OnRoundEndQueued() override;
    int32_t extra_damage = 0;
};
class AcidRain : public DeriveComponentWithBoilerplate<AcidRain, GlobalModifier, class_id::AcidRain> {
public:
    QUILL_WEATHER_MEMBERS
    void OnInit() override;
    void OnRoundEndQueued() override;
};
class BloodRain : public DeriveComponentWithBoilerplate<BloodRain, GlobalModifier, class_id::BloodRain> {
public:
    QUILL_WEATHER_MEMBERS
    void OnInit() override;
};
// The wind blows one way, calm between rounds; at each round's end a gust pushes everything on
// the board along it a second later, and the wind turns. The gust's strength is its stacks.
class Windy : public DeriveComponentWithBoilerplate<Windy, GlobalModifier, class_id::Windy> {
public:
    QUILL_WEATHER_MEMBERS
    void OnInit() override;
    void late_update() override;
    void OnRoundEndQueued() override;
    iVec2D wind{1, 0};
    double gust_time = 0.0;
    // The push the particles of the battle feel (the view hands it to its particle "Wind"); still
    // once the wind is removed.
    Vec3D particle_wind{0, 0, 0};
};
// The heat dries everyone out: heals that carry no water are cut by its stacks (never below
// none), and a won battle gives back no health, unless water already reaches the character.
class HeatWave : public DeriveComponentWithBoilerplate<HeatWave, GlobalModifier, class_id::HeatWave> {
public:
    QUILL_WEATHER_MEMBERS
    void OnInit() override;
    ElementList get_elements() override { return ElementList(Element::heat); }
    StatusIconInfo get_aura_icon_info(Character* in_aura) override;
    void CharacterInAuraReceivedDamage(Character* target, DamageInstance& damage, bool speculative) override;
    void CharacterInAuraModifyDerivedStats(Character* in_aura) override;
    // Water reaches the character: the heat spares it.
    static bool spared(Character& c);
};
// A storm of small rocks at every round's end, burning once a fire storm has joined it.
class Meteornado : public DeriveComponentWithBoilerplate<Meteornado, GlobalModifier, class_id::Meteornado> {
public:
    QUILL_WEATHER_MEMBERS
    void OnInit() override;
    void OnRoundEndQueued() override;
    bool burning = false;
};
// One particle effect over the board, named by the data; removing the modifier takes it away.
class GlobalParticle : public DeriveComponentWithBoilerplate<GlobalParticle, GlobalModifier, class_id::GlobalParticle> {
public:
    QUILL_WEATHER_MEMBERS
    void OnInit() override;
};
#undef QUILL_WEATHER_MEMBERS

// A weather's look set up as the weathers' OnInit does after registering.
void set_up_weather_look(GlobalModifier& weather, WeatherLook& look, const std::string& clip, bool rate_from_data);
// The data's number, else 1.
double weather_data_rate(const GlobalModifier& weather);

// The round-end storm of Sandstorm and AcidRain: the look is raised at once, and a second later
// (if the weather is still there) lowered again and one hit, of one damage id, lands on every
// occupant of every cell of the board, rows outer.
void queue_round_end_storm(GlobalModifier& weather, WeatherLook& look, double raised_rate, double rate_after, DamageInstance damage);

// --- Strikes from the sky ---------------------------------------------------------------------

// One chance to strike a random cell at the end of each turn, for the character whose turn it
// is: three draws from the rules stream every time (row, column, then the chance), whether or
// not the strike happens. The cell is drawn over the board's own width and depth. The cell of
// the last strike is kept for the battle's view (kNoCell before the first).
class RandomLightning : public DeriveComponentWithBoilerplate<RandomLightning, GlobalModifier, class_id::RandomLightning> {
public:
    void CharacterInAuraEndTurn(Character* in_aura) override;
    iVec2D last_strike{-5000, -5000};
};
class MeteorShower : public DeriveComponentWithBoilerplate<MeteorShower, GlobalModifier, class_id::MeteorShower> {
public:
    void CharacterInAuraEndTurn(Character* in_aura) override;
    iVec2D last_strike{-5000, -5000};
};
// A fire strike at turn ends; with a rock storm on the battle it becomes its burning twin,
// following the storm's surges.
class FireStorm : public DeriveComponentWithBoilerplate<FireStorm, GlobalModifier, class_id::FireStorm> {
public:
    void OnInit() override;
    void OnRemove() override { emitter.clear(); }
    WeatherLook* weather_look() override { return &emitter; }
    void update() override;
    ElementList get_elements() override;
    void CharacterInAuraEndTurn(Character* in_aura) override;
    WeatherLook emitter;
    Meteornado* linked = nullptr;
    iVec2D last_strike{-5000, -5000};
};
// Each round marks one cell more at its start (never under a static character) and strikes the
// marked cells with holy beams at its end; `marked` is what the view shows meanwhile.
class JudgementDay : public DeriveComponentWithBoilerplate<JudgementDay, GlobalModifier, class_id::JudgementDay> {
public:
    void OnInit() override;
    void OnRoundBegin() override;
    void late_update() override;
    void OnRoundEndQueued() override;
    int32_t round_count = 0;
    std::vector<iVec2D> marked;
};
// Each round's start picks a centre; its end strikes the diamond of reach 2 around it outward, in
// three waves a quarter second apart, with the damage of the data.
class SolarFlare : public DeriveComponentWithBoilerplate<SolarFlare, GlobalModifier, class_id::SolarFlare> {
public:
    void OnInit() override;
    void OnRoundBegin() override;
    void late_update() override;
    void OnRoundEndQueued() override;
    // The cells of the flare, in strike order, on the board.
    std::vector<iVec2D> flare_cells() const;
    iVec2D target{-5000, -5000};
    DamageInstance flare_damage;
};

// How marked cells are shown under a key for one frame: the battle's interface installs it (its
// immediate-mode marks); headless it is unset and nothing is shown.
inline std::function<void(Component& from, const std::vector<iVec2D>& cells, const std::string& key)> draw_area_indicator;

// The strike of either: the three draws, then on a hit the clip on the cell, whose hit lands
// the damage there. Answers the struck cell, or kNoCell when the chance failed.
iVec2D strike_at_turn_end(GlobalModifier& modifier, Character* in_aura, DamageInstance damage, const char* clip);

// N distinct cells of the candidates in random order (all that qualify when fewer do): a cell
// outside the board, or one whose first character occupant (characters or any layer) is not
// static, or one without such an occupant, qualifies. One draw per cell taken.
std::vector<iVec2D> pick_random_cells(int32_t count, std::vector<iVec2D> candidates, const TacticsGrid& grid,
                                      Random& random);

// --- Real-time pressure -------------------------------------------------------------------------

// A clock on the player: while a character of a player brain chooses, the data's seconds count
// down, each whole second shown above it with a sound; when they are gone the character acts on
// its own (its brain's choice, else a careless one, else any castable ability). One per battle.
class RealTimePressure : public DeriveComponentWithBoilerplate<RealTimePressure, GlobalModifier, class_id::RealTimePressure> {
public:
    void OnInit() override;
    void update() override;
    TurnAction CharacterInAuraRequestAction(Character* in_aura) override;
    // The countdown's full length, half a second more than the data's seconds.
    double full_length() const;
    // What the run-out clock makes the character do.
    static TurnAction forced_choice(Character& c);
    double countdown = 5.0;
    bool running = false;
    int32_t next_tick = 5;
    PooledHandle<Character> current_character;
};

// Shows a second of the countdown (its number, or "!!!" at the last) at a place of the battle:
// the battle's view installs it; headless it is unset and nothing is shown.
inline std::function<void(Component& from, Vec3D position, const std::string& text)> show_countdown_popup;

// --- Regeneration -----------------------------------------------------------------------------

class GlobalHealthRegenAura
    : public DeriveComponentWithBoilerplate<GlobalHealthRegenAura, GlobalModifier, class_id::GlobalHealthRegenAura> {
public:
    void CharacterInAuraModifyDerivedStats(Character* in_aura) override;
};

// --- Low gravity ------------------------------------------------------------------------------

// The grid's low-gravity bonus grows by its stacks once, and every ability marked boostable
// reaches farther: its range when it aims at cells, its area otherwise.
class LowGravityRangeBoost
    : public DeriveComponentWithBoilerplate<LowGravityRangeBoost, GlobalModifier, class_id::LowGravityRangeBoost> {
public:
    void OnInit() override;
    void CharacterInAuraOnRefreshAbility(Character* in_aura, Ability* ability) override;
};

// Knockback pushes its stacks further: abilities' physical or pushing damage as they are read,
// and received pushes that were not boosted already.
class LowGravityKnockbackBoost
    : public DeriveComponentWithBoilerplate<LowGravityKnockbackBoost, GlobalModifier, class_id::LowGravityKnockbackBoost> {
public:
    void CharacterInAuraOnRefreshAbility(Character* in_aura, Ability* ability) override;
    void CharacterInAuraReceiveDamage(Character* target, DamageInstance& damage, bool speculative) override;
    // Whether a damage may be boosted, and the boost in its own direction.
    static bool qualifies(const DamageInstance& damage);
    void boost(DamageInstance& damage) const;
};

// --- Swarms -------------------------------------------------------------------------------------

// The butterflies and fireflies bring the player's side luck; the flies bite whoever ends a turn
// among them (not bugs, not the dead) unless their luck keeps them off.
// Every swarm fills the battle with its critters as it is attached (none in a fast battle).
void release_critters(GlobalModifier& swarm, const char* critter, int count);
class ButterflySwarm : public DeriveComponentWithBoilerplate<ButterflySwarm, GlobalModifier, class_id::ButterflySwarm> {
public:
    void OnInit() override;
    void CharacterInAuraModifyBaseStats(Character* in_aura) override;
};
class FireflySwarm : public DeriveComponentWithBoilerplate<FireflySwarm, GlobalModifier, class_id::FireflySwarm> {
public:
    void OnInit() override;
    void CharacterInAuraModifyBaseStats(Character* in_aura) override;
};
class FlySwarm : public DeriveComponentWithBoilerplate<FlySwarm, GlobalModifier, class_id::FlySwarm> {
public:
    void OnInit() override;
    void CharacterInAuraEndTurn(Character* in_aura) override;
};
class VisualFlySwarm : public DeriveComponentWithBoilerplate<VisualFlySwarm, GlobalModifier, class_id::VisualFlySwarm> {
public:
    void OnInit() override;
};
class CockroachSwarm : public DeriveComponentWithBoilerplate<CockroachSwarm, GlobalModifier, class_id::CockroachSwarm> {
public:
    void OnInit() override;
};

// --- The field -----------------------------------------------------------------------------------

// Scatters the combat objects its data names (each child: the object's class, its "count" a
// number or an inclusive range); removing it takes away those still there. Not a listed
// battle-wide passive.
class AddTilesetObjects : public DeriveComponentWithBoilerplate<AddTilesetObjects, GlobalModifier, class_id::AddTilesetObjects> {
public:
    void OnInit() override;
    void OnRemove() override;
    std::vector<PooledHandle<Component>> objects;
};
// Clears the debris the level laid, once, as it is attached; later debris stays. Not a listed
// battle-wide passive.
class ClearDefaultDebris : public DeriveComponentWithBoilerplate<ClearDefaultDebris, GlobalModifier, class_id::ClearDefaultDebris> {
public:
    void OnInit() override;
};

// Darkens the battle's ambient light by a fraction of each channel (red, green, blue). A battle
// that opens under it is dark from the start; one it joins later darkens at its "speed" per
// second. The view multiplies the ambient colour by `ambient_factors` every frame, so several
// darkenings multiply and the light comes back when the modifier goes.
class LowerAmbientLight : public DeriveComponentWithBoilerplate<LowerAmbientLight, GlobalModifier, class_id::LowerAmbientLight> {
public:
    void OnInit() override;
    void update() override;
    std::array<double, 3> ambient_factors() const;
    std::array<double, 3> darken{0.25, 0.25, 0.25};
    double progress = 0.0;
};
// Shafts of light on the positions its data gives ("Big" and "Small" children), fading in over a
// second; a ray with "follow_character_tag" keeps over one character carrying that tag. The
// rays are drawn by the view, which makes each one's art the first time it sees it; they give no
// light to the cells. Not a listed battle-wide passive.
class SpecialGodRays : public DeriveComponentWithBoilerplate<SpecialGodRays, GlobalModifier, class_id::SpecialGodRays> {
public:
    struct Ray {
        Vec2D position;
        int32_t size = 1;
        std::string clip;
        PooledHandle<battlefield::TacticsObject> followed;
        // The view's ray; only the view puts anything here.
        PooledHandle<Component> drawn;
    };
    void OnInit() override;
    void late_update() override;
    double fade = 0.0;
    std::vector<Ray> rays;
};

// What the view does for AddPostProcessEffect: one pass of the named material on the main
// camera's effect layer, drawing from a copy of the frame when asked. Unset where nobody draws.
inline std::function<void(Component& from, const std::string& material, bool requires_framebuffer)> add_post_process_effect;

// What the view does for SetCrazyEyeBackgroundWeights: the wall of eyes of the battle's combat
// shaders (the scene's, else the shared scene's) blends its three strips toward these weights.
// Unset where nobody draws.
inline std::function<void(Component& from, double first, double second, double third)> set_eye_weight_targets;

// Lays one more full-screen pass over the battle, the material its data's "shader" names. Not a
// listed battle-wide passive.
class AddPostProcessEffect : public DeriveComponentWithBoilerplate<AddPostProcessEffect, GlobalModifier, class_id::AddPostProcessEffect> {
public:
    void OnInit() override;
};

// When the battle ends, one more item from its data's pool goes into the backpack.
class FindExtraItemFromPoolOnBattleEnd
    : public DeriveComponentWithBoilerplate<FindExtraItemFromPoolOnBattleEnd, GlobalModifier, class_id::FindExtraItemFromPoolOnBattleEnd> {
public:
    void OnBattleEnd() override;
};

// --- Battle start, rounds and battle end ------------------------------------------------------

// Those marked "unlisted" act only through the hook their caller runs (OnBattleStart right
// after attaching): their OnInit does not join the grid's list.
class CharacterTypeGainsStatusAtBattleStart : public DeriveComponentWithBoilerplate<CharacterTypeGainsStatusAtBattleStart, GlobalModifier, class_id::CharacterTypeGainsStatusAtBattleStart> {
public:
    void OnInit() override {}
    void OnBattleStart() override;
};
class KillEnemyOfTypeAtBattleStart : public DeriveComponentWithBoilerplate<KillEnemyOfTypeAtBattleStart, GlobalModifier, class_id::KillEnemyOfTypeAtBattleStart> {
public:
    void OnInit() override {}
    void OnBattleStart() override;
};
class DeleteInanimateObjectsChance : public DeriveComponentWithBoilerplate<DeleteInanimateObjectsChance, GlobalModifier, class_id::DeleteInanimateObjectsChance> {
public:
    void OnInit() override { priority = -999; }
    void OnBattleStart() override;
};
class SpawnExtraThingsOnBattleStart : public DeriveComponentWithBoilerplate<SpawnExtraThingsOnBattleStart, GlobalModifier, class_id::SpawnExtraThingsOnBattleStart> {
public:
    void OnInit() override;
    void OnBattleStart() override;
};
class GlobalSpawnOnRoundEnd : public DeriveComponentWithBoilerplate<GlobalSpawnOnRoundEnd, GlobalModifier, class_id::GlobalSpawnOnRoundEnd> {
public:
    void OnRoundEndQueued() override;
};
class StatusCharactersOnRoundStart : public DeriveComponentWithBoilerplate<StatusCharactersOnRoundStart, GlobalModifier, class_id::StatusCharactersOnRoundStart> {
public:
    void OnInit() override;
    void OnRoundBegin() override;
};
class StatusCharactersOnRoundEnd : public DeriveComponentWithBoilerplate<StatusCharactersOnRoundEnd, GlobalModifier, class_id::StatusCharactersOnRoundEnd> {
public:
    void OnRoundEnd() override;
};
class SpawnTilePuddleOnBattleStart : public DeriveComponentWithBoilerplate<SpawnTilePuddleOnBattleStart, GlobalModifier, class_id::SpawnTilePuddleOnBattleStart> {
public:
    void OnInit() override {}
    void OnBattleStart() override;
};
// Volcanoes away from the board's edge and from anything that cannot be pushed, each with a
// puddle of the data's tiles around it.
class SpawnVolcanoOnBattleStart : public DeriveComponentWithBoilerplate<SpawnVolcanoOnBattleStart, GlobalModifier, class_id::SpawnVolcanoOnBattleStart> {
public:
    void OnBattleStart() override;
};
// The radii of a puddle's outline, one sample for each unit of its mean circumference, drawn from
// the stream between the two radii; both are first held to the board's reach (a NaN reads as
// nothing to lay).
std::vector<double> puddle_radii(const TacticsGrid& grid, double& min_radius, double& max_radius);
// The puddle shape of the two puddle rules: around the centre, out to the radius that the
// samples give for each direction; every cell within takes a tile by name drawn afresh.
void lay_puddle(TacticsGrid& grid, iVec2D centre, const std::vector<double>& radius, double max_radius,
                const std::function<std::string()>& tile_name);
class PersistentElement : public DeriveComponentWithBoilerplate<PersistentElement, GlobalModifier, class_id::PersistentElement> {
public:
    void OnInit() override;
    ElementList get_elements() override { return element_set; }
    ElementList element_set;
};
class AddPassivesToAllCharacters : public DeriveComponentWithBoilerplate<AddPassivesToAllCharacters, GlobalModifier, class_id::AddPassivesToAllCharacters> {
public:
    void CharacterInAuraSpawnIn(Character* spawned) override;
};
class StatusAllCharactersOnSpawn : public DeriveComponentWithBoilerplate<StatusAllCharactersOnSpawn, GlobalModifier, class_id::StatusAllCharactersOnSpawn> {
public:
    void CharacterInAuraSpawnIn(Character* spawned) override;
};
class RandomWeatherEachFight : public DeriveComponentWithBoilerplate<RandomWeatherEachFight, GlobalModifier, class_id::RandomWeatherEachFight> {
public:
    void OnInit() override;
};
class GlobalEnemyAutoRevive : public DeriveComponentWithBoilerplate<GlobalEnemyAutoRevive, GlobalModifier, class_id::GlobalEnemyAutoRevive> {
public:
    void OnRoundEnd() override;
};
class StatusRandomEnemiesOnBattleStart : public DeriveComponentWithBoilerplate<StatusRandomEnemiesOnBattleStart, GlobalModifier, class_id::StatusRandomEnemiesOnBattleStart> {
public:
    void OnInit() override {}
    void OnBattleStart() override;
};
// Every corpse goes at its next count: no character keeps corpse hits.
class NoCorpses : public DeriveComponentWithBoilerplate<NoCorpses, GlobalModifier, class_id::NoCorpses> {
public:
    void CharacterInAuraModifyDerivedStats(Character* in_aura) override;
};
// A character entering the battle with the tag turns against everyone (faction 13) and takes the
// extra passives and statuses.
class FactionUprising : public DeriveComponentWithBoilerplate<FactionUprising, GlobalModifier, class_id::FactionUprising> {
public:
    void CharacterInAuraStart(Character* spawned) override;
};
class NextPlayerCatTakesExtraTurn : public DeriveComponentWithBoilerplate<NextPlayerCatTakesExtraTurn, GlobalModifier, class_id::NextPlayerCatTakesExtraTurn> {
public:
    void CharacterInAuraBeginTurn(Character* in_aura) override;
};

// The spawn steps of SpawnExtraThingsOnBattleStart (at battle start, land mines allowed) and
// GlobalSpawnOnRoundEnd (at each round end, bear traps only). A thing with no free cell left on
// the board is skipped with a message in the log.
void run_spawn_steps(GlobalModifier& modifier, bool land_mines);

// How many repetitions a "number" key asks for: its integer, or an inclusive random range of its
// two children (one draw), else 1.
int32_t repetitions_of(const RukObject& number);

}  // namespace brennic::passives
