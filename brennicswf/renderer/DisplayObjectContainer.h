// A display object holding others in numbered child slots. The slot number is the SWF depth:
// placements address children by it, masks cover ranges of it, and drawing follows it. Slots
// may be empty (null) and count toward the slot count. A container owns a child whose flags
// 0x08 and 0x10 are clear and releases it when its slot is emptied.
//
// A child has one parent: adding a child that already has one first takes it out of the old
// parent's slot, without releasing it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "brennicswf/tags/AVM2Value.h"
#include "brennicswf/util/Param.h"

namespace brennic {
class Material;
} // namespace brennic

namespace brennic::swf {

class DoABC;
class ScriptBindings;

// The materials that frame scripts may ask for; the application fills these in (null: none).
struct MaterialHooks {
    Material* (*default_material)() = nullptr;
    Material* (*get_material)(const std::string& name) = nullptr;
};
MaterialHooks& material_hooks();

// Child slots: four pointers inline while the capacity is 4 or less, a heap array beyond.
class ChildSlots {
public:
    ChildSlots() = default;
    ChildSlots(const ChildSlots&) = delete;
    ChildSlots& operator=(const ChildSlots&) = delete;
    ~ChildSlots();

    uint32_t capacity() const { return capacity_; }
    uint32_t size() const { return count_; }
    DisplayObject* operator[](uint32_t slot) const { return data_[slot]; }
    // Valid until the slots next change.
    DisplayObject* const* data() const { return data_; }
    void set(uint32_t slot, DisplayObject* child) {
        data_[slot] = child;
        note(child);
    }
    // Appends; a full array grows to max(2, capacity x 1.5).
    void push_back(DisplayObject* child);

    // Whether a child may want onParentFrame: set when such a child is stored, and made exact
    // again by a walk that clears it and notes every child. Frames of clips whose children
    // are all plain shapes then skip that walk.
    bool may_have_followers() const { return followers_; }
    void clear_followers() { followers_ = false; }
    void note_followers() { followers_ = true; }
    void note(const DisplayObject* child) {
        if (child != nullptr && (child->step_flags & kFollowsParentFrames))
            followers_ = true;
    }
    // Capacity exactly max(4, n); the count is clamped to n.
    void reserve(uint32_t n);
    // Grows to n slots, the new ones null.
    void grow_to(uint32_t n);
    void clear_count() { count_ = 0; }

private:
    void set_capacity(uint32_t capacity);

    uint32_t capacity_ = 4;
    uint32_t count_ = 0;
    bool followers_ = false;
    // The inline array or the heap one: every slot access reads it without a test. The slots
    // never move, since the container that holds them lives in its pool block.
    DisplayObject** data_ = inline_;
    DisplayObject* inline_[4] = {nullptr, nullptr, nullptr, nullptr};
};

class DisplayObjectContainer : public DisplayObject {
public:
    QUILL_DISPLAY_POOLED(DisplayObjectContainer)

    Material* material_override = nullptr;
    std::unique_ptr<ScriptBindings> bindings;
    ChildSlots children;
    // Bumped whenever a child of this container or of any container below it is added, removed,
    // replaced or renamed, so whoever keeps what a walk of the subtree found can tell cheaply
    // that it still holds. A new container starts at 0; compare it with the container's
    // generation, since a released container's block may come back as another one.
    uint32_t subtree_changes = 0;

    DisplayObjectContainer();
    ~DisplayObjectContainer() override;

    int kind() const override { return 1; }
    void advance(double frames) override;
    void countGeometry(int& vertices, int& indices) override;
    void draw() override;
    void drawLayered() override;
    void drawSilhouette(Color color) override;
    // Every drawn child's meshes through its placement; no culling, blending or masking.
    void appendToBatch(DynamicBatch& batch, RenderStateStack& stack) override;
    bool hasDrawableContent() const override;
    bool isAnimating() const override;
    bool isStill() const override;
    DisplayObject* clone() override;
    IterateChildrenNext iterateChildren(const IterateCallback& callback, bool named_only) override;
    Rect localBounds() override;
    Rect visibleBounds() override;
    DisplayObject* root() override;

    // Slots.
    void addChild(DisplayObject* child, bool take_ownership);
    void addChildInFreeSlot(DisplayObject* child, bool take_ownership);
    void setChildAt(DisplayObject* child, int slot);
    void removeChildAt(int slot);
    void replaceChild(DisplayObject* old_child, DisplayObject* replacement);
    void removeAllChildren();
    DisplayObject* first_child() const;
    DisplayObject* childAt(int slot) const {
        return slot >= 0 && static_cast<uint32_t>(slot) < children.size() ? children[static_cast<uint32_t>(slot)]
                                                                          : nullptr;
    }
    int slotOf(const DisplayObject* child) const; // -1 when not a child
    // Counts a change of the children here: this container's subtree_changes and its
    // ancestors'.
    void noteChildrenChanged() {
        for (DisplayObjectContainer* c = this; c != nullptr; c = c->parent)
            ++c->subtree_changes;
    }
    void disableChildrenAfter(const std::string& name);
    void disableChildrenBefore(const std::string& name);

    // Lookup by name, dotted path and instance id; null when nothing matches.
    DisplayObject* getChildByName(const std::string& name) const;
    DisplayObject* getChildByPath(const std::string& path) const;
    DisplayObject* findChild(const std::string& name, bool segment = false) const;
    DisplayObject* findChildById(int32_t instance_id) const;

    // Script properties and variables.
    Param GetVariable(const std::string& name);
    void SetVariable(const std::string& name, const Param& value);
    ScriptBindings& ensureBindings();

    // A frame script's call of a name that is not a built-in: this container's bindings, then
    // its ancestors', then the global table with `implicit`. The result is not used.
    void callScriptFunction(const std::string& name, const std::vector<AVM2Value>& args, const DoABC* tag,
                            DisplayObject* implicit);

protected:
    // Advances the children by `frames` after recomputing the masks flag.
    void advanceChildren(double frames);
    void cloneInto(DisplayObjectContainer& copy);
};

} // namespace brennic::swf
