/*
 * Dresses a cat animation in one particular cat's parts. CatParts::init builds a display container
 * for each slot, and apply_part_settings puts the frames, textures and colours of the visuals on
 * them. Each frame, prerender finds the named placeholders in the animation, points a reference in
 * each at the matching slot, and has pose_face arrange the head; postrender then takes back any
 * size scaling. unlocked_update steps the part clips and the blink timer. Much work is skipped
 * while nothing changes, so a change of looks must go through refresh, rebuild or
 * apply_part_settings, which reset what is remembered.
 */
#include "game/view/cats/CatParts.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>

#include "audio/SoundEffect/AudioEngine.h"
#include "audio/SoundEffect/SoundData.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/CoreComponents/Transform.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/characters/Character.h"
#include "game/rules/items/Equipment.h"
#include "game/rules/passives/looks/CatLookStatuses.h"
#include "game/view/cats/JesterPaletteCycler.h"
#include "game/view/cats/SingingCat.h"
#include "game/view/cats/WornItemLooks.h"
#include "rendering/Material.h"
#include "util/core/HeldInt.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"

namespace brennic::cats {
namespace {

// The shell whose art the slots being built take their clips from.
thread_local Shell* g_symbol_shell = nullptr;
swf::DisplayObject* make_symbol(Shell* shell, const std::string& symbol);
// AddClip makes its clips through this, with whatever shell g_symbol_shell holds. init sets the
// shell before building the slots and clears it after; outside that stretch the result is null and
// the slot records an empty clip.
swf::DisplayObject* cat_parts_make_symbol(const std::string& symbol) { return make_symbol(g_symbol_shell, symbol); }

Shell* shell_of(const Component& c) { return c.director != nullptr ? c.director->context.shell : nullptr; }

swf::DisplayObject* make_symbol(Shell* shell, const std::string& symbol) {
    if (shell == nullptr || !shell->has_symbol(symbol)) return nullptr;
    return shell->instantiate(symbol);
}

// Kind 2 is a movie clip and kind 1 a plain container. A movie clip passes as either, so
// as_container accepts both kinds. Null goes in and comes out as null, which lets lookups be
// chained without a test between them.
swf::MovieClip* as_clip(swf::DisplayObject* o) { return o != nullptr && o->kind() == 2 ? static_cast<swf::MovieClip*>(o) : nullptr; }
swf::DisplayObjectContainer* as_container(swf::DisplayObject* o) {
    return o != nullptr && (o->kind() == 1 || o->kind() == 2) ? static_cast<swf::DisplayObjectContainer*>(o) : nullptr;
}

// DisplayObjectContainer::iterateChildren over named descendants, with the callback inlined:
// the cats walk their animations whenever the animation's children change. As there, a Stop
// ends only the level it is given at.
template <class Visit>
void walk_cat_placeholders(swf::DisplayObjectContainer* holder, Visit& visit) {
    // The count is taken once and also checked against the live size: children added by a visit
    // are not walked in this pass, and children removed by one do not run the loop past the end.
    const uint32_t count = holder->children.size();
    for (uint32_t i = 0; i < count && i < holder->children.size(); ++i) {
        swf::DisplayObject* child = holder->children[i];
        if (child == nullptr) continue;
        // A child without a name is not offered to the visitor but is still walked into, since
        // named placeholders may sit below it.
        if (child->name[0] != '\0') {
            const swf::IterateChildrenNext next = visit(child);
            if (next == swf::IterateChildrenNext::Stop) return;
            if (next == swf::IterateChildrenNext::SkipChildren) continue;
        }
        if (swf::DisplayObjectContainer* inner = as_container(child)) walk_cat_placeholders(inner, visit);
    }
}

// The arrays of the visuals hold a, d, b, c, tx, ty in that order, as install_cat_head_placements
// writes them. The identity is therefore {1, 1, 0, 0, 0, 0}, with the position in elements 4 and
// 5.
swf::Matrix3x2 to_matrix(const std::array<float, 6>& m) { return {m[0], m[1], m[2], m[3], m[4], m[5]}; }
swf::ColorTransform to_color(const std::array<float, 8>& c) {
    swf::ColorTransform t;
    for (int i = 0; i < 4; ++i) {
        t.mult[i] = c[static_cast<size_t>(i)];
        t.add[i] = c[static_cast<size_t>(i + 4)];
    }
    return t;
}

// Clearing the flag marks the object's separate rotation and scale as out of date, so that a later
// setRotation works from the matrix just given. Code that writes the matrix by hand must clear it
// too, as pose_face does for the head's texture and scars.
void set_matrix(swf::DisplayObject* o, const swf::Matrix3x2& m) {
    o->matrix = m;
    o->display_flags &= static_cast<uint8_t>(~swf::kDecomposed);
}

void set_live(swf::DisplayObject* o, bool live) {
    if (live)
        o->display_flags |= swf::kLive;
    else
        o->display_flags &= static_cast<uint8_t>(~swf::kLive);
}

// m followed by a scale of (-1, 1): mirrored about the parent's vertical axis.
swf::Matrix3x2 mirrored(swf::Matrix3x2 m) {
    // Negates the whole x result, position included. A point that m takes to x = 13 now lands at
    // -13.
    m.a = -m.a;
    m.c = -m.c;
    m.tx = -m.tx;
    return m;
}

// Turns the art round in its own space and leaves its position alone. Followed by mirrored, the
// two reversals cancel in the art: a part at tx = 10 with a = 1 ends at tx = -10 with a = 1, moved
// across but not reversed.
swf::Matrix3x2 flip_art(swf::Matrix3x2 m) {
    m.a = -m.a;
    m.b = -m.b;
    return m;
}

swf::Matrix3x2 invert(const swf::Matrix3x2& m) {
    const float det = m.a * m.d - m.c * m.b;
    // A matrix squashed flat has no inverse. The identity stands in for it, which avoids a
    // division by zero.
    if (det == 0.0f) return swf::Matrix3x2::identity();
    swf::Matrix3x2 r;
    r.a = m.d / det;
    r.d = m.a / det;
    r.b = -m.b / det;
    r.c = -m.c / det;
    r.tx = -(r.a * m.tx + r.c * m.ty);
    r.ty = -(r.b * m.tx + r.d * m.ty);
    return r;
}

// The attachments in the order of the equipment slots (head, face, neck, weapon, trinket).
const std::array<CatPartIndex, 5> kWornItemParts = {kPartHeadItem, kPartFaceItem, kPartNeckItem, kPartWeapon, kPartTrinket};

int worn_kind_of_slot(CatSlot s) {
    switch (s) {
        case kSlotHeadItem: return Equipment::kHead;
        case kSlotFaceItem: return Equipment::kFace;
        case kSlotNeckItem: return Equipment::kNeck;
        case kSlotWeapon: return Equipment::kWeapon;
        default: return Equipment::kTrinket;
    }
}

// The fixed names that find_placeholders fills, listed again so that reset_placeholders can empty
// them. The head_ names with a face are tested apart, against the face table. A new fixed name has
// to go in both places.
const std::array<const char*, 11> kBodyPlaceholders = {"body", "tail", "arm1", "arm2", "arm1_claws", "arm2_claws",
                                                       "leg1", "leg2", "head", "weapon", "trinket"};

}  // namespace

// ---- colour sets ----

const CatColourSet* find_cat_colour_set(std::string_view name) {
    // The pointer returned is into this static table and stays good. In "bloodthirsty" a mid grey
    // of 0.5 becomes 0.7 in red (0.5 * 1 + 0.2) and 0.275 in green. A name not in the table gives
    // null.
    static const CatColourSet kSets[] = {
        {"default", {}},
        // The blood frenzy: a red cast, the greens and blues held down.
        {"bloodthirsty", {{1.0f, 0.55f, 0.5f, 1.0f}, {0.2f, 0.0f, 0.0f, 0.0f}}},
    };
    for (const CatColourSet& set : kSets)
        if (set.name == name) return &set;
    return nullptr;
}

// ---- faces ----

CatFace CatFaceTable::get(std::string_view face) const {
    auto it = faces.find(face);
    return it == faces.end() ? CatFace{} : it->second;
}

CatFaceTable read_cat_faces(const RukObject& table, std::vector<std::string>& errors) {
    CatFaceTable out;
    for (const RukObject& entry : table) {
        CatFace f;
        // Reads a value for the left and right side. A single number serves both, so 20 gives {20,
        // 20}; an absent key gives the fallback twice and returns false. That false matters:
        // pose_face then takes the value from the default face and not from the fallback here.
        auto pair = [&entry](const char* key, double fallback, std::array<double, 2>& value) {
            const RukObject& m = entry.child(key);
            const double s = m.get_number_or(fallback);
            for (int side = 0; side < 2; ++side) {
                const RukObject* e = &m;
                if (m.is_container()) e = side < m.child_count() ? &m.item(side) : nullptr;
                value[static_cast<size_t>(side)] = e != nullptr ? e->get_number_or(s) : s;
            }
            return m.exists();
        };
        f.has_eyebrow_up = pair("eyebrow_up", 15, f.eyebrow_up);
        f.has_eyebrow_rotation = pair("eyebrow_rotation", 0, f.eyebrow_rotation);
        f.has_ear_rotation = pair("ear_rotation", 0, f.ear_rotation);
        const RukObject& offset = entry.child("face_offset");
        // A single number is read for both x and y. With the key absent the offset is {10, 0}, but
        // has_face_offset is false and the default face's offset is used when posing.
        const RukObject& ox = offset.is_container() ? offset.item(0) : offset;
        const RukObject& oy = offset.is_container() ? offset.item(1) : offset;
        f.face_offset = {ox.get_number_or(10), oy.get_number_or(0)};
        f.has_face_offset = offset.exists();
        const std::string mouth = entry.child("mouth").type == RukObject::Type::String ? entry.child("mouth").get_string() : "closed";
        // These numbers are positions in the mouth slot's clip list, where init adds the closed,
        // open and smiling mouths in that order. An unknown word counts as closed. The eyes below
        // work alike, with 1 for the closed eye clip.
        f.mouth = mouth == "smile" ? 2 : mouth == "open" ? 1 : 0;
        f.has_mouth = entry.child("mouth").exists();
        const RukObject& eyes = entry.child("eyes");
        for (int side = 0; side < 2; ++side) {
            const RukObject& e = eyes.is_container() ? eyes.item(side) : eyes;
            f.eye_closed[static_cast<size_t>(side)] = e.type == RukObject::Type::String && e.get_string() == "closed" ? 1 : 0;
        }
        f.has_eyes = eyes.exists();
        f.back = entry.child("back").get_bool_or(false);
        f.has_back = entry.child("back").exists();
        // The first face of a name wins. A later one is reported and leaves no trace in the table
        // or in the three name lists, which therefore stay in step with one another.
        if (out.faces.count(entry.name) != 0) {
            errors.push_back("Duplicate Cat Face Name: " + entry.name);
            continue;
        }
        out.faces.emplace(entry.name, f);
        out.names.push_back(entry.name);
        out.head_names.push_back("head_" + entry.name);
        out.headblend_names.push_back("headblend_" + entry.name);
    }
    return out;
}

const CatFaceTable& cat_face_table() {
    // Read again for each content this thread plays: two directors of one process (or one after
    // another) may give different faces.
    struct Cached {
        uint64_t serial = 0;
        CatFaceTable table;
    };
    thread_local Cached cached;
    const CatContent& content = cat_content();
    // The table is kept for as long as the content's serial number stays the same, so callers may
    // ask for it every frame at the cost of one comparison.
    if (cached.serial != content.serial()) {
        std::vector<std::string> errors;
        cached.table = read_cat_faces(content.catgen.root.child("faces"), errors);
        for (const std::string& e : errors) Logger::raise_error(e, "CatParts");
        cached.serial = content.serial();
    }
    return cached.table;
}

// ---- slots ----

CatPartSlot::CatPartSlot() : container(new swf::DisplayObjectContainer()) {}

// The container is taken out of its parent before the slot gives up its own hold on it, so the
// parent is not left with a child the slot has released.
CatPartSlot::~CatPartSlot() {
    if (container == nullptr) return;
    if (container->parent != nullptr) {
        const int at = container->parent->slotOf(container);
        if (at >= 0) container->parent->removeChildAt(at);
    }
    swf::DisplayObject::release(container);
}

// With a null parent the container stays outside any tree. Body slots are made so, and appear
// through the references that AttachToPlaceholder puts in the animation.
void CatPartSlot::AttachTo(const std::string& symbol, swf::DisplayObjectContainer* parent) {
    if (parent != nullptr) parent->addChild(container, false);
    AddClip(symbol);
}

void CatPartSlot::AddClip(const std::string& symbol) {
    Clip entry;
    entry.clip = cat_parts_make_symbol(symbol);
    if (entry.clip != nullptr) container->addChild(entry.clip, true);
    // A missing symbol still takes its place, so the variant numbers of the slot stay.
    clips.push_back(entry);
}

namespace {

// A part's frame numbers count from 1; a mod's frame at the int's bottom, or below 1, goes to the
// first.
int32_t frame_index(int32_t frame) { return std::max(0, held(int64_t{frame} - 1)); }

}  // namespace

// Puts one entry of the visuals on all clips of the slot. Afterwards the slot has its frame,
// texture, scars, placement and colour, with the claws or other aux art out of play. A caller that
// wants the aux shown must call ShowAux after this, not before.
void CatPartSlot::Apply(const CatPartEntry& entry, const CatVisuals& visuals, int32_t age_stage) {
    for (Clip& c : clips) {
        if (c.clip == nullptr) continue;
        if (auto* clip = as_clip(c.clip)) clip->gotoFrame(frame_index(entry.frame));
        auto* holder = as_container(c.clip);
        if (holder == nullptr) continue;
        // Looked up after the frame change, because the frame decides which children the clip has.
        // The pointers kept from an earlier frame are replaced here, with null where the child is
        // missing.
        c.tex = holder->findChild("tex");
        c.scars = holder->findChild("scars");
        c.aux = holder->findChild("aux");
        if (auto* tex = as_clip(c.tex)) tex->gotoAndStop(frame_index(entry.texture));
        if (auto* scars = as_clip(c.scars)) {
            // The scars carry the default material as an override of their own, apart from the
            // palette material put on the slot or its placeholder.
            if (swf::material_hooks().default_material != nullptr) scars->material_override = swf::material_hooks().default_material();
            scars->gotoAndStop(frame_index(entry.scars));
        }
        if (auto* tex = as_container(c.tex)) {
            for (const char* mark : {"greyhair", "wrinkles"}) {
                swf::DisplayObject* m = tex->findChild(mark);
                if (m == nullptr) continue;
                // Grey hair and wrinkles count frames from 1, so 3 goes to index 2, and 0 or less
                // to the first frame. They are shown at age stage 2 alone.
                if (auto* mc = as_clip(m)) mc->gotoAndStop(std::max(0, (mark[0] == 'g' ? visuals.grey_hair : visuals.wrinkles) - 1));
                set_visible(m, age_stage == 2);
            }
        }
        if (auto* aux = as_clip(c.aux)) aux->gotoAndStop(std::max(0, entry.auxframe - 1));
    }
    // New frames may play, so the slot must be stepped and examined again. The aux state is set to
    // unknown because the aux clips may be new objects, and ShowAux would otherwise skip them as
    // already set.
    still = false;
    aux_shown = -1;
    set_matrix(container, to_matrix(entry.matrix));
    colour = to_color(entry.color);
    container->color_transform = colour;
    // Negative frames are signals, not positions. A frame of -1 takes the container out of play
    // but leaves it marked visible, -2 does both, and an entry that is not placed is hidden
    // whatever its frame.
    set_live(container, entry.frame >= 0);
    ShowAux(false);
    set_visible(container, entry.placed && entry.frame != -2);
}

namespace {

// Whether advancing the object would change nothing: no clip below it plays or waits for its
// first frame, and nothing else below it steps by itself. Live flags are not looked at, since
// the claws' are switched every frame.
bool cat_part_subtree_still(const swf::DisplayObject* o) {
    const swf::DisplayObjectContainer* holder = nullptr;
    if (o->kind() == 2) {
        const auto* clip = static_cast<const swf::MovieClip*>(o);
        // A clip still waiting for its first or its next frame counts as moving, even when it is
        // stopped. Calling it still would leave that frame unshown.
        if (clip->playing() || clip->current_frame < 0 || clip->pending_frame >= 0 || (clip->clip_flags & swf::kFrozen) != 0) return false;
        holder = clip;
    } else if (typeid(*o) == typeid(swf::DisplayObjectContainer)) {
        holder = static_cast<const swf::DisplayObjectContainer*>(o);
    } else {
        return (o->step_flags & swf::kAdvances) == 0;
    }
    for (uint32_t i = 0; i < holder->children.size(); ++i)
        if (const swf::DisplayObject* child = holder->children[i]; child != nullptr && !cat_part_subtree_still(child)) return false;
    return true;
}

}  // namespace

// Once nothing in the slot moves, later calls return at once until Apply clears the mark.
void CatPartSlot::Advance(double frames) {
    if (still) return;
    // A container out of play does not advance, and may come into play with the face posed.
    if ((container->display_flags & swf::kLive) != 0) container->advance(frames);
    still = cat_part_subtree_still(container);
}

// The slot's own material takes precedence over the one the placeholder would be given. Passing
// null hands the choice back to the caller of AttachToPlaceholder.
void CatPartSlot::SetMaterial(Material* material) {
    own_material = material;
    container->material_override = material;
}

void CatPartSlot::ShowAux(bool active) {
    // aux_shown is -1 for unknown, 0 for hidden and 1 for shown, so the first call after Apply
    // always does the work and repeats cost nothing.
    if (aux_shown == static_cast<int8_t>(active)) return;
    aux_shown = static_cast<int8_t>(active);
    for (Clip& c : clips)
        if (c.aux != nullptr) set_live(c.aux, active);
}

// Index is the order in which the clips were added. An index with no clip, whether past the end or
// a missing symbol, hides the whole slot.
void CatPartSlot::ShowOnly(size_t index) {
    for (size_t i = 0; i < clips.size(); ++i)
        if (clips[i].clip != nullptr) set_visible(clips[i].clip, i == index);
}

// With mirror alone the part moves to the other side but its art keeps its direction; with flip as
// well the art is reversed too. For tx = 10 and a = 1, mirror gives tx = -10 and a = 1, and both
// give tx = -10 and a = -1.
void CatPartSlot::SetPlacement(const CatPartEntry& entry, bool mirror, bool flip) {
    swf::Matrix3x2 m = to_matrix(entry.matrix);
    if (mirror) {
        if (!flip) m = flip_art(m);
        m = mirrored(m);
    }
    set_matrix(container, m);
}

void CatPartSlot::AttachToPlaceholder(swf::DisplayObjectContainer* placeholder, Material* material, const CatParts& parts,
                                      bool mirror) {
    // A visible placeholder whose first child is a reference has been filled before, and that
    // reference is used again. Anything else, a hidden placeholder included, is emptied and given
    // a new one.
    swf::ReferenceRenderer* ref = nullptr;
    if ((placeholder->display_flags & swf::kVisible) != 0 && placeholder->children.size() > 0) {
        swf::DisplayObject* first = placeholder->first_child();
        if (first != nullptr && typeid(*first) == typeid(swf::ReferenceRenderer)) ref = static_cast<swf::ReferenceRenderer*>(first);
    }
    if (ref == nullptr) {
        set_visible(placeholder, true);
        placeholder->removeAllChildren();
        ref = new swf::ReferenceRenderer();
        placeholder->addChild(ref, true);
        // A new reference may take the place (and address) of one released with its placeholder.
        last_ref = nullptr;
    }
    // The container lives as long as the slot, so its generation is read once.
    if (!container_generation_known) {
        container_generation = ComponentPool::generation(container).load(std::memory_order_acquire);
        container_generation_known = true;
    }
    // The address alone does not identify a target, since pooled memory can be used again. The
    // generation tells the present container from an earlier object at that address.
    if (ref->target != container || ref->target_generation != container_generation) ref->setTarget(container);
    placeholder->material_override = own_material != nullptr ? own_material : material;
    // The reference keeps its placement between frames; it is only turned again when the
    // mirroring or the placement changed since this slot last turned it.
    if (ref != last_ref || mirror != last_mirror || !(ref->matrix == last_ref_matrix)) {
        ref->decomposeMatrix();
        // The sign is set from the absolute value, so repeating this does not turn the art back:
        // 0.8 becomes -0.8 when mirrored and stays -0.8 the next time.
        ref->setScale(mirror ? -std::fabs(ref->scale_x) : std::fabs(ref->scale_x), ref->scale_y);
        ref->composeMatrix();
        last_ref = ref;
        last_mirror = mirror;
        last_ref_matrix = ref->matrix;
    }
    // The colour set goes under the slot's own colour the way the tint does, the tint innermost.
    const auto lay_over = [](swf::ColorTransform& c, const swf::ColorTransform& over) {
        for (int i = 0; i < 4; ++i) {
            // The offset must be worked out before the multiplier changes. With mult 0.5 and add
            // 0.1 under an overlay of mult 0.55 and add 0.2, add becomes 0.5 * 0.2 + 0.1 = 0.2 and
            // mult 0.275. In the other order add would come out as 0.155.
            c.add[i] = c.mult[i] * over.add[i] + c.add[i];
            c.mult[i] = c.mult[i] * over.mult[i];
        }
    };
    swf::ColorTransform c = colour;
    lay_over(c, parts.colour_set.colour);
    if (parts.tint_enabled) lay_over(c, parts.tint);
    ref->color_transform = c;
}


// ---- the component ----

CatParts::CatParts() = default;
CatParts::~CatParts() = default;

// Makes a cat with random looks and no CatData behind it. With cat null, the steps that copy
// looks, passives or worn items from a cat are skipped, while part_settings still apply.
void CatParts::init_default(const std::string& art_name) {
    visuals.Randomize(kAnyGender);
    init(nullptr, art_name, name_is_prefix);
}

// Needs a cat. It overwrites the visuals whole, so whatever passives and part settings had written
// is lost and has to be laid on again, as refresh does.
void CatParts::copy_cat_looks() {
    kitten = cat->IsKitten();
    age_stage = kitten ? 0 : 1;
    // Stage 0 is a kitten, 1 a grown cat and 2 an old one, and old age wins over the other two.
    if (cat->old_age_stage == 2) age_stage = 2;
    visuals = cat->visuals;
    const int32_t frames[] = {cat->GetHeadItemFrame(), cat->GetNeckItemFrame(), cat->GetFaceItemFrame(), cat->GetWeaponItemFrame(),
                              cat->GetTrinketItemFrame()};
    const CatPartIndex slots_of[] = {kPartHeadItem, kPartNeckItem, kPartFaceItem, kPartWeapon, kPartTrinket};
    // The cat counts item frames from 0 and the entries from 1, so 4 is stored as 5. Negative
    // values pass unchanged because Apply reads them as signals. The sum is made in 64 bits so
    // that the largest frame does not overflow. The two lists above must keep the same order.
    for (size_t i = 0; i < 5; ++i) visuals.entry(slots_of[i]).frame = frames[i] >= 0 ? held(int64_t{frames[i]} + 1) : frames[i];
    const RukObject& graphics = cat_content().class_definition(cat->class_name).child("graphics");
    portrait_face = graphics.child("portrait_face").type == RukObject::Type::String ? graphics.child("portrait_face").get_string() : "facecenter";
}

void CatParts::make_palette_material() {
    Shell* shell = shell_of(*this);
    if (palette_material == nullptr && shell != nullptr) {
        if (Material* shared = shell->material("paletted", "paletted.shader")) {
            // Cloned, because the palette number is set on the material itself: on the shared one
            // it would recolour every cat drawn with it.
            owned_palette_ = shared->clone();
            palette_material = owned_palette_.get();
        }
    }
    if (palette_material == nullptr) return;
    int32_t palette = visuals.palette;
    // An override of -1 means none. -69 asks for a palette per body part, which
    // build_part_palettes handles, so the single material keeps the cat's ordinary palette in both
    // cases.
    if (visuals.palette_override != -1 && visuals.palette_override != -69) palette = visuals.palette_override;
    palette_material->set_int("palette", palette);
}

void CatParts::init(const CatData* bound, std::string art_name, bool prefix) {
    // As a prefix, "cat" becomes "cat_" and picks out placeholders such as "cat_body". Otherwise
    // the name is that of one child clip to search in, or empty for the whole display.
    name = prefix ? art_name + "_" : art_name;
    name_is_prefix = prefix;
    cat = bound;
    renderer = GetComponent<Renderer>();
    if (renderer == nullptr) Logger::raise_error("Cat Part Graphics added to an object without a renderer", "CatParts");
    GetOrAddComponent<AudioSource>();
    if (entity != nullptr && !entity->being_destroyed) {
        // The voice has an audio source of its own beside the one ensured above, so that IsTalking
        // can listen to it without hearing the entity's other sounds.
        voice_source = AddComponent<AudioSource>();
        if (voice_source != nullptr) voice_source->max_playing = 1;
        singing = AddComponent<SingingCat>(this);
    }
    (void)cat_face_table();
    if (cat != nullptr) {
        copy_cat_looks();
        apply_passives();
    }
    // Read after the passives, so a palette in part_settings wins over an OverridePalette entry,
    // and before the material is made, which uses the result.
    if (auto it = part_settings.find("palette"); it != part_settings.end()) visuals.palette_override = it->second;
    make_palette_material();
    face_name = "default";
    default_face = cat_face_table().get("default");
    set_face("default");

    g_symbol_shell = shell_of(*this);
    // The head assembly is a slot whose container holds the other head parts. A "head" placeholder
    // shows it whole, while body parts stay separate and each fill a placeholder of their own.
    root = slots[kSlotHeadAssembly].container;
    face_container = new swf::DisplayObjectContainer();
    auto plain = [this](CatSlot s, const char* symbol) { slots[s].AttachTo(symbol, nullptr); };
    plain(kSlotArm2, "CatLeg");
    plain(kSlotLeg2, "CatLeg");
    plain(kSlotTail, "CatTail");
    plain(kSlotBody, "CatBody");
    plain(kSlotArm1, "CatLeg");
    plain(kSlotLeg1, "CatLeg");
    // For the neck, head and face items the front art is added first and the back art second.
    // pose_face picks between them by that position.
    slots[kSlotNeckItem].AttachTo("NeckItemF", root);
    slots[kSlotNeckItem].AddClip("NeckItemB");
    slots[kSlotEar2].AttachTo("CatEar", root);
    slots[kSlotEar1].AttachTo("CatEar", root);
    slots[kSlotHead].AttachTo("CatHead", root);
    slots[kSlotMouth].AttachTo("CatMouth", face_container);
    // The order of these calls gives the clip numbers that read_cat_faces stores: 0 closed, 1
    // open, 2 smiling.
    slots[kSlotMouth].AddClip("CatMouthOpen");
    slots[kSlotMouth].AddClip("CatMouthSmile");
    slots[kSlotEye1].AttachTo("CatEye", face_container);
    slots[kSlotEye1].AddClip("CatEyeClosed");
    slots[kSlotEye2].AttachTo("CatEye_Right", face_container);
    slots[kSlotEye2].AddClip("CatEyeClosed_Right");
    slots[kSlotEyebrow1].AttachTo("CatEyebrow", face_container);
    slots[kSlotEyebrow2].AttachTo("CatEyebrow", face_container);
    // Mouth, eyes and eyebrows share this container, so one offset on it moves the whole face
    // across the head.
    root->addChild(face_container, false);
    slots[kSlotHeadItem].AttachTo("HeadItemF", root);
    slots[kSlotHeadItem].AddClip("HeadItemB");
    slots[kSlotFaceItem].AttachTo("FaceItemF", root);
    slots[kSlotFaceItem].AddClip("FaceItemB");
    plain(kSlotWeapon, "Weapon");
    plain(kSlotTrinket, "Trinket");
    g_symbol_shell = nullptr;

    // Before apply_part_settings, which hands the part materials out to the slots.
    if (cat != nullptr && visuals.palette_override == -69) build_part_palettes();
    apply_part_settings();
    pose_face(cat_face_table().get(portrait_face), false, false, false, nullptr, 0.0);
    const CatParts* followed = source.get();
    if (dead || (followed != nullptr && followed->dead)) pose_face(cat_face_table().get("dead"), false, false, false, nullptr, 0.0);
    Material* plain_material = swf::material_hooks().default_material != nullptr ? swf::material_hooks().default_material() : nullptr;
    // Worn items are drawn with the default material, so the cat's fur palette does not recolour
    // them.
    for (CatSlot s : {kSlotNeckItem, kSlotHeadItem, kSlotFaceItem, kSlotWeapon, kSlotTrinket}) slots[s].SetMaterial(plain_material);
    // A random first blink within 6 seconds keeps cats made together from blinking in step.
    blink_timer = 6 * random_unit(thread_visual_random);
    update_count += 1;
}

void CatParts::apply_part_settings() {
    // These three lines void what the per-frame code remembers: the last pose, the last fill of
    // the placeholders and the finding that no slot moves. Without them the new looks would be set
    // but partly not shown.
    last_frame_pose_.reset();
    looks_serial_ += 1;
    slots_still_ = false;
    static const CatSlot body_order[] = {kSlotBody, kSlotTail, kSlotArm1, kSlotArm2, kSlotLeg1, kSlotLeg2, kSlotEar2,
                                         kSlotHead, kSlotEar1, kSlotEyebrow1, kSlotEyebrow2, kSlotEye1, kSlotEye2, kSlotMouth};
    static const std::map<CatSlot, CatPartIndex> entry_of = {
        {kSlotBody, kPartBody},         {kSlotTail, kPartTail},         {kSlotArm1, kPartArm1},       {kSlotArm2, kPartArm2},
        {kSlotLeg1, kPartLeg1},         {kSlotLeg2, kPartLeg2},         {kSlotEar2, kPartEar2},       {kSlotHead, kPartHead},
        {kSlotEar1, kPartEar1},         {kSlotEyebrow1, kPartEyebrow1}, {kSlotEyebrow2, kPartEyebrow2}, {kSlotEye1, kPartEye1},
        {kSlotEye2, kPartEye2},         {kSlotMouth, kPartMouth},       {kSlotHeadItem, kPartHeadItem}, {kSlotFaceItem, kPartFaceItem},
        {kSlotNeckItem, kPartNeckItem}, {kSlotWeapon, kPartWeapon},     {kSlotTrinket, kPartTrinket}};
    for (const auto& [key, value] : part_settings) {
        if (key == "texture") {
            for (CatPartIndex p : {kPartBody, kPartTail, kPartArm1, kPartArm2, kPartLeg1, kPartLeg2, kPartHead, kPartEar2, kPartEar1})
                visuals.entry(p).texture = value;
        } else if (key == "palette") {
            visuals.palette = value;
        } else {
            const std::optional<CatPartID> part = TryStringToCatPartID(key);
            const int index = part ? CatPartEntryIndex(*part) : -1;
            if (index < 0) {
                // A pair, limbs or an unknown name has no single entry to write.
                Logger::warning("cat part settings: \"" + key + "\" names no single body part; ignored", "CatParts");
                continue;
            }
            visuals.parts[static_cast<size_t>(index)].frame = value;
            // The places of the other head parts depend on the head's frame, so they are loaded
            // again once that frame has been replaced.
            if (*part == CatPartID::head) load_cat_head_placements(visuals);
        }
    }
    // A retired hat appears only on a cat with no head item. Its number goes through the aux clip:
    // 3 is stored as auxframe 2, which Apply turns into index 1.
    if (retired_hat != 0 && visuals.entry(kPartHeadItem).frame == -1) {
        visuals.entry(kPartHeadItem).frame = 300;
        visuals.entry(kPartHeadItem).auxframe = retired_hat - 1;
    }
    for (CatSlot s : body_order) slots[s].Apply(visuals.entry(entry_of.at(s)), visuals, age_stage);
    for (CatSlot s : {kSlotHeadItem, kSlotFaceItem, kSlotNeckItem, kSlotWeapon, kSlotTrinket}) {
        CatPartEntry& e = visuals.entry(entry_of.at(s));
        slots[s].Apply(e, visuals, age_stage);
        // Apply has copied the tint into the slot by now, and the entry goes back to neutral.
        // apply_passives has to write the tint again before the next call, as it does in refresh.
        e.color = {1, 1, 1, 1, 0, 0, 0, 0};
        // A worn item made of pieces shows the pieces of its icon.
        if (cat != nullptr)
            if (const Equipment* worn = cat->equipment.GetSlot(worn_kind_of_slot(s)))
                for (CatPartSlot::Clip& c : slots[s].clips) randomize_item_piece_frames(c.clip, worn);
    }
    // Has to follow Apply, which ends by putting the aux art out of play.
    slots[kSlotHeadItem].ShowAux(retired_hat != 0);
    // The labels are read from the first clip at the frame Apply has just chosen. "asym" marks art
    // that must not be reversed when the cat turns, and "persp" marks items that must be;
    // pose_face acts on both.
    auto label_of = [this](CatSlot s) {
        auto* clip = slots[s].clips.empty() ? nullptr : as_clip(slots[s].clips[0].clip);
        return clip != nullptr ? clip->currentLabel() : std::string();
    };
    head_asym = label_of(kSlotHead) == "asym";
    mouth_asym = label_of(kSlotMouth) == "asym";
    neck_item_persp = label_of(kSlotNeckItem) == "persp";
    face_item_persp = label_of(kSlotFaceItem) == "persp";
    head_item_persp = label_of(kSlotHeadItem) == "persp";
    static const CatSlot palette_order[] = {kSlotBody, kSlotTail, kSlotHead, kSlotArm1, kSlotArm2, kSlotLeg1, kSlotLeg2,
                                            kSlotEar2, kSlotEar1, kSlotEyebrow1, kSlotEyebrow2, kSlotEye1, kSlotEye2, kSlotMouth};
    // The list has 14 slots, the number part_palettes returns, and the two are matched by
    // position. With fewer materials built, the slots get null and use the single palette
    // material.
    const bool per_part = use_part_materials && part_materials.size() >= std::size(palette_order);
    for (size_t i = 0; i < std::size(palette_order); ++i)
        slots[palette_order[i]].SetMaterial(per_part ? part_materials[i].get() : nullptr);
}

// The cat's seed drives both the shuffle and the draws, so the same cat gets the same colours each
// time. The first three parts take different entries of the list and the other eleven draw freely.
// With two palettes, body and tail get one each and the rest repeat them; an empty list gives 0
// throughout. Adding or removing a draw would change the colours of existing cats.
std::vector<int32_t> CatParts::part_palettes(std::vector<int32_t> list, int64_t seed) {
    Random generator;
    random_seed(generator, static_cast<uint64_t>(seed));
    for (size_t i = list.size(); i >= 2; --i)
        std::swap(list[static_cast<size_t>(std::floor(random_unit(generator) * static_cast<double>(i)))], list[i - 1]);
    std::vector<int32_t> out;
    for (size_t i = 0; i < 14; ++i) {
        if (i < 3 && list.size() > i)
            out.push_back(list[i]);
        else if (!list.empty())
            out.push_back(list[static_cast<size_t>(std::floor(random_unit(generator) * static_cast<double>(list.size())))]);
        else
            out.push_back(0);
    }
    return out;
}

void CatParts::build_part_palettes() {
    // Set before the early returns: materials from an earlier call are put back in use without
    // being built again.
    use_part_materials = true;
    if (!part_materials.empty() || cat == nullptr) return;
    Shell* shell = shell_of(*this);
    Material* shared = shell != nullptr ? shell->material("paletted", "paletted.shader") : nullptr;
    if (shared == nullptr) return;
    std::vector<int32_t> list;
    const RukObject& palettes = cat_content().class_definition(cat->class_name).child("graphics").child("palette");
    if (palettes.is_container())
        for (const RukObject& p : palettes) list.push_back(p.get_int_or(0));
    for (int32_t palette : part_palettes(std::move(list), cat->seed)) {
        part_materials.push_back(shared->clone());
        part_materials.back()->set_int("palette", palette);
    }
}

// With part materials there is no single palette to return, so the material comes from a
// JesterPaletteCycler, which is added on first request. The plain palette material is the fallback
// when none can be added.
Material* CatParts::GetPaletteMaterial() {
    if (!use_part_materials) return palette_material;
    auto* cycler = GetComponent<JesterPaletteCycler>();
    if (cycler == nullptr && entity != nullptr && !entity->being_destroyed) cycler = AddComponent<JesterPaletteCycler>();
    return cycler != nullptr ? cycler->material : palette_material;
}

// Takes the looks from the cat again, in an order that matters. The head's placements are loaded
// before apply_passives because that step scales the positions of the ears and head item. The
// palette setting follows, so that it has the last word, and only then are the slots given the
// result.
bool CatParts::refresh() {
    if (cat != nullptr) {
        copy_cat_looks();
        load_cat_head_placements(visuals);
        apply_passives();
    }
    if (auto it = part_settings.find("palette"); it != part_settings.end()) visuals.palette_override = it->second;
    if (palette_material != nullptr) {
        palette_material->set_int("palette", visuals.palette);
        if (visuals.palette_override != -1) palette_material->set_int("palette", visuals.palette_override);
    }
    if (cat != nullptr) {
        if (visuals.palette_override == -69)
            build_part_palettes();
        else
            use_part_materials = false;
    }
    apply_part_settings();
    return rebuild();
}

bool CatParts::rebuild() {
    // The new serial makes prerender fill the placeholders again even where nothing else differs.
    looks_serial_ += 1;
    pose_face(cat_face_table().get(portrait_face), false, false, false, nullptr, 0.0);
    Material* plain_material = swf::material_hooks().default_material != nullptr ? swf::material_hooks().default_material() : nullptr;
    for (CatSlot s : {kSlotNeckItem, kSlotHeadItem, kSlotFaceItem, kSlotWeapon, kSlotTrinket}) slots[s].SetMaterial(plain_material);
    update_count += 1;
    return true;
}

// Lays the cat's effects over its visuals. Call it on freshly copied visuals: the ears and worn
// head items are not reset below, so scaling them twice would compound.
void CatParts::apply_passives() {
    if (cat == nullptr) return;
    for (CatPartIndex p : {kPartBody, kPartHead, kPartTail, kPartLeg1, kPartLeg2, kPartArm1, kPartArm2, kPartWeapon, kPartTrinket}) {
        CatPartEntry& e = visuals.entry(p);
        e.matrix = {1, 1, 0, 0, 0, 0};
        e.color = {1, 1, 1, 1, 0, 0, 0, 0};
        e.placed = true;
    }
    // Entries apply in turn, so the last one decides. An entry that is not a number leaves the
    // palette as it stood.
    for (const RukObject* e : cat->collect_effect_entries("OverridePalette")) visuals.palette_override = e->get_int_or(visuals.palette_override);
    for (const RukObject* e : cat->collect_effect_entries("SetDefaultFacePassive"))
        set_face(e->type == RukObject::Type::String ? e->get_string() : std::string());
    // Worn items in the colours their tint passives give them.
    for (size_t i = 0; i < kWornItemParts.size(); ++i) {
        // The loop index serves twice, as equipment slot number and as position in kWornItemParts,
        // so the order of that list is fixed by the equipment slots. An empty slot gets the
        // untinted colour, which clears an earlier item's tint.
        const Equipment* worn = cat->equipment.GetSlot(static_cast<int>(i));
        const swf::ColorTransform worn_tint = worn != nullptr ? item_tint(*worn) : swf::ColorTransform{};
        std::array<float, 8>& colour = visuals.entry(kWornItemParts[i]).color;
        for (size_t c = 0; c < 4; ++c) {
            colour[c] = worn_tint.mult[c];
            colour[c + 4] = worn_tint.add[c];
        }
    }
    for (const RukObject* e : cat->collect_effect_entries("CatPartsSizeScale")) {
        for (const RukObject& member : *e) {
            const std::optional<CatPartID> part = TryStringToCatPartID(member.name);
            const int index = part ? CatPartEntryIndex(*part) : -1;
            if (index < 0) {
                Logger::warning("CatPartsSizeScale: unknown cat part \"" + member.name + "\"", "CatParts");
                continue;
            }
            const float g = static_cast<float>(member.get_number_or(1.0));
            auto& m = visuals.parts[static_cast<size_t>(index)].matrix;
            // Only the first four elements grow, which changes the size and not the place.
            for (size_t i = 0; i < 4; ++i) m[i] *= g;
            // What sits on the head has to move outwards with it. At a scale of 1.5 an ear at (20,
            // -40) goes to (30, -60), while the ear's own size stays the same.
            if (*part == CatPartID::head)
                for (CatPartIndex p : {kPartEar1, kPartEar2, kPartHeadItem}) {
                    visuals.entry(p).matrix[4] *= g;
                    visuals.entry(p).matrix[5] *= g;
                }
        }
    }
    // The battle character the art is drawn for (through the followed art, as a portrait
    // follows its cat) changes the looks through its passives: statuses that hide an item or
    // scale a part. A chain of followed art that loops ends where it comes back round.
    const CatParts* drawn_for = this;
    // A loop that does not lead back to this object would not be caught by the test inside, so the
    // limit of 64 steps ends it.
    for (int hops = 0; hops < 64; ++hops) {
        const CatParts* next = drawn_for->source.get();
        if (next == nullptr || next == this) break;
        drawn_for = next;
    }
    if (drawn_for->entity == nullptr) return;
    if (auto* character = drawn_for->entity->GetComponent<characters::Character>()) {
        passives::CatPartsRecord record{visuals};
        character->for_each_passive([&record](passives::Passive* p) { p->ApplyCatParts(record); });
    }
}

void CatParts::set_face(std::string face) {
    // "default" stands for the class's own default face where the class names one. face_name then
    // keeps the resolved name, not the word "default".
    if (face == "default" && cat != nullptr) {
        const RukObject& f = cat_content().class_definition(cat->class_name).child("graphics").child("default_face");
        if (f.type == RukObject::Type::String) face = f.get_string();
    }
    face_name = face;
    default_face = cat_face_table().get(face);
}

// Arranges the head assembly for one face. The face is taken by value because it is completed,
// blended and swapped below. Each placement is set afresh from the visuals before offsets and
// rotations are added, so repeated calls do not drift. The forgotten last pose lets
// pose_face_for_frame know that someone else has posed the head.
void CatParts::pose_face(CatFace face, bool mirror, bool blink, bool talking, const CatFace* blend_target, double blend) {
    last_frame_pose_.reset();
    auto complete = [this](CatFace& f) {
        const CatFace& d = default_face;
        if (!f.has_eyebrow_up) f.eyebrow_up = d.eyebrow_up;
        if (!f.has_eyebrow_rotation) f.eyebrow_rotation = d.eyebrow_rotation;
        if (!f.has_ear_rotation) f.ear_rotation = d.ear_rotation;
        if (!f.has_face_offset) f.face_offset = d.face_offset;
        if (!f.has_mouth) f.mouth = d.mouth;
        if (!f.has_eyes) f.eye_closed = d.eye_closed;
        if (!f.has_back) f.back = d.back;
    };
    complete(face);
    if (blend_target != nullptr) {
        CatFace t = *blend_target;
        complete(t);
        auto mix = [blend](std::array<double, 2>& a, const std::array<double, 2>& b) {
            // Numbers slide between the two faces: eyebrows at 15 and 25 with a blend of 0.3 stand
            // at 18. Mouth, eyes and back cannot be mixed, so they change over once the blend
            // passes one half.
            for (size_t i = 0; i < 2; ++i) a[i] = (1 - blend) * a[i] + blend * b[i];
        };
        mix(face.eyebrow_up, t.eyebrow_up);
        mix(face.eyebrow_rotation, t.eyebrow_rotation);
        mix(face.ear_rotation, t.ear_rotation);
        mix(face.face_offset, t.face_offset);
        if (blend > 0.5) {
            face.mouth = t.mouth;
            face.eye_closed = t.eye_closed;
            face.back = t.back;
        }
    }
    const double s = mirror ? -1 : 1, b = face.back ? -1 : 1;
    // turned says that the head looks to the side opposite to its art. An offset of 10 on a
    // mirrored cat gives -10 and turns it; seen from the back as well, it is +10 and does not. An
    // offset of 0 gives no direction, so the previous one is kept.
    if (face.face_offset[0] != 0) turned = s * face.face_offset[0] * b < 0;
    // Copied before the asymmetric head clears turned, so on such a head the mouth can still be
    // reversed by itself.
    bool flip_mouth = turned;
    if (head_asym) turned = false;
    if (mouth_asym) flip_mouth = false;
    if (mirror) {
        // Mirroring exchanges left and right, so the values of each side change places to stay on
        // the side of the face they were written for.
        std::swap(face.eyebrow_up[0], face.eyebrow_up[1]);
        std::swap(face.eyebrow_rotation[0], face.eyebrow_rotation[1]);
        std::swap(face.ear_rotation[0], face.ear_rotation[1]);
        std::swap(face.eye_closed[0], face.eye_closed[1]);
    }
    for (CatSlot slot : {kSlotEye1, kSlotEye2, kSlotEyebrow1, kSlotEyebrow2, kSlotMouth}) set_live(slots[slot].container, !face.back);
    const CatPartEntry& eye1 = visuals.entry(kPartEye1);
    const CatPartEntry& eye2 = visuals.entry(kPartEye2);
    // On a turned head each eye takes the other's place, carried across the middle: eye 2 at tx =
    // 12 puts eye 1 at tx = -12.
    slots[kSlotEye1].SetPlacement(turned ? eye2 : eye1, turned, false);
    slots[kSlotEye2].SetPlacement(turned ? eye1 : eye2, turned, false);
    if (kitten)
        for (CatSlot slot : {kSlotEye1, kSlotEye2}) {
            swf::Matrix3x2& m = slots[slot].container->matrix;
            // Kitten eyes are half as large again but stay in place, as only the linear part
            // grows. SetPlacement has just rewritten the matrix, so the factor is applied once per
            // pose.
            m.a *= 1.5f, m.b *= 1.5f, m.c *= 1.5f, m.d *= 1.5f;
        }
    for (CatSlot slot : {kSlotHeadItem, kSlotNeckItem, kSlotFaceItem}) slots[slot].ShowOnly(face.back ? 1 : 0);
    // Talking and blinking win over the face's own choice: clip 1 is the open mouth here and the
    // closed eye in the two lines after.
    slots[kSlotMouth].ShowOnly(talking ? 1 : static_cast<size_t>(face.mouth));
    slots[kSlotEye1].ShowOnly(blink ? 1 : static_cast<size_t>(face.eye_closed[0]));
    slots[kSlotEye2].ShowOnly(blink ? 1 : static_cast<size_t>(face.eye_closed[1]));
    const CatPartEntry& brow1 = visuals.entry(kPartEyebrow1);
    const CatPartEntry& brow2 = visuals.entry(kPartEyebrow2);
    const CatPartEntry& mouth = visuals.entry(kPartMouth);
    if (!turned) {
        set_matrix(slots[kSlotEyebrow1].container, to_matrix(brow1.matrix));
        set_matrix(slots[kSlotEyebrow2].container, to_matrix(brow2.matrix));
        // Reached with flip_mouth set only for an asymmetric head: the mouth is then reversed
        // where it is instead of being carried to the other side.
        set_matrix(slots[kSlotMouth].container, flip_mouth ? flip_art(to_matrix(mouth.matrix)) : to_matrix(mouth.matrix));
    } else {
        set_matrix(slots[kSlotEyebrow1].container, mirrored(to_matrix(brow2.matrix)));
        set_matrix(slots[kSlotEyebrow2].container, mirrored(to_matrix(brow1.matrix)));
        slots[kSlotMouth].SetPlacement(mouth, true, flip_mouth);
    }
    const double k = kitten ? 1.5 : 1.0;
    for (int side = 0; side < 2; ++side) {
        swf::DisplayObject* brow = slots[side == 0 ? kSlotEyebrow1 : kSlotEyebrow2].container;
        // Smaller y is higher up, so raising subtracts. An eyebrow_up of 15 lifts a grown cat's
        // brow by 15 and a kitten's by 22.5.
        brow->matrix.ty -= static_cast<float>(k * face.eyebrow_up[static_cast<size_t>(side)]);
        // The display object's own rotation, whose x scale carries the mirroring: a mirrored
        // eyebrow set to an angle stays mirrored left to right rather than turning upside down.
        const double rot = side == 0 ? face.eyebrow_rotation[0] : -face.eyebrow_rotation[1];
        brow->setRotation(static_cast<float>(rot));
    }
    const double fx = s * face.face_offset[0] * b, fy = face.face_offset[1];
    face_container->matrix.tx = static_cast<float>(fx);
    face_container->matrix.ty = static_cast<float>(fy);
    const CatPartEntry& ear1 = visuals.entry(kPartEar1);
    const CatPartEntry& ear2 = visuals.entry(kPartEar2);
    set_matrix(slots[kSlotEar1].container, turned ? mirrored(to_matrix(ear2.matrix)) : to_matrix(ear1.matrix));
    set_matrix(slots[kSlotEar2].container, turned ? mirrored(to_matrix(ear1.matrix)) : to_matrix(ear2.matrix));
    swf::DisplayObject* ear1_container = slots[kSlotEar1].container;
    swf::DisplayObject* ear2_container = slots[kSlotEar2].container;
    // The face's angle is added to the ear's own, with opposite signs so that one positive value
    // moves both ears symmetrically. Setting the matrices just above keeps the angle from growing
    // with each pose.
    ear1_container->setRotation(ear1_container->getRotation() + static_cast<float>(face.ear_rotation[0]));
    ear2_container->setRotation(ear2_container->getRotation() - static_cast<float>(face.ear_rotation[1]));
    const double m = s * face.face_offset[0];
    for (CatPartSlot::Clip& c : slots[kSlotHead].clips) {
        if (c.tex != nullptr) {
            // The head's container is itself reversed when turned, so the shift is negated to come
            // out the same way as the face. With m = -10 the texture moves by +10 inside the
            // mirrored head, which shows as -10, like face_container.
            c.tex->matrix.tx = static_cast<float>(turned ? -m : m);
            c.tex->matrix.ty = static_cast<float>(fy);
            c.tex->matrix.a = turned ? -std::fabs(c.tex->matrix.a) : std::fabs(c.tex->matrix.a);
            c.tex->display_flags &= static_cast<uint8_t>(~swf::kDecomposed);
        }
        if (c.scars != nullptr) {
            c.scars->matrix.a = turned ? -std::fabs(c.scars->matrix.a) : std::fabs(c.scars->matrix.a);
            c.scars->matrix.tx = static_cast<float>(turned ? 43.8 - m : m - 43.8);
            c.scars->matrix.ty = static_cast<float>(fy - 42.35);
            c.scars->display_flags &= static_cast<uint8_t>(~swf::kDecomposed);
        }
    }
    // The last argument reverses art labelled "persp". Other items only change sides, so their
    // drawing keeps its direction.
    slots[kSlotFaceItem].SetPlacement(visuals.entry(kPartFaceItem), turned, face_item_persp);
    slots[kSlotNeckItem].SetPlacement(visuals.entry(kPartNeckItem), turned, neck_item_persp);
    slots[kSlotHeadItem].SetPlacement(visuals.entry(kPartHeadItem), turned, head_item_persp);
    // The face item follows the shifted face. The head and neck items stay with the head.
    slots[kSlotFaceItem].container->matrix.tx += static_cast<float>(fx);
    slots[kSlotFaceItem].container->matrix.ty += static_cast<float>(fy);
    slots[kSlotHead].SetPlacement(visuals.entry(kPartHead), turned, true);
    // Draw order of the head assembly, first drawn first.
    std::vector<swf::DisplayObject*> order;
    auto c = [this](CatSlot s2) { return static_cast<swf::DisplayObject*>(slots[s2].container); };
    if (!face.back)
        order = {c(kSlotNeckItem), c(kSlotEar2), c(kSlotEar1), c(kSlotHead), face_container, c(kSlotHeadItem), c(kSlotFaceItem)};
    else
        order = {c(kSlotFaceItem), face_container, c(kSlotEar2), c(kSlotEar1), c(kSlotHead), c(kSlotHeadItem), c(kSlotNeckItem)};
    // Child order is draw order, so the head is emptied and refilled. The containers survive this
    // because the slots, and this component for face_container, keep their own hold on them. From
    // behind, the face item and the face come first and are covered by the head, and the neck item
    // comes last.
    root->removeAllChildren();
    for (swf::DisplayObject* o : order) root->addChild(o, false);
}

swf::DisplayObjectContainer* CatParts::animation_root() const {
    if (renderer == nullptr || renderer->display == nullptr) return nullptr;
    auto* r = as_container(renderer->display);
    if (!name.empty() && !name_is_prefix) {
        swf::DisplayObject* child = renderer->find_child(name);
        return as_container(child);
    }
    return r;
}

void CatParts::apply_size_scale(swf::DisplayObject* placeholder, swf::DisplayObject* pivot, Vec2D pivot_position) {
    // postrender puts this matrix back. Without that, the scale would be applied on top of itself
    // each frame.
    SavedMatrix saved;
    saved.object = swf::DisplayObjectHandle(placeholder);
    saved.matrix = placeholder->matrix;
    saved_matrices.push_back(saved);
    double px = 0, py = 0;
    if (pivot != nullptr) {
        // The pivot arrives in the coordinates of the whole display and is taken into the
        // placeholder's own space. With no pivot it stays at 0, and the placeholder grows about
        // its origin.
        const swf::Matrix3x2 inv = invert(placeholder->concatenatedMatrix());
        px = inv.map_x(static_cast<float>(pivot_position.x), static_cast<float>(pivot_position.y));
        py = inv.map_y(static_cast<float>(pivot_position.x), static_cast<float>(pivot_position.y));
    }
    // Move to the pivot, scale, move back, in the placeholder's own space, where the pivot
    // was given: so this comes before the placeholder's own matrix, not after it.
    swf::Matrix3x2 local;
    local.a = local.d = static_cast<float>(size_scale);
    // Keeps the pivot where it is: for a pivot at 10 and a scale of 1.5 the shift is -5, and 10 *
    // 1.5 - 5 is 10 again.
    local.tx = static_cast<float>(px - size_scale * px);
    local.ty = static_cast<float>(py - size_scale * py);
    set_matrix(placeholder, placeholder->matrix.concat(local));
}

void CatParts::prerender() {
    placeholders_filled = false;
    bool mirror = false;
    // The renderer keeps the entity's transform: looking it up among the entity's components
    // would read every one of them each frame.
    Transform* t = renderer != nullptr && renderer->transform != nullptr ? renderer->transform : GetComponent<Transform>();
    // A cat is turned by its transform's flip as much as by a negative scale: the sign that
    // counts is that of the scale the renderer draws with, scale times flip on each axis.
    if (t != nullptr) mirror = t->scale.x * t->flip.x * t->scale.y * t->flip.y < 0;
    if (flip) mirror = !mirror;
    swf::DisplayObjectContainer* anim = animation_root();
    if (anim == nullptr) return;
    // The timer runs down to zero, and its last tenth of a second is the blink.
    const bool blink = blink_timer < 0.1;
    const CatParts* followed = source.get();
    const bool talking = IsTalking() || (followed != nullptr && followed->IsTalking());
    const bool scaled = std::fabs(size_scale - 1) >= 0.0001;
    // Every named descendant of every cat is looked at each frame: names are read in place.
    const std::string_view prefix = name;
    // Strips the prefix and the b of "bhead", so with the prefix "cat_" the name "cat_bhead_sad"
    // reads as "head_sad". False means the name belongs to something else in the animation.
    auto local_name = [this, prefix](const swf::DisplayObject* o, std::string_view& n) {
        n = o->name;
        if (name_is_prefix) {
            if (n.substr(0, prefix.size()) != prefix) return false;
            n.remove_prefix(prefix.size());
        }
        if (!n.empty() && n[0] == 'b' && n.substr(0, 5) == "bhead") n.remove_prefix(1);
        return true;
    };
    swf::DisplayObject* pivot = nullptr;
    Vec2D pivot_at;
    if (scaled) {
        swf::DisplayObject* body = nullptr;
        swf::DisplayObject* head = nullptr;
        auto find_pivot = [&](swf::DisplayObject* o) {
            // The first reference point ends the search. A Stop ends only the level it was
            // given at, so the levels around it stop at their next name.
            if (pivot != nullptr) return swf::IterateChildrenNext::Stop;
            std::string_view n;
            if (!local_name(o, n)) return swf::IterateChildrenNext::Continue;
            if (n == "referencepoint") {
                pivot = o;
                return swf::IterateChildrenNext::Stop;
            }
            if (n == "body" && body == nullptr) body = o;
            if (head == nullptr && n.substr(0, 4) == "head" && n.substr(0, 9) != "headblend") head = o;
            return swf::IterateChildrenNext::Continue;
        };
        walk_cat_placeholders(anim, find_pivot);
        // A reference point in the art is the preferred centre for scaling, then the body, then
        // the head. Its position is read here, before the loop below scales any placeholder.
        if (pivot == nullptr) pivot = body != nullptr ? body : head;
        if (pivot != nullptr) {
            const swf::Matrix3x2 m = pivot->concatenatedMatrix();
            pivot_at = {m.tx, m.ty};
        }
    }
    // What a fill depends on, gathered for comparison. When it equals the last frame's and the
    // placeholders are unchanged, the attaching is skipped. A new input to AttachToPlaceholder
    // must be added here, or changes to it will not show.
    const FillInputs inputs{palette_material, mirror, tint_enabled, tint, colour_set.colour, looks_serial_};
    bool same_fill = last_fill_ && *last_fill_ == inputs;
    if (!placeholders_known(anim, mirror)) {
        find_placeholders(anim, mirror);
        same_fill = false;
    }
    const CatFace* blend_target = nullptr;
    double blend = 0;
    for (const PlaceholderFill& f : fills_) {
        // An entry without a slot is a headblend_ marker. It draws nothing: it names the face to
        // blend towards, and its alpha, read each frame, is the weight. It affects heads that come
        // after it in the list.
        if (f.slot == kSlotCount) {
            blend_target = f.face;
            blend = f.placeholder->color_transform.mult[3];
            continue;
        }
        placeholders_filled = true;
        if (scaled) apply_size_scale(f.placeholder, pivot, pivot_at);
        // A head turns with the mirroring, a named face's also with its back.
        bool inner_mirror = false;
        if (f.head) {
            const bool back = f.face == nullptr ? false : f.face->has_back ? f.face->back : default_face.back;
            // A face seen from the back reverses the head once more, so a mirrored cat with its
            // back turned has an unmirrored head.
            inner_mirror = mirror != back;
        }
        // Filled as the frame before: the claws end as they were. A placeholder something hid
        // is shown again, as every fill does.
        if (!same_fill || (f.placeholder->display_flags & swf::kVisible) == 0) {
            if (f.slot == kSlotArm1 || f.slot == kSlotArm2) slots[f.slot].ShowAux(f.claws);
            slots[f.slot].AttachToPlaceholder(f.placeholder, f.palette ? palette_material : nullptr, *this, inner_mirror);
        }
        // Done even when the fill was skipped, since blinking, talking and the blend change
        // without a new fill.
        if (f.head) pose_face_for_frame(f.face != nullptr ? *f.face : default_face, mirror, blink, talking, blend_target, blend);
    }
    // Filling a placeholder the first time changes the animation's children: what is counted
    // is the animation as this frame leaves it.
    fills_changes_ = anim->subtree_changes;
    last_fill_ = inputs;
}

// fills_ holds plain pointers into the animation, good only while its tree is unchanged. The
// change counter covers children added or removed, and the handle covers an animation that has
// been replaced. Mirroring counts too, because it decides which arm or leg goes where.
bool CatParts::placeholders_known(const swf::DisplayObjectContainer* anim, bool mirror) const {
    return fills_root_.get() == anim && fills_changes_ == anim->subtree_changes && fills_mirror_ == mirror &&
           fills_prefix_ == name_is_prefix && fills_name_ == name;
}

void CatParts::find_placeholders(swf::DisplayObjectContainer* anim, bool mirror) {
    fills_.clear();
    fills_root_ = swf::DisplayObjectHandle(anim);
    fills_mirror_ = mirror;
    fills_prefix_ = name_is_prefix;
    fills_name_ = name;
    const CatFaceTable& faces = cat_face_table();
    auto face_named = [&faces](std::string_view face) -> const CatFace* {
        auto it = faces.faces.find(face);
        return it != faces.faces.end() ? &it->second : nullptr;
    };
    const std::string_view prefix = name;
    auto find = [&](swf::DisplayObject* o) {
        std::string_view n = o->name;
        if (name_is_prefix) {
            if (n.substr(0, prefix.size()) != prefix) return swf::IterateChildrenNext::Continue;
            n.remove_prefix(prefix.size());
        }
        if (!n.empty() && n[0] == 'b' && n.substr(0, 5) == "bhead") n.remove_prefix(1);
        // Every name of the table starts with one of these letters: others are walked into at once.
        const char first_letter = n.empty() ? '\0' : n[0];
        if (first_letter != 'a' && first_letter != 'b' && first_letter != 'h' && first_letter != 'l' && first_letter != 't' &&
            first_letter != 'w')
            return swf::IterateChildrenNext::Continue;
        auto* placeholder = as_container(o);
        if (placeholder == nullptr) return swf::IterateChildrenNext::Continue;
        PlaceholderFill f;
        f.placeholder = placeholder;
        if (first_letter == 'h' && n.substr(0, 10) == "headblend_") {
            // A blend marker for an unknown face matches none of the names below either, so it is
            // walked into like any other clip.
            if (const CatFace* target = face_named(n.substr(10))) {
                f.face = target;
                fills_.push_back(f);
                return swf::IterateChildrenNext::SkipChildren;
            }
        }
        // The names by length and first letter, as few comparisons as can be.
        if (n.size() == 4) {
            const char side = n[3];
            const bool first = side == '1', second = side == '2';
            switch (n[0]) {
                case 'b': f.slot = n == "body" ? kSlotBody : kSlotCount; break;
                case 't': f.slot = n == "tail" ? kSlotTail : kSlotCount; break;
                case 'a':
                    // Mirroring swaps the limbs: "arm1" gets the first arm on an unmirrored cat
                    // and the second on a mirrored one. The legs and the claw placeholders follow
                    // the same rule.
                    if (n.substr(0, 3) == "arm" && (first || second)) f.slot = first != mirror ? kSlotArm1 : kSlotArm2;
                    break;
                case 'l':
                    if (n.substr(0, 3) == "leg" && (first || second)) f.slot = first != mirror ? kSlotLeg1 : kSlotLeg2;
                    break;
                case 'h':
                    if (n == "head") f.slot = kSlotHeadAssembly, f.head = true;
                    break;
                default: break;
            }
        } else if (first_letter == 'a' && (n == "arm1_claws" || n == "arm2_claws")) {
            f.slot = (n[3] == '1') != mirror ? kSlotArm1 : kSlotArm2, f.claws = true;
        } else if (first_letter == 'w' && n == "weapon") {
            // Without the palette flag the placeholder is offered no palette material, so weapon
            // and trinket keep the colours of their art.
            f.slot = kSlotWeapon, f.palette = false;
        } else if (first_letter == 't' && n == "trinket") {
            f.slot = kSlotTrinket, f.palette = false;
        } else if (first_letter == 'h' && n.substr(0, 5) == "head_") {
            if (const CatFace* named = face_named(n.substr(5))) f.slot = kSlotHeadAssembly, f.head = true, f.face = named;
        }
        if (f.slot == kSlotCount) return swf::IterateChildrenNext::Continue;
        fills_.push_back(f);
        // The contents of a placeholder are about to be replaced, so there is nothing in it to
        // search.
        return swf::IterateChildrenNext::SkipChildren;
    };
    walk_cat_placeholders(anim, find);
}

void CatParts::pose_face_for_frame(const CatFace& face, bool mirror, bool blink, bool talking, const CatFace* blend_target,
                                   double blend) {
    // A cat standing in one pose is posed once: the posing only reads these and the looks,
    // which change only through apply_part_settings.
    FramePose key{&face, blend_target, blend_target != nullptr ? blend : -1.0, mirror, blink, talking, turned, kitten,
                  default_face};
    // The blend is stored as -1 when there is no target, so a leftover weight cannot make two
    // equal poses look different.
    if (last_frame_pose_ && *last_frame_pose_ == key) return;
    pose_face(face, mirror, blink, talking, blend_target, blend);
    // The next frame starts from the `turned` reached. Posing again from it gives the same
    // result: a face with a sideways offset sets `turned` afresh, one without keeps it.
    key.turned_before = turned;
    last_frame_pose_ = key;
}

void CatParts::postrender() {
    // The handle gives null for an object destroyed since prerender, which is then passed over.
    for (SavedMatrix& s : saved_matrices)
        if (swf::DisplayObject* o = s.object.get()) set_matrix(o, s.matrix);
    saved_matrices.clear();
}

void CatParts::unlocked_update() {
    if (paused) {
        // Moves a running or nearly due blink away, so a paused cat holds its eyes open.
        if (blink_timer < 0.5) blink_timer = 1;
        return;
    }
    const double step = director != nullptr ? director->dt : 1.0 / 60.0;
    const double rate = director != nullptr ? director->context.update_rate : 60.0;
    const double entity_scale = entity != nullptr ? entity->time_scale : 1.0;
    // Clip frames to step: at 1/60 of a second, a rate of 60 and scales of 1 this is one frame.
    // The timers below use the same scales but count seconds.
    const double frames = step * rate * entity_scale * time_scale;
    if (!slots_still_) {
        bool all = true;
        for (int s = 0; s < kSlotCount; ++s)
            if (s != kSlotHeadAssembly) {
                slots[static_cast<size_t>(s)].Advance(frames);
                all = all && slots[static_cast<size_t>(s)].still;
            }
        // With all slots still the loop is skipped on later updates, until apply_part_settings
        // finds new looks.
        slots_still_ = all;
    }
    const double t = step * time_scale * entity_scale;
    blink_timer -= t;
    sing_block_timer -= t;
    if (blink_timer < 0) blink_timer = 5 + 2 * random_unit(thread_visual_random);
}

bool CatParts::IsTalking() const {
    if (voice_source == nullptr) return false;
    for (PlayingSound* sound : voice_source->sounds) {
        if (sound == nullptr || sound->data == nullptr || !sound->data->is_loaded()) continue;
        SoundData& data = *sound->data;
        // A negative mean marks a sound not yet measured. The result is stored with the sound
        // data, so the whole file is gone through once.
        if (data.mean_loudness < 0) data.mean_loudness = data.mean_absolute_level();
        // The window ends where the mixer has really played to. A clock kept from when the
        // voice was asked for runs ahead of it while the file loads and the sound waits.
        if (data.mean_loudness * 0.5 < sound->GetLoudness()) return true;
    }
    return false;
}

void CatParts::play_voice(const std::string& sound, bool force, double volume, double pitch) {
    const CatPartEntry& mouth = visuals.entry(kPartMouth);
    // A cat without a mouth has no voice. Calls refused here or by the next test leave the singing
    // timer alone.
    if (!mouth.placed || mouth.frame == -2 || !voice_enabled || voice_source == nullptr) return;
    if (explicit_scenario && cat_content().voice_meta(visuals.voice).mute_during_explicit_scenarios) return;
    const content::SpawnDatabase* db = content::SpawnDatabase::of(*this);
    const double v = db == nullptr ? 1.0 : in_house ? db->meow_volume_house : db->meow_volume;
    if (sound != "Sing")
        sing_block_timer = 5;
    else if (sing_block_timer > 0)
        return;
    double d = pitch_divisor;
    if (d == 0) {
        Transform* t = GetComponent<Transform>();
        // With no divisor given, size sets the pitch: a cat at scale 0.5 sounds twice as high.
        d = t != nullptr ? t->scale.x : 1.0;
    }
    const double p = pitch * visuals.pitch / d;
    const double delay = force ? -99999.0 : 0.0;
    voice_source->play_sound_event(visuals.voice + "/" + sound, v * volume, p, delay, force);
    if (sound == "Jingle") {
        std::array<double, 7> ratios;
        const int steps[] = {-3, -1, 1, 2, 4, 6, 8};
        // Twelve steps double the pitch, so a step of 4 gives about 1.26. After the shuffle the
        // first three ratios are used, so the three notes differ. They go straight to the voice
        // source and are not held back by the singing timer.
        for (size_t i = 0; i < 7; ++i) ratios[i] = std::pow(2.0, steps[i] / 12.0);
        for (size_t i = 7; i >= 2; --i) std::swap(ratios[static_cast<size_t>(std::floor(random_unit(thread_visual_random) * static_cast<double>(i)))], ratios[i - 1]);
        const double delays[] = {0.0, 0.25, 0.75};
        for (size_t i = 0; i < 3; ++i)
            voice_source->play_sound_event(visuals.voice + "/Sing", v * volume, p * ratios[i], delays[i] + (force ? 0.0 : 0.0), force);
    }
}

void CatParts::end() {
    // First, while the slots and the face still exist: it removes the references that point at
    // them from the animation.
    reset_placeholders();
    if (face_container != nullptr) {
        if (face_container->parent != nullptr) {
            const int at = face_container->parent->slotOf(face_container);
            if (at >= 0) face_container->parent->removeChildAt(at);
        }
        swf::DisplayObject::release(face_container);
        face_container = nullptr;
    }
    // Cleared before its owner, since it may point at the material that owned_palette_ is about to
    // free.
    palette_material = nullptr;
    owned_palette_.reset();
}

void CatParts::reset_placeholders() {
    // When the entity, the renderer or the scene is already going away, the animation is not
    // touched.
    if (entity == nullptr || entity->being_destroyed || renderer == nullptr || renderer->destroyed || scene == nullptr || scene->shutting_down)
        return;
    swf::DisplayObjectContainer* anim = animation_root();
    if (anim == nullptr) return;
    const CatFaceTable& faces = cat_face_table();
    anim->iterateChildren(
        [&](swf::DisplayObject* o) {
            std::string n = o->name != nullptr ? o->name : "";
            if (name_is_prefix) {
                if (n.compare(0, name.size(), name) != 0) return swf::IterateChildrenNext::Continue;
                n = n.substr(name.size());
            }
            const bool known = std::find_if(kBodyPlaceholders.begin(), kBodyPlaceholders.end(),
                                            [&n](const char* p) { return p != nullptr && n == p; }) != kBodyPlaceholders.end() ||
                               (n.compare(0, 5, "head_") == 0 && faces.faces.count(n.substr(5)) != 0);
            auto* placeholder = as_container(o);
            if (!known || placeholder == nullptr) return swf::IterateChildrenNext::Continue;
            // Undoes what AttachToPlaceholder did: the material and the reference inside. The art
            // the placeholder first held was removed at the first fill and does not return.
            placeholder->material_override = nullptr;
            placeholder->removeAllChildren();
            return swf::IterateChildrenNext::SkipChildren;
        },
        true);
}

// ---- face placements from the art ----

void install_cat_head_placements(Shell* shell) {
    // Registers the function that reads the places of the head's parts from the art. It keeps the
    // shell pointer, so the shell must last as long as the function can be called. It makes a new
    // copy of the clip on each call and releases it on return. Without the symbol the list is
    // empty.
    set_cat_head_placement_source([shell](int32_t head_frame) {
        std::vector<CatHeadAnchor> anchors;
        swf::DisplayObject* made = make_symbol(shell, "CatHeadPlacements");
        if (made == nullptr) return anchors;
        std::unique_ptr<swf::DisplayObject, void (*)(swf::DisplayObject*)> art(made, &swf::DisplayObject::release);
        // Head frames count from 1 and the clip's from 0.
        if (auto* clip = as_clip(made)) clip->gotoAndStop(head_frame - 1);
        if (auto* holder = as_container(made))
            for (uint32_t i = 0; i < holder->children.size(); ++i) {
                swf::DisplayObject* child = holder->children[i];
                // The name tells which part an anchor is for, so children without one are of no
                // use here.
                if (child == nullptr || child->name == nullptr || child->name[0] == '\0') continue;
                CatHeadAnchor a;
                a.name = child->name;
                const swf::Matrix3x2& m = child->matrix;
                a.matrix = {m.a, m.d, m.b, m.c, m.tx, m.ty};
                const swf::ColorTransform& c = child->color_transform;
                a.color = {c.mult[0], c.mult[1], c.mult[2], c.mult[3], c.add[0], c.add[1], c.add[2], c.add[3]};
                anchors.push_back(std::move(a));
            }
        return anchors;
    });
}

}  // namespace brennic::cats
