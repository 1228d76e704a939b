// A headless run for the outcome tests: a campaign director on a placeholder slot with cat content
// made from ruk texts, a party of cats, the demo's outcome texts, a seeded rules stream, and the
// logger's warnings collected.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/events/EventOutcomes.h"
#include "tests/common/WarningCapture.h"
#include "tests/game/rules/cats/CatTestContent.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DataFolder.h"
#include "util/text/Csv.h"
#include "util/text/StringsDatabase.h"

namespace brennic::events::test {

using namespace brennic::test;

inline RukObject ruk(const std::string& text) { return RukObject::load_from_text(text); }

// A new item record of that name, to put in a cat's slot.
inline items::Equipment new_item(const std::string& name) {
    items::Equipment e;
    e.id = items::next_equipment_id();
    e.name = name;
    return e;
}

class OutcomeTest : public DataFolderTest {
protected:
    // Content tables the test fills before SetUp's director is made (`extra_content`).
    virtual void fill_content(cats::CatContent&) {}
    virtual std::shared_ptr<cats::CatContent> make_content() { return brennic::test::small_content(); }

    void SetUp() override {
        root_ = std::filesystem::path(saves.folder()) / "data_root";
        write("data/weather.ruk", "Rain { } Fog { }");
        use_root(root_.string());
        set_saves_user_folder(engine.context, saves.folder());
        content = make_content();
        fill_content(*content);
        auto database = std::make_shared<ContentDatabase>();
        database->put<cats::CatContent>("cats", content);
        engine.context.use_content(database);
        engine.seed_random(7);
        scope.emplace(engine.random, engine.visual_random, &engine.context);
        d = engine.shared_scene->AddComponent<director::QuilDirector>(engine.shared_scene->create_entity(),
                                                                      "test00.sav");
        ASSERT_NE(d, nullptr);
        ASSERT_NE(d->cat_database, nullptr);
        CsvTable text;
        parse_csv(text, read_file(std::string(QUILL_SOURCE_DIR) + "/demo/data/text/event_outcomes.csv"));
        strings_database().clear();
        strings_database().load_table(text, "event_outcomes.csv");
        strings_database().set_language("en");
        context.director = d;
        context.event_file = "data/events/test_events.ruk";
        context.event_name = "TestEvent";
    }
    void TearDown() override {
        strings_database().clear();
        engine.destroy_all();
        scope.reset();
        DataFolderTest::TearDown();
    }
    // A new grown-up cat in the party, named for the texts.
    cats::CatData& add_cat(const std::u16string& name) {
        cats::CatData* cat = d->cat_database->CreateCat(0);
        cat->name = name;
        cat->birth_day = d->current_day - 10;
        d->party.push_back(cat->id);
        return *cat;
    }
    // The first cat becomes the subject.
    cats::CatData& add_subject(const std::u16string& name) {
        cats::CatData& cat = add_cat(name);
        context.subject = &cat;
        cats::set_cat_text_replacements(cat, "");
        return cat;
    }
    std::string text() const { return wide_to_utf8(context.result_text); }
    // An outcome written as a value ("{ gain_coins 3 }", "[a b]", "5").
    static RukObject value(const std::string& text) { return ruk("o " + text).child("o"); }
    void run(const std::string& outcome) { run_outcome(context, value(outcome)); }

    WarningCapture warnings;
    TempUserFolder saves;
    Director engine;
    std::optional<DirectorWorkScope> scope;
    std::shared_ptr<cats::CatContent> content;
    director::QuilDirector* d = nullptr;
    OutcomeContext context;
};

}  // namespace brennic::events::test
