// The night's cards on the demo's art: one and two pages, the transitions that join them, the
// cutscenes after them, the fast mode of a long night that the player hurries through, the cats
// drawn before and after the night's event, and their voices.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AnimationAudioEvents.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/Startup/SettingsFile.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseDay.h"
#include "game/rules/house/HouseLayout.h"
#include "game/rules/house/HouseNight.h"
#include "game/rules/house/HouseTestSupport.h"
#include "game/rules/saves/SaveTestSupport.h"
#include "game/support/DrawnDemoArt.h"
#include "game/view/app/QuilControls.h"
#include "game/view/cats/CatParts.h"
#include "game/view/menus/Interstitial.h"
#include "game/support/NullProgramServices.h"
#include "game/view/menus/ProgramServices.h"
#include "game/view/menus/SwfCutscene.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "util/text/Csv.h"
#include "util/ruk/RukObject.h"
#include "util/text/StringsDatabase.h"

namespace brennic::menus {
namespace {

// The file is read in binary so its bytes arrive unchanged, with no newline translation. A path
// that cannot be opened gives an empty string, not an error, so a missing text file shows up later
// as wrong labels.
std::string read_text_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The cutscenes after the cards come from the demo's movies.
class MovieProgram : public test::NullProgramServices {
public:
    bool restarted() const override { return true; }
    // The path is noted before the movie is instantiated, so `played` holds the cutscenes in the
    // order they were asked for, repeats included. The second argument plays no part here.
    swf::DisplayObject* load_movie(const std::string& path, double) override {
        played.push_back(path);
        return art_shell::drawn_demo_swf("swfs/" + path).instantiate_root();
    }

    std::vector<std::string> played;
};

// Everything one test case needs: a director on the demo's art, a campaign, and helpers that step
// the game and look at the card on screen. Tests with several cases build a new Night for each, so
// `finished`, `transitions` and the played movies begin empty every time.
struct Night {
    Night() {
        // The resource manager and the file cache are shared by the whole process. They are
        // emptied before the demo folder is set, so nothing that an earlier test loaded answers
        // for a path here.
        ResourceManager::clear();
        reset_file_cache();
        resource_layers().set_folders({std::string(QUILL_SOURCE_DIR) + "/demo/"});
        settings.save_enabled = false;
        install_widget_services();
        // The hook is global and captures this Night, so the destructor has to empty it; left in
        // place it would call into a destroyed object.
        widget_hooks().instantiate_symbol = [this](const std::string& name) { return shell.instantiate(name); };
        // The context is given plain addresses of this Night's members, which is why the director
        // must go before they do.
        director->context.shell = &shell;
        director->context.settings = &settings;
        set_program_services(*director, &program);
        director::set_saves_user_folder(director->context, saves.folder());
        director->update();
        TransitionScene::create_layer(*director);
        director->shared_scene->AddComponent<app::QuilControls>(director->shared_scene->create_entity());
        // The director's shared scene holds the campaign; `campaign` is a borrowed pointer and is
        // of no use once the director is reset.
        campaign = director->shared_scene->AddComponent<director::QuilDirector>(director->shared_scene->create_entity(),
                                                                                 std::string(director::QuilDirector::kPlaceholderSave));
        // These two are static and outlive any one scene, so they are put back both here and in
        // the destructor. A count left at 5 would otherwise carry into the next night.
        InterstitialScene::quick_ok_count = 0;
        InterstitialScene::fast_interstitials = false;
        // The tests compare button labels with English words such as "Continue" and "OK". The
        // shared string table is therefore emptied, filled from the demo's menu text and set to
        // English.
        CsvTable text;
        parse_csv(text, read_text_file(std::string(QUILL_SOURCE_DIR) + "/demo/data/text/main_menu.csv"));
        strings_database().clear();
        strings_database().load_table(text, "main_menu.csv");
        strings_database().set_language("en");
    }
    ~Night() {
        InterstitialScene::quick_ok_count = 0;
        InterstitialScene::fast_interstitials = false;
        // The director goes first, while the symbol hook, the resources and the members its
        // context points to still exist. Only then are the shared hook and caches emptied.
        director.reset();
        widget_hooks().instantiate_symbol = {};
        ResourceManager::clear();
        reset_file_cache();
    }

    // A scene that has asked to be destroyed is passed over. While a closing card and its
    // successor are both in the list, the successor is the one returned, and null means that no
    // live card is left.
    InterstitialScene* card() const {
        for (Scene* s : director->scenes)
            if (s->name == "Interstitial" && !s->destroy_requested)
                if (auto* c = static_cast<InterstitialScene*>(s->first_of_type(InterstitialScene::kTypeId))) return c;
        return nullptr;
    }
    Transition* transition() const {
        Scene* s = director->GetLiveScene("Transition");
        return s != nullptr ? static_cast<Transition*>(s->first_of_type(Transition::kTypeId)) : nullptr;
    }
    // One fixed step and one frame; the name of each transition as it begins is noted.
    void step() {
        director->update();
        // The frame is given exactly one fixed step's time, so the frame side and the fixed side
        // advance together and a count of steps stands for the same game time on any machine.
        director->unlocked_update(director->dt);
        Transition* t = transition();
        // A transition lasts many steps but is noted once, when its address differs from that of
        // the step before. A step without a transition sets `last_transition` to null, so the next
        // one counts as new even if it is allocated at the same address.
        if (t != nullptr && t != last_transition) transitions.push_back(t->name);
        last_transition = t;
    }
    // Steps until the card differs from `from` (a new one, or none), at most `limit` steps.
    bool step_past(InterstitialScene* from, int limit) {
        // At least one step is taken before the first look. `from` is only compared by address and
        // not read, so it may already have been deleted when the comparison is made.
        for (int i = 0; i < limit; ++i) {
            step();
            if (card() != from) return true;
        }
        return false;
    }
    // The assertion needs a void function and on failure leaves only this helper; the failure is
    // recorded, but the calling test carries on with its next line.
    void press_ok(InterstitialScene* c) {
        Button* ok = c->panel->get_button("ok", false);
        ASSERT_NE(ok, nullptr);
        // The time since the last click is put one second past the cooldown, so a second press
        // just after the first, as on a card of two pages, is not held back by it.
        ok->since_click = ok->cooldown + 1.0;
        ok->click(true);
    }
    // A missing panel, renderer or text box gives "(no box)", so a comparison fails with a
    // readable value instead of a crash.
    static std::u16string text(InterstitialScene* c, const char* child) {
        Renderer* r = c->panel != nullptr ? c->panel->live_renderer() : nullptr;
        auto* box = r != nullptr ? dynamic_cast<swf::TextBoxLayout*>(r->find_child(child)) : nullptr;
        return box != nullptr ? box->text : u"(no box)";
    }
    static std::u16string ok_label(InterstitialScene* c) {
        Button* ok = c->panel->get_button("ok", false);
        return ok != nullptr ? ok->label : u"(no button)";
    }
    // The -1 stands for a card without an OK button, so that a missing button does not pass for a
    // disabled one.
    static int32_t ok_state(InterstitialScene* c) {
        Button* ok = c->panel->get_button("ok", false);
        return ok != nullptr ? ok->state : -1;
    }
    // Builds `cards` alike cards whose texts count from 1, so three cards read "Card 1" to "Card
    // 3" and a test can tell which one is showing. All share the same second text; left empty, it
    // gives cards of one page.
    InterstitialQueue queue_of(int cards, std::u16string second = {}) {
        InterstitialQueue q;
        for (int i = 0; i < cards; ++i) {
            Interstitial card;
            card.animation = "mating";
            card.loop_animation = "mating_loop";
            card.frame_label = "mating";
            card.text = u"Card " + utf8_to_wide(std::to_string(i + 1));
            card.second_text = second;
            q.interstitials.push_back(card);
        }
        // The end of the night is counted, not flagged, so a callback that ran twice would show as
        // 2 where the tests expect 1. It captures this Night, which must outlive the queue.
        q.done = [this] { ++finished; };
        return q;
    }

    art_shell::SymbolShell shell{[] {
        return std::vector<swf::SWF*>{&art_shell::drawn_demo_swf("swfs/ui.swf"), &art_shell::drawn_demo_swf("swfs/menus.swf"),
                                      &art_shell::drawn_demo_swf("swfs/cats.swf")};
    }};
    SettingsFile settings;
    test::TempUserFolder saves;
    MovieProgram program;
    // Declared after the shell, settings, save folder and program, so the default order of
    // destruction would also take the director down before them.
    std::unique_ptr<Director> director = std::make_unique<Director>();
    director::QuilDirector* campaign = nullptr;
    std::vector<std::string> transitions;
    Transition* last_transition = nullptr;
    int finished = 0;
};

TEST(Interstitial, ACardOfOnePageClosesOnItsFirstOkAndOneOfTwoShowsItsResultAndSecondPageFirst) {
    for (const bool two_pages : {false, true}) {
        SCOPED_TRACE(two_pages ? "two pages" : "one page");
        Night n;
        DoInterstitialsInternal(*n.director, n.queue_of(1, two_pages ? u"The second page" : u""));
        InterstitialScene* c = n.card();
        ASSERT_NE(c, nullptr);
        n.step();
        EXPECT_EQ(Night::text(c, "label"), u"Card 1");
        // The label tells whether a page is still to come: "Continue" on the first of two, "OK" on
        // the last, which for a card of one page is the first.
        EXPECT_EQ(Night::ok_label(c), two_pages ? u"Continue" : u"OK");
        EXPECT_EQ(c->on_last_page, !two_pages);
        // The clip is fetched before any press and kept, so the check after the first OK sees that
        // this same clip has jumped to its "result" label.
        swf::MovieClip* ani = c->animator->get_ani_clip();
        ASSERT_NE(ani, nullptr) << "the card plays its animation";
        auto* sounds = c->entity->GetComponent<AnimationAudioEvents>();
        ASSERT_NE(sounds, nullptr) << "its frames may carry sounds";
        EXPECT_FALSE(sounds->destroyed);
        if (two_pages) {
            n.press_ok(c);
            EXPECT_EQ(ani->currentLabel(), "result") << "the first OK jumps to the result";
            EXPECT_EQ(Night::text(c, "label"), u"The second page");
            EXPECT_EQ(Night::ok_label(c), u"OK");
            EXPECT_TRUE(c->on_last_page);
            n.step();
            EXPECT_EQ(n.card(), c) << "the first OK of two pages leaves the card open";
        }
        n.press_ok(c);
        EXPECT_EQ(n.finished, 0) << "the night ends at the closing transition's switch";
        ASSERT_TRUE(n.step_past(c, 200));
        EXPECT_EQ(n.card(), nullptr);
        EXPECT_EQ(n.finished, 1);
        // The whole list is compared, so with two pages it also shows that turning the page brings
        // no transition of its own.
        EXPECT_EQ(n.transitions, std::vector<std::string>{"StartDayTransition"});
    }
}

// The timeline reaches the card's loop point by itself: the second page shows and the loop
// animation takes over.
TEST(Interstitial, TheTimelinesLoopPointTurnsThePageAndStartsTheLoop) {
    Night n;
    DoInterstitialsInternal(*n.director, n.queue_of(1, u"After the night"));
    InterstitialScene* c = n.card();
    ASSERT_NE(c, nullptr);
    // No button is pressed here. The loop ends as soon as the page turns, and 90 steps is the
    // limit after which the next check fails.
    for (int i = 0; i < 90 && !c->on_last_page; ++i) n.step();
    EXPECT_TRUE(c->on_last_page);
    EXPECT_EQ(Night::text(c, "label"), u"After the night");
    n.step();
    swf::MovieClip* target = c->animator->get_target();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->currentLabel(), "mating_loop");
}

// The night's cards are swiped from one to the next and the day starts after the last; with
// cutscenes to follow the last fades to black, the cutscenes play in order, then the night ends.
TEST(Interstitial, CardsAreJoinedBySwipesAndTheLastStartsTheDayOrFadesToTheCutscenes) {
    // `first` fills the queue's cutscenes and `second` its late ones. `transitions` holds the
    // names that must come first, in order; further ones may follow.
    struct Case {
        int cards;
        std::vector<std::string> first, second;
        std::vector<std::string> transitions;
    };
    // With n cards there are n - 1 swipes and then one closing transition: three cards give two
    // swipes and the day's start. Cutscenes of either kind change the closing one to a fade. With
    // no cards the cutscenes run alone, and the empty list demands nothing of the transitions.
    const Case cases[] = {
        {3, {}, {}, {"QuickSwipeTransition", "QuickSwipeTransition", "StartDayTransition"}},
        {2, {"game_intro"}, {}, {"QuickSwipeTransition", "LongFadeToBlack"}},
        {1, {}, {"game_intro"}, {"LongFadeToBlack"}},
        {0, {"game_intro"}, {"game_intro"}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.cards) + " cards, " + std::to_string(k.first.size() + k.second.size()) + " cutscenes");
        Night n;
        InterstitialQueue q = n.queue_of(k.cards);
        q.cutscenes = k.first;
        q.late_cutscenes = k.second;
        DoInterstitialsInternal(*n.director, std::move(q));
        for (int i = 0; i < k.cards; ++i) {
            InterstitialScene* c = n.card();
            ASSERT_NE(c, nullptr) << "card " << i + 1;
            EXPECT_EQ(Night::text(c, "label"), u"Card " + utf8_to_wide(std::to_string(i + 1)));
            // Slow presses: the night never hurries.
            for (int s = 0; s < 40; ++s) n.step();
            n.press_ok(c);
            ASSERT_TRUE(n.step_past(c, 200)) << "card " << i + 1;
        }
        // Cutscenes, if there are any, play out here without input. The loop stops once the night
        // has ended, and the limit keeps a night that never ends from hanging the test.
        for (int s = 0; s < 2000 && n.finished == 0; ++s) n.step();
        EXPECT_EQ(n.finished, 1);
        // Only as many names as the case lists are compared, since cutscenes may add transitions
        // of their own. If fewer were noted, the whole shorter list is compared, so the iterators
        // stay in range and the failure prints what did happen.
        EXPECT_EQ(n.transitions.size() >= k.transitions.size() ? std::vector<std::string>(n.transitions.begin(),
                                                                                          n.transitions.begin() +
                                                                                              static_cast<long>(k.transitions.size()))
                                                               : n.transitions,
                  k.transitions);
        EXPECT_EQ(n.program.played.size(), k.first.size() + k.second.size()) << "each cutscene plays once";
        EXPECT_EQ(InterstitialScene::quick_ok_count, 0);
    }
}

// Five OK presses within half a second of their cards on a night of more than ten cards: the
// rest go by themselves, silent, with "..." on a disabled button and quicker swipes. A night
// of ten or fewer never does, however fast the player is.
TEST(Interstitial, FiveQuickOksOnALongNightLetTheRestGoByThemselvesAndASlowOneResetsTheCount) {
    struct Case {
        int cards;
        bool slow_fourth;  // the fourth OK comes late
        bool fast;         // the rest then goes by itself
    };
    // The first case is just over the limit of ten and the second just on it, with the same quick
    // presses. The third is long enough but loses its run of quick presses at the fourth card.
    const Case cases[] = {{11, false, true}, {10, false, false}, {11, true, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.cards) + (k.slow_fourth ? " cards, a slow fourth OK" : " cards"));
        Night n;
        InterstitialScene::quick_ok_count = 0;
        // The test makes the choice by length itself, before the queue starts: 11 cards give true,
        // 10 give false. It has to come after the Night is built, because the constructor sets the
        // flag to false.
        InterstitialScene::fast_interstitials = k.cards > 10;
        DoInterstitialsInternal(*n.director, n.queue_of(k.cards));
        for (int i = 0; i < 5; ++i) {
            InterstitialScene* c = n.card();
            ASSERT_NE(c, nullptr);
            n.step();
            // `i` counts from 0, so 3 is the fourth card; the extra 40 steps carry its press past
            // the half second.
            if (k.slow_fourth && i == 3)
                for (int s = 0; s < 40; ++s) n.step();
            n.press_ok(c);
            ASSERT_TRUE(n.step_past(c, 200));
        }
        // With a slow fourth the count goes 1, 2, 3, back to 0, then 1 at the fifth card. The
        // night of ten cards also reaches 5: quick presses are counted whatever its length, and it
        // is the flag that keeps it from hurrying.
        EXPECT_EQ(InterstitialScene::quick_ok_count, k.slow_fourth ? 1 : 5);
        InterstitialScene* sixth = n.card();
        ASSERT_NE(sixth, nullptr);
        n.step();
        if (k.fast) {
            EXPECT_EQ(Night::ok_label(sixth), u"...");
            EXPECT_EQ(Night::ok_state(sixth), kButtonDisabled);
            for (Component* a : sixth->entity->get_components_by_type(AudioSource::kTypeId))
                EXPECT_TRUE(static_cast<AudioSource*>(a)->muted);
            // Nobody presses: the remaining six cards go by themselves.
            for (int s = 0; s < 3000 && n.finished == 0; ++s) n.step();
            EXPECT_EQ(n.finished, 1);
            EXPECT_EQ(n.transitions.back(), "StartDayTransition");
            // The list counts from 0: entries 0 to 4 are the exits of the five cards pressed by
            // hand, so entry 5 is the sixth card's.
            EXPECT_EQ(n.transitions[5], "SuperQuickSwipeTransition") << "the sixth card leaves quicker";
        } else {
            EXPECT_NE(Night::ok_label(sixth), u"...");
            // Long enough to show that the card does not leave by itself, even though in the night
            // of ten cards the count already stands at 5.
            for (int s = 0; s < 300; ++s) n.step();
            EXPECT_EQ(n.card(), sixth) << "the card waits for its OK";
            EXPECT_EQ(n.finished, 0);
        }
    }
}

// The cats come from the card's "before" copies, which give way to their "after" copies at the
// loop point; without copies they are the cat database's, and stay so. The movie's voice call
// reaches cat 1 to the number of cats, no other number.
TEST(Interstitial, TheCardsCatsAreItsCopiesBeforeAndAfterOrTheDatabasesAndOnlyTheirNumbersSpeak) {
    for (const bool copies : {true, false}) {
        SCOPED_TRACE(copies ? "copies of the cats" : "the database's cats");
        Night n;
        ASSERT_NE(n.campaign->cat_database, nullptr);
        cats::CatData* a = n.campaign->cat_database->CreateCat(0);
        cats::CatData* b = n.campaign->cat_database->CreateCat(1);
        ASSERT_TRUE(a != nullptr && b != nullptr);
        InterstitialQueue q = n.queue_of(1, u"Kittens!");
        Interstitial& card = q.interstitials[0];
        // The ids name the database's cats even when copies are given; they are what a view falls
        // back on when it has no copy.
        card.cat_ids = {a->id, b->id};
        if (copies) {
            card.cats_before = {*a, *b};
            card.cats_after = {*b};  // the first cat turns into the second; the second stays the database's
            card.swap_cats = true;
        }
        DoInterstitialsInternal(*n.director, std::move(q));
        InterstitialScene* c = n.card();
        ASSERT_NE(c, nullptr);
        ASSERT_EQ(c->cat_views.size(), 2u);
        ASSERT_TRUE(c->cat_views[0] != nullptr && c->cat_views[1] != nullptr);
        EXPECT_EQ(c->cat_views[0]->name, "cat1");
        EXPECT_EQ(c->cat_views[1]->name, "cat2");
        if (copies) {
            // Addresses are compared, not contents, because a copy looks just like its original.
            // The view must point into the card's own data, not at the database's record.
            EXPECT_EQ(c->cat_views[0]->cat, &c->data.cats_before[0]);
            EXPECT_EQ(c->cat_views[1]->cat, &c->data.cats_before[1]);
        } else {
            EXPECT_EQ(c->cat_views[0]->cat, a);
            EXPECT_EQ(c->cat_views[1]->cat, b);
        }
        n.step();
        // The card has a second text, so this first OK jumps to the result and swaps the cats
        // while the card stays open and its views can still be read.
        n.press_ok(c);
        if (copies) {
            // `cats_after` has a single entry: the first view takes it, and the second, finding
            // none at its place, goes back to the database's cat `b`.
            EXPECT_EQ(c->cat_views[0]->cat, &c->data.cats_after[0]);
            EXPECT_EQ(c->cat_views[1]->cat, b);
        } else {
            EXPECT_EQ(c->cat_views[0]->cat, a);
            EXPECT_EQ(c->cat_views[1]->cat, b);
        }
        swf::MovieClip* root = c->renderer->get_movieclip();
        ASSERT_TRUE(root != nullptr && root->bindings != nullptr);
        // 1 and 2 are the card's cats; 0 and 3 lie just outside on either side and must leave both
        // silent.
        for (const int32_t number : {0, 1, 2, 3}) {
            for (cats::CatParts* p : c->cat_views) {
                // The timer above zero is the sign that a cat has spoken, so it is cleared before
                // each call; otherwise the voice of number 1 would still show when number 2 is
                // tried.
                p->sing_block_timer = 0;
                // Each has a mouth to speak with, whatever the random looks gave it.
                p->visuals.entry(cats::kPartMouth).placed = true;
                p->visuals.entry(cats::kPartMouth).frame = 0;
            }
            std::vector<Param> args{Param(std::string("Happy")), Param::from_int(number)};
            // The call itself succeeds for each of the four numbers, 0 and 3 included; a number
            // without a cat is simply passed over.
            EXPECT_TRUE(root->bindings->call("PlayInterstitialCatVoice", args, nullptr));
            // Views count from 0 and the movie's numbers from 1, so number 2 must start the timer
            // of view 1 and leave that of view 0 at zero.
            for (size_t i = 0; i < 2; ++i)
                EXPECT_EQ(c->cat_views[i]->sing_block_timer > 0, static_cast<size_t>(number) == i + 1)
                    << "number " << number << ", cat " << i + 1;
        }
    }
}


// Runs the house's rules for a real night and feeds their events to the cards, so it covers the
// path from an event to what the player reads, where the other tests make up their cards by hand.
TEST(Interstitial, ANightOfTheHousePlaysItsEventsAsCardsThenItsSeasonCutscene) {
    Night n;
    auto work = n.director->use_streams();
    const RukObject data = RukObject::load_from_text(test::kTestHouseRuk);
    house::HouseLayout layout;
    house::LayoutProblems problems;
    std::string refusal;
    ASSERT_TRUE(house::read_house_layout(data, "data/house.ruk", "House1", nullptr, layout, problems, refusal));
    house::HouseDay day;
    day.SetLayout(layout, false);
    // Two grown cats alone in a room on the campaign's first day: they pair and have a kitten.
    for (int gender : {0, 1}) {
        cats::CatData* cat = n.campaign->cat_database->CreateCat(gender);
        // With today at 0, a birth day of -10 makes each cat ten days old.
        cat->birth_day = -10;
        house::HouseDay::Cat c;
        c.cat_id = cat->id;
        // Both cats are put in the same area, which is looked up by name and so needs the layout
        // set beforehand.
        c.area = day.FindArea("Floor1_Large");
        day.cats.push_back(c);
    }
    int64_t today = 0;
    int32_t food = 20;
    house::NightContext night;
    night.cats = n.campaign->cat_database;
    // The night takes the day and the food by address, so both locals must live until `run_night`
    // has returned.
    night.current_day = &today;
    night.house_food = &food;
    house::DayEnd end;
    end.events = house::run_night(day, night);
    // Without an event the loop below would have no card to check and would pass for nothing.
    ASSERT_FALSE(end.events.empty());
    end.late_cutscenes = {"game_intro"};
    DoInterstitialsInternal(*n.director, night_queue(end, false, [&n] { ++n.finished; }));
    // The cards must come in the order of the events, one card each, since every pass compares the
    // card on screen with the next event.
    for (const house::NightEvent& e : end.events) {
        InterstitialScene* c = n.card();
        ASSERT_NE(c, nullptr) << e.kind;
        n.step();
        EXPECT_EQ(c->data.animation, e.kind);
        EXPECT_EQ(c->data.frame_label, "livingroom");
        EXPECT_EQ(c->data.cat_ids, e.cat_ids);
        EXPECT_EQ(c->data.second_text, e.result_text);
        EXPECT_EQ(Night::text(c, "label"), e.text) << e.kind;
        for (int s = 0; s < 40; ++s) n.step();
        // An event with a result text makes a card of two pages: this press turns the page and the
        // next one closes the card. Without a result the single press below is enough.
        if (!e.result_text.empty()) n.press_ok(c);
        n.press_ok(c);
        ASSERT_TRUE(n.step_past(c, 200)) << e.kind;
    }
    for (int i = 0; i < 2000 && n.finished == 0; ++i) n.step();
    EXPECT_EQ(n.finished, 1);
    EXPECT_EQ(n.program.played.size(), 1u) << "the season's cutscene after the cards";
}

// The card's OK stands inside the card's frame, under its text: the frame draws its two lines
// within 20 pixels of its edge, and a button over them is cut by them.
TEST(Interstitial, TheOkButtonStandsInsideTheFrameUnderTheText) {
    Night n;
    swf::DisplayObject* card = n.shell.instantiate("Interstitial");
    ASSERT_NE(card, nullptr);
    // The test owns the symbol it instantiated. Releasing it in a destructor covers the early
    // returns of the assertions below as well as the normal end.
    struct Release {
        swf::DisplayObject* o;
        ~Release() { swf::DisplayObject::release(o); }
    } release{card};
    auto* root = dynamic_cast<swf::MovieClip*>(card);
    ASSERT_NE(root, nullptr);
    // The card is set to its first frame, so the places measured belong to a known point of its
    // timeline.
    root->gotoFrame(0);
    swf::DisplayObject* ok = root->getChildByName("ok");
    swf::DisplayObject* frame = root->getChildByName("fg");
    swf::DisplayObject* text = root->getChildByName("label");
    ASSERT_TRUE(ok != nullptr && frame != nullptr && text != nullptr);
    const swf::Rect button = ok->getBounds(), lines = frame->getBounds(), words = text->getBounds();
    // Y grows downwards, so `ymax` is the lower edge. With a frame ending at 400 the button may
    // reach down to 380 at most.
    EXPECT_LE(button.ymax, lines.ymax - 20.0f) << "the button's foot " << button.ymax << ", the frame's " << lines.ymax;
    EXPECT_GE(button.ymin, words.ymax) << "the button's top " << button.ymin << ", the text's foot " << words.ymax;
    // A button with empty bounds could satisfy both checks above, so its height must also be at
    // least 40.
    EXPECT_GE(button.ymax - button.ymin, 40.0f) << "the button is there";
}

}  // namespace
}  // namespace brennic::menus
