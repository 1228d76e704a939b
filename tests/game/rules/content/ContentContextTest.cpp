// The content the rules read is the running director's: two directors stepped on two threads at
// once, each given different content, each read their own in their passes and in their scenes'
// parallel work, and the process's default stays as it was. Content is frozen once a director
// has it.
#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/characters/CharacterContent.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

using namespace brennic::cats;
using namespace brennic::characters;

namespace content_context_test {

using namespace brennic;

// What one director's rules saw of the content, step after step.
struct Seen {
    int steps = 0;
    int own_class = 0;
    // Stays 0 as long as the director's passes read its own tables; one step that reached the
    // other director's classes would raise it.
    int other_class = 0;
    int own_character = 0;
    int own_in_workers = 0;
    int worker_reads = 0;
};

// The names one director looks for. own_class and own_character must be in the content that
// director is given, and other_class only in the other's, so a mixed-up read both lowers one count
// and raises another.
struct Side {
    const char* own_class;
    const char* other_class;
    const char* own_character;
};

// Reads the content in the fixed pass, as a battle's rules do, and in parallel work of its scene.
class DebugDisplay : public DeriveComponentWithBoilerplate<DebugDisplay, Component, 20> {
public:
    // Lookups are added as 0 or 1, so after n steps a count equals n only if every step found its
    // name.
    void update() override {
        ++seen->steps;
        seen->own_class += cat_content().class_definition(side.own_class).exists();
        seen->other_class += cat_content().class_definition(side.other_class).exists();
        seen->own_character += character_content().has(side.own_character);
        // One int per index lets the tasks write without a lock. A vector<bool> would pack
        // neighbours into shared bytes and make these writes race.
        std::vector<int> in_workers(8, 0);
        owning_scene()->task_pool.parallel_for(8, [&](int64_t i) {
            // The lookup stays inside the task so that it is resolved on whichever thread runs it;
            // a reference taken before the loop would test the stepping thread alone.
            in_workers[static_cast<size_t>(i)] = cat_content().class_definition(side.own_class).exists();
        });
        for (int v : in_workers) seen->own_in_workers += v;
        seen->worker_reads += 8;
    }
    // Not owned. update() dereferences it unchecked, so it must be set before the first step and
    // outlive the director.
    Seen* seen = nullptr;
    Side side{};
};

// Builds a database with one class and one character, so any other name is absent from it. It is
// returned unfrozen and still takes put() until a director gets it.
std::shared_ptr<ContentDatabase> content_of(const char* cat_class, const char* character) {
    auto cats = std::make_shared<CatContent>();
    cats->classes = RukObject::load_from_text(std::string(cat_class) + ": { ability_pool: [Bite] }");
    auto characters = std::make_shared<CharacterContent>();
    characters->characters = RukObject::load_from_text(std::string(character) + ": { properties: { type: normal } }");
    auto database = std::make_shared<ContentDatabase>();
    database->put<CatContent>("cats", cats);
    database->put<CharacterContent>("characters", characters);
    return database;
}

TEST(ContentContext, TwoDirectorsOnTwoThreadsEachReadTheirOwnContent) {
    constexpr int kSteps = 60;
    // The two rows mirror each other, and each must name what the content at the same index below
    // holds.
    const Side sides[2] = {{"Alpha", "Beta", "Grunt"}, {"Beta", "Alpha", "Sentry"}};
    const std::shared_ptr<ContentDatabase> contents[2] = {content_of("Alpha", "Grunt"), content_of("Beta", "Sentry")};
    // Each thread writes its own element only, and the test reads them after both joins, so no
    // lock is needed.
    Seen seen[2];
    // Holds each thread until both have finished their setup, so that the steps overlap; otherwise
    // one director could be done before the other began.
    std::latch both_ready(2);
    auto play = [&](int which) {
        Director director;
        director.seed_random(static_cast<uint64_t>(11 + which));
        director.context.use_content(contents[which]);
        Scene* scene = director.CreateScene("Battle");
        scene->task_pool.start_workers(2);
        DebugDisplay* reader = scene->AddComponent<DebugDisplay>(scene->create_entity());
        // Both fields are filled in before the first director.update(), which runs the reader.
        reader->seen = &seen[which];
        reader->side = sides[which];
        both_ready.arrive_and_wait();
        for (int i = 0; i < kSteps; ++i) director.update();
        scene->task_pool.shutdown();
    };
    std::thread first(play, 0);
    std::thread second(play, 1);
    first.join();
    second.join();

    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(sides[which].own_class);
        // Asserted first because the later checks lean on it: with 60 steps worker_reads is 480,
        // so the comparison with own_in_workers cannot pass as 0 == 0.
        ASSERT_EQ(seen[which].steps, kSteps);
        EXPECT_EQ(seen[which].own_class, kSteps);
        EXPECT_EQ(seen[which].other_class, 0) << "a director read the other director's content";
        EXPECT_EQ(seen[which].own_character, kSteps);
        EXPECT_EQ(seen[which].own_in_workers, seen[which].worker_reads) << "the scene's workers read other content";
    }
    // Outside any director's work the process's default answers, which neither director changed.
    EXPECT_FALSE(cat_content().class_definition("Alpha").exists());
    EXPECT_FALSE(character_content().has("Sentry"));
}

TEST(ContentContext, SetUpOutsideAPassReadsTheDirectorsContentAndDirectorsShareOneLoad) {
    const std::shared_ptr<ContentDatabase> loaded = content_of("Alpha", "Grunt");
    Director a;
    Director b;
    a.context.use_content(loaded);
    b.context.content = a.context.content;
    const CatContent* table = loaded->get<CatContent>();
    ASSERT_NE(table, nullptr);
    {
        auto work = a.use_streams();
        // Compares addresses, so an equal copy of the table would fail. The director's content
        // answers here only while the object from use_streams() lives.
        EXPECT_EQ(&cat_content(), table);
        auto inner = b.use_streams();
        EXPECT_EQ(&cat_content(), table) << "directors given one load read the same tables";
    }
    auto process_default = std::make_shared<CatContent>();
    set_cat_content(process_default);
    // Both use_streams() objects ended with the block above, so the process's default answers
    // again.
    EXPECT_EQ(&cat_content(), process_default.get());
    // A director whose content has no cat table reads the process's default.
    Director c;
    auto only_characters = std::make_shared<ContentDatabase>();
    only_characters->put<CharacterContent>("characters", std::make_shared<CharacterContent>());
    c.context.use_content(only_characters);
    auto work = c.use_streams();
    EXPECT_EQ(&cat_content(), process_default.get());
}

// googletest runs suites whose names end in DeathTest before the others, ahead of the tests here
// that start threads.
TEST(ContentContextDeathTest, WritingContentAfterADirectorHasItIsRefused) {
    // The statement runs in a child process, so the handler it installs does not reach other
    // tests. Code 3 shows that this handler ended the process, not some other failure.
    EXPECT_EXIT(
        {
            Logger::set_fatal_handler([] { std::_Exit(3); });
            auto database = content_of("Alpha", "Grunt");
            Director director;
            director.context.use_content(database);
            database->put<CatContent>("cats", std::make_shared<CatContent>());
        },
        ::testing::ExitedWithCode(3), "content table \"cats\" was written after its content was frozen");
}

TEST(ContentContext, ContentIsWritableUntilItIsFrozen) {
    auto database = content_of("Alpha", "Grunt");
    auto replacement = std::make_shared<CatContent>();
    database->put<CatContent>("cats", replacement);
    EXPECT_EQ(database->get<CatContent>(), replacement.get());
    // Putting null under the same key takes the table away: get() then gives null instead of the
    // earlier replacement.
    database->put<CatContent>("cats", nullptr);
    EXPECT_EQ(database->get<CatContent>(), nullptr);
    EXPECT_FALSE(database->frozen());
}

}  // namespace content_context_test
