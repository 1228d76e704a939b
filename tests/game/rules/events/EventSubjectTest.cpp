// The subject of an event that picks its own cat: the intro's item, slot and parasite filters, and
// the run's recent event cats, which an event that asks for a different cat avoids, whoever chose
// them.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/rules/events/WorldEventRun.h"
#include "tests/game/rules/events/EventTestSupport.h"

namespace brennic::events::test {
namespace {

class EventSubjectTest : public OutcomeTest {
protected:
    void fill_content(cats::CatContent& c) override {
        c.items = ruk("Hat { kind head } Leech { kind face parasite true } Stick { kind weapon }");
    }
    static items::Equipment item(const std::string& name) {
        items::Equipment e;
        e.id = items::next_equipment_id();
        e.name = name;
        return e;
    }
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

}  // namespace
}  // namespace brennic::events::test
