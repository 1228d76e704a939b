// The body-part vocabulary and the filling of a cat's appearance record.
#include "game/rules/cats/CatVisuals.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatGame.h"
#include "util/core/ProcessHooks.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic::cats {
namespace {

// Names the body parts, converts between single sides, pairs and entry positions, and fills a
// cat's appearance either by random draws or from data. Both ways set the part frames first, then
// take head placements, which depend on the head frame and the eye and mouth offsets, and then
// rewrite the entry ids. The placement source is one shared callback behind a mutex. Mutation
// values from data are resolved to a part and frame with the same part table.
struct PartRow {
    std::string_view name;
    // Key of the mutation table that decode_mutation draws from. Arms name the legs group, so a
    // random arm mutation comes from the legs table.
    std::string_view group;
};
// By CatPartID value.
constexpr std::array<PartRow, kCatPartIDCount> kParts = {{
    {"body", "body"},       {"head", "head"},         {"tail", "tail"},         {"legs", "legs"},
    {"arms", "legs"},       {"limbs", "none"},        {"eyes", "eyes"},         {"eyebrows", "eyebrows"},
    {"ears", "ears"},       {"mouth", "mouth"},       {"texture", "texture"},   {"leg1", "legs"},
    {"leg2", "legs"},       {"arm1", "legs"},         {"arm2", "legs"},         {"eye1", "eyes"},
    {"eye2", "eyes"},       {"eyebrow1", "eyebrows"}, {"eyebrow2", "eyebrows"}, {"ear1", "ears"},
    {"ear2", "ears"},       {"none", "none"},
}};

// Guards only the slot that holds the source; the source itself is called after the lock is
// released.
std::mutex g_placement_mutex;
CatHeadPlacementSource& placement_source_slot() {
    static ProcessHook<CatHeadPlacementSource> hook("cat head placements");
    return hook.get();
}

}  // namespace

// The position here is the index into CatVisuals::parts, so the order must match CatPartIndex.
// Entries after the mouth stand for no body part and carry none.
const std::array<CatPartID, kPartCount> kCatPartEntryIds = {
    CatPartID::body,     CatPartID::head,     CatPartID::tail, CatPartID::leg1, CatPartID::leg2,
    CatPartID::arm1,     CatPartID::arm2,     CatPartID::eye1, CatPartID::eye2, CatPartID::eyebrow1,
    CatPartID::eyebrow2, CatPartID::ear1,     CatPartID::ear2, CatPartID::mouth, CatPartID::none,
    CatPartID::none,     CatPartID::none,     CatPartID::none, CatPartID::none,
};

// The row number is cast straight to the enum, so moving a row of kParts would change which part a
// name means.
std::optional<CatPartID> TryStringToCatPartID(std::string_view name) {
    for (size_t i = 0; i < kParts.size(); ++i)
        if (kParts[i].name == name) return static_cast<CatPartID>(i);
    return std::nullopt;
}

// For names that must be valid: an unknown one throws, and decode_mutation lets that exception
// pass to its caller.
CatPartID StringToCatPartID(std::string_view name) {
    if (auto part = TryStringToCatPartID(name)) return *part;
    throw UnknownCatPart(std::string(name));
}

std::string_view CatPartName(CatPartID part) {
    // A value outside the table, including a negative one that turns into a huge size_t, fails the
    // bound check and reads as none.
    const auto i = static_cast<size_t>(part);
    return i < kParts.size() ? kParts[i].name : std::string_view("none");
}

std::string_view CatPartMutationGroup(CatPartID part) {
    const auto i = static_cast<size_t>(part);
    return i < kParts.size() ? kParts[i].group : std::string_view("none");
}

// Unlike the mutation group, this keeps arms apart from legs: arm1 gives arms here but the group
// legs. Parts without a pair come back unchanged.
CatPartID CatPartPairOf(CatPartID part) {
    switch (part) {
        case CatPartID::leg1: case CatPartID::leg2: return CatPartID::legs;
        case CatPartID::arm1: case CatPartID::arm2: return CatPartID::arms;
        case CatPartID::eye1: case CatPartID::eye2: return CatPartID::eyes;
        case CatPartID::eyebrow1: case CatPartID::eyebrow2: return CatPartID::eyebrows;
        case CatPartID::ear1: case CatPartID::ear2: return CatPartID::ears;
        default: return part;
    }
}

// The reverse of CatPartPairOf, first side first. Limbs gives nothing because it covers four
// entries; GetPart handles it separately.
std::optional<std::array<CatPartID, 2>> CatPartSidesOf(CatPartID part) {
    switch (part) {
        case CatPartID::legs: return std::array{CatPartID::leg1, CatPartID::leg2};
        case CatPartID::arms: return std::array{CatPartID::arm1, CatPartID::arm2};
        case CatPartID::eyes: return std::array{CatPartID::eye1, CatPartID::eye2};
        case CatPartID::eyebrows: return std::array{CatPartID::eyebrow1, CatPartID::eyebrow2};
        case CatPartID::ears: return std::array{CatPartID::ear1, CatPartID::ear2};
        default: return std::nullopt;
    }
}

// Only single parts have an entry: leg1 gives 3, while the pair legs gives -1.
int CatPartEntryIndex(CatPartID part) {
    if (part == CatPartID::none) return -1;
    for (int i = 0; i < kBodyPartCount; ++i)
        if (kCatPartEntryIds[static_cast<size_t>(i)] == part) return i;
    return -1;
}

std::array<CatPartEntry, kPartCount> CatVisuals::default_parts() {
    std::array<CatPartEntry, kPartCount> parts{};
    for (size_t i = 0; i < parts.size(); ++i) parts[i].id = kCatPartEntryIds[i];
    return parts;
}

// Ids follow from position alone, so they can be rewritten at any time without touching frames or
// textures.
void CatVisuals::write_ids() {
    for (size_t i = 0; i < parts.size(); ++i) parts[i].id = kCatPartEntryIds[i];
}

void CatVisuals::Randomize(Gender gender) {
    const CatGenData& g = cat_content().catgen;
    Random& r = thread_random;
    // The added 1 makes the lowest draw frame 1 instead of 0.
    auto draw = [&r](int32_t n) { return random_int(0, n, r) + 1; };
    texture = draw(g.num_textures);
    palette = draw(g.num_palettes);
    wrinkles = draw(g.num_wrinkles);
    grey_hair = draw(g.num_grayhair);
    const int32_t claws = draw(g.num_claws);
    palette_override = -1;
    entry(kPartBody).frame = draw(g.num_bodies);
    entry(kPartBody).texture = texture;
    entry(kPartHead).frame = draw(g.num_heads);
    entry(kPartHead).texture = texture;
    entry(kPartTail).frame = draw(g.num_tails);
    entry(kPartTail).texture = texture;
    // One draw serves all four limbs so that they match; ears, eyes and eyebrows are likewise
    // drawn once per pair.
    const int32_t limb = draw(g.num_legs);
    for (CatPartIndex i : {kPartLeg1, kPartLeg2, kPartArm1, kPartArm2}) {
        entry(i).frame = limb;
        entry(i).texture = texture;
        entry(i).auxframe = claws;
    }
    const int32_t ear = draw(g.num_ears);
    for (CatPartIndex i : {kPartEar1, kPartEar2}) {
        entry(i).frame = ear;
        entry(i).texture = texture;
    }
    // Entries beyond the body parts start with frame -1, so a new look does not keep their earlier
    // frames.
    for (int i = kBodyPartCount; i < kPartCount; ++i) parts[static_cast<size_t>(i)].frame = -1;
    const int32_t eye = draw(g.num_eyes);
    entry(kPartEye1).frame = eye;
    entry(kPartEye2).frame = eye;
    const int32_t brow = draw(g.num_brows);
    entry(kPartEyebrow1).frame = brow;
    entry(kPartEyebrow2).frame = brow;
    entry(kPartMouth).frame = draw(g.num_mouths);
    reroll_voice(gender);
    eye_offset_x = 0;
    eye_offset_y = 0;
    mouth_offset = 0;
    // Must follow the head frame and the zeroed offsets, since the placements are computed from
    // both.
    load_cat_head_placements(*this);
    write_ids();
}

void CatVisuals::reroll_voice(Gender gender) {
    Random& r = thread_random;
    const CatContent& content = cat_content();
    std::function<bool(const VoiceMetaInfo&)> filter;
    // With no game running, or in a sandbox game, the filter stays empty and no voice is ruled out
    // here.
    const CatGame* game = current_cat_game();
    if (game && !game->sandbox()) {
        const double n = game->adventures_completed();
        // Both chances are rolled once, before the filter exists, so every candidate voice is
        // judged by the same outcome.
        const double u1 = random_unit(r);
        const double u2 = random_unit(r);
        // The chance grows by a tenth per completed adventure: 3 adventures give 0.3, and from 10
        // on it is capped at 1.
        const bool speaking = u1 < std::clamp(0.1 * n, 0.0, 1.0);
        // Starts four adventures later: up to 4 the chance is 0, and 7 gives 0.3.
        const bool swearing = u2 < std::clamp(0.1 * (n - 4), 0.0, 1.0);
        filter = [=](const VoiceMetaInfo& m) {
            if (m.cat_speaks && !speaking) return false;
            if (m.cat_swears && !swearing) return false;
            // Gender 0 excludes distinctly female voices and 1 distinctly male ones; any other
            // gender except kAnyGender is left with voices that are neither.
            return gender == kAnyGender ||
                   ((!m.distinctly_male || gender == 0) && (!m.distinctly_female || gender == 1));
        };
    }
    voice = content.RandomVoiceSet(filter);
    const double v = random_unit(r);
    const double roll = random_luck_roll(-1, r);
    // One draw picks the direction, the other the distance. With a range of 0.2 and a roll of 0.5,
    // the low side gives 0.9 and the high side 1 / 0.9, about 1.11.
    if (v >= 0.5)
        pitch = 1 - content.catgen.voice_pitch_range_low * roll;
    else
        pitch = 1 / (1 - content.catgen.voice_pitch_range_high * roll);
}

void CatVisuals::Load(const RukObject& graphics) {
    const RukObject& df = graphics.child("default_frame");
    // Here -1 stands for no default frame; LoadPart then falls back to the frame each entry
    // already has.
    const int d = df.type == RukObject::Type::Number ? df.int_value : -1;
    const RukObject& tex = graphics.child("texture");
    // An explicit texture number wins, then the default frame; with neither, the current texture
    // stays.
    if (tex.type == RukObject::Type::Number)
        texture = tex.int_value;
    else if (d != -1)
        texture = d;
    palette = graphics.child("palette").get_int_or(palette);
    palette_override = -1;
    // Set before the parts are read, so that an arm's own auxframe can still replace the shared
    // claws value.
    if (graphics.contains("claws")) {
        const int claws = graphics.child("claws").get_int_or(1);
        entry(kPartArm1).auxframe = claws;
        entry(kPartArm2).auxframe = claws;
    }
    static constexpr std::array<std::pair<std::string_view, CatPartIndex>, kBodyPartCount> kKeys = {{
        {"body", kPartBody}, {"head", kPartHead}, {"tail", kPartTail}, {"leg1", kPartLeg1},
        {"leg2", kPartLeg2}, {"arm1", kPartArm1}, {"arm2", kPartArm2}, {"lefteye", kPartEye1},
        {"righteye", kPartEye2}, {"lefteyebrow", kPartEyebrow1}, {"righteyebrow", kPartEyebrow2},
        {"leftear", kPartEar1}, {"rightear", kPartEar2}, {"mouth", kPartMouth},
    }};
    // Parts missing from the data are visited too: they take the shared texture and the default
    // frame, if there is one.
    for (const auto& [key, index] : kKeys) LoadPart(graphics.child(key), entry(index), d, texture);
    // Needs the head frame just loaded. The eye and mouth offsets are not read from the data, so
    // their current values apply.
    load_cat_head_placements(*this);
    write_ids();
    const RukObject& v = graphics.child("voice");
    voice = v.type == RukObject::Type::String ? v.string_value : "none";
    pitch = graphics.child("pitch").get_number_or(1.0);
}

void CatVisuals::LoadPart(const RukObject& value, CatPartEntry& e, int d, int tex) {
    e.texture = tex;
    const bool is_object = value.type == RukObject::Type::Object;
    // A part is either a bare value, which is the frame itself, or an object with separate fields.
    const RukObject& frame_source = is_object && value.contains("frame") ? value.child("frame") : value;
    // With a default of 4, a part that gives no frame gets 4; with -1 it keeps its current frame.
    if (d == -1) d = e.frame;
    e.frame = frame_source.get_int_or(d);
    if (is_object) e.texture = value.child("texture").get_int_or(e.texture);
    const RukObject& aux_source = is_object && value.contains("auxframe") ? value.child("auxframe") : value;
    e.auxframe = aux_source.get_int_or(e.auxframe);
    if (is_object) e.state = value.child("state").get_int_or(e.state);
}

// Returns a pointer into this object's own parts, so it must not outlive the object. Pairs and
// limbs have no entry of their own: they give null unless random_side allows picking one, and a
// part with neither entry nor sides gives null in either case.
CatPartEntry* CatVisuals::GetPart(CatPartID part, bool random_side) {
    const int index = CatPartEntryIndex(part);
    if (index >= 0) return &parts[static_cast<size_t>(index)];
    if (!random_side) return nullptr;
    Random& r = thread_random;
    if (part == CatPartID::limbs) {
        // Two even draws, legs or arms and then the side, give each of the four limbs the same
        // chance.
        const bool legs = random_chance(0.5, r);
        const bool first = random_chance(0.5, r);
        return &entry(legs ? (first ? kPartLeg1 : kPartLeg2) : (first ? kPartArm1 : kPartArm2));
    }
    const auto sides = CatPartSidesOf(part);
    if (!sides) return nullptr;
    const bool first = random_chance(0.5, r);
    return &parts[static_cast<size_t>(CatPartEntryIndex((*sides)[first ? 0 : 1]))];
}

void set_cat_head_placement_source(CatHeadPlacementSource source) {
    std::lock_guard lock(g_placement_mutex);
    placement_source_slot() = std::move(source);
}

namespace {

// The identity placement moved to where m takes the point (x, y).
std::array<float, 6> moved_to(const std::array<float, 6>& m, double x, double y) {
    // Elements 0 and 1 scale x and y, 2 and 3 are the cross terms, 4 and 5 the shift. With {2, 2,
    // 0, 0, 10, 5} the point (3, 1) lands on (16, 7); the result keeps that position but not the
    // anchor's scale.
    const double tx = m[0] * x + m[3] * y + m[4];
    const double ty = m[2] * x + m[1] * y + m[5];
    return {1, 1, 0, 0, static_cast<float>(tx), static_cast<float>(ty)};
}

}  // namespace

// Recomputes all head placements from scratch, so it has to run again whenever the head frame, an
// eye offset or the mouth offset changes.
void load_cat_head_placements(CatVisuals& v) {
    // Clears old placements first: an anchor that the new head frame lacks must leave its entry
    // unplaced, not where the previous head had it.
    for (CatPartIndex i : {kPartEye1, kPartEye2, kPartEyebrow1, kPartEyebrow2, kPartEar1, kPartEar2, kPartMouth,
                           kPartHeadItem, kPartNeckItem, kPartFaceItem}) {
        CatPartEntry& e = v.entry(i);
        e.matrix = CatPartEntry{}.matrix;
        e.color = CatPartEntry{}.color;
        e.placed = false;
    }
    CatHeadPlacementSource source;
    {
        // The source is copied under the lock and called outside it, so a slow source does not
        // block others, and one that sets a new source does not deadlock.
        std::lock_guard lock(g_placement_mutex);
        source = placement_source_slot();
    }
    // Without a source, every entry reset above stays unplaced with the default matrix and color.
    if (source) {
        for (const CatHeadAnchor& a : source(v.entry(kPartHead).frame)) {
            auto place = [&](CatPartIndex i, const std::array<float, 6>& matrix) {
                CatPartEntry& e = v.entry(i);
                e.matrix = matrix;
                e.color = a.color;
                e.placed = true;
            };
            if (a.name == "leye") place(kPartEye1, moved_to(a.matrix, v.eye_offset_x, v.eye_offset_y));
            else if (a.name == "reye") place(kPartEye2, moved_to(a.matrix, v.eye_offset_x, v.eye_offset_y));
            else if (a.name == "mouth") place(kPartMouth, moved_to(a.matrix, 0, v.mouth_offset));
            else if (a.name == "lear") place(kPartEar1, a.matrix);
            else if (a.name == "rear") place(kPartEar2, a.matrix);
            else if (a.name == "ahead") place(kPartHeadItem, a.matrix);
            else if (a.name == "aneck") place(kPartNeckItem, a.matrix);
            else if (a.name == "aface") place(kPartFaceItem, a.matrix);
        }
    }
    // Eyebrows have no anchor of their own and copy their eye, so this must come after the eyes
    // are placed.
    for (auto [brow, eye] : {std::pair{kPartEyebrow1, kPartEye1}, std::pair{kPartEyebrow2, kPartEye2}}) {
        v.entry(brow).placed = v.entry(eye).placed;
        v.entry(brow).matrix = v.entry(eye).matrix;
        v.entry(brow).color = v.entry(eye).color;
    }
    // Mirrors the second eyebrow left to right. It must follow the copy above, which would
    // overwrite it.
    v.entry(kPartEyebrow2).matrix[0] = -1;
}

// The filter none is broader than it sounds: it takes untagged entries and every tag except
// birth_defect. The filter any takes everything, and other filters need an exact match.
bool mutation_tag_accepts(const RukObject& entry, std::string_view tag_filter) {
    const std::string tag = entry.child("tag").get_string_or("none");
    if (tag_filter == "none") return tag != "birth_defect";
    if (tag_filter == "any") return true;
    return tag == tag_filter;
}

// Accepts two forms: an object with part and frame fields, or a plain entry whose name is the part
// and whose value is the frame. A frame of -1 asks for a random entry of the part's group and
// remains -1 when none can be used.
MutationKey decode_mutation(const RukObject& value, const std::string& tag_filter) {
    MutationKey key;
    if (value.type == RukObject::Type::Object) {
        const RukObject& part = value.child("part");
        key.part = StringToCatPartID(part.type == RukObject::Type::String ? part.string_value : "none");
        key.frame = value.child("frame").get_int_or(0);
    } else {
        key.part = StringToCatPartID(value.name);
        key.frame = value.get_int_or(0);
    }
    if (key.frame != -1) return key;
    const RukObject& table = cat_content().mutations.child(CatPartMutationGroup(key.part));
    const RukObject& chosen = table.random_item_where(
        [&](const RukObject& e) { return mutation_tag_accepts(e, tag_filter); }, thread_random);
    // No accepted entry is no mutation: its empty name must not turn into frame 0.
    if (!chosen.exists() || chosen.name.empty()) return key;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // reject a good number.
    errno = 0;
    char* end = nullptr;
    // Base 0 reads prefixes: "12" is 12, "0x10" is 16 and "010" is 8.
    const long long frame = std::strtoll(chosen.name.c_str(), &end, 0);
    // The whole name must be a number that fits 32 bits; a name like "12a" leaves the frame at -1.
    if (errno == 0 && end && *end == '\0' && frame >= INT32_MIN && frame <= INT32_MAX)
        key.frame = static_cast<int32_t>(frame);
    return key;
}

}  // namespace brennic::cats
