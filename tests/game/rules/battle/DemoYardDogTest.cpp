// The alley's yard dog, with its own data from the demo, played through the turn controller once
// the alley's first two waves are beaten and nobody acts of their own accord. Its head waits off
// the board while its four paws stand on it; a paw struck hard is lifted, and once two are lifted
// the paws leave one after another and the head comes down on the cell it was first seen on, at
// the battle's next idle moment and on the battle's own clock. Down, the head can be struck; as
// its third turn down ends its own ability pulls it back up, and the paws come down on the cells
// they first stood on, mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/characters/CharacterAnimation.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/passives/forms/FormChanger.h"
#include "tests/game/rules/battle/DemoBattle.h"
#include "util/text/Csv.h"

using namespace brennic::characters;

namespace brennic::demo_battle {
namespace {

std::string form_of(const Character* c) {
    const FormChanger* f = c && c->entity ? c->entity->GetComponent<FormChanger>() : nullptr;
    return f ? f->current_form : "";
}

bool on_board(const Character* c) { return c && c->grid_object && !c->grid_object->removed && c->grid_object->is_on_grid(); }

// The frame (counted from the first one played) at which a character first started a cast of
// the ability, as the turn controller and the battle's clock play the battle.
struct Casts {
    std::vector<std::pair<Character*, Ability*>> watched;
    std::map<Ability*, int64_t> serial;
    std::map<std::pair<Character*, std::string>, int> first;
    void watch(Character* c, const char* ability) {
        Ability* a = c->FindAbility(ability, true);
        ASSERT_NE(a, nullptr) << c->name << " lacks " << ability;
        watched.emplace_back(c, a);
        serial[a] = a->cast_serial;
    }
    void note(int frame) {
        for (auto& [c, a] : watched)
            if (a->cast_serial != serial[a]) {
                serial[a] = a->cast_serial;
                first.emplace(std::make_pair(c, a->name), frame);
            }
    }
    int at(Character* c, const std::string& ability) const {
        auto it = first.find({c, ability});
        return it == first.end() ? -1 : it->second;
    }
};

struct Yard {
    DemoBattle b;
    std::function<TurnAction(Character&)> plan;
    Character* head = nullptr;
    std::vector<Character*> paws;
    Casts casts;
    int frame = 0;

    explicit Yard(const Options& options = {.level = "alley"}) : b(options) {
        // Nobody acts by choice: what the dog does comes from its own passives.
        choose_by_plan(b, plan);
        b.step();
        for (int wave = 1; wave <= 2; ++wave) {
            for (Character* c : b.characters())
                if (!c->is_player_cat && c->kill_required_now && !c->dead) c->Die(true, nullptr, false);
            b.run_until([&] { return b.level->current_wave >= wave; }, 3000);
        }
        b.step(5);
        for (Character* c : b.characters()) {
            if (c->name == "YardDog") head = c;
            if (c->name == "YardDogPaw") paws.push_back(c);
        }
        if (!head || paws.size() != 4) return;
        casts.watch(head, "YardDogDrop");
        for (Character* p : paws) {
            casts.watch(p, "YardDogPawLift");
            casts.watch(p, "YardDogPawStomp");
        }
        frame = 0;
    }
    bool play_until(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            b.step();
            casts.note(++frame);
        }
        return done();
    }
    void play(int n) {
        play_until([] { return false; }, n);
    }
    int standing() const {
        return static_cast<int>(std::count_if(paws.begin(), paws.end(), [](Character* p) { return on_board(p) && form_of(p) == "Default"; }));
    }
    // `actor` takes its basic attack at `cell` in its next turn, once; true when it did.
    bool strike(Character* actor, iVec2D cell) {
        bool done = false;
        plan = [&, actor, cell](Character& c) {
            if (&c != actor || done) return TurnAction();
            done = true;
            return TurnAction::use_ability(c.basic_attack, cell, c.GetFacingTowards(cell), &c);
        };
        const bool ran = play_until([&] { return done; }, 6000);
        b.finish_casts();
        play(30);
        plan = nullptr;
        return ran;
    }
};

constexpr double kSecondsPerFrame = 1.0 / 60.0;
int frames(double seconds) { return static_cast<int>(seconds / kSecondsPerFrame + 0.5); }

TEST(DemoYardDog, TwoLiftedPawsBringTheHeadDownAndItsOwnPullBackBringsThePawsHome) {
    PassivesByName installed;
    Yard y;
    ASSERT_TRUE(y.b.services.refusals.empty()) << y.b.services.refusals.front();
    ASSERT_NE(y.head, nullptr) << "the alley's last wave brings the dog";
    ASSERT_EQ(y.paws.size(), 4u);
    ASSERT_DOUBLE_EQ(y.b.director->dt, kSecondsPerFrame);
    Character* head = y.head;

    // The head waits off the board, out of every cat's reach; the paws stand where they came in.
    EXPECT_EQ(head->grid_object->cell, kOffMapCell);
    EXPECT_EQ(form_of(head), "OffMap");
    EXPECT_EQ(head->start_cell, (iVec2D{10, 3})) << "the cell it came in on";
    std::map<Character*, iVec2D> home;
    for (Character* p : y.paws) {
        EXPECT_TRUE(on_board(p));
        EXPECT_EQ(form_of(p), "Default");
        EXPECT_EQ(p->start_cell, p->position());
        home[p] = p->start_cell;
    }

    // One paw struck hard is lifted, and three still stand: nothing more happens.
    Character* soot = y.b.find("Soot");
    ASSERT_NE(soot, nullptr);
    y.paws[0]->ReceiveDamage(sure_blow_from(soot, 3));
    y.play(120);
    EXPECT_EQ(form_of(y.paws[0]), "Lifted") << "at 3 health or less";
    EXPECT_EQ(y.standing(), 3);
    EXPECT_EQ(head->grid_object->cell, kOffMapCell);
    EXPECT_EQ(y.casts.first.size(), 0u) << "no paw leaves";

    // A second: the paws leave one after another, every one of them, lifted or not, and 1.5 s
    // after the first the head comes down on the cell it was first seen on.
    y.paws[1]->ReceiveDamage(sure_blow_from(soot, 3));
    const int struck = y.frame;
    ASSERT_TRUE(y.play_until([&] { return on_board(head); }, 600)) << "the head never came down";
    int turns_down = 0;
    y.b.services.after_turn = [&] {
        if (y.b.control->current_character == head && on_board(head)) ++turns_down;
    };
    y.play(60);
    std::vector<int> leaving;
    for (Character* p : y.paws) {
        leaving.push_back(y.casts.at(p, "YardDogPawLift"));
        EXPECT_FALSE(on_board(p)) << "a paw stayed";
    }
    std::sort(leaving.begin(), leaving.end());
    ASSERT_GE(leaving.front(), struck) << "a paw left before the second was struck";
    for (size_t i = 1; i < leaving.size(); ++i) EXPECT_NEAR(leaving[i] - leaving[0], frames(0.1 * double(i)), 1) << "paw " << i;
    EXPECT_NEAR(y.casts.at(head, "YardDogDrop") - leaving[0], frames(1.5), 1);
    EXPECT_EQ(head->position(), (iVec2D{10, 3}));
    EXPECT_EQ(form_of(head), "Down");

    // Down, a cat's blow reaches it.
    Character* bramble = y.b.find("Bramble");
    ASSERT_NE(bramble, nullptr);
    bramble->grid_object->Move({9, 3}, true, true);
    const int32_t health = head->health;
    ASSERT_TRUE(y.strike(bramble, {10, 3})) << "Bramble never had her turn";
    EXPECT_LT(head->health, health) << "Bramble's blow hurts the head";
    ASSERT_FALSE(head->dead);

    // A cat stands where a paw first stood; as the head's third turn down ends it pulls back up,
    // and 1.5 s later the paws come down on their own cells 0.1 s apart, mended, pushing the cat
    // aside.
    Character* marigold = y.b.find("Marigold");
    ASSERT_NE(marigold, nullptr);
    marigold->grid_object->Move(home[y.paws[2]], true, true);
    // Its pull back leaves the board at the moment it calls the paws home.
    ASSERT_TRUE(y.play_until([&] { return !on_board(head); }, 20000)) << "the head never pulled back";
    const int pulled = y.frame;
    ASSERT_FALSE(head->dead);
    EXPECT_EQ(turns_down, 3) << "as its third turn down ends";
    ASSERT_TRUE(y.play_until([&] { return y.standing() == 4; }, 600)) << "the paws never came home";
    y.play(60);
    EXPECT_EQ(head->grid_object->cell, kOffMapCell);
    EXPECT_EQ(form_of(head), "OffMap");
    std::vector<int> coming;
    for (Character* p : y.paws) {
        coming.push_back(y.casts.at(p, "YardDogPawStomp"));
        EXPECT_EQ(p->position(), home[p]) << "a paw came down away from its cell";
        EXPECT_EQ(p->health, p->max_health) << "mended";
        EXPECT_EQ(form_of(p), "Default");
    }
    std::sort(coming.begin(), coming.end());
    EXPECT_NEAR(coming.front() - pulled, frames(1.5), 1) << "the first comes home 1.5 s after the pull";
    for (size_t i = 1; i < coming.size(); ++i) EXPECT_NEAR(coming[i] - coming[0], frames(0.1 * double(i)), 1) << "paw " << i;
    EXPECT_TRUE(on_board(marigold));
    EXPECT_NE(marigold->position(), home[y.paws[2]]) << "pushed aside";
    EXPECT_LE(std::abs(marigold->position().x - home[y.paws[2]].x) + std::abs(marigold->position().y - home[y.paws[2]].y), 2);
}

// A paw takes a blow to 1 health at the least, and none at all once lifted; the head off the
// board is not on any cell a blow can reach.
TEST(DemoYardDog, APawIsNeverFelledAndALiftedPawTakesNoHarm) {
    PassivesByName installed;
    Yard y;
    ASSERT_NE(y.head, nullptr);
    ASSERT_EQ(y.paws.size(), 4u);
    Character* soot = y.b.find("Soot");
    Character* paw = y.paws[3];
    paw->ReceiveDamage(sure_blow_from(soot, 99));
    EXPECT_FALSE(paw->dead);
    EXPECT_EQ(paw->health, 1);
    y.play(5);
    ASSERT_EQ(form_of(paw), "Lifted");
    paw->ReceiveDamage(sure_blow_from(soot, 2));
    EXPECT_EQ(paw->health, 1) << "lifted, it takes no harm";
    EXPECT_EQ(y.b.grid->characters_at(y.head->start_cell, TacticsLayer::Characters).size(), 0u);
}

// The alley's battles are fought under its chapter's modifiers, which mend every fighter a little
// each turn. The paws mend under them, but the head does not: a wound it takes down in the alley
// is still open when it comes down again, so that the last cat or two standing can bring it down
// over several drops.
TEST(DemoYardDog, TheHeadsWoundsStayOpenUnderTheAlleysMendingFromOneDropToTheNext) {
    PassivesByName installed;
    // The chapter's rules taken as a run takes them, for the level to set up as the battle opens.
    Options options{.level = "alley"};
    std::shared_ptr<const SpawnContent> spawn;
    struct LeaveNoContent {
        ~LeaveNoContent() { set_spawn_content(nullptr); }
    } leave_no_content;
    options.prepare_scene = [&spawn](Scene& scene) {
        use_demo_folder();
        ContentErrors errors;
        spawn = SpawnContent::load(cats::cat_content().items, errors);
        set_spawn_content(spawn);
        take_chapter_battle_rules(battle_services(*scene.director).adventure, spawn->map_definition("alley.ruk"));
    };
    Yard y(options);
    ASSERT_NE(y.head, nullptr);
    ASSERT_EQ(y.paws.size(), 4u);
    ASSERT_TRUE(std::any_of(y.b.grid->global_passives.begin(), y.b.grid->global_passives.end(),
                            [](Passive* p) { return p->type_name() == std::string("GlobalHealthRegenAura"); }))
        << "the alley's chapter brings its mending";
    Character* head = y.head;
    Character* soot = y.b.find("Soot");
    Character* bramble = y.b.find("Bramble");
    ASSERT_NE(soot, nullptr);
    ASSERT_NE(bramble, nullptr);

    // A paw struck lightly stays up and mends at its turn's end: the chapter's mending is in play.
    Character* grazed = y.paws[3];
    grazed->ReceiveDamage(sure_blow_from(soot, 1));
    const int32_t grazed_health = grazed->health;
    ASSERT_LT(grazed_health, grazed->max_health);
    int head_turns = 0;
    std::vector<int32_t> head_health_after_turn;
    y.b.services.after_turn = [&] {
        if (y.b.control->current_character == head) {
            ++head_turns;
            head_health_after_turn.push_back(head->health);
        }
    };
    ASSERT_TRUE(y.play_until([&] { return grazed->health > grazed_health; }, 20000)) << "the paw never mended";

    // Two paws lifted bring the head down; Bramble's blow wounds it.
    y.paws[0]->ReceiveDamage(sure_blow_from(soot, 3));
    y.paws[1]->ReceiveDamage(sure_blow_from(soot, 3));
    ASSERT_TRUE(y.play_until([&] { return on_board(head); }, 20000)) << "the head never came down";
    bramble->grid_object->Move({9, 3}, true, true);
    const int32_t whole = head->health;
    ASSERT_TRUE(y.strike(bramble, {10, 3})) << "Bramble never had her turn";
    const int32_t wounded = head->health;
    ASSERT_LT(wounded, whole);
    ASSERT_FALSE(head->dead);

    // Its turns down, its pull back and its turns over the fence leave the wound as it was.
    head_turns = 0;
    head_health_after_turn.clear();
    ASSERT_TRUE(y.play_until([&] { return !on_board(head); }, 20000)) << "the head never pulled back";
    ASSERT_TRUE(y.play_until([&] { return head_turns >= 3; }, 20000)) << "the head had no turns up";
    ASSERT_FALSE(head_health_after_turn.empty());
    for (int32_t h : head_health_after_turn) EXPECT_EQ(h, wounded) << "the head mended between its turns";
    EXPECT_EQ(head->health, wounded);
}

// What the view is asked to play once, by whom and at which frame of the played battle; it
// answers as a battle drawn by nobody does.
struct PlayedOnce : CharacterLook {
    // The frames the battle has played: the one playing is the next.
    const int* frame = nullptr;
    struct Play {
        Character* who;
        std::string name;
        int at;
    };
    std::vector<Play> plays;
    bool play_once(Character& c, const std::string& name, std::function<void()> done) override {
        plays.push_back({&c, name, *frame + 1});
        return CharacterLook::play_once(c, name, std::move(done));
    }
    bool played(Character* who, const std::string& name, int at) const {
        return std::any_of(plays.begin(), plays.end(), [&](const Play& p) { return p.who == who && p.name == name && p.at == at; });
    }
};

// As each paw comes home it stamps, and every paw already standing in the alley stamps with it;
// a paw still away, or held up, does not.
TEST(DemoYardDog, EachPawComingHomeStampsAndThePawsAlreadyStandingStampWithIt) {
    PassivesByName installed;
    Yard y;
    ASSERT_NE(y.head, nullptr);
    ASSERT_EQ(y.paws.size(), 4u);
    Character* soot = y.b.find("Soot");
    ASSERT_NE(soot, nullptr);
    PlayedOnce look;
    look.frame = &y.frame;
    characters::set_character_look(*y.b.director, &look);
    y.paws[0]->ReceiveDamage(sure_blow_from(soot, 3));
    y.paws[1]->ReceiveDamage(sure_blow_from(soot, 3));
    ASSERT_TRUE(y.play_until([&] { return on_board(y.head); }, 600)) << "the head never came down";
    ASSERT_TRUE(y.play_until([&] { return !on_board(y.head); }, 20000)) << "the head never pulled back";
    EXPECT_TRUE(std::none_of(look.plays.begin(), look.plays.end(), [](const PlayedOnce::Play& p) { return p.name == "stamp"; }))
        << "nothing stamps while the paws are away";

    // Each step, the paws that came home in it, and who stood before it.
    std::map<Character*, int> home_at;
    std::vector<std::pair<int, std::vector<Character*>>> landings;
    for (int step = 0; step < 600 && home_at.size() < y.paws.size(); ++step) {
        std::vector<Character*> standing;
        for (Character* p : y.paws)
            if (on_board(p)) standing.push_back(p);
        y.play(1);
        for (Character* p : y.paws)
            if (on_board(p) && !home_at.contains(p)) {
                home_at[p] = y.frame;
                landings.emplace_back(y.frame, standing);
            }
    }
    ASSERT_EQ(home_at.size(), 4u) << "the paws never all came home";
    y.play(60);
    characters::set_character_look(*y.b.director, nullptr);
    ASSERT_EQ(landings.size(), 4u) << "the paws come home one after another";
    for (size_t i = 0; i < landings.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& [at, before] = landings[i];
        EXPECT_EQ(before.size(), i);
        for (Character* p : before) EXPECT_TRUE(look.played(p, "stamp", at)) << "a standing paw kept still as another came home";
        for (Character* p : y.paws)
            if (!on_board(p)) ADD_FAILURE() << "a paw stayed away";
    }
    // The last paw home stamps only as it lands; no other paw comes after it.
    Character* last = nullptr;
    for (auto& [p, at] : home_at)
        if (at == landings.back().first) last = p;
    ASSERT_NE(last, nullptr);
    int last_stamps = 0, first_stamps = 0;
    for (const PlayedOnce::Play& p : look.plays) {
        if (p.name != "stamp") continue;
        if (p.who == last) ++last_stamps;
        if (home_at[p.who] == landings.front().first) ++first_stamps;
        EXPECT_GE(p.at, home_at[p.who]) << "a paw stamped before it was home";
    }
    EXPECT_GE(first_stamps, 3) << "once for each paw that came after it";
    EXPECT_LE(last_stamps, 1);
}

// Every name and tooltip the dog's data shows, its forms' and its abilities' too, has its text in
// English and German.
TEST(DemoYardDog, ItsNamesAndTooltipsAreInEnglishAndGerman) {
    const auto read = [](const char* relative) {
        std::ifstream in(std::filesystem::path(QUILL_SOURCE_DIR) / "demo" / relative, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    };
    std::map<std::string, CsvRow> rows;
    for (const char* csv : {"data/text/battle.csv", "data/text/abilities.csv"}) {
        CsvTable table;
        parse_csv(table, read(csv));
        for (const CsvRow& row : table)
            if (!row.empty()) rows[row[0]] = row;
    }
    std::set<std::string> keys;
    const RukObject characters = RukObject::load_from_text(read("data/characters/yard_dog.ruk"));
    for (const RukObject& c : characters) {
        for (const char* k : {"name", "tooltip"}) keys.insert(c.child("graphics").child(k).get_string_or(""));
        for (const RukObject& form : c.child("passives").child("FormChanger"))
            for (const char* k : {"name", "tooltip"})
                if (form.is_container() && form.contains(k)) keys.insert(form.child(k).get_string_or(""));
    }
    const RukObject abilities = RukObject::load_from_text(read("data/abilities/yard_dog.ruk"));
    for (const RukObject& a : abilities)
        for (const char* k : {"name", "desc"}) keys.insert(a.child("meta").child(k).get_string_or(""));
    EXPECT_EQ(keys.size(), 16u) << "the head, its paws, their forms and four abilities";
    for (const std::string& key : keys) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(rows.contains(key));
        ASSERT_GE(rows[key].size(), 3u);
        EXPECT_FALSE(rows[key][1].empty());
        EXPECT_FALSE(rows[key][2].empty());
    }
}

}  // namespace
}  // namespace brennic::demo_battle
