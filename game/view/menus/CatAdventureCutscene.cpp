/*
 * Dresses the clip of an adventure's transition with the party's figures and texts, using
 * whichever boxes that clip has, so one component serves several cards. init stores the
 * configuration, makes the figures, binds the clip's callbacks, runs its first frame and then
 * offers each text to its box by name. The defeat lines are worked out apart because they also
 * depend on who set out and on the house. PlayCatTalkAnimation later reads the stored
 * configuration when the clip calls it, and end destroys the figures.
 */
#include "game/view/menus/CatAdventureCutscene.h"

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AnimationAudioEvents.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseState.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "game/view/cats/CatParts.h"
#include "game/view/menus/ChapterIntroCutscene.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

namespace brennic::menus {

namespace {

// Without the file the quotes are looked up in the shared null object, so the code that picks them
// needs no separate check.
const RukObject& cat_quotes() {
    const auto resource = get_ruk_or_leave_out("data/catquotes.ruk", "content");
    return resource ? resource->object : RukObject::shared_null;
}

// Only a clip that has the box asks for its text.
template <class Text> void set_box(Renderer& r, const char* name, Text text) {
    // `text` is a callable run only after the box is found, so a clip without a quote box draws no
    // random quote.
    if (swf::DisplayObject* box = r.find_child(name)) set_display_text(box, text(), false, true);
}

// The house counts as empty without a record of it, as for a slot that never saw its house.
bool house_empty(saves::QuilSaveFile& save) {
    house::HouseState state;
    return house::load_house_state(save, state, nullptr) != house::HouseStateLoad::Read || state.cats.empty();
}

// The defeat card's two lines: who lost (the party, or its only cat) and whether anyone is left
// at home to greet them.
void set_defeat_stingers(Renderer& r, QuilDirector& campaign) {
    swf::DisplayObject* first = r.find_child("defeatstinger1");
    // The first box marks a defeat card. Any other clip leaves here, before a team name is
    // generated or the house is read from the save.
    if (first == nullptr) return;
    swf::DisplayObject* second = r.find_child("defeatstinger2");
    const size_t set_out = campaign.starting_party.size();
    // Must come before `singular` is read, because the flag belongs to the name that is generated.
    if (campaign.team_name.name.empty()) campaign.GenerateTeamName();
    const bool singular = campaign.team_name.singular;
    StringsDatabase& db = strings_database();
    // This and the cat's replacements are set before the phrases are fetched below, so the texts
    // can name the team and its lead.
    db.set_static_replacement(u"{Teamname}", campaign.GetTeamName(false));
    // The lead is the first cat that set out, found by its id in the database, and not the first
    // of the cats in the run now. If it cannot be found, the cat's replacements are left as they
    // were.
    if (!campaign.starting_party.empty() && campaign.cat_database != nullptr)
        if (const cats::CatData* lead = campaign.cat_database->GetCat(campaign.starting_party.front()))
            cats::set_cat_text_replacements(*lead, "");
    // A party of one goes by its cat, whatever the team's name; otherwise the name's number
    // decides. The house then adds its suffix: one cat and nobody at home gives
    // "One_Cat_EmptyHouse". The key has to match the quote file's spelling exactly.
    std::string key = set_out == 1 ? "One_Cat" : singular ? "Singlular_Team" : "Plural_Team";
    if (house_empty(campaign.save)) key += "_EmptyHouse";
    const RukObject& quotes = cat_quotes();
    set_display_text(first, db.get_text(quotes.child("defeat_phrases1").child(key).random_item(thread_visual_random).get_string()),
                     false, true);
    const std::u16string after = db.get_text(quotes.child("defeat_phrases2").child(key).random_item(thread_visual_random).get_string());
    if (second != nullptr) set_display_text(second, after, false, true);
}

}  // namespace

void CatAdventureCutscene::init(CatAdventureCutsceneConfig given) {
    // Stored before the early returns below, since PlayCatTalkAnimation reads it long after init.
    config = std::move(given);
    Renderer* r = entity != nullptr ? entity->GetComponent<Renderer>() : nullptr;
    Scene* own_scene = owning_scene();
    if (r == nullptr || own_scene == nullptr) return;
    // The card's own frames carry its sounds.
    GetOrAddComponent<SingleAnimationAudioEvents>();
    if (config.hide_mouse) GetOrAddComponent<CutsceneMouseHider>();
    QuilDirector* campaign = director != nullptr ? QuilDirector::live(*director) : nullptr;
    const std::vector<const cats::CatData*> party =
        campaign != nullptr ? campaign->GetAdventureCats() : std::vector<const cats::CatData*>{};
    figures = make_cutscene_figures(*own_scene, party,
                                    CutsceneFigureLook{.state_table = kTypeId,
                                                       .facing = config.facing,
                                                       .animation = config.animation_state,
                                                       .face = config.face,
                                                       .random_start_frame = config.random_start_frame});
    if (auto* clip = dynamic_cast<swf::MovieClip*>(r->display)) {
        bind_cutscene_places(*clip, this);
        const PooledHandle<CatAdventureCutscene> self(this);
        // The binding goes through a handle because the clip may call it when the component is
        // already gone. It is made before the first frame runs, so that frame's scripts can use
        // it.
        clip->ensureBindings().bind_function("PlayCatTalkAnimation", [self] {
            if (CatAdventureCutscene* c = self.get()) c->PlayCatTalkAnimation();
        });
        // Its first frame's scripts hand over the places, which needs the figures made.
        if (clip->current_frame < 0) clip->gotoFrame(0);
    }
    // Figures and bindings are in place by now; every text below needs the campaign.
    if (campaign == nullptr) return;
    StringsDatabase& db = strings_database();
    set_box(*r, "teamname", [&] { return campaign->GetTeamName(true); });
    set_box(*r, "catquote", [&] {
        // An empty party or quote key blanks the box, so no placeholder from the clip stays
        // visible.
        if (party.empty() || config.quotes_key.empty()) return std::u16string();
        // In act 0 the homecoming quote is taken from the "Colorless_Tutorial" list, whatever
        // class the leading cat has; other quotes go by its class.
        const std::string cls = campaign->act == 0 && config.quotes_key == "return_quotes" ? std::string("Colorless_Tutorial")
                                                                                           : party.front()->class_name;
        const RukObject& quote = cat_quotes().child(config.quotes_key).child(cls).random_item(thread_visual_random);
        return db.get_text(quote.get_string_or("CAT_QUOTE_ERROR"));
    });
    set_box(*r, "embarktext", [&] {
        return db.get_text(campaign->IsTeamNameSingular(true) ? "CAT_EMBARK_SINGULAR_TEAMNAME" : "CAT_EMBARK_PLURAL_TEAMNAME");
    });
    set_box(*r, "returntext", [&] {
        return db.get_text(campaign->IsTeamNameSingular(true) ? "CAT_RETURN_SINGULAR_TEAMNAME" : "CAT_RETURN_PLURAL_TEAMNAME");
    });
    set_defeat_stingers(*r, *campaign);
}

void CatAdventureCutscene::end() { destroy_cutscene_figures(figures); }

// Figure 0 is the leading cat. Animation and voice are independent: an empty name in the
// configuration leaves out just that half.
void CatAdventureCutscene::PlayCatTalkAnimation() {
    if (!config.start_animation.empty())
        if (Animator* animator = figure_animator(figures, 0)) animator->play_in_state(config.start_animation, "_DEFAULT", {}, false);
    if (!config.voice.empty())
        if (cats::CatParts* parts = figure_parts(figures, 0)) parts->play_voice(config.voice, false, 1.0, 1.0);
}

}  // namespace brennic::menus
