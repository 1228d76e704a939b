/*
 * Derives an item's look from its definition, found by name, and from the str_aux of the
 * individual record. One function walks the clips below the item's art and picks their frames by
 * hash; the other reads the tint passives into a colour transform. They share no state, and
 * neither changes the record.
 */
#include "game/view/cats/WornItemLooks.h"

#include <algorithm>
#include <cstring>

#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/items/Equipment.h"
#include "util/core/Fnv1a.h"
#include "util/memory/FrameAllocator.h"
#include "util/memory/LinearAllocator.h"
#include "util/ruk/RukObject.h"

namespace brennic::cats {
namespace {

// The walk's stack: four entries in place, more in the frame's scratch memory, so that dressing
// a cat allocates nothing that outlives the frame.
class ItemPieceStack {
public:
    bool empty() const { return size_ == 0; }
    // Has no check of its own: the caller must test empty() first.
    swf::DisplayObject* pop() { return data_[--size_]; }
    void push(swf::DisplayObject* o) {
        if (size_ == capacity_) {
            // Grows by half, so 4 becomes 6, then 9, then 13. The old block is not freed here; it
            // belongs to the frame's memory or is the inline array.
            const uint32_t grown = std::max(capacity_ + capacity_ / 2, 2u);
            auto** bigger = reinterpret_cast<swf::DisplayObject**>(frame_allocator().alloc(grown * sizeof(swf::DisplayObject*), false));
            std::memcpy(bigger, data_, size_ * sizeof(swf::DisplayObject*));
            data_ = bigger;
            capacity_ = grown;
        }
        data_[size_++] = o;
    }
    void push_children(swf::DisplayObject* o) {
        // Only these two kinds are treated as containers; the cast below relies on this test.
        if (o->kind() != 1 && o->kind() != 2) return;
        const auto* holder = static_cast<swf::DisplayObjectContainer*>(o);
        for (uint32_t i = 0; i < holder->children.size(); ++i)
            if (swf::DisplayObject* child = holder->children[i]) push(child);
    }

private:
    swf::DisplayObject* inline_[4] = {};
    // Points into this object until the first growth, so a stack must not be copied or moved.
    swf::DisplayObject** data_ = inline_;
    uint32_t size_ = 0, capacity_ = 4;
};

// One channel list of a tint: a list of up to four numbers, or one number for all four.
void read_tint_channels(const RukObject& value, float fallback, float (&out)[4]) {
    for (int i = 0; i < 4; ++i) {
        const RukObject& v = value.type == RukObject::Type::Array ? value.item(i) : value;
        // A value that is not a number takes the fallback, which callers choose to leave the
        // channel unchanged: 1 for multipliers, 0 for offsets.
        out[i] = static_cast<float>(v.get_number_or(fallback));
    }
}

}  // namespace

void randomize_item_piece_frames(swf::DisplayObject* art, const Equipment* item) {
    if (art == nullptr || item == nullptr) return;
    if (!item_definition(item->name).child("randomize_piece_frames").get_bool_or(false)) return;
    ItemPieceStack stack;
    // Starting with the children leaves the art's own frame alone.
    stack.push_children(art);
    // The part of the hash common to all clips is computed once and then seeds the hash of each
    // name. Clips with the same name and frame count therefore show the same frame.
    const uint64_t record_hash = fnv1a64(":", 1, fnv1a64(item->str_aux));
    while (!stack.empty()) {
        swf::DisplayObject* o = stack.pop();
        if (o->kind() != 2) continue;
        auto* clip = static_cast<swf::MovieClip*>(o);
        // An unnamed clip keeps its frame but is still searched below. The count test also
        // protects the modulo from zero.
        if (clip->name[0] != '\0' && clip->frameCount() > 0) {
            const uint64_t hash = fnv1a64(clip->name, std::strlen(clip->name), record_hash);
            // The remainder runs from 0 to the count minus one: a hash of 17 with 5 frames gives
            // 2.
            clip->gotoAndStop(static_cast<int32_t>(hash % static_cast<uint64_t>(clip->frameCount())));
        }
        // Pushed after the frame change, so that the walk continues with the children the clip
        // holds then.
        stack.push_children(clip);
    }
}

swf::ColorTransform item_tint(const Equipment& item) {
    swf::ColorTransform tint;
    for (const RukObject& passive : item_definition(item.name).child("passives")) {
        if (passive.name != "TintItem") continue;
        bool ignored = false;
        for (const RukObject& text : passive.child("ignore_if_str_aux_equals"))
            ignored = ignored || (text.type == RukObject::Type::String && text.get_string() == item.str_aux);
        if (ignored) continue;
        // Both lists are rewritten in full, so passives never blend: if a first one sets "mul" to
        // 0.5 and a second has only "add", the multipliers return to 1.
        read_tint_channels(passive.child("mul"), 1.0f, tint.mult);
        read_tint_channels(passive.child("add"), 0.0f, tint.add);
    }
    return tint;
}

}  // namespace brennic::cats
