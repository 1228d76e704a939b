// What a boss's art follows of the boss: the danger zones painted while the beast waits for its
// next turn, and the alternative pieces of art that follow the boss's current form. The rules
// only read the boss's state and work out what to show; the view hands the clips over through
// the boss's frame scripts ("SetSpewerAlt", "SetChaosBossAlt") and holds them where the rules say.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentClassTable.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/passives/Passive.h"
#include "util/geometry/Vec.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::swf {
class DisplayObject;
}  // namespace brennic::swf

namespace brennic::passives {

class FormChanger;

// Data: a list of the beast's ability names. Until it casts one of them in a turn, each one it
// could cast now shows the cells it would strike, every frame in which its next place in the turn
// list is a turn of its own.
class AlienBeastDangerZones
    : public DeriveComponentWithBoilerplate<AlienBeastDangerZones, Passive, class_id::AlienBeastDangerZones> {
public:
    void OnTurnBegin() override { cast_this_turn = false; }
    void OnCastAbility(Ability* ability) override;
    void late_update() override;

    // The cells each listed ability would strike now, in the data's order; empty when nothing
    // is to be shown.
    std::vector<std::vector<iVec2D>> zones();

    bool cast_this_turn = false;
};

// Data: an object from form names to frames (from 1). The screens the robot's art hands over
// ("SetQuilTVText") stand at the frame of its current form, the first for a form not named.
class TVBotScreen : public DeriveComponentWithBoilerplate<TVBotScreen, Passive, class_id::TVBotScreen> {
public:
    void prerender() override;

    int32_t frame = 0;
    std::vector<PooledHandle<swf::DisplayObject>> clips;
    FormChanger* form_changer = nullptr;
};

// Data: an object from form names to frames. The clips the boss's art hands over stop at the frame
// of the boss's current form.
class SpewerAltGraphics : public DeriveComponentWithBoilerplate<SpewerAltGraphics, Passive, class_id::SpewerAltGraphics> {
public:
    void OnInit() override { active_while_dead = true; }
    void prerender() override;

    // The frame the clips show; -1 until the boss has a form changer.
    int32_t frame = -1;
    std::vector<PooledHandle<swf::DisplayObject>> clips;
    FormChanger* form_changer = nullptr;
};

// Data: "active_pieces", "passive_pieces" (texts). Each clip the boss's art hands over stops at
// the last active piece its current form's name contains, else at the last such passive piece,
// else at "Default", by which of those labels the clip has.
class ChaosBossPieces : public DeriveComponentWithBoilerplate<ChaosBossPieces, Passive, class_id::ChaosBossPieces> {
public:
    void OnInit() override { active_while_dead = true; }
    void prerender() override;

    // "XXX" when no piece's name occurs in the form's.
    std::string active_label = "XXX";
    std::string passive_label = "XXX";
    std::vector<PooledHandle<swf::DisplayObject>> clips;
    FormChanger* form_changer = nullptr;
};

// When the guillotine boss's death animation calls for it, its head flies off to the nearest cell
// next to its body that nothing stands on; the view draws the flight. Only one head ever flies.
class GuillotinaDeathHead
    : public DeriveComponentWithBoilerplate<GuillotinaDeathHead, Passive, class_id::GuillotinaDeathHead> {
public:
    // The cell the head lands on, the first time; nothing afterwards, nor without a board.
    std::optional<iVec2D> SpawnHead();

    bool head_spawned = false;
};

// The beast's eye stalks, handed over by its art ("SetEyeState" with the stalk's number), close one
// by one from the last as its aux counter falls short of its stacks: with 5 stacks and a counter
// of 2, stalks 3 and 4 are shut.
class AlienBeastEyeStalks
    : public DeriveComponentWithBoilerplate<AlienBeastEyeStalks, Passive, class_id::AlienBeastEyeStalks> {
public:
    void late_update() override;

    struct Stalk {
        PooledHandle<swf::DisplayObject> clip;
        // The clip's instance in the art; -1 for an empty entry.
        int32_t id = -1;
    };
    std::vector<Stalk> stalks;
    // The first shut stalk.
    int32_t shut_from = 0;
};

// The final boss's pupils, handed over by its art ("RegisterPupil"), follow the character whose
// turn it is: the eyes glide after a point that catches up with the character, slowly when the
// character has just jumped far, and they come back to the centre while the boss plays an
// animation, while nobody is followed, or while its own side takes its turn. The rules work out
// the point and how centred the eyes are; the view turns that into each pupil's place.
class FinalBossPupils : public DeriveComponentWithBoilerplate<FinalBossPupils, Passive, class_id::FinalBossPupils> {
public:
    void OnInit() override;
    void prerender() override;
    // The pupil's offset from an eye at `eye` (a point of the world), before the view's zoom: the
    // unit vector toward the followed point, times the radius and how far from centred the eyes
    // are. None while the point stands on the eye.
    Vec3D look_from(Vec3D eye) const;

    std::vector<PooledHandle<swf::DisplayObject>> clips;
    Vec3D virtual_head_position;
    Vec3D look_at_offset;
    PooledHandle<Character> tracked;
    Vec3D tracked_point;
    double radius = 0.0;
    // 0 looks at the followed point, 1 straight ahead.
    double center_factor = 0.0;
    // 1 just after the followed character jumped more than a unit away; falls to 0 in a second.
    double teleport_factor = 0.0;
    double teleport_tracking_halflife = 0.25;
    double reset_center_because_of_animation_halflife = 0.1;
    double reset_center_because_no_target_halflife = 0.5;
    double tracking_acquisition_halflife = 0.5;
};

// A mirror image of the boss drawn on the far side of the board, in step with it; it stays after
// the boss's death. What draws it is the view's, made at the first fixed step the boss is drawn.
class GeminiTwin : public DeriveComponentWithBoilerplate<GeminiTwin, Passive, class_id::GeminiTwin> {
public:
    void OnInit() override;
    void late_update() override;

    characters::CharacterLook::TwinParts twin;
};

// The first live rig of the class on the character's entity; null without one.
SpewerAltGraphics* find_spewer_graphics(const Character* c);
TVBotScreen* find_tv_bot_screen(const Character* c);
ChaosBossPieces* find_chaos_boss_pieces(const Character* c);
GuillotinaDeathHead* find_death_head(const Character* c);
AlienBeastEyeStalks* find_eye_stalks(const Character* c);
FinalBossPupils* find_pupils(const Character* c);

}  // namespace brennic::passives
