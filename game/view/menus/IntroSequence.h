// The opening of a new campaign in the scene "Cutscene": the lab's keeper talks through the script
// "beanies_gameintro.ruk", three new cats wait in the places "cat0" to "cat2" of its clip, the
// player picks two with the pointer (or the pad's virtual mouse), the third is sent off, and the
// tutorial run begins with the two. The picture wakes up blurred and overexposed and clears in
// 1.5 seconds once the opening transition has switched.
//
// The component does not read the script: it answers the waits "choose_cat1", "choose_cat2" and
// "reject_cat", and closes once the dialogue has no sequence left.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/menus/Uses.h"

namespace brennic {
class Animator;
class Camera;
class Scene;
class PostProcessEffect;
}  // namespace brennic
namespace brennic::cats {
class CatData;
class CatParts;
}  // namespace brennic::cats
namespace brennic::dialogue {
class NPCDialogController;
}  // namespace brennic::dialogue

namespace brennic::menus {

// The blur radius (pixels of a render target `width` wide) and the exposure of the three colour
// channels at a strength of the waking-up effects (1 full, 0 none).
double wake_blur_radius(double wake_fade, double width);
// The scene of the intro and the ending: a render core and a camera of the interface screen, and
// (not headless) the audio core and a flat listener. The camera, or null.
Camera* set_up_sequence_scene(Component& sequence, Scene& scene);
std::array<double, 3> wake_exposure(double wake_fade);

class BeaniesIntroSequence : public DeriveComponentWithBoilerplate<BeaniesIntroSequence, Component, 333> {
public:
    static constexpr const char* kScript = "beanies_gameintro.ruk";
    static constexpr int32_t kStateTable = 333;
    enum PlaceState : int32_t { kIdle = 0, kHovered = 1, kEmpty = 2 };

    void init();
    void update() override;
    void unlocked_update() override;

    // The cat of the index is picked (the pointer's click or the pad's select on it).
    void pick(int32_t index);
    bool chosen(const cats::CatData* cat) const;

    int32_t hovered_index = -1;
    bool rejection_done = false;
    dialogue::NPCDialogController* dialogue = nullptr;
    std::vector<cats::CatData*> cats;
    std::vector<Animator*> animators;
    std::vector<cats::CatParts*> cat_parts;
    std::vector<cats::CatData*> chosen_cats;
    double wake_fade = 1.0;
    bool wake_fading = false;
    PostProcessEffect* blur_effect = nullptr;
    PostProcessEffect* overexpose_effect = nullptr;
    // The closing transition has been started; its switch begins the tutorial.
    bool closing = false;

private:
    void say(int32_t index, const std::string& voice, bool force);
    void play_sound(const std::string& event, double volume, double delay);
    void start_music();
    void close_to_tutorial();
};

}  // namespace brennic::menus
