/*
 * Turns a cat's mutations into tooltip requests: a main box with the cat's name, then one
 * secondary box for each mutation that has an entry in the cat content. The text is put together
 * at once from the entry, with a title key made from the body part where the entry names none. The
 * picture comes later, when a box is created: a callback finds the cat's drawing again through a
 * handle and puts a copy of the part in the box. The pointed-at variant is a gate in front of the
 * same path.
 */
#include "game/view/battleui/MutationTooltips.h"

#include <algorithm>
#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatStats.h"
#include "game/rules/cats/CatVisuals.h"
#include "game/view/battleui/ToolTip.h"
#include "game/view/cats/CatParts.h"
#include "util/ruk/RukObject.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::battleui {

namespace {

using cats::CatPartID;

// A value counts as text when it is a string, a number or a boolean.
bool mutation_is_text(const RukObject& v) {
    return v.type == RukObject::Type::String || v.type == RukObject::Type::Number || v.type == RukObject::Type::Bool;
}

// "+n" of a count of shields; anything but a number counts as one.
std::u16string mutation_shield_count(const RukObject& v) {
    // The cast drops the fraction, so 2.7 reads "+2"; a shield entry written as true reads "+1".
    const int64_t n = v.type == RukObject::Type::Number ? static_cast<int64_t>(v.number_value) : 1;
    return u"+" + utf8_to_wide(std::to_string(n));
}

// The slot that draws a single part; a pair of sides is drawn by its first side's slot.
int mutation_slot_of(CatPartID part) {
    // A part that falls to the default, such as the fur texture, yields -1, which
    // put_mutation_picture answers with a whole head instead of a cut-out part.
    switch (part) {
        case CatPartID::body: return cats::kSlotBody;
        case CatPartID::head: return cats::kSlotHead;
        case CatPartID::tail: return cats::kSlotTail;
        case CatPartID::mouth: return cats::kSlotMouth;
        case CatPartID::legs:
        case CatPartID::leg1: return cats::kSlotLeg1;
        case CatPartID::leg2: return cats::kSlotLeg2;
        case CatPartID::arms:
        case CatPartID::arm1: return cats::kSlotArm1;
        case CatPartID::arm2: return cats::kSlotArm2;
        case CatPartID::eyes:
        case CatPartID::eye1: return cats::kSlotEye1;
        case CatPartID::eye2: return cats::kSlotEye2;
        case CatPartID::eyebrows:
        case CatPartID::eyebrow1: return cats::kSlotEyebrow1;
        case CatPartID::eyebrow2: return cats::kSlotEyebrow2;
        case CatPartID::ears:
        case CatPartID::ear1: return cats::kSlotEar1;
        case CatPartID::ear2: return cats::kSlotEar2;
        default: return -1;
    }
}

// Clears the visible bit alone and accepts null, so the result of a failed child lookup can be
// passed straight in.
void mutation_hide(swf::DisplayObject* o) {
    if (o != nullptr) o->display_flags &= static_cast<uint8_t>(~swf::kVisible);
}

// The picture of a part for the box's "item": a copy of the part as the cat wears it, its first
// layer alone, without the marks of age and fights; the fur texture shows on a head.
void put_mutation_picture(Renderer& box, cats::CatParts& parts, CatPartID part) {
    // The picture is swapped in for this child, so a box without an "item", or one whose "item"
    // has no parent, is left as it is.
    swf::DisplayObject* item = box.find_child("item");
    auto* holder = item != nullptr ? item->parent : nullptr;
    if (holder == nullptr) return;
    swf::DisplayObject* picture = nullptr;
    swf::DisplayObject* source = nullptr;
    Material* material = nullptr;
    const int slot = mutation_slot_of(part);
    // The head further down serves two cases: a part without a slot, and a part whose slot holds
    // no drawing at the moment.
    if (slot >= 0 && parts.slots[static_cast<size_t>(slot)].container != nullptr) {
        cats::CatPartSlot& drawn = parts.slots[static_cast<size_t>(slot)];
        source = drawn.container;
        picture = source->clone();
        material = drawn.own_material;
        // The copy alone loses its other layers: the cat keeps its whole drawing.
        if (auto* copy = dynamic_cast<swf::DisplayObjectContainer*>(picture))
            for (uint32_t i = 1; i < copy->children.size(); ++i) mutation_hide(copy->children[i]);
    } else if (Shell* shell = parts.director != nullptr ? parts.director->context.shell : nullptr) {
        picture = shell->instantiate("CatHead");
        if (auto* head = dynamic_cast<swf::MovieClip*>(picture)) {
            head->gotoAndStop(1699);
            // The texture number is one above the frame asked for: texture 5 goes to frame 4, and
            // the lower bound keeps texture 0 at frame 0 instead of -1.
            if (auto* tex = dynamic_cast<swf::MovieClip*>(head->getChildByPath("tex")))
                tex->gotoAndStop(std::max(0, parts.visuals.texture - 1));
        }
    }
    // The swap has not happened yet, so when nothing could be made the box keeps its original
    // "item".
    if (picture == nullptr) return;
    if (auto* c = dynamic_cast<swf::DisplayObjectContainer*>(picture)) {
        // A slot's own material goes before the cat's palette; the substitute head has none and so
        // takes the palette.
        c->material_override = material != nullptr ? material : parts.GetPaletteMaterial();
        for (const char* mark : {"scars", "greyhair", "wrinkles"}) mutation_hide(c->findChild(mark));
    }
    // The picture takes over the name of the child it replaces, so a search for "item" in the box
    // leads to the picture from now on.
    picture->name = "item";
    // The spot's place in the box, where the picture is centred.
    const double spot_x = item->matrix.tx, spot_y = item->matrix.ty;
    // The spot's coordinates had to be copied before this, because the swap takes the old item out
    // of the box.
    holder->replaceChild(item, picture);
    if (source != nullptr) {
        // Only the visible bit comes from the cat's own part and the other flags stay the
        // picture's, so a part that is hidden on the cat is hidden in the box too. The substitute
        // head has no source and keeps its flags.
        picture->display_flags = static_cast<uint8_t>((picture->display_flags & ~swf::kVisible) | (source->display_flags & swf::kVisible));
    }
    // Centred on the spot, in a square of 100 units.
    picture->matrix = swf::Matrix3x2();
    // Measured with the plain matrix set just before, so the bounds are in the picture's own units
    // and the scale below is not applied on top of an older one.
    const swf::Rect r = picture->getBounds();
    const double w = r.xmax - r.xmin, h = r.ymax - r.ymin;
    // Empty bounds would mean a division by zero in the scale, so such a picture keeps the plain
    // matrix.
    if (w <= 0.0 || h <= 0.0) return;
    // The smaller ratio keeps the proportions and fits both sides: 200 by 50 gives min(0.5, 2) =
    // 0.5 and is drawn 100 by 25. Small pictures are enlarged in the same way.
    const double t = std::min(100.0 / w, 100.0 / h);
    picture->setScale(static_cast<float>(t), static_cast<float>(t));
    // The middle of the bounds is scaled and taken off the spot. With bounds from 0 to 200, a
    // scale of 0.5 and the spot at 10, tx is 10 - 100 * 0.5 = -40, so the picture runs from -40 to
    // 60 around 10.
    picture->matrix.tx = static_cast<float>(spot_x - (r.xmin + r.xmax) / 2.0 * t);
    picture->matrix.ty = static_cast<float>(spot_y - (r.ymin + r.ymax) / 2.0 * t);
}

}  // namespace

// Both sides of a pair and the pair itself share one key, so a defect on leg2 gives
// "MUTATION_LEG_NAME_BAD".
std::string mutation_title_key(cats::MutationKey key, bool birth_defect) {
    std::string title;
    switch (key.part) {
        case CatPartID::body: title = "MUTATION_BODY_NAME"; break;
        case CatPartID::head: title = "MUTATION_HEAD_NAME"; break;
        case CatPartID::tail: title = "MUTATION_TAIL_NAME"; break;
        case CatPartID::legs: case CatPartID::leg1: case CatPartID::leg2: title = "MUTATION_LEG_NAME"; break;
        case CatPartID::arms: case CatPartID::arm1: case CatPartID::arm2: title = "MUTATION_ARM_NAME"; break;
        case CatPartID::eyes: case CatPartID::eye1: case CatPartID::eye2: title = "MUTATION_EYE_NAME"; break;
        case CatPartID::eyebrows: case CatPartID::eyebrow1: case CatPartID::eyebrow2: title = "MUTATION_EYEBROW_NAME"; break;
        case CatPartID::ears: case CatPartID::ear1: case CatPartID::ear2: title = "MUTATION_EAR_NAME"; break;
        case CatPartID::mouth: title = "MUTATION_MOUTH_NAME"; break;
        case CatPartID::texture: title = "MUTATION_FUR_NAME"; break;
        default: break;
    }
    if (birth_defect) title += "_BAD";
    return title;
}

std::u16string mutation_effects_text(const RukObject& entry) {
    std::vector<std::u16string> parts;
    if (entry.child("shield").exists()) parts.push_back(mutation_shield_count(entry.child("shield")) + u" [img:shield]");
    if (entry.child("divine_shield").exists()) parts.push_back(mutation_shield_count(entry.child("divine_shield")) + u" [img:divineshield]");
    // The stats are loaded over a base of zeros, so the text tells what the mutation adds and not
    // a cat's totals.
    parts.push_back(cats::CatStats::load(entry, cats::CatStats::all(0)).ToText(u", "));
    std::u16string out;
    for (const std::u16string& p : parts) {
        // An empty piece is skipped before the separator is added, so an entry with a shield of 2
        // and no stat text gives "+2 [img:shield]" without a trailing comma.
        if (p.empty()) continue;
        if (!out.empty()) out += u", ";
        out += p;
    }
    return out;
}

void ShowCatMutationTooltips(ToolTip& tip, cats::CatParts& parts) {
    const cats::CatData* cat = parts.cat;
    if (cat == nullptr) return;
    std::vector<cats::MutationKey> keys;
    // Keys without an entry are dropped here, so they neither get a box nor count towards the
    // limit of ten below.
    for (const cats::MutationKey& key : cat->GetMutationKeys())
        if (cats::cat_content().GetMutation(key).exists()) keys.push_back(key);
    if (keys.empty()) return;
    StringsDatabase& strings = strings_database();
    TooltipRequest main;
    // Ten mutations still show the main box; from the eleventh on it asks for the clip "None" and
    // may no longer be placed below.
    main.clip = keys.size() > 10 ? "None" : "InventoryTooltip";
    main.allow_below = keys.size() <= 10;
    main.texts["itemname"] = cat->GetDisplayName(false);
    main.texts["desc"] = strings.get_text("HOUSE_CAT_INFO_HAS_MUTATIONS");
    tip.Show("mut_info" + std::to_string(parts.id), main);

    // The callback can run after this function has returned, when the drawing may be gone, so it
    // holds a handle and not the reference.
    const ComponentHandle owner(&parts);
    for (const cats::MutationKey& key : keys) {
        const RukObject& entry = cats::cat_content().GetMutation(key);
        const bool defect = entry.child("tag").get_string_or("") == "birth_defect";
        TooltipRequest box;
        box.clip = defect ? "BirthDefectTooltip" : "MutationTooltip";
        const RukObject& name = entry.child("name");
        // A name in the entry wins over the key built from the part; either one goes through the
        // same text lookup.
        box.texts["itemname"] = strings.get_text(mutation_is_text(name) ? name.get_string_or("") : mutation_title_key(key, defect));
        const std::u16string effects = mutation_effects_text(entry);
        const RukObject& desc_key = entry.child("desc");
        const std::u16string description =
            mutation_is_text(desc_key) ? strings.do_replacements(strings.lookup(desc_key.get_string_or(""), true)) : std::u16string();
        // Effects stand on the line above the description; when one of the two is empty the other
        // stands alone, without a line break.
        box.texts["desc"] = effects.empty() ? description : description.empty() ? effects : effects + u"\n" + description;
        box.owner = owner;
        box.has_owner = true;
        // The part is captured by value, because `key` refers into a vector that ends with this
        // function. If the handle no longer gives a CatParts, the box stays without a picture.
        box.on_create = [owner, part = key.part](Renderer& r) {
            if (auto* drawn = dynamic_cast<cats::CatParts*>(owner.get())) put_mutation_picture(r, *drawn, part);
        };
        // The part's number in the id keeps the boxes of different parts apart.
        tip.ShowSecondary("mut_info" + std::to_string(static_cast<int32_t>(key.part)), box);
    }
}

void ShowCatMutationTooltipsWhenPointedAt(Component& from, cats::CatParts& parts) {
    ToolTip* tip = from.director != nullptr ? ToolTip::of(*from.director) : nullptr;
    ButtonManager* manager = from.FindSceneComponent<ButtonManager>();
    if (tip == nullptr || manager == nullptr) return;
    // The focus a pad left behind counts only while the pad steers: in pointer mode the manager
    // keeps its last selection (a screen's first card), which would hide what the mouse is on.
    Button* pointed = manager->mode == 1 ? manager->selected_button() : nullptr;
    // Reached in pointer mode, and also while the pad steers with nothing selected.
    if (pointed == nullptr) pointed = manager->button_under_mouse(true, true);
    if (pointed != nullptr && pointed->label == u"mutation_tooltip") ShowCatMutationTooltips(*tip, parts);
}

}  // namespace brennic::battleui
