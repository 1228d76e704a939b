// Shows another character inside this character's clip: a grabbed, slammed, thrown or swallowed
// character is drawn where the clip marks it. The clip marks each spot by calling
// "initCharacterPlaceholder" with one of its own child clips; the spot is emptied and draws a live
// reference of the target's picture, and the target's own picture and shadow stay hidden while
// any spot shows it. The spots are weak: a spot whose clip is gone is dropped at the next
// prerender, and the target comes back once no spot is left.
#pragma once

#include <functional>
#include <vector>

#include "brennicswf/renderer/DisplayObject.h"
#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/characters/Uses.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {
class Entity;
class Renderer;
class Transform;
}  // namespace brennic
namespace brennic::swf {
class MovieClip;
}  // namespace brennic::swf
namespace brennic::cats {
class CatParts;
}  // namespace brennic::cats

namespace brennic::characters {

class Character;

class CharacterPlaceholderAnimation
    : public DeriveComponentWithBoilerplate<CharacterPlaceholderAnimation, Component, 505> {
public:
    int32_t update_priority() const override { return 1; }
    // Binds "initCharacterPlaceholder" on the root clip of the character's renderer (or of the
    // entity's own renderer when no character is on it). Run once, when the component is added.
    void BindScriptFunctions();
    // Shows `new_target` from now on (none: nobody); the previous target is shown again first.
    // `on_shown` hears whether the target has just been hidden (true) or shown again (false).
    // `with_puppet` makes, for a player cat drawn with cat parts, a second set of its parts on
    // this entity (named "other" when this character has parts of its own) that this clip uses.
    void SetTarget(Character* new_target, std::function<void(bool)> on_shown, bool with_puppet);
    void InitCharacterPlaceholder(swf::MovieClip* clip);
    // Empties every spot still alive and tells the callback the target is shown again.
    void Clear();
    // The puppet keeps the target's looks, face and colours.
    void update() override;
    void prerender() override;
    void end() override;

    Transform* transform = nullptr;
    Renderer* renderer = nullptr;
    PooledHandle<Character> target;
    std::function<void(bool)> callback;
    std::vector<swf::DisplayObjectHandle> placeholders;
    // Keeps the target hidden after its last spot is gone (a swallowed character).
    bool keep_hidden = false;
    double relative_scale_x = 1.0;
    double relative_scale_y = 1.0;
    // The held cat's second set of parts; Clear destroys it.
    PooledHandle<CatParts> puppet;
};

// A second set of `shown`'s cat parts on `on` (named "other" when a character with parts of its
// own stands there), at `size_scale` and in `shown`'s colours; null when `shown` has no cat parts
// or the entity cannot take one. A held cat's puppet and a swallowed cat drawn on its swallower.
CatParts* make_cat_puppet(Entity& on, const Character& shown, double size_scale);
// The puppet follows `shown`: new parts given to it (a transformation, a death injury) or new part
// choices are taken up, and its colours and its picture's alpha every call.
void follow_cat_puppet(CatParts& puppet, const Character& shown);

// The holder's placeholder animation (added when missing; null while its scene shuts down).
CharacterPlaceholderAnimation* placeholder_animation_of(Character& holder);

}  // namespace brennic::characters
