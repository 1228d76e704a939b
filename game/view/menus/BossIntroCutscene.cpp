/*
 * Fills the boss transition's clip with the party, the boss's texts and one cat's reply. init
 * picks the introduction and the talking cat, makes the figures, binds the clip's callbacks and
 * only then lets the first frame run, after which it fills the text boxes. The index in `talker`
 * ties the reply together: it selects the quote's class, the speech bubble's frame and the figure
 * that PlayCatTalkAnimation moves. end destroys the figures that init made.
 */
#include "game/view/menus/BossIntroCutscene.h"

#include <algorithm>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AnimationAudioEvents.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/cats/CatParts.h"
#include "game/view/menus/ChapterIntroCutscene.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/core/Random.h"
#include "util/memory/ComponentHandle.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

namespace brennic::menus {

namespace {

// A file that cannot be had reads as the shared null object, so callers go on with their fallback
// texts and need no check of their own.
const RukObject& ruk_file(const char* path) {
    const auto resource = get_ruk_or_leave_out(path, "content");
    return resource ? resource->object : RukObject::shared_null;
}

// A list picks one of its texts; a single text is used as it is.
std::u16string localised_pick(const RukObject& texts, const char* fallback) {
    const RukObject& pick = texts.type == RukObject::Type::String ? texts : texts.random_item(thread_random);
    return strings_database().get_text(pick.get_string_or(fallback));
}

void set_box(Renderer& r, const char* name, const std::u16string& text) {
    if (swf::DisplayObject* box = r.find_child(name)) set_display_text(box, text, false, true);
}

swf::MovieClip* clip_named(Renderer& r, const char* name) { return dynamic_cast<swf::MovieClip*>(r.find_child(name)); }

}  // namespace

void BossIntroCutscene::init(std::string boss, std::string fallback) {
    const RukObject& info = ruk_file("data/boss_cutscene_info.ruk");
    boss_key = info.contains(boss) ? std::move(boss) : std::move(fallback);
    GetOrAddComponent<CutsceneMouseHider>();
    Renderer* r = entity != nullptr ? entity->GetComponent<Renderer>() : nullptr;
    Scene* own_scene = owning_scene();
    if (r == nullptr || own_scene == nullptr) return;
    QuilDirector* campaign = director != nullptr ? QuilDirector::live(*director) : nullptr;
    // The transition's own frames carry its sounds.
    GetOrAddComponent<SingleAnimationAudioEvents>();
    const std::vector<const cats::CatData*> party =
        campaign != nullptr ? campaign->GetAdventureCats() : std::vector<const cats::CatData*>{};
    // The clip has four places, so only the first four cats can answer: a party of six gives 4
    // speakers and an index from 0 to 3. An empty party leaves the talker at 0, which must be
    // checked before it indexes the party.
    const int32_t speakers = int32_t(std::min<size_t>(party.size(), 4));
    talker = speakers > 0 ? random_index(speakers, thread_random) : 0;
    figures = make_cutscene_figures(*own_scene, party, CutsceneFigureLook{.state_table = kTypeId, .facing = "B"});
    if (auto* clip = dynamic_cast<swf::MovieClip*>(r->display)) {
        bind_cutscene_places(*clip, this);
        const PooledHandle<BossIntroCutscene> self(this);
        // Bound before the first frame is run below, so the name exists once the clip's scripts
        // start.
        clip->ensureBindings().bind_function("PlayCatTalkAnimation", [self] {
            if (BossIntroCutscene* c = self.get()) c->PlayCatTalkAnimation();
        });
        // Its first frame's scripts hand over the places, which needs the figures made.
        if (clip->current_frame < 0) clip->gotoFrame(0);
    }
    const RukObject& entry = info.child(boss_key);
    StringsDatabase& db = strings_database();
    set_box(*r, "bossname", db.get_text(entry.child("name").get_string_or("???")));
    set_box(*r, "bossquote", localised_pick(entry.child("quotes"), "CAT_QUOTE_ERROR"));
    if (swf::MovieClip* portrait = clip_named(*r, "boss")) {
        const std::string label = entry.child("frame_label").get_string_or("error");
        // A label the portrait lacks becomes "error", so a boss without a picture of its own still
        // gets a defined frame.
        portrait->gotoAndStopLabel(portrait->hasLabel(label) ? label : std::string("error"));
    }
    if (swf::MovieClip* bubble = clip_named(*r, "catquote_container"))
        bubble->gotoAndStop(std::clamp(talker, 0, std::max(0, bubble->frameCount() - 1)));
    // The boss's side is already filled by now, so it shows even without a campaign; the party's
    // texts need one.
    if (campaign == nullptr) return;
    set_box(*r, "teamname", campaign->GetTeamName(true));
    // Guards the empty party, where talker is 0 but there is no cat to read a class from.
    if (talker < int32_t(party.size()))
        set_box(*r, "catquote",
                localised_pick(ruk_file("data/catquotes.ruk").child("vs_boss_quotes").child(party[size_t(talker)]->class_name),
                               "CAT_QUOTE_ERROR"));
}

void BossIntroCutscene::end() { destroy_cutscene_figures(figures); }

void BossIntroCutscene::PlayCatTalkAnimation() {
    // The animator and the parts are each tested, so a talker without a figure leaves the cue
    // without effect.
    if (Animator* animator = figure_animator(figures, size_t(talker))) animator->play_in_state("StartTurn", "_DEFAULT", {}, false);
    if (cats::CatParts* parts = figure_parts(figures, size_t(talker))) parts->play_voice("Normal", false, 1.0, 1.0);
}

}  // namespace brennic::menus
