// The story's cards and cutscenes in the running game, through its own frame loop: a new slot's
// tutorial run is given up and comes home under the return card with its cats; the next run
// leaves the storage screen under the embark card with its cats and its map comes in under the
// chapter's title card.
#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "game/app/ProgramRun.h"
#include "game/app/SyntheticHand.h"
#include "game/app/WindowPixels.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/cats/CatParts.h"
#include "game/view/menus/CatAdventureCutscene.h"
#include "game/view/menus/ChapterIntroCutscene.h"
#include "game/view/menus/InventoryScreen.h"
#include "game/view/menus/Menus.h"
#include "util/text/StringsDatabase.h"

namespace brennic {
namespace {

using program_test::ProgramRun;
using program_test::SyntheticHand;

// Plays the run step by step from script, called with the frame number, while watch_cards notes
// each transition that passes. The cards come and go between steps, so the steps judge them
// afterwards from cards_ and area_, and put the verdicts in results_, which the test reads back
// from the report.
class CutsceneProbe : public SyntheticHand {
public:
    CutsceneProbe(std::string report, std::string user, std::string chapter_shot)
        : SyntheticHand(std::move(report), std::move(user)), chapter_shot_(std::move(chapter_shot)) {
        to_window = 1.0f;
    }

    // These names must match the keys that script writes into results_; one that is never written
    // reads as empty in the test and fails there.
    static constexpr const char* kChecks[] = {"return card", "return card's cats", "embark card", "embark card's cats",
                                              "chapter card", "chapter card's area"};

private:
    static Transition* running(Director& d) {
        Scene* layer = d.GetLiveScene("Transition");
        return layer != nullptr ? static_cast<Transition*>(layer->first_of_type(Transition::kTypeId)) : nullptr;
    }
    // Counts the figures whose handles are still valid; a transition that is not a cat card gives
    // 0.
    static int party_shown(Transition& t) {
        auto* card = t.entity != nullptr ? t.entity->GetComponent<menus::CatAdventureCutscene>() : nullptr;
        int n = 0;
        if (card != nullptr)
            for (const PooledHandle<Renderer>& f : card->figures) n += f.valid() ? 1 : 0;
        return n;
    }
    // A missing renderer or text box gives "no box", which then shows up as the reason in the
    // failed check.
    static std::string box_text(Transition& t, const char* name) {
        Renderer* r = t.entity != nullptr ? t.entity->GetComponent<Renderer>() : nullptr;
        auto* box = r != nullptr ? dynamic_cast<swf::DynamicTextBox*>(r->find_child(name)) : nullptr;
        return box != nullptr ? wide_to_utf8(box->text) : std::string("no box");
    }
    // Looks through the scenes in their order, inactive ones included, but passes over those
    // already marked for destruction, whose components are about to go.
    template <class T> static T* anywhere(Director& d) {
        for (Scene* s : d.scenes)
            if (!s->destroy_requested)
                if (Component* c = s->first_of_type(T::kTypeId)) return static_cast<T*>(c);
        return nullptr;
    }
    // The cards seen so far, by clip, with the most cats each showed.
    void watch_cards(Director& d) {
        if (Transition* t = running(d)) {
            // Looking the name up creates its entry, so a card that showed no cats is still
            // recorded as seen, with 0.
            int& most = cards_[t->name];
            // The figures need not all be there on each frame, so the peak is kept: counts of 0, 2
            // and 0 leave 2.
            most = std::max(most, party_shown(*t));
            if (t->name == "ChapterIntro" && t->entity->GetComponent<menus::ChapterIntroCutscene>() != nullptr)
                area_ = box_text(*t, "areaname");
        }
    }

    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        // The picture asked for in step 6 must not end the run, since step 7 still has the report
        // to write.
        app.quit_after_screenshot = false;
        // Runs before the early return and on every frame, so a short card is not missed while a
        // step is waiting.
        watch_cards(d);
        if (!past_title_and_first_slot(app, frame, 4000, 7)) return;
        switch (step_) {
            case 2:
                // The opening of a new campaign (its own tests play it) is left at once, and the
                // tutorial run begins with two new cats, as its end begins it.
                if (d.GetLiveScene("Cutscene") != nullptr && campaign != nullptr && campaign->real_save && calm && waited(10)) {
                    // The opening is removed before the tutorial run is started, so the two do not
                    // stand side by side.
                    d.DestroyScene("Cutscene");
                    std::vector<int64_t> party;
                    // The party is a list of cat ids, not pointers; the cats themselves belong to
                    // the database.
                    for (int i = 0; i < 2; ++i) party.push_back(campaign->cat_database->CreateCat(3)->id);
                    campaign->StartTutorialAdventure(party);
                    advance();
                }
                break;
            case 3:
                // Given up from the map, as the pause menu gives it up: the party comes home.
                if (d.GetLiveScene("Map") != nullptr && campaign != nullptr && calm && waited(60)) {
                    campaign->SkipTutorial();
                    advance();
                }
                break;
            case 4:
                if (d.GetLiveScene("House") != nullptr && calm && waited(60) && campaign != nullptr) {
                    // The count has to be read before the next line, whose lookup by name would
                    // itself create the entry and make the card seem seen.
                    results_["return card"] = ok(cards_.count("AdventureReturnCutscene") != 0, "none");
                    results_["return card's cats"] = ok(cards_["AdventureReturnCutscene"] == 2, "not the party");
                    // The next run: two cats set out through the storage screen.
                    campaign->party.clear();
                    // The old party was cleared just above, so the embark card must show exactly
                    // these two cats.
                    for (int i = 0; i < 2; ++i) campaign->party.push_back(campaign->cat_database->CreateCat(i)->id);
                    campaign->DoHouseStorageEquipFlow();
                    advance();
                }
                break;
            case 5:
                // Searched for by type across the scenes, so the step does not depend on which
                // scene holds the storage screen.
                if (auto* storage = anywhere<menus::InventoryScreen2>(d); storage != nullptr && calm && waited(30)) {
                    storage->close();
                    advance();
                }
                break;
            case 6:
                // The chapter's card: its picture while it covers the screen.
                if (Transition* t = running(d); t != nullptr && t->name == "ChapterIntro" && t->renderer.get() != nullptr) {
                    auto* clip = dynamic_cast<swf::MovieClip*>(t->renderer.get()->display);
                    // At or past the frame, not exactly on it, because the clip may step over a
                    // given frame between two looks.
                    if (clip != nullptr && clip->current_frame >= 32) {
                        // The embark card is judged only now, when the chapter's card has taken
                        // its place and its count of cats can no longer grow.
                        results_["embark card"] = ok(cards_.count("AdventureEmbarkCutscene") != 0, "none");
                        results_["embark card's cats"] = ok(cards_["AdventureEmbarkCutscene"] == 2, "not the party");
                        results_["chapter card"] = ok(t->entity->GetComponent<menus::ChapterIntroCutscene>() != nullptr, "no chapter");
                        // The text was read by watch_cards earlier in this same frame; if it
                        // differs, the text found is reported as the reason.
                        results_["chapter card's area"] = ok(area_ == "The Alley", area_.c_str());
                        app.screenshot_path = chapter_shot_;
                        // Set one frame ahead, so the request is in place before that frame comes:
                        // seen at frame 900, taken at 901.
                        app.screenshot_frame = frame + 1;
                        advance();
                    }
                }
                break;
            case 7:
                // Waits for the picture's file as well as the frames, because the test opens it as
                // soon as the run is over.
                if (waited(10) && std::filesystem::exists(chapter_shot_)) {
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        // Where the script stands, for a run that is cut short.
        if (frame % 300 == 0 && step_ < 7) {
            // Rewritten every 300 frames up to step 6, so a run killed from outside still leaves
            // its last known step and scenes in the report.
            results_["reached step"] = std::to_string(step_);
            std::string scenes;
            for (Scene* sc : d.scenes) scenes += sc->name + (sc->inactive ? "(inactive) " : " ");
            results_["scenes now"] = scenes;
            write();
        }
        give_up_after(app, frame, 4000, 7);
    }
    // Adds the cards met so far with their most cats, such as "AdventureReturnCutscene(2)", to
    // tell a card that never came from one that came without its party.
    void stuck_details(app::QuilApplication&) override {
        std::string seen;
        for (const auto& [name, most] : cards_) seen += name + "(" + std::to_string(most) + ") ";
        results_["cards"] = seen;
    }

    std::string chapter_shot_;
    std::map<std::string, int> cards_;
    // Stays empty until a chapter card with its component has been seen.
    std::string area_;
};

class CutscenesProgram : public ProgramRun {};

TEST_F(CutscenesProgram, ARunComesHomeAndSetsOutUnderItsCardsAndTheChapterIsNamed) {
    const std::string chapter_shot = root + "/chapter_intro.png";
    std::map<std::string, std::string> found =
        program_test::play_windowed<CutsceneProbe>(xdg, user, root + "/cutscenes.txt", 5000, chapter_shot);
    EXPECT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << " (reached " << found["reached step"] << "); scenes: " << found["scenes"]
                                                << "; cards: " << found["cards"];
    // Each check has its own expectation, so one failure does not hide the others.
    for (const char* name : CutsceneProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;

    // The chapter's card covers the screen: the alley's dusk sky above, its dark roofs below.
    int w = 0, h = 0, n = 0;
    // The last argument forces three channels per pixel whatever the file holds, while n receives
    // the file's own count.
    unsigned char* pixels = stbi_load(chapter_shot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr) << "no picture of the chapter's card";
    // The sample points below are fixed pixels, so they fall on sky and roofs only in a picture of
    // this width.
    ASSERT_EQ(w, 1280);
    const std::array<int, 3> sky = program_test::colour_around(pixels, w, h, 200, 200);
    const std::array<int, 3> roofs = program_test::colour_around(pixels, w, h, 640, 680);
    // Red and blue are summed, leaving green out, with a margin of 40: a sky of 90 and 110 gives
    // 200 and passes over roofs of 40 and 50, which need more than 130.
    EXPECT_GT(sky[0] + sky[2], roofs[0] + roofs[2] + 40) << "no sky over the roofs";
    EXPECT_GT(sky[2], sky[1]) << "the dusk sky is violet";
    stbi_image_free(pixels);
    // Keeps a copy of the picture for viewing when the variable names a path, replacing any file
    // there; the checks do not depend on it.
    if (const char* path = std::getenv("QUILL_CHAPTER_INTRO_SHOT"); path != nullptr && std::filesystem::exists(chapter_shot))
        std::filesystem::copy_file(chapter_shot, path, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace
}  // namespace brennic
