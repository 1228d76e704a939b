// A cat's looks as data: the body parts (CatPartID) with their names and mutation groups, the
// appearance record CatVisuals that every cat carries and the cat art copies, and the operations
// that fill it: random looks, looks from a "graphics" object, the voice, the face placements that
// follow the head frame, and a mutation key read from data. Drawing lives elsewhere; the face
// placements come from the art through CatHeadPlacementSource, which the view installs.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>
#include "game/rules/cats/Uses.h"

namespace brennic {
class RukObject;
}  // namespace brennic

namespace brennic::cats {

enum class CatPartID : int32_t {
    body = 0,
    head = 1,
    tail = 2,
    legs = 3,
    arms = 4,
    limbs = 5,
    eyes = 6,
    eyebrows = 7,
    ears = 8,
    mouth = 9,
    texture = 10,
    leg1 = 11,
    leg2 = 12,
    arm1 = 13,
    arm2 = 14,
    eye1 = 15,
    eye2 = 16,
    eyebrow1 = 17,
    eyebrow2 = 18,
    ear1 = 19,
    ear2 = 20,
    none = 21,
};
inline constexpr int kCatPartIDCount = 22;

// Thrown for a cat part name that content gives and no part has; content loading names the file
// and the entry before it reaches the game (see CatContent).
class UnknownCatPart : public std::runtime_error {
public:
    explicit UnknownCatPart(const std::string& name) : std::runtime_error("unknown cat part: " + name) {}
};

// The part of a name (exact bytes and case), or nothing.
std::optional<CatPartID> TryStringToCatPartID(std::string_view name);
// The part of a name; an unknown name throws UnknownCatPart.
CatPartID StringToCatPartID(std::string_view name);
std::string_view CatPartName(CatPartID part);
// The group whose mutations table serves the part: arms share the legs' table; limbs and none
// have "none", which has no table.
std::string_view CatPartMutationGroup(CatPartID part);
// One side's pair (eye2 -> eyes); every other part maps to itself.
CatPartID CatPartPairOf(CatPartID part);
// The two sides of a pair (legs -> leg1, leg2), or nothing for a part that is not a pair.
std::optional<std::array<CatPartID, 2>> CatPartSidesOf(CatPartID part);

// One art frame of one part: the key of the mutations data. A frame of -1 names no mutation.
struct MutationKey {
    CatPartID part = CatPartID::none;
    int32_t frame = -1;
    bool operator==(const MutationKey&) const = default;
};

struct CatPartEntry {
    CatPartID id = CatPartID::none;
    // Art variants count from 1 (the clip frame shown is the value minus 1); -1 shows nothing
    // (an empty item attachment), -2 hides the part.
    int32_t frame = 0;
    int32_t texture = 0;
    int32_t scars = 0;
    // The claws of a limb; the variant of a worn item.
    int32_t auxframe = 0;
    int32_t state = 0;
    bool placed = true;
    // ScaleX, ScaleY, RotateSkew0, RotateSkew1, TranslateX, TranslateY.
    std::array<float, 6> matrix = {1, 1, 0, 0, 0, 0};
    // Multipliers r, g, b, a, then additions r, g, b, a.
    std::array<float, 8> color = {1, 1, 1, 1, 0, 0, 0, 0};

    bool operator==(const CatPartEntry&) const = default;
};

// Indices of CatVisuals::parts.
enum CatPartIndex : int32_t {
    kPartBody = 0,
    kPartHead,
    kPartTail,
    kPartLeg1,
    kPartLeg2,
    kPartArm1,
    kPartArm2,
    kPartEye1,
    kPartEye2,
    kPartEyebrow1,
    kPartEyebrow2,
    kPartEar1,
    kPartEar2,
    kPartMouth,
    kPartHeadItem,
    kPartNeckItem,
    kPartFaceItem,
    kPartWeapon,
    kPartTrinket,
    kPartCount,
};
// The fourteen body entries come first; mutations, textures and scars address only them.
inline constexpr int kBodyPartCount = 14;
// The part each entry is, in entry order.
extern const std::array<CatPartID, kPartCount> kCatPartEntryIds;
// The entry index of a single part (body, head, tail, mouth, one side), or -1.
int CatPartEntryIndex(CatPartID part);

// The voice restriction of a gender code: 0 male, 1 female, 2 neutral, 3 none.
using Gender = int32_t;
inline constexpr Gender kAnyGender = 3;

struct CatVisuals {
    double eye_offset_x = 0;
    double eye_offset_y = 0;
    double mouth_offset = 0;
    int32_t texture = 0;
    int32_t palette = 0;
    // Replaces palette when not -1; -69 picks per-part palettes from the class's list.
    int32_t palette_override = -1;
    int32_t grey_hair = 0;
    int32_t wrinkles = 0;
    std::array<CatPartEntry, kPartCount> parts = default_parts();
    std::string voice;
    double pitch = 1.0;

    static std::array<CatPartEntry, kPartCount> default_parts();
    // The ids of the entries as the filling operations write them.
    void write_ids();

    void Randomize(Gender gender);
    void reroll_voice(Gender gender);
    void Load(const RukObject& graphics);
    static void LoadPart(const RukObject& value, CatPartEntry& entry, int default_frame, int texture);
    // A single part's entry; with random_side a pair gives one of its sides (one draw; limbs
    // two), without it a pair gives null; texture and none give null.
    CatPartEntry* GetPart(CatPartID part, bool random_side);
    CatPartEntry& entry(CatPartIndex index) { return parts[static_cast<size_t>(index)]; }
    const CatPartEntry& entry(CatPartIndex index) const { return parts[static_cast<size_t>(index)]; }

    bool operator==(const CatVisuals&) const = default;
};

// One anchor of the head art: an instance name ("leye", "reye", "mouth", "lear", "rear",
// "ahead", "aneck", "aface") and its placement and colour in the head's space.
struct CatHeadAnchor {
    std::string name;
    std::array<float, 6> matrix = {1, 1, 0, 0, 0, 0};
    std::array<float, 8> color = {1, 1, 1, 1, 0, 0, 0, 0};
};
// The anchors of one head frame (1-based), in child order; the view answers from its
// "CatHeadPlacements" art. Without a source (headless) no anchor exists and face parts stay
// unplaced.
using CatHeadPlacementSource = std::function<std::vector<CatHeadAnchor>(int32_t head_frame)>;
void set_cat_head_placement_source(CatHeadPlacementSource source);

void load_cat_head_placements(CatVisuals& v);

// The mutation a data value names: an object with "part" and "frame", or a number keyed by the
// part's name. A frame of -1 picks a random entry of the part's mutations table that the tag
// filter accepts ("none": not a birth defect, "any": all, else that tag); when none is accepted
// or its name is not a whole number the frame stays -1 (no mutation). An unknown part name
// throws UnknownCatPart.
MutationKey decode_mutation(const RukObject& value, const std::string& tag_filter);
// Whether a mutations entry passes a tag filter.
bool mutation_tag_accepts(const RukObject& entry, std::string_view tag_filter);

}  // namespace brennic::cats
