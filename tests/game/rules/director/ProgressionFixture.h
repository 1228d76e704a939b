// A campaign director on a slot of its own, headless, with the favour data and house bosses a
// test gives: the progress record as the running game holds, saves and loads it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/DirectorView.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "tests/engine/support/BareShell.h"
#include "tests/game/rules/saves/SaveTestSupport.h"
#include "tests/game/support/DataFolder.h"
#include "util/files/ByteStream.h"
#include "util/ruk/RukObject.h"

namespace brennic::director::progression_test {

using saves::QuilSaveFile;

class QuietView : public DirectorView {
public:
    bool transition_busy(QuilDirector&) override { return busy; }
    bool transition_on_screen(QuilDirector&) override { return busy || showing; }
    bool show_unlock_popup(QuilDirector&, Scene*, const std::string& prompt, const std::string& frame,
                           const std::string& item) override {
        popups.push_back(prompt + "|" + frame + "|" + item);
        return true;
    }
    bool busy = false;
    // A transition past its cue, its clip still playing out.
    bool showing = false;
    // Each popup shown as prompt|frame|item.
    std::vector<std::string> popups;
    void register_command(Component&, std::string, int, std::function<void(std::vector<std::string>)>,
                          std::vector<std::string>) override {}
    void print(std::string) override {}
    bool begin_transition(QuilDirector&, TransitionRequest, std::function<void()> cue) override {
        if (cue) cue();
        return true;
    }
    Component* open_place(QuilDirector&, Place place, Scene&, PlaceArgs) override {
        places.push_back(place);
        return nullptr;
    }
    void campaign_refused(QuilDirector&, const std::string& why) override { refused.push_back(why); }
    std::vector<Place> places;
    std::vector<std::string> refused;
};

// A user whose achievements are kept.
class UserShell : public test::BareShell {
public:
    void set_achievement(const std::string& name) override { achievements.push_back(name); }
    std::string user_id() const override { return id; }
    std::string persona_name() const override { return persona; }
    std::vector<std::string> achievements;
    std::string id, persona;
};

class ProgressionSaveTest : public test::DataFolderTest {
protected:
    void SetUp() override {
        root_ = std::filesystem::path(folder.folder()) / "data_root";
        use_root(root_.string());
        set_saves_user_folder(engine.context, folder.folder());
        set_director_view(engine.context, &view);
        engine.seed_random(3);
        use_favour_data("");
    }
    void TearDown() override {
        engine.destroy_all();
        DataFolderTest::TearDown();
    }
    // `more` sets further tables of the content (house bosses, weather, shops, items) over the
    // defaults.
    void use_favour_data(const std::string& text,
                         const std::function<void(content::SpawnContent&, cats::CatContent&)>& more = {}) {
        auto spawn = std::make_shared<content::SpawnContent>();
        spawn->npc_favor_unlocks = RukObject::load_from_text(text);
        spawn->house_boss_info = RukObject::load_from_text("terminator_3 { initial_cooldown 4 } rat { initial_cooldown 2 }");
        auto cats = std::make_shared<cats::CatContent>();
        if (more) more(*spawn, *cats);
        auto database = std::make_shared<ContentDatabase>();
        database->put<content::SpawnContent>("spawn", spawn);
        database->put<cats::CatContent>("cats", cats);
        engine.context.use_content(database);
    }
    QuilDirector* make_director() {
        auto work = engine.use_streams();
        return engine.shared_scene->AddComponent<QuilDirector>(engine.shared_scene->create_entity(), std::string(kSlot));
    }
    // Closes the campaign as the program does when it ends.
    void close(QuilDirector* d) {
        d->destroy_entity();
        engine.update();
    }
    // A begun campaign whose progress is the blob.
    void write_slot(const std::vector<uint8_t>& blob, const std::function<void(QuilSaveFile&)>& more = {}) {
        QuilSaveFile save;
        save.set_user_folder(folder.folder());
        save.backup_count = 0;
        ASSERT_EQ(save.Open(kSlot), SQLSaveFile::OpenStatus::Ok) << save.error_message();
        save.database.BeginSave();
        save.CacheIntProperty("game_began", 1);
        ByteStream stream;
        stream.write(blob.data(), int32_t(blob.size()));
        save.SaveFile("npc_progress", stream);
        if (more) more(save);
        ASSERT_TRUE(save.Commit());
    }
    // The campaign entered from the slot, its progress loaded.
    QuilDirector* enter(const std::string& entries = "") {
        QuilDirector* d = make_director();
        if (d == nullptr) return nullptr;
        // As in the director's passes: the rules read this director's content.
        auto work = engine.use_streams();
        d->progression->progression_unlocks = RukObject::load_from_text(entries);
        d->EnterCampaign();
        return d;
    }

    // The same, with a save transaction begun for what the test changes. The caller holds the
    // director's streams (engine.use_streams()) while it works.
    QuilDirector* enter_and_begin(const std::string& entries = "") {
        QuilDirector* d = enter(entries);
        if (d != nullptr) d->save.database.BeginSave();
        return d;
    }

    static constexpr const char* kSlot = "campaign01.sav";
    test::TempUserFolder folder;
    Director engine;
    QuietView view;
};

}  // namespace brennic::director::progression_test
