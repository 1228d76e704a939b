// The cat art: one display container per body part built from the art symbols, showing a cat's
// looks (frames, fur texture, scars, claws, age marks, placement and colour), put every frame
// into the named placeholders of whatever animation the entity's renderer plays, with the head
// assembled apart and posed with a face from "data/catgen.ruk". It blinks, opens its mouth while
// its voice sounds, scales about a reference point and sings.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/rules/cats/CatVisuals.h"
#include "game/view/cats/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class AudioSource;
class RukObject;
class Material;
class Renderer;
class Shell;
}  // namespace brennic
namespace brennic::swf {
class DisplayObjectContainer;
class MovieClip;
}  // namespace brennic::swf

namespace brennic::cats {

class CatData;
class SingingCat;

struct CatFace {
    std::array<double, 2> eyebrow_up{};
    std::array<double, 2> eyebrow_rotation{};
    std::array<double, 2> ear_rotation{};
    std::array<double, 2> face_offset{};
    int32_t mouth = 0;
    std::array<int32_t, 2> eye_closed{};
    bool back = false;
    bool has_eyebrow_up = false, has_eyebrow_rotation = false, has_ear_rotation = false, has_face_offset = false,
         has_mouth = false, has_eyes = false, has_back = false;
    // Field by field: the cat art compares the face it last posed every frame.
    bool operator==(const CatFace& o) const {
        return mouth == o.mouth && eye_closed[0] == o.eye_closed[0] && eye_closed[1] == o.eye_closed[1] && back == o.back &&
               has_eyebrow_up == o.has_eyebrow_up && has_eyebrow_rotation == o.has_eyebrow_rotation &&
               has_ear_rotation == o.has_ear_rotation && has_face_offset == o.has_face_offset && has_mouth == o.has_mouth &&
               has_eyes == o.has_eyes && has_back == o.has_back && eyebrow_up == o.eyebrow_up &&
               eyebrow_rotation == o.eyebrow_rotation && ear_rotation == o.ear_rotation && face_offset == o.face_offset;
    }
};

// The named faces of "data/catgen.ruk", read once per run.
struct CatFaceTable {
    std::map<std::string, CatFace, std::less<>> faces;
    std::vector<std::string> names, head_names, headblend_names;
    // The record of a name; an unknown name gives the empty record.
    CatFace get(std::string_view name) const;
};
const CatFaceTable& cat_face_table();
// Reads a face table from a "faces" object; a repeated name is an error naming it.
CatFaceTable read_cat_faces(const RukObject& faces, std::vector<std::string>& errors);

// A named set of colours the art lays over the colours of every part. The cat art keeps one shared
// table of them ("default", under which the parts show as they are, and "bloodthirsty"); a
// creature drawn as a cat takes a copy of one by name, to show its mood.
struct CatColourSet {
    std::string name = "default";
    swf::ColorTransform colour;
};
// The table's entry of that name, or null.
const CatColourSet* find_cat_colour_set(std::string_view name);

// One body part's container and the clips it holds (variants: open, closed, front, back ...).
struct CatPartSlot {
    struct Clip {
        swf::DisplayObject* clip = nullptr;
        swf::DisplayObject* tex = nullptr;
        swf::DisplayObject* scars = nullptr;
        swf::DisplayObject* aux = nullptr;
    };
    swf::DisplayObjectContainer* container = nullptr;
    std::vector<Clip> clips;
    // Nothing under the container plays: advancing it would change nothing, so it is skipped
    // until the slot is applied again. Found after the first advance that follows an apply.
    bool still = false;
    // The container's material and colour as this slot set them, so that showing the slot reads
    // nothing of the container.
    Material* own_material = nullptr;
    swf::ColorTransform colour;
    // What ShowAux last did: -1 not since the slot was applied, else 0 hidden, 1 shown.
    int8_t aux_shown = -1;
    uint64_t container_generation = 0;
    bool container_generation_known = false;
    // The reference this slot last turned for mirroring, and how it left it.
    const swf::DisplayObject* last_ref = nullptr;
    bool last_mirror = false;
    swf::Matrix3x2 last_ref_matrix;

    CatPartSlot();
    ~CatPartSlot();
    CatPartSlot(const CatPartSlot&) = delete;
    CatPartSlot& operator=(const CatPartSlot&) = delete;

    void AttachTo(const std::string& symbol, swf::DisplayObjectContainer* parent);
    void AddClip(const std::string& symbol);
    void Apply(const CatPartEntry& entry, const CatVisuals& visuals, int32_t age_stage);
    void ShowAux(bool active);
    void SetPlacement(const CatPartEntry& entry, bool mirror, bool flip_art);
    void AttachToPlaceholder(swf::DisplayObjectContainer* placeholder, Material* material, const class CatParts& parts,
                             bool mirror);
    // Only clip i of the slot is visible.
    void ShowOnly(size_t index);
    void SetMaterial(Material* material);
    // Advances the clips unless they are known to stand still.
    void Advance(double frames);
};

// Slot indices, in the order of the component's slots.
enum CatSlot : int32_t {
    kSlotBody,
    kSlotHeadAssembly,
    kSlotTail,
    kSlotArm1,
    kSlotArm2,
    kSlotLeg1,
    kSlotLeg2,
    kSlotHead,
    kSlotEar1,
    kSlotEar2,
    kSlotEye1,
    kSlotEye2,
    kSlotMouth,
    kSlotEyebrow1,
    kSlotEyebrow2,
    kSlotHeadItem,
    kSlotNeckItem,
    kSlotFaceItem,
    kSlotWeapon,
    kSlotTrinket,
    kSlotCount,
};

class CatParts : public DeriveComponentWithBoilerplate<CatParts, Component, 458> {
public:
    CatParts();
    ~CatParts() override;
    // Builds the art on the entity's renderer for a cat (null: the looks already in visuals).
    void init(const CatData* cat, std::string name, bool name_is_prefix);
    // Random looks of no gender.
    void init_default(const std::string& name);
    void end() override;
    void unlocked_update() override;
    void prerender() override;
    void postrender() override;

    bool refresh();
    void apply_part_settings();
    bool rebuild();
    void apply_passives();
    void set_face(std::string name);
    void pose_face(CatFace face, bool mirror, bool blink, bool talking, const CatFace* blend_target, double blend);
    bool IsTalking() const;
    void play_voice(const std::string& name, bool force, double volume, double pitch);
    // The fur material: the cat's own, or while per-part palettes are on, the cycling one of the
    // entity's JesterPaletteCycler (added when missing).
    Material* GetPaletteMaterial();
    void apply_size_scale(swf::DisplayObject* placeholder, swf::DisplayObject* pivot, Vec2D pivot_position);

    Renderer* renderer = nullptr;
    AudioSource* voice_source = nullptr;
    SingingCat* singing = nullptr;
    PooledHandle<CatParts> source;
    bool voice_enabled = true;
    bool paused = false;
    bool explicit_scenario = false;
    bool kitten = false;
    bool flip = false;
    bool turned = false;
    bool mouth_asym = false, head_asym = false;
    bool neck_item_persp = false, face_item_persp = false, head_item_persp = false;
    int32_t age_stage = 1;
    double pitch_divisor = 1.0;
    double size_scale = 1.0;
    std::string name;
    bool name_is_prefix = false;
    swf::DisplayObjectContainer* root = nullptr;
    swf::DisplayObjectContainer* face_container = nullptr;
    int32_t update_count = 0;
    int32_t retired_hat = 0;
    CatFace default_face;
    std::string face_name = "default";
    std::string portrait_face = "facecenter";
    Material* palette_material = nullptr;
    bool placeholders_filled = false;
    bool dead = false;
    double blink_timer = 0;
    double sing_block_timer = 0;
    bool in_house = false;
    CatVisuals visuals;
    std::map<std::string, int32_t, std::less<>> part_settings;
    struct SavedMatrix {
        swf::DisplayObjectHandle object;
        swf::Matrix3x2 matrix;
    };
    std::vector<SavedMatrix> saved_matrices;
    bool tint_enabled = false;
    swf::ColorTransform tint;
    // Copied from the shared table; laid under the tint.
    CatColourSet colour_set;
    const CatData* cat = nullptr;
    std::array<CatPartSlot, kSlotCount> slots;

    // Per-part palettes (a class whose looks list several palettes): one fur material per body
    // part, chosen by the cat's seed so the same cat always looks the same.
    bool use_part_materials = false;
    std::vector<std::unique_ptr<Material>> part_materials;
    // The palettes of the 14 body parts, in the order body, tail, head, arm1, arm2, leg1, leg2,
    // ear2, ear1, eyebrow1, eyebrow2, eye1, eye2, mouth: the list shuffled by the seed, the first
    // three parts taking its first three entries and the rest drawn from it.
    static std::vector<int32_t> part_palettes(std::vector<int32_t> list, int64_t seed);
    void build_part_palettes();

private:
    swf::DisplayObjectContainer* animation_root() const;
    void copy_cat_looks();
    void make_palette_material();
    void reset_placeholders();
    // pose_face for a head placeholder of this frame, skipped when the frame before posed the
    // same way. The faces are entries of cat_face_table() or default_face.
    void pose_face_for_frame(const CatFace& face, bool mirror, bool blink, bool talking, const CatFace* blend_target,
                             double blend);

    std::unique_ptr<Material> owned_palette_;
    // What the last pose of a frame was made from. Any other posing, and any change of the
    // looks through apply_part_settings, forgets it.
    // The faces are held by address: each is an entry of the face table, which never changes,
    // or default_face, whose contents are held too. The cheap fields compare first.
    struct FramePose {
        const CatFace* face = nullptr;
        const CatFace* blend_face = nullptr;
        double blend = -1;
        bool mirror = false, blink = false, talking = false, turned_before = false, kitten = false;
        CatFace default_face;
        bool operator==(const FramePose&) const = default;
    };
    std::optional<FramePose> last_frame_pose_;
    // Every slot stands still (CatPartSlot::still) since the looks were last applied.
    bool slots_still_ = false;

    // The placeholders a walk of the animation found, in walk order. They are kept while the
    // animation's children stay as they were (its subtree_changes), the mirroring and the
    // naming stay, so a cat standing in a steady animation is not walked every frame.
    struct PlaceholderFill {
        swf::DisplayObjectContainer* placeholder = nullptr;
        // The face a "head_" placeholder poses, or a "headblend_" one blends to; null: the
        // default face.
        const CatFace* face = nullptr;
        // kSlotCount: a "headblend_" placeholder, which fills nothing.
        CatSlot slot = kSlotCount;
        bool claws = false, head = false, palette = true;
    };
    void find_placeholders(swf::DisplayObjectContainer* anim, bool mirror);
    bool placeholders_known(const swf::DisplayObjectContainer* anim, bool mirror) const;
    std::vector<PlaceholderFill> fills_;
    swf::DisplayObjectHandle fills_root_;
    uint32_t fills_changes_ = 0;
    bool fills_mirror_ = false, fills_prefix_ = false;
    std::string fills_name_;
    // What the placeholders were last filled from. While these and the placeholders stay,
    // filling them again would write what they already hold.
    struct FillInputs {
        Material* palette = nullptr;
        bool mirror = false, tint_enabled = false;
        swf::ColorTransform tint;
        swf::ColorTransform colours;
        uint32_t looks = 0;
        bool operator==(const FillInputs&) const = default;
    };
    std::optional<FillInputs> last_fill_;
    // Counts every change of the slots' colours and materials (apply_part_settings, rebuild).
    uint32_t looks_serial_ = 0;
};

// Installs the face placements of the loaded art ("CatHeadPlacements") for the cat rules.
void install_cat_head_placements(Shell* shell);

}  // namespace brennic::cats
