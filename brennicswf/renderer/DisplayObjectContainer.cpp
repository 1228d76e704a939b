// Child slots and ownership, lookups, script properties and bound functions, iteration, bounds
// and cloning of display containers.
#include "brennicswf/renderer/DisplayObjectContainer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/tags/DoABC.h"
#include "brennicswf/util/ScriptBindings.h"
#include "brennicswf/util/SwfLog.h"
#include "util/core/ProcessHooks.h"
#include "util/text/Strings.h"

namespace brennic::swf {

// Stores a container's children in slots numbered by depth, settles which of them get released,
// and walks them for stepping, lookup, script access, bounds and copying. Removal empties the slot
// and clears the child's parent before any release, so the child's destructor has no parent slot
// left to empty. Adding, removing and replacing also raise subtree_changes here and in the
// ancestors, which tells holders of cached walks to look again. Frame scripts may change the slots
// while the children advance, so that walk reads them again as it goes. Script calls try the
// container's own bindings, then each ancestor's, then the global table.
MaterialHooks& material_hooks() {
    static ProcessHook<MaterialHooks> hook("swf frame script materials");
    return hook.get();
}

// ---- ChildSlots ----

ChildSlots::~ChildSlots() {
    if (data_ != inline_)
        delete[] data_;
}

// Moves the pointers between the inline array and a heap array of exactly `capacity` slots.
// Shrinking below the count drops the pointers past the end without releasing those children, so
// callers that own them must have dealt with them first.
void ChildSlots::set_capacity(uint32_t capacity) {
    capacity = std::max<uint32_t>(4, capacity);
    if (capacity == capacity_)
        return;
    const uint32_t keep = std::min(count_, capacity);
    DisplayObject** old = data_;
    DisplayObject** fresh = capacity <= 4 ? inline_ : new DisplayObject*[capacity]();
    if (fresh != old)
        std::copy(old, old + keep, fresh);
    // Back in the inline array, the slots past the kept ones may still hold pointers from before
    // the move to the heap, so they are cleared.
    if (fresh == inline_)
        std::fill(inline_ + keep, inline_ + 4, nullptr);
    if (old != inline_)
        delete[] old;
    data_ = fresh;
    capacity_ = capacity;
    count_ = keep;
}

void ChildSlots::push_back(DisplayObject* child) {
    // With a minimum capacity of 4 the growth is at least 2 slots: 4 becomes 6, 6 becomes 9, 9
    // becomes 13.
    if (count_ == capacity_)
        set_capacity(std::max<uint32_t>(2, capacity_ + capacity_ / 2));
    data_[count_++] = child;
    note(child);
}

void ChildSlots::reserve(uint32_t n) {
    set_capacity(n);
    // Needed because the capacity never goes below 4: reserve(2) on three inline children changes
    // no capacity, and only this line cuts the count to 2.
    count_ = std::min(count_, n);
}

void ChildSlots::grow_to(uint32_t n) {
    if (n <= count_)
        return;
    if (n > capacity_)
        set_capacity(n);
    // Slots past the count are not necessarily null, since clear_count and reserve lower the count
    // and leave the pointers in place. Without the fill, old children would reappear.
    std::fill(data_ + count_, data_ + n, nullptr);
    count_ = n;
}

// ---- DisplayObjectContainer ----

DisplayObjectContainer::DisplayObjectContainer() { step_flags |= kAdvances; }

// The slot array's own destructor frees only the array, so owned children have to be released
// here, while the container's members still exist. The base destructor then takes the container
// out of its own parent's slot.
DisplayObjectContainer::~DisplayObjectContainer() { removeAllChildren(); }

void DisplayObjectContainer::advanceChildren(double frames) {
    bool masks = false;
    uint8_t steps = 0;
    // Cleared before the walk, not after it: a child that a frame script stores meanwhile sets the
    // flag again through note(), and a later clear would lose it.
    children.clear_followers();
    // A child's advance may run frame scripts that change this container's slots: they are
    // read afresh after each call.
    DisplayObject* const* slots = children.data();
    uint32_t count = children.size();
    for (uint32_t i = 0; i < count; ++i) {
        DisplayObject* child = slots[i];
        if (child == nullptr)
            continue;
        // Both values are read before the child advances, because its scripts may remove and
        // release it; the pointer is not used again after the call.
        masks |= child->clip_depth != 0;
        steps |= child->step_flags;
        if (child->step_flags & kAdvances) {
            child->advance(frames);
            slots = children.data();
            count = children.size();
        }
    }
    if (steps & kFollowsParentFrames)
        children.note_followers();
    // Written only once the walk is over, so during the children's advance the flag still has its
    // earlier value.
    if (masks)
        display_flags |= kHasMasks;
    else
        display_flags &= static_cast<uint8_t>(~kHasMasks);
}

// A container that is not live stops its whole subtree, since its children are advanced only from
// here. Visibility plays no part: a hidden but live container keeps advancing.
void DisplayObjectContainer::advance(double frames) {
    if (display_flags & kLive)
        advanceChildren(frames);
}

// Counts hidden children too; neither kVisible nor kLive is looked at here.
void DisplayObjectContainer::countGeometry(int& vertices, int& indices) {
    for (uint32_t i = 0; i < children.size(); ++i)
        if (DisplayObject* child = children[i])
            child->countGeometry(vertices, indices);
}

// Unlike the base class, being visible and live is not enough: some descendant must report
// content, so an empty container answers false.
bool DisplayObjectContainer::hasDrawableContent() const {
    if (!drawn())
        return false;
    for (uint32_t i = 0; i < children.size(); ++i)
        if (children[i] != nullptr && children[i]->hasDrawableContent())
            return true;
    return false;
}

bool DisplayObjectContainer::isAnimating() const {
    if (!drawn())
        return false;
    for (uint32_t i = 0; i < children.size(); ++i)
        if (children[i] != nullptr && children[i]->isAnimating())
            return true;
    return false;
}

// Not the plain opposite of isAnimating: both ask the children separately, and a child may answer
// for itself. A container that is not drawn, or has no children, counts as still.
bool DisplayObjectContainer::isStill() const {
    if (!drawn())
        return true;
    for (uint32_t i = 0; i < children.size(); ++i)
        if (children[i] != nullptr && !children[i]->isStill())
            return false;
    return true;
}

DisplayObject* DisplayObjectContainer::root() {
    return parent != nullptr ? parent->root() : this;
}

// ---- slots ----

namespace {

// Takes the child out of its parent's slot without releasing it.
void detach(DisplayObject* child) {
    DisplayObjectContainer* old = child->parent;
    if (old == nullptr)
        return;
    // The slot is set to null rather than closed up, so the siblings keep their depths and slot
    // indices held by callers stay valid.
    const int slot = old->slotOf(child);
    if (slot >= 0) {
        old->children.set(static_cast<uint32_t>(slot), nullptr);
        old->noteChildrenChanged();
    }
    child->parent = nullptr;
}

} // namespace

int DisplayObjectContainer::slotOf(const DisplayObject* child) const {
    for (uint32_t i = 0; i < children.size(); ++i)
        if (children[i] == child)
            return static_cast<int>(i);
    return -1;
}

void DisplayObjectContainer::addChild(DisplayObject* child, bool take_ownership) {
    if (child == nullptr)
        return;
    // Left in the old parent's slot, the child would have two owners and be released twice.
    if (child->parent != nullptr) {
        log_info("auto", "Duplicate Add!");
        detach(child);
    }
    // A child that was already in this container has left a null slot behind and now goes to the
    // end, so its depth changes.
    child->parent = this;
    children.push_back(child);
    noteChildrenChanged();
    // Passing false does not give up ownership: a child whose kNotOwned bit was already clear
    // stays owned. A child with kNeverReleased is not released by a parent in either case.
    if (take_ownership)
        child->display_flags &= static_cast<uint8_t>(~kNotOwned);
}

void DisplayObjectContainer::addChildInFreeSlot(DisplayObject* child, bool take_ownership) {
    if (child == nullptr)
        return;
    // Emptied through removeChildAt, an owned child would be released and then stored.
    detach(child);
    // The lowest empty slot wins. If the child was already here, the slot it just left is a
    // candidate too: from slot 2, with 0 and 1 taken, it returns to 2.
    for (uint32_t i = 0; i < children.size(); ++i) {
        if (children[i] == nullptr) {
            children.set(i, child);
            child->parent = this;
            noteChildrenChanged();
            if (take_ownership)
                child->display_flags &= static_cast<uint8_t>(~kNotOwned);
            return;
        }
    }
    // The child has no parent by now, so addChild only appends it and logs no duplicate.
    addChild(child, take_ownership);
}

// Puts the child at an exact depth, releasing an owned occupant. A null child just empties the
// slot, and a negative slot is ignored. The child's ownership bits are left as they are.
void DisplayObjectContainer::setChildAt(DisplayObject* child, int slot) {
    if (slot < 0)
        return;
    const auto s = static_cast<uint32_t>(slot);
    // Depths in between become empty slots: with 3 slots in use, slot 7 grows the count to 8 and
    // leaves 3 to 6 null.
    if (s >= children.size())
        children.grow_to(s + 1);
    if (children[s] == child && (child == nullptr || child->parent == this))
        return;
    // Must come before the occupant is removed. The child may sit somewhere below that occupant,
    // whose release would otherwise release the child with it.
    if (child != nullptr)
        detach(child);
    removeChildAt(slot);
    if (child != nullptr)
        child->parent = this;
    children.set(s, child);
    noteChildrenChanged();
}

// Empties the slot but keeps the slot count, so the other children's depths do not move. A child
// that is not owned stays alive without a parent.
void DisplayObjectContainer::removeChildAt(int slot) {
    if (slot < 0 || static_cast<uint32_t>(slot) >= children.size())
        return;
    DisplayObject* child = children[static_cast<uint32_t>(slot)];
    children.set(static_cast<uint32_t>(slot), nullptr);
    if (child == nullptr)
        return;
    noteChildrenChanged();
    // Cleared before the release, because the destructor of an object that still has a parent goes
    // to empty that parent's slot.
    child->parent = nullptr;
    if (child->owned())
        DisplayObject::release(child);
}

void DisplayObjectContainer::replaceChild(DisplayObject* old_child, DisplayObject* replacement) {
    const int slot = slotOf(old_child);
    if (slot < 0 || replacement == nullptr || replacement == old_child)
        return;
    // The replacement may come from this container or from below the old child. Detaching only
    // nulls its slot, so `slot` still points at the old child, and the replacement is out of reach
    // when that child is released.
    detach(replacement);
    replacement->copyPlacement(*old_child);
    // copyPlacement leaves the ownership bits alone, so kNotOwned is taken from the old child
    // here: an owned child gets an owned replacement. This and the placement have to be read
    // before removeChildAt, which may release the old child.
    replacement->display_flags =
        static_cast<uint8_t>((replacement->display_flags & ~kNotOwned) | (old_child->display_flags & kNotOwned));
    removeChildAt(slot);
    replacement->parent = this;
    children.set(static_cast<uint32_t>(slot), replacement);
    noteChildrenChanged();
}

// Goes from the highest slot down, emptying each slot and clearing the parent before releasing.
// Afterwards the count is 0 but the capacity stays, and the change is counted even if there was
// nothing to remove.
void DisplayObjectContainer::removeAllChildren() {
    for (uint32_t i = children.size(); i-- > 0;) {
        if (i >= children.size())
            continue; // a released child's destructor emptied slots of this container
        DisplayObject* child = children[i];
        children.set(i, nullptr);
        if (child == nullptr)
            continue;
        child->parent = nullptr;
        if (child->owned())
            DisplayObject::release(child);
    }
    children.clear_count();
    noteChildrenChanged();
}

DisplayObject* DisplayObjectContainer::first_child() const {
    for (uint32_t i = 0; i < children.size(); ++i)
        if (children[i] != nullptr)
            return children[i];
    return nullptr;
}

// Stops the children in higher slots than the first one with this name. Later children of the same
// name stay live, and an unknown name changes nothing. Only kLive is cleared; nothing here sets it
// again.
void DisplayObjectContainer::disableChildrenAfter(const std::string& child_name) {
    bool found = false;
    for (uint32_t i = 0; i < children.size(); ++i) {
        DisplayObject* child = children[i];
        if (child == nullptr)
            continue;
        const bool same = child_name == child->name;
        if (found && !same)
            child->display_flags &= static_cast<uint8_t>(~kLive);
        found = found || same;
    }
}

// Clears kLive from slot 0 up to the first child with this name. If no child has the name, the
// walk never returns early and all the children are stopped.
void DisplayObjectContainer::disableChildrenBefore(const std::string& child_name) {
    for (uint32_t i = 0; i < children.size(); ++i) {
        DisplayObject* child = children[i];
        if (child == nullptr)
            continue;
        if (child_name == child->name)
            return;
        child->display_flags &= static_cast<uint8_t>(~kLive);
    }
}

// ---- lookup ----

DisplayObject* DisplayObjectContainer::getChildByName(const std::string& child_name) const {
    for (uint32_t i = 0; i < children.size(); ++i)
        if (children[i] != nullptr && child_name == children[i]->name)
            return children[i];
    return nullptr;
}

// Each segment must name a direct child of the one before. For "a.b" the first pass looks up "a"
// here, begin moves to 2, and the second pass looks up "b" in it. A segment that is missing, or
// followed by more path but not a container, gives null.
DisplayObject* DisplayObjectContainer::getChildByPath(const std::string& path) const {
    const DisplayObject* at = this;
    size_t begin = 0;
    for (;;) {
        const size_t dot = path.find('.', begin);
        const std::string segment = path.substr(begin, dot == std::string::npos ? std::string::npos : dot - begin);
        const auto* container = dynamic_cast<const DisplayObjectContainer*>(at);
        if (container == nullptr)
            return nullptr;
        at = container->getChildByName(segment);
        if (at == nullptr || dot == std::string::npos)
            return const_cast<DisplayObject*>(at);
        begin = dot + 1;
    }
}

// Searches the whole subtree depth first, so a match nested under slot 0 comes before a direct
// child in slot 1. In a dotted name each part is searched for at any depth below the previous hit.
// There is no going back: if the first "a" has no "b" below it, "a.b" gives null even if another
// "a" has one.
DisplayObject* DisplayObjectContainer::findChild(const std::string& child_name, bool segment) const {
    if (!segment && child_name.find('.') != std::string::npos) {
        const DisplayObject* at = this;
        for (const std::string& part : split(child_name, '.')) {
            // Kinds 1 and 2 are the ones treated as containers, which lets a static_cast stand in
            // for a dynamic_cast. A class that returns either kind must derive from
            // DisplayObjectContainer.
            const auto* container = at != nullptr && (at->kind() == 1 || at->kind() == 2)
                                        ? static_cast<const DisplayObjectContainer*>(at)
                                        : nullptr;
            if (container == nullptr)
                return nullptr;
            // Passing true keeps the part from being split again.
            at = container->findChild(part, true);
        }
        return const_cast<DisplayObject*>(at);
    }
    for (uint32_t i = 0; i < children.size(); ++i) {
        DisplayObject* child = children[i];
        if (child == nullptr)
            continue;
        if (child_name == child->name)
            return child;
        if (child->kind() == 1 || child->kind() == 2)
            if (DisplayObject* hit = static_cast<DisplayObjectContainer*>(child)->findChild(child_name, true))
                return hit;
    }
    return nullptr;
}

DisplayObject* DisplayObjectContainer::findChildById(int32_t id) const {
    for (uint32_t i = 0; i < children.size(); ++i) {
        DisplayObject* child = children[i];
        if (child == nullptr)
            continue;
        if (child->instance_id == id)
            return child;
        if (child->kind() == 1 || child->kind() == 2)
            if (DisplayObject* hit = static_cast<DisplayObjectContainer*>(child)->findChildById(id))
                return hit;
    }
    return nullptr;
}

// ---- script properties ----

ScriptBindings& DisplayObjectContainer::ensureBindings() {
    if (!bindings)
        bindings = std::make_unique<ScriptBindings>();
    return *bindings;
}

// Built-in names come first, then direct children by name, then stored variables, so a child hides
// a variable of the same name. An unknown name gives an empty Param, and reading never creates the
// bindings.
Param DisplayObjectContainer::GetVariable(const std::string& property) {
    if (property == "_parent")
        return Param::from_pointer(parent);
    if (property == "this" || property.empty())
        return Param::from_pointer(this);
    if (property == "_x")
        return Param::from_double(matrix.tx);
    if (property == "_y")
        return Param::from_double(matrix.ty);
    if (property == "_xscale" || property == "_yscale") {
        // The scale fields are only valid after decomposition. They are plain factors, so an
        // unscaled object gives 1 and not 100.
        decomposeMatrix();
        return Param::from_double(property == "_xscale" ? scale_x : scale_y);
    }
    if (property == "_alpha")
        return Param::from_float(color_transform.mult[3]);
    if (property == "_visible")
        return Param::from_bool((display_flags & kVisible) != 0);
    if (property == "_rotation")
        return Param::from_double(getRotation());
    if (property == "_name")
        return Param(std::string(name));
    if (DisplayObject* child = getChildByName(property))
        return Param::from_pointer(child);
    if (bindings) {
        const auto found = bindings->variables.find(property);
        if (found != bindings->variables.end())
            return found->second;
    }
    return Param();
}

void DisplayObjectContainer::SetVariable(const std::string& property, const Param& value) {
    if (property == "_x") {
        matrix.tx = static_cast<float>(value.to_number());
    } else if (property == "_y") {
        matrix.ty = static_cast<float>(value.to_number());
    } else if (property == "_xscale") {
        // The other components must be current before composeMatrix rebuilds the matrix from all
        // of them. With a = 2, d = 3 and no rotation, setting _xscale to 4 gives a = 4 and keeps d
        // = 3; without this step an old scale_y or rotation would be written back.
        decomposeMatrix();
        scale_x = static_cast<float>(value.to_number());
        composeMatrix();
    } else if (property == "_yscale") {
        decomposeMatrix();
        scale_y = static_cast<float>(value.to_number());
        composeMatrix();
    } else if (property == "_alpha") {
        color_transform.mult[3] = value.to_float();
    } else if (property == "_visible") {
        if (value.to_bool())
            display_flags |= kVisible;
        else
            display_flags &= static_cast<uint8_t>(~kVisible);
    } else if (property == "_rotation") {
        setRotation(static_cast<float>(value.to_number()));
    } else if (property == "_name") {
        // Names are not owned (they point into a timeline's list), so a script cannot rename a
        // clip; one such record in a mod's file must not end the game.
        const std::string who =
            kind() == 2 ? static_cast<const MovieClip*>(this)->describe() : "\"" + std::string(name) + "\"";
        log_warning("auto", "SETTING _name DONT WORK CURRENTLY: clip " + who + " keeps its name, not \"" +
                                value.to_string() + "\"");
    } else {
        ensureBindings().variables[property] = value;
    }
}

// ---- bound functions ----

namespace binding_detail {

// The cast from void* checks nothing and kind() is called through the result, so the pointer must
// be null or the address of a living display object.
MovieClip* as_movie_clip(void* pointer) {
    auto* object = static_cast<DisplayObject*>(pointer);
    return object != nullptr && object->kind() == 2 ? static_cast<MovieClip*>(object) : nullptr;
}

DisplayObjectContainer* as_container(void* pointer) {
    auto* object = static_cast<DisplayObject*>(pointer);
    return object != nullptr && (object->kind() == 1 || object->kind() == 2)
               ? static_cast<DisplayObjectContainer*>(object)
               : nullptr;
}

} // namespace binding_detail

// Stops at the first table whose call returns true. The tables on the way up get a null implicit
// object; only the global one receives `implicit`.
bool callScriptFunctionUpward(DisplayObjectContainer* start, const std::string& function, std::vector<Param>& args,
                              DisplayObject* implicit) {
    for (DisplayObjectContainer* c = start; c != nullptr; c = c->parent)
        if (c->bindings && c->bindings->call(function, args, nullptr))
            return true;
    return ScriptBindings::global().call(function, args, implicit);
}

void DisplayObjectContainer::callScriptFunction(const std::string& function, const std::vector<AVM2Value>& args,
                                                const DoABC* tag, DisplayObject* implicit) {
    std::vector<Param> params;
    params.reserve(args.size());
    for (const AVM2Value& v : args) {
        switch (v.kind) {
        case AVM2Value::Bool: params.push_back(Param::from_bool(v.b != 0)); break;
        case AVM2Value::Int: params.push_back(Param::from_int(v.i)); break;
        // Values above 2147483647 do not fit the signed type and come out negative: 4294967295
        // becomes -1.
        case AVM2Value::Uint: params.push_back(Param::from_int(static_cast<int32_t>(v.u))); break;
        case AVM2Value::Number: params.push_back(Param::from_double(v.d)); break;
        case AVM2Value::String: {
            // A string argument is an index into the tag's constant pool. Without a tag, or with
            // an index past the pool's end, it becomes an empty string.
            const bool known = tag != nullptr && v.u < tag->abc.constant_pool.strings.size();
            params.push_back(Param(known ? tag->abc.constant_pool.strings[v.u].text : std::string()));
            break;
        }
        case AVM2Value::MovieClip: params.push_back(Param::from_pointer(v.p)); break;
        // Other kinds still push an empty Param, so the arguments after them keep their positions.
        default: params.emplace_back(); break;
        }
    }
    if (bindings && bindings->call(function, params, nullptr))
        return;
    if (parent != nullptr)
        callScriptFunctionUpward(parent, function, params, implicit);
    else
        ScriptBindings::global().call(function, params, implicit);
}

// ---- iteration, bounds, cloning ----

IterateChildrenNext DisplayObjectContainer::iterateChildren(const IterateCallback& callback, bool named_only) {
    // The count is fixed at the start, so children appended by the callback are not visited; the
    // second test in the loop covers a container that has shrunk meanwhile.
    const uint32_t count = children.size();
    for (uint32_t i = 0; i < count && i < children.size(); ++i) {
        DisplayObject* child = children[i];
        if (child == nullptr)
            continue;
        // With named_only an unnamed child is kept from the callback, but its descendants are
        // still walked, so named objects below it are found.
        if (!named_only || child->name[0] != '\0') {
            const IterateChildrenNext next = callback(child);
            if (next == IterateChildrenNext::Stop)
                return IterateChildrenNext::Stop;
            if (next == IterateChildrenNext::SkipChildren)
                continue;
        }
        // The child is used again after the callback, so a callback that returns Continue must not
        // have released it.
        child->iterateChildren(callback, named_only);
    }
    return IterateChildrenNext::Continue;
}

namespace {

Rect unite(const Rect& a, const Rect& b) {
    return {std::min(a.xmin, b.xmin), std::max(a.xmax, b.xmax), std::min(a.ymin, b.ymin), std::max(a.ymax, b.ymax)};
}

Rect through(Rect r, const Matrix3x2& m) {
    rect_transform_2d(r, m);
    return r;
}

} // namespace

// Joins the bounds of all the children, hidden ones and masks included, each moved through its own
// matrix: a child spanning 0 to 10 with tx = 5 covers 5 to 15. The container's own bounds are not
// joined in; they are the answer only when there are no children.
Rect DisplayObjectContainer::localBounds() {
    Rect result = bounds;
    bool first = true;
    for (uint32_t i = 0; i < children.size(); ++i) {
        DisplayObject* child = children[i];
        if (child == nullptr)
            continue;
        const Rect r = through(child->localBounds(), child->matrix);
        result = first ? r : unite(result, r);
        first = false;
    }
    return result;
}

// Like localBounds, but leaves out children that are not drawn and cuts masked ones to their mask.
// If nothing remains visible, the container's own bounds are returned.
Rect DisplayObjectContainer::visibleBounds() {
    Rect result = bounds;
    bool result_empty = true;
    bool mask_open = false;
    uint32_t mask_depth = 0;
    Rect mask{}, content{};
    bool content_gathered = false;
    const auto close_mask = [&] {
        if (content_gathered) {
            const Rect cut{std::max(content.xmin, mask.xmin), std::min(content.xmax, mask.xmax),
                           std::max(content.ymin, mask.ymin), std::min(content.ymax, mask.ymax)};
            // Content from 0 to 10 under a mask from 20 to 30 gives a cut from 20 to 10, which is
            // no area and adds nothing. Rectangles that just touch still count.
            if (cut.xmin <= cut.xmax && cut.ymin <= cut.ymax) {
                result = result_empty ? cut : unite(result, cut);
                result_empty = false;
            }
        }
        mask_open = false;
        content_gathered = false;
    };
    for (uint32_t i = 0; i < children.size(); ++i) {
        DisplayObject* child = children[i];
        if (child == nullptr)
            continue;
        // The slot index is compared as a depth: a mask with clip_depth 4 covers the slots after
        // it up to 4 and is closed at the first child in slot 5 or higher.
        if (mask_open && mask_depth < i)
            close_mask();
        // Comes before the drawn test, so a hidden mask still cuts. The mask's own area is never
        // added to the result.
        if (child->clip_depth >= 1) {
            mask = through(child->visibleBounds(), child->matrix);
            mask_depth = child->clip_depth;
            mask_open = true;
            content_gathered = false;
            continue;
        }
        if (!child->drawn())
            continue;
        const Rect r = through(child->visibleBounds(), child->matrix);
        if (mask_open) {
            content = content_gathered ? unite(content, r) : r;
            content_gathered = true;
        } else {
            result = result_empty ? r : unite(result, r);
            result_empty = false;
        }
    }
    // A mask that reaches to the last child meets no later child to close it, so its content is
    // added here.
    if (mask_open)
        close_mask();
    return result;
}

// Expects a copy without children, since the slots are overwritten without releasing anything. The
// script bindings are not carried over.
void DisplayObjectContainer::cloneInto(DisplayObjectContainer& copy) {
    copy.children.reserve(children.size());
    copy.children.grow_to(children.size());
    for (uint32_t i = 0; i < children.size(); ++i) {
        DisplayObject* child = children[i];
        // A child that is not drawn leaves a null slot, as does one whose clone() returns null.
        // The rest keep their slot numbers, on which the mask ranges depend.
        if (child == nullptr || !child->drawn())
            continue;
        DisplayObject* c = child->clone();
        copy.children.set(i, c);
        if (c == nullptr)
            continue;
        c->parent = &copy;
        // The copy owns its clones even where the source did not own the originals, as nothing
        // else would release them.
        c->display_flags &= static_cast<uint8_t>(~kNotOwned);
        if (c->clip_depth > 0)
            copy.display_flags |= kHasMasks;
    }
    // Does not touch kHasMasks, so the bit set in the loop survives.
    copy.copyPlacement(*this);
    copy.material_override = material_override;
}

// The copy comes back without a parent, so the caller has to hand it to a container or release it.
DisplayObject* DisplayObjectContainer::clone() {
    auto* copy = new DisplayObjectContainer();
    cloneInto(*copy);
    return copy;
}

} // namespace brennic::swf
