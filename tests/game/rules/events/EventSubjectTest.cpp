// The subject of an event that picks its own cat: the intro's item, slot and parasite filters, and
// the run's recent event cats, which an event that asks for a different cat avoids, whoever chose
// them.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/rules/content/SpawnContent.h"
#include "game/rules/events/WorldEventRun.h"
#include "tests/game/rules/events/EventTestSupport.h"

namespace brennic::events::test {
namespace {

class EventSubjectTest : public OutcomeTest {
protected:
    void fill_content(cats::CatContent& c) override {
        c.items = ruk("Hat { kind head } Leech { kind face parasite true } Stick { kind weapon } Charm { kind trinket }");
    }
    static items::Equipment item(const std::string& name) { return new_item(name); }
    void SetUp() override {
        OutcomeTest::SetUp();
        for (const char16_t* name : {u"Ash", u"Bramble", u"Cinder"}) {
            cats::CatData& cat = add_cat(name);
            party.push_back(&cat);
        }
        party[0]->equipment[0] = item("Hat");
        party[1]->equipment[1] = item("Leech");
    }
    // The event's subject as its set-up draws it, and the run's record of it.
    cats::CatData* subject_of(const RukObject& event, Random& r) {
        WorldEventRun run;
        run.context.director = d;
        run.read_intro("Gate", event);
        return run.choose_random_subject(party, -1, r);
    }
    std::vector<cats::CatData*> party;
};

TEST_F(EventSubjectTest, TheIntrosItemSlotAndParasiteFiltersChooseTheSubject) {
    struct Case {
        const char* intro;
        std::set<std::u16string> subjects;
    };
    const Case cases[] = {
        {"choose_cat_with_item Hat", {u"Ash"}},
        {"choose_cat_with_item [Stick Leech]", {u"Bramble"}},
        {"choose_cat_with_item_slot_equipped face", {u"Bramble"}},
        {"choose_cat_with_item_slot_equipped [head face]", {u"Ash", u"Bramble"}},
        {"choose_cat_with_item_slot_equipped [weapon tail]", {u"Ash", u"Bramble", u"Cinder"}},
        {"choose_cat_with_parasite true", {u"Bramble"}},
        {"choose_cat_with_parasite false", {u"Ash", u"Bramble", u"Cinder"}},
        {"choose_cat_with_item Crown", {u"Ash", u"Bramble", u"Cinder"}},
        // The item's filter first; the slot's then keeps nobody of what is left, so it stays.
        {"choose_cat_with_item_slot_equipped head choose_cat_with_item Leech", {u"Bramble"}},
    };
    Random r;
    random_seed(r, 11);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.intro);
        const RukObject event = ruk(std::string("intro { cat_choice random ") + c.intro + " }");
        std::set<std::u16string> met;
        for (int i = 0; i < 60; ++i) met.insert(subject_of(event, r)->name);
        EXPECT_EQ(met, c.subjects);
    }
}

TEST_F(EventSubjectTest, AnEventForADifferentCatAvoidsTheRunsLastSubjects) {
    ASSERT_NE(d->troll_engine, nullptr);
    const RukObject fresh = ruk("intro { cat_choice random different_from_last_x_cats 2 }");
    Random r;
    random_seed(r, 5);
    std::vector<int64_t> subjects;
    for (int i = 0; i < 9; ++i) {
        const cats::CatData* cat = subject_of(fresh, r);
        ASSERT_NE(cat, nullptr);
        for (size_t back = 1; back <= 2 && back <= subjects.size(); ++back)
            EXPECT_NE(cat->id, subjects[subjects.size() - back]) << "event " << i << " took a cat of the last two";
        subjects.push_back(cat->id);
    }
    EXPECT_EQ(d->troll_engine->event_cat_ids, subjects) << "the run keeps every subject in order";

    // The player's own pick counts as much: the next such event leaves that cat and the one before.
    WorldEventRun chosen;
    chosen.context.director = d;
    chosen.read_intro("Choice", ruk("intro { cat_choice choose }"));
    EXPECT_EQ(chosen.choose_random_subject(party, -1, r), nullptr) << "the player chooses";
    chosen.take_subject(party[2]);
    EXPECT_EQ(d->troll_engine->event_cat_ids.back(), party[2]->id);
    const int64_t before = subjects.back();
    for (int i = 0; i < 20; ++i) {
        d->troll_engine->event_cat_ids.push_back(before);
        d->troll_engine->event_cat_ids.push_back(party[2]->id);
        const cats::CatData* cat = subject_of(fresh, r);
        EXPECT_NE(cat->id, party[2]->id);
        EXPECT_NE(cat->id, before);
    }

    // A plain random event keeps no distance.
    std::set<int64_t> any;
    d->troll_engine->event_cat_ids = {party[0]->id, party[1]->id};
    for (int i = 0; i < 60; ++i) any.insert(subject_of(ruk("intro { cat_choice random }"), r)->id);
    EXPECT_EQ(any.size(), 3u);
}

// The demo's fountain: a map picks it only for a party of two or more, it is about the cat that
// wears a trinket, whom alone it offers the trinket; its echo begins at its result and feeds the
// party.
TEST_F(EventSubjectTest, TheDemosFountainWantsTwoCatsAndATrinketAndItsEchoBeginsAtItsResult) {
    const RukObject events = ruk(read_file(std::string(QUILL_SOURCE_DIR) + "/demo/data/events/fountain_events.ruk"));
    auto spawn = std::make_shared<content::SpawnContent>();
    spawn->events = events;
    content::set_spawn_content(spawn);
    struct Reset {
        ~Reset() { content::set_spawn_content(nullptr); }
    } reset;
    EXPECT_TRUE(event_requirements_hold("OldFountain", d));
    const std::vector<int64_t> whole = d->party;
    d->party.resize(1);
    EXPECT_FALSE(event_requirements_hold("OldFountain", d));
    d->party = whole;

    party[2]->equipment[4] = item("Charm");
    Random r;
    random_seed(r, 2);
    WorldEventRun fountain;
    fountain.context.director = d;
    fountain.read_intro("OldFountain", events.child("OldFountain"));
    EXPECT_EQ(fountain.choose_random_subject(party, -1, r), party[2]);
    fountain.read_options(fountain.context.subject, r);
    std::vector<std::string> keys;
    for (const EventOption& o : fountain.options) keys.push_back(o.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"wish", "trinket", "leave"}));
    fountain.read_options(party[0], r);
    EXPECT_EQ(fountain.options.size(), 2u) << "no trinket, no trinket option";

    WorldEventRun echo;
    echo.context.director = d;
    echo.read("FountainEcho", events.child("FountainEcho"), nullptr, r);
    EXPECT_EQ(echo.start_at_label(), "result");
    const int32_t food = d->inventory->food;
    int32_t coins = 0;
    EXPECT_EQ(echo.setup_result(coins), u"Success!");
    EXPECT_EQ(d->inventory->food, food + 2);
}

}  // namespace
}  // namespace brennic::events::test
