/*
 * Turns the result of a night into a chain of full-screen cards and cutscenes. The queue is passed
 * along by value: each step takes one item off the front, starts it, and gives it a continuation
 * that holds the rest, until the queue's completion runs. A card sets itself up in init, moves to
 * its second phase through the movie's loop point, the OK button or the fast mode, and starts its
 * continuation from close, under a transition when there is a layer for one. The streak of quick
 * presses and the long-night flag are static, so they carry over from card to card, and
 * night_queue has to set them before the first card is made.
 */
#include "game/view/menus/Interstitial.h"

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AnimationAudioEvents.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseDay.h"
#include "game/view/app/QuilControls.h"
#include "game/view/cats/CatParts.h"
#include "game/view/menus/SwfCutscene.h"
#include "game/view/music/QuilsicController.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"
#include "util/text/StringsDatabase.h"

namespace brennic::menus {

int32_t InterstitialScene::quick_ok_count = 0;
bool InterstitialScene::fast_interstitials = false;

namespace {

// The text is looked up by key first and its replacements are filled in afterwards.
std::u16string card_text(const char* key) {
    return strings_database().do_replacements(strings_database().lookup(key, true));
}

// The transition that closes a card: the night's last card starts the day (or fades to black
// when cutscenes follow), the others swipe to the next, faster once the player hurries.
std::string closing_transition(const InterstitialQueue& rest) {
    // The caller has already taken the current card out, so an empty list means that this card is
    // the last one.
    if (rest.interstitials.empty())
        return rest.cutscenes.empty() && rest.late_cutscenes.empty() ? "StartDayTransition" : "LongFadeToBlack";
    return InterstitialScene::quick_ok_count >= 5 ? "SuperQuickSwipeTransition" : "QuickSwipeTransition";
}

// Null when there is no director, no live campaign or no cat database. draw_cat accepts that and
// leaves the place empty.
cats::CatData* database_cat(Director* director, int64_t id) {
    QuilDirector* campaign = director != nullptr ? QuilDirector::live(*director) : nullptr;
    return campaign != nullptr && campaign->cat_database != nullptr ? campaign->cat_database->GetCat(id) : nullptr;
}

Button* ok_button(MenuPanel* panel) { return panel != nullptr ? panel->get_button("ok", false) : nullptr; }

void set_ok_label(MenuPanel* panel, std::u16string text) {
    if (Button* ok = ok_button(panel)) {
        ok->label = std::move(text);
        ok->refresh_label();
    }
}

}  // namespace

// Copies everything out of the event, cats included, so the card does not depend on the night's
// data staying alive while it waits in the queue.
Interstitial night_card(const house::NightEvent& e) {
    Interstitial card;
    card.animation = e.kind;
    card.loop_animation = e.result_kind;
    card.frame_label = e.bg_frame;
    card.text = e.text;
    card.second_text = e.result_text;
    card.flag = e.scene_flag;
    card.explicit_scenario = e.not_pg;
    card.cat_ids = e.cat_ids;
    card.cats_before = e.cats_before;
    card.cats_after = e.cats_after;
    card.swap_cats = e.shows_change;
    return card;
}

InterstitialQueue night_queue(const house::DayEnd& end, bool night, std::function<void()> done) {
    InterstitialQueue queue;
    for (const house::NightEvent& e : end.events) queue.interstitials.push_back(night_card(e));
    queue.cutscenes = end.cutscenes;
    queue.late_cutscenes = end.late_cutscenes;
    queue.done = std::move(done);
    queue.flag_a = night;
    // The streak starts anew each night. Fast mode needs both this count at 5 and the flag below,
    // so a long night's first cards are still clicked by hand.
    InterstitialScene::quick_ok_count = 0;
    InterstitialScene::fast_interstitials = end.many_events;
    return queue;
}

// Starts one item and returns; the item's continuation calls this function again with what is
// left. With one card and one late cutscene the calls go through stage 3, then stage 5, then the
// completion.
void DoInterstitialsInternal(Director& director, InterstitialQueue queue) {
    Director* d = &director;
    if (!queue.interstitials.empty()) {
        Interstitial card = std::move(queue.interstitials.front());
        queue.interstitials.erase(queue.interstitials.begin());
        queue.stage = 3;
        // Has to be worked out before the queue is moved into the continuation, and after the card
        // is erased, since it judges by what remains.
        std::string transition = closing_transition(queue);
        Scene* s = director.CreateScene("Interstitial");
        if (s == nullptr || s->shutting_down) return;
        // The queue sits behind a shared pointer so that copies of the continuation share it
        // instead of each copying the lists. Running the continuation moves the queue out, so it
        // may run once.
        auto rest = std::make_shared<InterstitialQueue>(std::move(queue));
        s->AddComponent<InterstitialScene>(s->create_entity(), std::move(card),
                                           [d, rest] { DoInterstitialsInternal(*d, std::move(*rest)); }, std::move(transition));
        return;
    }
    // The first list that is not empty gives the cutscene, so late cutscenes wait until the
    // ordinary ones have been used up over earlier calls.
    for (auto [list, stage] : {std::pair{&queue.cutscenes, 4}, std::pair{&queue.late_cutscenes, 5}}) {
        if (list->empty()) continue;
        std::string name = std::move(list->front());
        list->erase(list->begin());
        queue.stage = stage;
        auto rest = std::make_shared<InterstitialQueue>(std::move(queue));
        SwfCutscene::PlayCutscene(director, std::move(name), [d, rest] { DoInterstitialsInternal(*d, std::move(*rest)); }, {},
                                  true, false);
        return;
    }
    if (queue.done) queue.done();
}

// Builds the card's scene and then fills it from the data. The renderer comes first, because the
// animator and the bindings need its root clip, and the card's data is stored before the texts and
// cats are set, because drawing a cat reads it.
void InterstitialScene::init(Interstitial card, std::function<void()> continuation, std::string closing) {
    Scene* own = owning_scene();
    if (own == nullptr || entity == nullptr) return;
    if (auto* core = own->AddComponent<RenderCore>(own->create_entity(), 48)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
    }
    if (auto* camera = own->AddComponent<Camera>(own->create_entity())) camera->set_screen_space({1280.0, 720.0});

    // Callbacks held by the movie and the button go through this handle, which yields null once
    // the card is gone.
    const PooledHandle<InterstitialScene> self(this);
    renderer = own->AddComponent<Renderer>(entity, std::string("Interstitial"));
    panel = own->AddComponent<MenuPanel>(entity);
    swf::MovieClip* root = renderer != nullptr ? renderer->get_movieclip() : nullptr;
    // The card's first frame is laid out now (the renderer would at its start), so that the
    // set-up finds its children.
    if (root != nullptr) root->onParentFrame();
    if (root != nullptr)
        root->ensureBindings().bind_function("InterstitialLoopPoint", [self](swf::MovieClip* clip, std::string label) {
            if (InterstitialScene* s = self.get()) s->OnLoopPoint(clip, label);
        });
    animator = own->AddComponent<Animator>(entity);
    if (animator != nullptr) {
        animator->set_target(root != nullptr ? dynamic_cast<swf::MovieClip*>(root->getChildByName("ani")) : nullptr);
        animator->use_state_table(kTypeId);
    }
    // The card's frames may carry sounds of the "Interstitial" set.
    own->AddComponent<AnimationAudioEvents>(entity, std::string("Interstitial"));

    // The count is fixed when the card is made, so pressing OK twice on a card with two pages
    // still adds one to the streak. A card made at a streak of 3 holds 4.
    const int32_t captured = quick_ok_count + 1;
    if (panel != nullptr)
        if (Button* ok = panel->register_button("ok", card_text("HOUSE_INTERSTITIAL_BUTTON_OK"), [self, captured] {
                if (InterstitialScene* s = self.get()) s->press_ok(captured);
            }))
            if (auto* controls = FindOrCreateSharedComponent<app::QuilControls>()) ok->hotkey = &controls->select;

    data = std::move(card);
    done = std::move(continuation);
    transition = std::move(closing);

    if (panel != nullptr) {
        panel->set_wtext("label", data.text);
        panel->gotoAndStopLabel("bg", data.frame_label);
        panel->gotoAndStopLabel("fg", data.frame_label);
    }
    if (animator != nullptr && !data.animation.empty()) {
        animator->play(data.animation);
        animator->commit_queued();
    }
    // With a second page, the first OK turns the page and the second one closes the card, so the
    // button starts out with the "continue" text.
    if (!data.second_text.empty()) {
        set_ok_label(panel, card_text("HOUSE_INTERSTITIAL_BUTTON_CONTINUE"));
        on_last_page = false;
    }
    // The night's own copies win over the database, which may already hold the cats as they are
    // after the event. The views receive pointers into data.cats_before, so that vector must not
    // be resized while the card lives.
    if (!data.cats_before.empty())
        for (size_t i = 0; i < data.cats_before.size(); ++i) cat_views.push_back(draw_cat(i, &data.cats_before[i]));
    else
        for (size_t i = 0; i < data.cat_ids.size(); ++i) cat_views.push_back(draw_cat(i, database_cat(director, data.cat_ids[i])));

    if (root != nullptr)
        root->ensureBindings().bind_function("PlayInterstitialCatVoice", [self](std::string voice, int32_t number) {
            InterstitialScene* s = self.get();
            // The movie counts cats from 1, so number 1 means cat_views[0]. Zero, negative and too
            // large numbers are ignored.
            if (s == nullptr || number < 1 || static_cast<size_t>(number) > s->cat_views.size()) return;
            if (cats::CatParts* parts = s->cat_views[static_cast<size_t>(number) - 1]) parts->play_voice(voice, false, 1.0, 1.0);
        });
    if (fast_mode()) {
        // The frames' sounds play through the entity's source: made now, it is muted with the rest.
        GetOrAddComponent<AudioSource>();
        for (Component* c : entity->get_components_by_type(AudioSource::kTypeId))
            if (c != nullptr) static_cast<AudioSource*>(c)->muted = true;
        show_busy_button();
    }
}

// Draws a cat into the clip's place named from 1, so index 0 goes to "cat1". A null result is
// still stored by the callers, which keeps each view at the index of its cat.
cats::CatParts* InterstitialScene::draw_cat(size_t index, const cats::CatData* cat) {
    Scene* own = owning_scene();
    if (cat == nullptr || own == nullptr || entity == nullptr) {
        Logger::warning("the night's card has no cat number " + std::to_string(index + 1) + " to draw", "InterstitialScene");
        return nullptr;
    }
    auto* parts = own->AddComponent<cats::CatParts>(entity, cat, "cat" + std::to_string(index + 1), false);
    if (parts != nullptr) {
        parts->explicit_scenario = data.explicit_scenario;
        parts->size_scale = cat->GetSizeScaleModifiers();
    }
    return parts;
}

// The disabled state keeps the player from pressing a button that the fast mode is working for
// him.
void InterstitialScene::show_busy_button() {
    if (Button* ok = ok_button(panel)) {
        ok->label = u"...";
        ok->refresh_label();
        ok->state = kButtonDisabled;
    }
}

// Reached from the movie's script or from advance_page, so both a patient and a hurried player get
// the same second phase. Neither argument is read, which is why advance_page can pass null.
void InterstitialScene::OnLoopPoint(swf::MovieClip*, const std::string&) {
    if (!data.second_text.empty()) {
        if (panel != nullptr) panel->set_wtext("label", data.second_text);
        // The button is enabled before it gets its new label. In fast mode update disables it
        // again straight after.
        if (Button* ok = ok_button(panel); ok != nullptr && ok->state == kButtonDisabled) ok->state = kButtonEnable;
        set_ok_label(panel, card_text("HOUSE_INTERSTITIAL_BUTTON_OK"));
        on_last_page = true;
    }
    if (!data.cats_before.empty() && data.swap_cats && !data.cat_ids.empty()) {
        for (size_t i = 0; i < data.cat_ids.size(); ++i) {
            // The "after" copy is preferred and the database fills the gaps: with two ids and one
            // copy, cat 0 comes from cats_after[0] and cat 1 from the database.
            const cats::CatData* cat = i < data.cats_after.size() ? &data.cats_after[i] : database_cat(director, data.cat_ids[i]);
            if (i < cat_views.size() && cat_views[i] != nullptr) {
                cat_views[i]->cat = cat;
                cat_views[i]->refresh();
            } else if (i < cat_views.size()) {
                cat_views[i] = draw_cat(i, cat);
            } else {
                // Indices rise one by one, so the view pushed here lands exactly at i, and the
                // access below is in range even when the view is null.
                cat_views.push_back(draw_cat(i, cat));
            }
            if (cat_views[i] != nullptr && cat != nullptr) cat_views[i]->size_scale = cat->GetSizeScaleModifiers();
        }
    }
    if (!data.loop_animation.empty() && animator != nullptr) {
        // Drops the callback still held by the running animation before the loop animation takes
        // its place.
        animator->running.callback = {};
        animator->play(data.loop_animation);
    }
}

// Skips the rest of the first page. The clip jumps to its "result" frame if it has one, and the
// second phase is run directly, without waiting for the movie to reach its loop point.
void InterstitialScene::advance_page() {
    if (animator != nullptr)
        if (swf::MovieClip* ani = animator->get_ani_clip(); ani != nullptr && ani->hasLabel("result")) {
            ani->gotoLabel("result");
            ani->setPlaying(true);
        }
    OnLoopPoint(nullptr, "auto");
}

// Counts the streak on the press that closes the card. The timer starts at 0.5 and is not reset by
// turning the page, so both presses of a two-page card must fit into it: a captured 4 is kept at
// 0.3 seconds, while at 0.7 the streak drops to 0.
void InterstitialScene::press_ok(int32_t captured_count) {
    if (!on_last_page) {
        advance_page();
        return;
    }
    quick_ok_count = timer > 0.0 ? captured_count : 0;
    close();
}

void InterstitialScene::update() {
    timer -= scaled_dt();
    ++updates;
    if (!fast_mode()) return;
    // In fast mode a step is taken at every third update: a two-page card turns at update 3 and
    // closes at update 6, a one-page card closes at update 3.
    if (timer > 0.0 && updates % 3 == 0) {
        if (on_last_page) {
            timer = -1.0;
            close();
        } else {
            advance_page();
        }
    }
    // Comes after the page turn, because OnLoopPoint enables the button and gives it the OK text
    // again.
    show_busy_button();
}

void InterstitialScene::close() {
    // A card closes once: its scene goes as the next item starts.
    if (director == nullptr || owning_scene() == nullptr || owning_scene()->destroy_requested) return;
    if (transition == "LongFadeToBlack")
        if (auto* music = FindOrCreateSharedComponent<QuilsicController>()) {
            music->StopMusic(1.0);
            music->SetAmbience("none", 1.0);
        }
    const PooledHandle<InterstitialScene> self(this);
    // Runs the continuation from a local copy, then marks this card's scene for destruction. The
    // next item is therefore created while this scene still exists, and the scene pointer is
    // fetched before the continuation runs.
    auto finish = [self] {
        InterstitialScene* s = self.get();
        if (s == nullptr) return;
        Scene* own = s->owning_scene();
        std::function<void()> next = s->done;
        if (next) next();
        if (own != nullptr) own->destroy_requested = true;
    };
    Scene* layer = director->GetLiveScene("Transition");
    auto* transitions = layer != nullptr ? static_cast<TransitionScene*>(layer->first_of_type(TransitionScene::kTypeId)) : nullptr;
    if (transitions == nullptr) {
        // No transition layer to cover the change: the next card follows at once.
        finish();
        return;
    }
    // A transition already under way, such as the one started by an earlier press on this card, is
    // left to finish, so the continuation is not queued twice.
    if (transitions->busy) return;
    Entity* e = layer->create_entity();
    if (auto* t = e != nullptr ? layer->AddComponent<Transition>(e) : nullptr) t->begin(transition, finish, true, true, 0.0);
}

}  // namespace brennic::menus
