/*
 * Runs a campaign from the opening of its save through each adventure and back to the house. init
 * opens the slot and attaches the components, and EnterCampaign loads them and chooses between a
 * new game, a run under way and the house. A run passes through GoOnAnAdventure, Depart and
 * StartAdventure, and a lost one ends in FinishAdventure, with CloseRunAtHome clearing its state.
 * Screens are reached through a DirectorView, and callbacks that wait on them hold a PooledHandle,
 * which they test because the director may be gone by then. Once open_error is set, SaveAdventure
 * and SaveAtHouse write nothing.
 */
#include "game/rules/director/QuilDirector.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/BattleServices.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/DirectorPools.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/Tilesets.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/HouseBossSaveScumCutscene.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/files/ByteStream.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::director {

namespace {

// One slot per context. It holds a handle and not a plain pointer, so asking for the live director
// after it was destroyed gives null.
struct LiveDirector {
    PooledHandle<QuilDirector> handle;
};

// A null view means that the campaign runs headless. The user folder is read when init opens the
// save, so setting it later does not move a slot that is already open.
struct ViewSlot {
    DirectorView* view = nullptr;
    std::string user_folder;
};

// The headless view: no screens, no console, and every transition reaches its cue at once.
class NoView final : public DirectorView {
public:
    bool transition_busy(QuilDirector&) override { return false; }
    // The cue runs inside this call, so without a screen the code a caller writes after
    // begin_transition runs after the cue's work, not before it. Callers must be correct in both
    // orders.
    bool begin_transition(QuilDirector&, TransitionRequest, std::function<void()> cue) override {
        if (cue) cue();
        return true;
    }
    Component* open_place(QuilDirector&, Place, Scene&, PlaceArgs) override { return nullptr; }
    void register_command(Component&, std::string, int, std::function<void(std::vector<std::string>)>,
                          std::vector<std::string>) override {}
    void print(std::string) override {}
};

NoView g_no_view;

const std::vector<std::string> kBaseClasses{"Fighter", "Hunter", "Mage", "Tank", "Medic", "Thief"};
const std::vector<std::string> kAllClasses{"Fighter", "Hunter",  "Mage",  "Tank",     "Medic", "Thief", "Necromancer",
                                           "Psychic", "Butcher", "Druid", "Tinkerer", "Monk",  "Jester"};

// The number a reward table gives, or the default for a missing one or another type.
double number_or(const RukObject& o, double fallback) { return o.type == RukObject::Type::Number ? o.number_value : fallback; }
// A percent value is converted by get_percent, while a plain number is taken as the chance itself,
// so 0.25 means one in four.
double chance_or(const RukObject& o, double fallback) {
    if (o.is_percent()) return o.get_percent();
    return o.type == RukObject::Type::Number ? o.number_value : fallback;
}

// Plain battles and a kind of 0 fall to the default here and in pool_of, so a fight whose kind was
// never set pays like a normal one. The two functions must name matching rows for each kind.
const char* section_of(int32_t node_kind) {
    switch (node_kind) {
        case kNodeHard: return "hard";
        case kNodeMiniboss: return "miniboss";
        case kNodeBoss: return "boss";
        default: return "normal";
    }
}

const char* pool_of(int32_t node_kind) {
    switch (node_kind) {
        case kNodeHard: return "combat_reward_hard";
        case kNodeMiniboss: return "combat_reward_miniboss";
        case kNodeBoss: return "combat_reward_boss";
        default: return "combat_reward_easy";
    }
}

// The tilesets this director's content gives.
const content::TilesetContent& tilesets_of(const QuilDirector& d) {
    const content::TilesetContent* tilesets = d.content ? d.content->get<content::TilesetContent>() : nullptr;
    return tilesets != nullptr ? *tilesets : content::tileset_content();
}

// The local handle is gone once this returns, so the reference is good only as long as the
// resource manager keeps the file loaded. A file that cannot be had gives the shared null object,
// from which callers read their defaults.
const RukObject& cached_ruk(const char* path) {
    const auto resource = get_ruk_or_leave_out(path, "content");
    return resource ? resource->object : RukObject::shared_null;
}

}  // namespace

// Indexes by the enum's value, so the rows of kPlaces must stand in the order of Place.
const PlaceRow& place_row(Place place) { return kPlaces[static_cast<size_t>(place)]; }

DirectorView* director_view(Context& context) { return context.local<ViewSlot>().view; }
void set_director_view(Context& context, DirectorView* view) { context.local<ViewSlot>().view = view; }
std::string saves_user_folder(Context& context) { return context.local<ViewSlot>().user_folder; }
void set_saves_user_folder(Context& context, std::string folder) { context.local<ViewSlot>().user_folder = std::move(folder); }

namespace {

// Builds the list that classes are dealt from. Type 0 has each base class once, type 1 each class
// once, type 2 sixteen draws in which a class may repeat, and type 3 four copies of each class,
// which is 52 entries when all 13 are defined. Any other type gives an empty list.
std::vector<std::string> team_class_list(int32_t team_type, const std::vector<std::string>& base,
                                         const std::vector<std::string>& all, Random& r) {
    switch (team_type) {
        case 0: return base;
        case 1: return all;
        case 2: {
            std::vector<std::string> out;
            // random_index needs at least one entry to choose from.
            if (all.empty()) return out;
            for (int i = 0; i < 16; ++i) out.push_back(all[random_index(int(all.size()), r)]);
            std::sort(out.begin(), out.end());
            return out;
        }
        case 3: {
            std::vector<std::string> out;
            for (const std::string& c : all)
                for (int i = 0; i < 4; ++i) out.push_back(c);
            return out;
        }
        default: return {};
    }
}

}  // namespace

std::vector<std::string> GetTeamClassList(int32_t team_type, Random& r) {
    const cats::CatContent& content = cats::cat_content();
    return team_class_list(team_type, content.defined_classes(kBaseClasses), content.defined_classes(kAllClasses), r);
}

// Pairs each Colorless cat with a class and leaves the others out of the result. The list is
// shuffled and dealt from the front, so four Colorless cats of type 0 get four different base
// classes. When the list runs out, the remaining cats keep "Colorless", and with type 4 all of
// them do. The cats themselves are not changed; the caller sets the class.
std::vector<std::pair<cats::CatData*, std::string>> AssignTeamClasses(const std::vector<cats::CatData*>& team,
                                                                      int32_t team_type, Random& r) {
    std::vector<std::string> classes = GetTeamClassList(team_type, r);
    random_shuffle(classes, r);
    if (classes.size() > team.size()) classes.resize(team.size());
    std::vector<std::pair<cats::CatData*, std::string>> out;
    for (cats::CatData* cat : team)
        if (cat != nullptr && cat->class_name == "Colorless") out.emplace_back(cat, "Colorless");
    if (team_type == 4) return out;
    for (size_t i = 0; i < out.size() && i < classes.size(); ++i) out[i].second = classes[i];
    return out;
}

// A director that is ended and then destroyed comes through UninstallCatGame twice, so that
// function has to stand a second call.
QuilDirector::~QuilDirector() { UninstallCatGame(); }

void QuilDirector::end() { UninstallCatGame(); }

QuilDirector* QuilDirector::live(Director& d) { return d.context.local<LiveDirector>().handle.get(); }

// Never returns null: without a director or a view it gives the headless one, so callers can use
// the result directly.
DirectorView* QuilDirector::view() const {
    DirectorView* v = director != nullptr ? director_view(director->context) : nullptr;
    return v != nullptr ? v : &g_no_view;
}

const RukObject& QuilDirector::reward_table() const {
    if (content)
        if (const auto* spawn = content->get<content::SpawnContent>()) return spawn->combat_reward_table;
    return content::spawn_content().combat_reward_table;
}

// With a director the pools come from the context's DirectorPools, which apply the save's unlocks
// and the chapter's aliases. Without one the content's plain pools are returned, free of both.
const content::ItemPools& QuilDirector::item_pools() {
    const content::SpawnContent* spawn = content ? content->get<content::SpawnContent>() : nullptr;
    if (spawn == nullptr) spawn = &content::spawn_content();
    if (director == nullptr) return spawn->item_pools;
    const cats::CatContent* cat = content ? content->get<cats::CatContent>() : nullptr;
    if (cat == nullptr) cat = &cats::cat_content();
    return content::director_pools(director->context).item_pools(*spawn, cat->items);
}

const RukObject& QuilDirector::difficulties() const { return cached_ruk("data/difficulties.ruk"); }

// Opens the slot and attaches the components but does not load them; that is left to
// EnterCampaign. A slot that fails to open does not stop the set-up: open_error keeps the reason,
// and what follows works without the save.
void QuilDirector::init(std::string save_name) {
    Director* d = director;
    if (d == nullptr) return;
    PooledHandle<QuilDirector>& live_ref = d->context.local<LiveDirector>().handle;
    // Calling init again on the same director is allowed; it is a second live one in this context
    // that raises the error.
    if (live_ref.get() != nullptr && live_ref.get() != this) Logger::raise_error("More than one quil director", "auto");
    live_ref = PooledHandle<QuilDirector>(this);
    real_save = save_name != kPlaceholderSave;
    content = d->context.content;
    content::SpawnDatabase::of(*this);

    const std::string folder = saves_user_folder(d->context);
    if (!folder.empty()) save.set_user_folder(folder);
    if (save.Open(save_name, settings_of(*this)) != SQLSaveFile::OpenStatus::Ok) open_error = save.error_message();
    // The pools hold what this save has unlocked, built anew from here on; a slot that did not
    // open lends no unlocks. A chapter's aliases belong to the campaign that chose the chapter.
    content::DirectorPools& pools = content::director_pools(d->context);
    pools.clear_item_pool_aliases();
    if (open_error.empty()) {
        saves::QuilSaveFile* s = &save;
        // These functions point at this director's own save, so they are valid only while the
        // director lives.
        pools.use_unlocks({[s](bool colorless) { return s->GetUnlockedClasses(colorless); },
                           [s](const std::string& n) { return s->IsAbilityAvailable(n); },
                           [s](const std::string& n) { return s->IsPassiveAvailable(n); },
                           [s](const std::string& n) { return s->IsItemAvailable(n); }});
    } else {
        pools.ClearPoolCaches();
    }

    // Every campaign has a fresh tutorial scene of its own, with the guide in it.
    d->DestroyScene("Tutorial");
    if (Scene* tutorial = d->CreateScene("Tutorial"); tutorial != nullptr && !tutorial->shutting_down)
        view()->create_guide(*this, *tutorial);

    inventory = GetOrAddComponent<Inventory>();
    troll_engine = GetOrAddComponent<TrollEngine>();
    cat_database = GetOrAddComponent<cats::CatDatabase>();
    house_inventory = GetOrAddComponent<HouseInventory>();
    progression = GetOrAddComponent<GlobalProgressionData>();
    // The components get a save pointer only for a slot that opened. A null pointer is a normal
    // state for them: the progression entries, for instance, then read each property as 0 and skip
    // their writes.
    if (cat_database != nullptr) cat_database->save_file = open_error.empty() ? &save : nullptr;
    InstallCatGame();
    if (progression != nullptr) progression->save_file = open_error.empty() ? &save : nullptr;

    if (open_error.empty()) {
        // Takes the larger of the highest stored id and the saved counter, so the id of a deleted
        // cat is not given out again. With a highest stored id of 40 and a counter of 43,
        // numbering goes on from 43.
        cats::set_last_cat_id(std::max(save.GetMaxKey("cats"), save.GetIntProperty("catid_counter", 0)));
        current_day = save.GetIntProperty("current_day", 0);
    }

    // The campaign starts on the content's default tileset, with that tileset's reverb presets.
    const content::TilesetContent& tilesets = tilesets_of(*this);
    content::set_current_tileset(d->context, tilesets.default_tileset);
    reverb_presets = tilesets.tilesets.child(tilesets.default_tileset).child("reverb");
    view()->set_reverb(*this, reverb_name);
    RegisterConsoleCommands();
}

void QuilDirector::always_update() {
    // play_steps counts updates, while the time below counts seconds: at a rate of 60, sixty
    // updates add one second. Without a director the rate is taken as 60.
    save.play_steps += 1;
    const double rate = director != nullptr ? director->context.update_rate : 60.0;
    save.adjusted_play_time += 1.0 / rate;
}

// Creates the scene named by the place's row and lets the view fill it. A null result can mean no
// director, a scene that could not be made, or a view that shows nothing, so callers must not take
// it for a component.
Component* QuilDirector::OpenPlace(Place place, PlaceArgs args) {
    if (director == nullptr) return nullptr;
    // The save-scum cutscene is nothing but the wait before its continuation.
    if (place == Place::HouseBossSaveScum && !args.on_close) return nullptr;
    Scene* place_scene = director->CreateScene(std::string(place_row(place).scene));
    if (place_scene == nullptr || place_scene->shutting_down) return nullptr;
    // The save-scum cutscene shows nothing of its own: the rules make it, with or without a view.
    if (place == Place::HouseBossSaveScum)
        return place_scene->AddComponent<HouseBossSaveScumCutscene>(place_scene->create_entity(), std::move(args.on_close));
    return view()->open_place(*this, place, *place_scene, std::move(args));
}

// The house is loaded before the progress record because the record's migration reads the house's
// blank collars and sets its storage upgrades; loaded the other way round, the house would
// overwrite the latter. An error does not stop the remaining components from loading, so callers
// test open_error afterwards.
void QuilDirector::LoadCampaignComponents() {
    // A house record that does not read refuses the campaign too (the slot's open check has
    // refused it already; this is the same verdict reached from here).
    if (house_inventory)
        if (std::string why = house_inventory->Load(save); !why.empty()) open_error = std::move(why);
    if (inventory) inventory->Load(save);
    if (cat_database) cat_database->Load(save);
    // A progress record that does not read refuses the campaign, so that nothing is saved over it.
    if (progression)
        if (std::string why = progression->Load(save); !why.empty()) open_error = std::move(why);
}

// The error is tested twice because loading the components can set it even when the slot itself
// opened. A save on which no game has begun goes to the opening, one marked as on an adventure
// resumes it, and any other opens the house by day or by night.
void QuilDirector::EnterCampaign() {
    if (!open_error.empty()) {
        view()->campaign_refused(*this, open_error);
        return;
    }
    if (save.GetIntProperty("game_began", 0) == 0) {
        BeginNewGame();
        return;
    }
    LoadCampaignComponents();
    if (!open_error.empty()) {
        view()->campaign_refused(*this, open_error);
        return;
    }
    LoadTutorialTokens();
    if (save.GetIntProperty("on_adventure", 0) != 0) {
        ContinueAdventure();
        return;
    }
    OpenPlace(Place::House, PlaceArgs{.flag = save.GetIntProperty("house_night", 0) != 0});
}

void QuilDirector::BeginNewGame() {
    // Cached only: the tutorial's first save writes it. A player who leaves during the opening
    // has chosen no cats yet, and the slot opens to the opening again rather than to an empty house.
    save.CacheIntProperty("game_began", 1);
    LoadCampaignComponents();
    if (progression) {
        // These starting values must follow the loading, since Load resets the record first and
        // would wipe them.
        progression->npc("butch")->unlocked = true;
        progression->npc("tink")->unlocked = true;
        progression->npc("steven")->accepting_cats = true;
        progression->organ_name = "???";
    }
    OpenPlace(Place::IntroSequence);
}

// True while everything is unlocked and the name contains "Unlocked". When the prefix is required,
// "mapflag_SewersUnlocked" passes and "SewersUnlocked" does not. Turning on debug_testmapunlocks
// switches the shortcut off so that real unlocks can be tried; without settings it stays on.
bool QuilDirector::DeveloperUnlocks(const std::string& name, bool needs_mapflag_prefix) {
    if (!save.unlock_everything || name.find("Unlocked") == std::string::npos) return false;
    if (needs_mapflag_prefix && name.find("mapflag_") == std::string::npos) return false;
    Settings* settings = settings_of(*this);
    return settings == nullptr || !settings->get_bool("debug_testmapunlocks", false, true);
}

void QuilDirector::OpenDeveloperLauncher() {
    dev_launcher_home = true;
    save.unlock_everything = true;
    OpenPlace(Place::DeveloperLauncher);
}

// Does nothing outside act 0. The skip itself waits for the transition, by which time the director
// may be gone, hence the handle.
void QuilDirector::SkipTutorial() {
    if (act != 0) return;
    view()->dismiss_guide(*this);
    PooledHandle<QuilDirector> self(this);
    PlayTransition("return", [self] {
        if (QuilDirector* d = self.get()) d->FinishTutorialSkip();
    }, 0.0);
}

void QuilDirector::FinishTutorialSkip() {
    save.CacheIntProperty("game_began", 1);
    save.CacheIntProperty("tutorial_skipped", 1);
    save.CacheIntProperty("butch_box_unlocked", 1);
    if (inventory) {
        // Fixed amounts that replace whatever the tutorial had given, so each skipped tutorial
        // leaves the same purse.
        inventory->coins = 8;
        inventory->food = 25;
    }
    view()->dismiss_guide(*this);
    if (director == nullptr) return;
    if (director->GetLiveScene("Battle")) director->DestroyScene("Battle");
    // Home from the tutorial's map as a run that came home: the cats and the purse go to the
    // house, and the save is off the run, so a restart opens the house rather than the tutorial.
    if (director->GetLiveScene("Map")) ReturnToHouseSuccess();
}

void QuilDirector::LoadTutorialTokens() {
    // A save without tokens (a campaign from before the tutorial kept any) reads as no tokens.
    ByteStream stream(nullptr, 0);
    save.LoadFile("tutorial_tokens", stream);
    view()->guide_tokens(*this, stream);
}

// The same view call serves loading and storing, and the stream decides the direction. When the
// view answers false, the tokens already in the save are left as they are.
void QuilDirector::StoreTutorialTokens() {
    ByteStream stream;
    if (view()->guide_tokens(*this, stream)) save.SaveFile("tutorial_tokens", stream);
}

// Act 0 alone is not enough, as it is also the act before any run: the save must say that an
// adventure is under way. While a cutscene is live the answer is no.
bool QuilDirector::IsTutorialRun() {
    if (director != nullptr && director->GetLiveScene("Cutscene")) return false;
    if (act != 0) return false;
    return save.GetIntProperty("on_adventure", 0) != 0;
}

// Writes the whole run between BeginSave and Commit, so the party, purse, map and run state in the
// slot belong to the same moment. Does nothing when the slot did not open.
void QuilDirector::SaveAdventure() {
    if (!open_error.empty()) return;
    save.database.BeginSave();
    if (cat_database) cat_database->Save(save);
    if (inventory) inventory->Save(save);
    if (progression) progression->Save(save);
    if (director != nullptr && director->GetLiveScene("Map") != nullptr) {
        ByteStream map;
        // A view that can describe the live map refreshes the bytes kept here. One that cannot,
        // such as the headless view, must not wipe the saved map, so the last known bytes are
        // written again.
        if (view()->live_map_record(*this, map))
            chapter_map_state.assign(map.data(), map.data() + map.size());
        else if (!chapter_map_state.empty())
            map.write(chapter_map_state.data(), int32_t(chapter_map_state.size()));
        save.SaveFile("chapter_map", map);
    } else {
        // Without a live map the old blob is removed, or a later load would find a map the run is
        // no longer on.
        save.DeleteFile("chapter_map");
    }
    ByteStream state;
    WriteAdventureState(state);
    save.SaveFile("adventure_state", state);
    if (troll_engine) {
        ByteStream fate;
        troll_engine->Serialize(fate);
        save.SaveFile(TrollEngine::kStateBlob, fate);
    }
    save.CacheIntProperty("on_adventure", 1);
    StoreTutorialTokens();
    // Every full save puts the savescum mark back to 0, in the save and in memory. Code that wants
    // to set the mark has to do so after saving.
    save.CacheIntProperty("savescumlocation", 0);
    savescum_location = 0;
    acted_since_save = false;
    save.Commit();
}

// The counterpart of SaveAdventure for the house: it adds the house and the day and leaves out the
// map and the run's state. It does not touch on_adventure; its callers set that according to where
// the campaign goes next.
void QuilDirector::SaveAtHouse() {
    if (!open_error.empty()) return;
    save.database.BeginSave();
    if (house_inventory) house_inventory->Save(save);
    if (cat_database) cat_database->Save(save);
    if (inventory) inventory->Save(save);
    if (progression) progression->Save(save);
    save.CacheIntProperty("current_day", current_day);
    StoreTutorialTokens();
    view()->save_live_house(*this);
    save.CacheIntProperty("savescumlocation", 0);
    savescum_location = 0;
    acted_since_save = false;
    save.Commit();
}

void QuilDirector::StoreSavescumLocation() {
    if (open_error.empty()) save.SetIntProperty("savescumlocation", savescum_location);
}

// Leaving the tutorial counts as skipping it, so its cats come home; leaving any other run is a
// defeat, which costs the party once the transition has reached its cue.
void QuilDirector::AbandonRun() {
    if (IsTutorialRun()) {
        SkipTutorial();
        return;
    }
    PooledHandle<QuilDirector> self(this);
    PlayTransition("defeat", [self] {
        if (QuilDirector* d = self.get()) d->FinishAdventure();
    }, 0.0);
}

// Settles a lost run. Progress is credited and the grinder's share is taken while the run's purse
// still exists, and the state is cleared last, by CloseRunAtHome. Until the sewers are unlocked, a
// house with less than 30 food gets half of what it lacks, rounded up: 10 becomes 20, and 15
// becomes 23.
void QuilDirector::FinishAdventure() {
    if (!open_error.empty()) return;
    save.database.BeginSave();
    // A house defence lost sends its boss back to come again; a chapter whose boss fell before
    // the party did still counts as done.
    if (progression && house_boss_fight) progression->DismissHouseBoss();
    if (progression && !house_boss_fight && view()->map_boss_completed(*this)) CompleteChapterProgress();
    WearRunItems(house_boss_fight || chapter > 3);
    // Every cat of the run is lost with it, save the one that got away: that one is only gone,
    // and leaves what it could take off.
    auto lose = [this](int64_t cat_id) {
        cats::CatData* cat = cat_database ? cat_database->GetCat(cat_id) : nullptr;
        if (cat == nullptr) return;
        // A cat that ran away but is also dead counts as dead. Only the dead add to lost_cats, and
        // only the one that got away has its equipment taken off; both leave the adventure.
        if (!cat->carried_state.ran_away || cat->carried_state.dead) {
            cat->flags |= cats::cat_flags::kDied;
            if (progression) progression->lost_cats += 1;
        } else {
            cat->flags |= cats::cat_flags::kGone;
            cat->equipment.UnequipRemovable(cat);
        }
        cat->EndAdventure();
    };
    for (int64_t cat_id : party) lose(cat_id);
    for (int64_t cat_id : reserve) lose(cat_id);
    for (const PendingRecruit& r : pending_recruits) {
        // The adventure is ended before a hostile recruit is removed, because the lookup needs the
        // cat to be in the database still.
        if (cats::CatData* cat = cat_database ? cat_database->GetCat(r.cat_id) : nullptr) cat->EndAdventure();
        if (r.hostile && cat_database) cat_database->RemoveCat(r.cat_id);
    }
    CountSeenLevelupKeys();
    // The organ grinder takes his share of what the run carried before it is lost.
    if (progression && !house_boss_fight) progression->FailAdventure();
    // Nothing the run carried comes home: the backpack, the run's coins, food and boxes.
    if (inventory) {
        inventory->items.renumber_backpack();
        inventory->items.backpack.clear();
        inventory->coins = 0;
        inventory->food = 0;
        inventory->furniture_boxes = 0;
    }
    if (progression) progression->FixQuestItems();
    // Early in the campaign a lost run does not leave the house starving.
    if (house_inventory && save.GetIntProperty("mapflag_SewersUnlocked", 0) == 0 && house_inventory->house_food < 30)
        house_inventory->house_food += (30 - house_inventory->house_food + 1) / 2;
    // Only the defenders of a house are still in it when the fight is lost.
    CloseRunAtHome(true, house_boss_fight);
}

// Adds one per key for the run that is ending, so a counter at 4 becomes 5. It has to run before
// ResetAdventureState, which empties the list of keys.
void QuilDirector::CountSeenLevelupKeys() {
    for (const std::string& key : levelup_seen_keys)
        save.CacheIntProperty("SeenLevelupActiveAbilitiesCounter_" + key,
                              save.GetIntProperty("SeenLevelupActiveAbilitiesCounter_" + key, 0) + 1);
}

// Brings the campaign back from a run, won or lost. The house is opened and saved while the party
// and party_comes_home are still set, so that the opening house can use them; only then is the
// run's state reset. Last come the run's blobs and flags, with a commit of their own. From the
// developer launcher the campaign returns there, and the house is not saved.
void QuilDirector::CloseRunAtHome(bool house_flag, bool party_home) {
    party_comes_home = party_home;
    if (director != nullptr)
        for (const char* name : {"Battle", "House", "Event", "Shop", "Map", "WorldMap", "LevelUp"})
            if (director->GetScene(name) != nullptr) director->DestroyScene(name);
    if (dev_launcher_home) {
        OpenDeveloperLauncher();
    } else {
        OpenPlace(Place::House, PlaceArgs{.flag = house_flag});
        SaveAtHouse();
    }
    party_comes_home = false;
    ResetAdventureState();
    for (const char* blob : {"chapter_map", "adventure_state", "trollengine_state"}) save.DeleteFile(blob);
    save.CacheIntProperty("on_adventure", 0);
    save.CacheIntProperty("adventure_started", 0);
    save.Commit();
}

void QuilDirector::ResetAdventureState() {
    party.clear();
    starting_party.clear();
    weathers.clear();
    pending_recruits.clear();
    pending_spawns.clear();
    companions.clear();
    reserve.clear();
    next_fight_effects.clear();
    adventure_tokens.clear();
    queued_node_sets.clear();
    levelup_seen_keys.clear();
    // A value of -1 means that no cat is forced into the next event.
    forced_event_cat_id = -1;
    if (troll_engine) troll_engine->ResetRun();
    enemy_ambush_fights = party_ambush_fights = next_event_bonus = event_extra_count = 0;
    chapter_map_state.clear();
    // A cutscene still waiting for the end of a fight is handed to the progress record before the
    // field is cleared, since otherwise ending the run would drop it.
    if (!post_combat_cutscene.empty() && progression) progression->held_cutscenes.push_back(post_combat_cutscene);
    post_combat_cutscene.clear();
    node_kind = 0;
    reverb_presets = RukObject();
    reverb_name = "map";
    base_ambience = "none";
    house_boss_fight = false;
    team_name = TeamName();
    // No chapter is under way: the battles draw in the default tileset again, and the last map's
    // item pool aliases no longer lead the pools' names to its own.
    if (director != nullptr) {
        content::set_current_tileset(director->context, tilesets_of(*this).default_tileset);
        content::director_pools(director->context).clear_item_pool_aliases();
    }
}

// Run-start flows.

void QuilDirector::GoOnAnAdventure(const std::string& map_file, std::vector<std::string> classes,
                                   std::vector<int64_t> cat_ids) {
    if (director == nullptr) return;
    director->PauseScene("House");
    if (&cat_ids != &party) party = std::move(cat_ids);
    if (troll_engine) troll_engine->team_size = static_cast<int32_t>(party.size());
    // Keeps the cats that set out, so that later changes to party do not lose who started the run.
    starting_party = party;
    for (int64_t cat_id : party)
        if (cats::CatData* cat = cat_database ? cat_database->GetCat(cat_id) : nullptr) {
            cat->flags |= 0x80000;
            cat->ResetCarriedBattleState();
        }
    DirectorView& v = *view();
    // A busy transition stops the flow here: the house stays paused and nothing is saved.
    if (!v.transition_busy(*this)) {
        // The callbacks below run after this method has returned, so they hold copies of the map
        // and the classes and not references. Each of them tests the handle anew, since the
        // director can go away between the transition and the closing of the class chooser.
        const PooledHandle<QuilDirector> self(this);
        v.begin_transition(*this, TransitionRequest{"DepartTransition", 0.0, "", std::nullopt, ""},
                           [self, classes, map_file] {
                               QuilDirector* d = self.get();
                               if (d == nullptr) return;
                               d->OpenPlace(Place::ClassChooser, PlaceArgs{.name = map_file, .classes = classes,
                                                                            .on_close = [self, map_file] {
                                                                                if (QuilDirector* q = self.get())
                                                                                    q->Depart(map_file, false);
                                                                            }});
                           });
    }
    v.music_cue(*this, "fade:1:adventure_prepare");
}

// Sends out newly made cats instead of chosen ones. The developer's way builds the team and
// departs at once; the other shows the class chooser and departs when it closes.
void QuilDirector::GoOnAnAdventure(const std::string& map_file, int32_t team_type, int32_t count, bool developer) {
    if (director == nullptr) return;
    const PooledHandle<QuilDirector> self(this);
    // The developer's team is made as the developer's settings say, and sets out at once.
    if (developer) {
        DebugGenAdventureCats(team_type, count);
        starting_party = party;
        Depart(map_file, true);
        return;
    }
    party.clear();
    for (int32_t i = 0; i < count && cat_database != nullptr; ++i)
        if (cats::CatData* cat = cat_database->CreateCat(3)) party.push_back(cat->id);
    if (troll_engine) troll_engine->team_size = count;
    starting_party = party;
    director->PauseScene("House");
    OpenPlace(Place::ClassChooser, PlaceArgs{.name = map_file,
                                             .classes = GetTeamClassList(team_type, thread_random),
                                             .on_close = [self, map_file] {
                                                 if (QuilDirector* q = self.get()) q->Depart(map_file, false);
                                             }});
    view()->music_cue(*this, "fade:2:adventure_prepare");
}

void QuilDirector::DebugGenAdventureCats(int32_t team_type, int32_t count) {
    if (cat_database == nullptr) return;
    // The cats on the list are deleted and the party about to be replaced takes their place, so a
    // generated team outlives its replacement by one call.
    for (int64_t cat_id : debug_generated_cats) cat_database->DeleteCat(cat_id);
    debug_generated_cats = party;
    if (use_winning_teams) {
        // When no winning team is stored, the option is switched off and a fresh team is made
        // below, so later calls do not look again.
        party = save.LoadWinningTeams(*cat_database);
        if (!party.empty()) return;
        if (debug_level_ups == 0) Logger::warning("no saved winning teams - win at least one run first!");
        use_winning_teams = false;
    }
    party.clear();
    if (troll_engine) troll_engine->team_size = count;
    std::vector<cats::CatData*> team;
    for (int32_t i = 0; i < count; ++i)
        if (cats::CatData* cat = cat_database->CreateCat(3)) {
            if (debug_mutation != 0) cat->base_stats.mutate(debug_mutation, 0, 3, 7, true);
            party.push_back(cat->id);
            team.push_back(cat);
        }
    // Classes are set before the levels are rolled, so that each random level is gained by a cat
    // that already has its class. In a type 4 team the pair is dealt "Colorless" and gets its
    // templates further down.
    for (auto& [cat, class_name] : AssignTeamClasses(team, team_type, thread_random))
        if (cat->class_name == "Colorless") cat->set_class(class_name, true);
    for (cats::CatData* cat : team)
        for (int32_t i = 0; i < debug_level_ups; ++i) cat->LevelUpAtRandom();
    // The tutorial's pair: a tom and a queen of fresh names, with its two templates.
    if (team_type == 4 && team.size() > 1) {
        const cats::CatContent* cc = content ? content->get<cats::CatContent>() : nullptr;
        for (int32_t i = 0; i < 2; ++i) {
            cats::CatData& cat = *team[size_t(i)];
            cat.gender = cat.sex = i;
            cat.personality.libido = 0.5;
            cat.personality.sexuality = 0.05;
            cat.name = (cc != nullptr ? *cc : cats::cat_content()).GenerateCatName(i, true);
        }
        ApplyTutorialTemplates(team);
    }
}

namespace {

// A chapter's own weathers ("innate_weather", one name or a list), and on an act's first chapter
// the weather the house had that day.
void add_chapter_weathers(QuilDirector& d, const std::string& map_file, const RukObject& map) {
    for (std::string& weather : battlefield::innate_weathers(map)) d.weathers.push_back(std::move(weather));
    const RukObject& chapter = map.child("chapter");
    // Only a chapter numbered 1 takes the house's weather along; for the others the chapter's own
    // weathers added above are all there is.
    if (chapter.type != RukObject::Type::Number || chapter.number_value != 1 || d.progression == nullptr) return;
    const RukObject& house = d.progression->GetHouseWeather();
    if (!house.exists()) return;
    const RukObject& weather = house.child("adventure_weather");
    const std::string name = weather.get_string_or("");
    // A nameless weather would only be looked up and warned about in every battle of the run.
    if (name.empty()) {
        Logger::log("data/house_weather.ruk: the weather \"" + d.progression->current_house_weather +
                        "\" has no \"adventure_weather\"; data/maps/" + map_file + " sets out without it",
                    "content");
        return;
    }
    d.weathers.push_back(name);
}

// Setting out, the party's worn items and the backpack's are taken along: no longer new, and
// counted as used from now on; then each cat's passives hand out their bonus items, new.
void set_out_with_the_items(QuilDirector& d) {
    const auto take_along = [](items::Equipment& item) {
        if (item.empty()) return;
        // Only a state of 0 moves to 1; an item with any other state keeps it, so setting out
        // again changes nothing. The two flag bits are cleared in every case.
        if (item.storage_state == 0) item.storage_state = 1;
        item.flags &= ~(items::Equipment::kDefaultBit1 | items::Equipment::kDefaultBit2);
    };
    std::vector<cats::CatData*> cats;
    for (int64_t id : d.party)
        if (cats::CatData* cat = d.cat_database ? d.cat_database->GetCat(id) : nullptr) cats.push_back(cat);
    for (cats::CatData* cat : cats)
        for (items::Equipment& item : cat->equipment.slots) take_along(item);
    if (d.inventory != nullptr)
        for (items::Equipment* item : d.inventory->items.get_items(items::Inventory::kBackpack)) take_along(*item);
    // Must come after both loops: bonus items given earlier would be marked as taken along and
    // would not count as new.
    for (cats::CatData* cat : cats) cat->GiveBonusItems();
}

}  // namespace

// The house is saved while its scene still exists, and then gives way to the map. A normal run is
// stored with adventure_started at 0, because the party still has to go through the storage, and
// StartAdventure sets it to 1. A developer's run skips the storage, so it is marked as started
// here.
void QuilDirector::Depart(const std::string& map_file, bool developer) {
    if (director == nullptr) return;
    save.database.BeginSave();
    SaveAtHouse();
    if (director->GetScene("House") != nullptr) director->DestroyScene("House");
    StartChapterMap(map_file, developer);
    SaveAdventure();
    if (open_error.empty()) {
        save.CacheIntProperty("adventure_started", developer ? 1 : 0);
        save.Commit();
    }
    if (!developer) DoHouseStorageEquipFlow();
    GenerateTeamName();
}

// The current map is set before the place opens, so whatever the map scene looks up on opening
// finds the new chapter. With active false the scene is made but put to rest, ready for
// StartAdventure to wake. The weathers must be added before UpdateAmbience, which picks its sound
// from them.
void QuilDirector::StartChapterMap(const std::string& map_file, bool active) {
    if (director == nullptr) return;
    content::set_current_map(director->context, map_file);
    OpenPlace(Place::Map, PlaceArgs{.flag = active, .name = map_file});
    if (!active) director->DeactivateScene("Map");
    add_chapter_weathers(*this, map_file, cached_ruk(("data/maps/" + map_file).c_str()));
    UpdateAmbience();
}

void QuilDirector::DoHouseStorageEquipFlow() {
    // Once the desert is unlocked, or under the developer launcher, the player picks an act after
    // the storage; before that the run goes straight to the alley.
    const bool act_choice = save.GetIntProperty("mapflag_DesertUnlocked", 0) != 0 || dev_launcher_home;
    storage_exit_transition = act_choice ? "quickswipe" : "embark";
    const PooledHandle<QuilDirector> self(this);
    OpenPlace(Place::StorageItems, PlaceArgs{.flag = act_choice, .name = storage_exit_transition,
                                             .on_close = [self, act_choice] {
                                                 QuilDirector* d = self.get();
                                                 if (d == nullptr) return;
                                                 // The name is read from the director when the
                                                 // storage closes, so a change made to
                                                 // storage_exit_transition while it is open takes
                                                 // effect.
                                                 d->PlayTransition(d->storage_exit_transition, [self, act_choice] {
                                                     QuilDirector* q = self.get();
                                                     if (q == nullptr) return;
                                                     if (act_choice)
                                                         q->OpenPlace(Place::ActSelection);
                                                     else
                                                         q->StartAdventure("alley.ruk");
                                                 }, 0.0);
                                             }});
}

// Shows the chapter card and sets out at its cue. The items are marked before the run is saved, so
// the save already holds them as taken along.
void QuilDirector::StartAdventure(const std::string& map_file) {
    if (director == nullptr) return;
    DirectorView& v = *view();
    v.finish_transition(*this);
    reverb_name = "map";
    v.set_reverb(*this, reverb_name);
    const RukObject& map = cached_ruk(("data/maps/" + map_file).c_str());
    v.music_cue(*this, "map:" + map.child("music").get_string_or(""));
    const PooledHandle<QuilDirector> self(this);
    TransitionRequest card{"ChapterIntro", 0.0, "", std::nullopt, ""};
    card.chapter_map = "data/maps/" + map_file;
    v.begin_transition(*this, std::move(card), [self, map_file] {
        QuilDirector* d = self.get();
        if (d == nullptr || d->director == nullptr) return;
        set_out_with_the_items(*d);
        // Depart has already prepared the alley's map, weathers included, so it only needs waking.
        if (map_file == "alley.ruk" && d->director->GetScene("Map") != nullptr) {
            d->director->ActivateScene("Map");
            d->view()->map_set_out(*d);
        } else {
            // Another map replaces the prepared one. The weathers are emptied first because
            // StartChapterMap adds the new chapter's, and those of the map being dropped would
            // otherwise stay on the list.
            d->weathers.clear();
            if (d->director->GetScene("Map") != nullptr) d->director->DestroyScene("Map");
            d->StartChapterMap(map_file, true);
        }
        d->save.database.BeginSave();
        d->SaveAdventure();
        if (d->open_error.empty()) {
            d->save.CacheIntProperty("adventure_started", 1);
            d->save.Commit();
        }
    });
}

// Leads from the house through a transition, the storage and the boss's intro to the fight. The
// party is set before the busy test, so when a transition is already playing the house stays
// paused with the defenders chosen, but no fight follows.
void QuilDirector::DefendHouse(const std::string& boss, std::vector<int64_t> cat_ids) {
    if (director == nullptr) return;
    if (&cat_ids != &party) party = std::move(cat_ids);
    starting_party = party;
    director->PauseScene("House");
    // The boss is fought in the house itself, under its own lights and with its own objects.
    content::set_current_tileset(director->context, "house");
    content::set_current_map(director->context, "alley.ruk");
    DirectorView& v = *view();
    if (v.transition_busy(*this)) return;
    const PooledHandle<QuilDirector> self(this);
    v.begin_transition(*this, TransitionRequest{"DefendHouseTransition", 0.0, "", std::nullopt, ""}, [self, boss] {
        QuilDirector* d = self.get();
        if (d == nullptr) return;
        d->storage_exit_transition = "house_boss_intro";
        d->OpenPlace(Place::StorageItems, PlaceArgs{.name = d->storage_exit_transition, .on_close = [self, boss] {
                                                        QuilDirector* q = self.get();
                                                        if (q == nullptr) return;
                                                        q->PlayTransition("house_boss_intro", [self, boss] {
                                                            if (QuilDirector* r = self.get()) r->StartHouseBossBattle(boss);
                                                        }, 0.0);
                                                    }});
    });
}

void QuilDirector::StartHouseBossBattle(const std::string& boss) {
    if (director == nullptr) return;
    // Both saves are made before the fight's act, chapter and flag are set, so the slot holds the
    // state from before the battle.
    SaveAtHouse();
    SaveAdventure();
    if (director->GetScene("House") != nullptr) director->DestroyScene("House");
    content::set_current_tileset(director->context, "house");
    content::set_current_map(director->context, "alley.ruk");
    const RukObject& info = content::spawn_content().house_boss_info.child(boss);
    // Chapter 4 lies past the three chapters of an act; FinishAdventure tests for a chapter above
    // 3 as well as for the house boss flag.
    chapter = 4;
    const RukObject& boss_act = info.child("act");
    act = boss_act.type == RukObject::Type::Number ? static_cast<int32_t>(boss_act.number_value) : 0;
    house_boss_fight = true;
    // Set after the two saves, since each of them puts the mark back to 0.
    savescum_location = 2;
    view()->music_cue(*this, "house_boss_battle:" + info.child("music").get_string_or(""));
    OpenPlace(Place::Battle, PlaceArgs{.flag = true, .name = info.child("level").get_string_or("")});
}

// Translates a kind into a request for the view; an unknown kind becomes the plain circle. When
// the view is busy it returns false and on_done is not run, so a flow that must go on has to check
// the result. The quick swipe and the circle ignore the delay.
bool QuilDirector::PlayTransition(const std::string& kind, std::function<void()> on_done, double delay) {
    DirectorView& v = *view();
    TransitionRequest request;
    auto party_line = [](const char* quotes, const char* state, const char* start, const char* voice, const char* face) {
        CatAdventureCutsceneConfig c;
        c.quotes_key = quotes;
        c.animation_state = state;
        c.start_animation = start;
        c.voice = voice;
        c.face = face;
        return c;
    };
    if (kind == "embark") {
        request = {"AdventureEmbarkCutscene", delay, "audio/music/stingers/team_intro.ogg",
                   party_line("embark_quotes", "idle", "StartTurn", "", ""), ""};
    } else if (kind == "return") {
        request = {"AdventureReturnCutscene", delay, "audio/music/stingers/adventure_return.ogg",
                   party_line("return_quotes", "walk", "", "Happy", "happy"), ""};
    } else if (kind == "return_early") {
        request = {"AdventureReturnEarlyCutscene", delay, "audio/music/stingers/adventure_return_early.ogg",
                   party_line("return_early_quotes", "walk", "", "Normal", "sad"), ""};
    } else if (kind == "defeat") {
        request = {.name = "CombatMessage_Defeat", .delay = delay, .stinger = "audio/music/stingers/adventure_fail.ogg",
                   .party_cutscene = CatAdventureCutsceneConfig{}, .sound_event = "CombatMessage_Defeat"};
    } else if (kind == "house_boss_intro") {
        const std::string boss = progression ? progression->house_boss : std::string();
        v.music_cue(*this, "house_boss:" + boss);
        // Tested here as well as below, so that a busy view does not cost the team its name:
        // GenerateTeamName would draw a new one for a card that is not shown.
        if (v.transition_busy(*this)) return false;
        GenerateTeamName();
        request = {"BossIntro", delay, "", std::nullopt, boss.empty() ? std::string("error") : boss};
    } else if (kind == "quickswipe") {
        request = {"QuickSwipeTransition", 0.0, "", std::nullopt, ""};
    } else {
        request = {"CircleTransition", 0.0, "", std::nullopt, ""};
    }
    if (v.transition_busy(*this)) return false;
    return v.begin_transition(*this, std::move(request), std::move(on_done));
}

// Adds up the tags and the difficulty chosen for the act. In act 2 with two such tags and a chosen
// difficulty of 1 the bonus is 3. When a house boss is due, its own difficulty replaces the act's,
// and -1 counts as 0. Outside acts 1 to 3 the tags alone remain.
int32_t QuilDirector::GetDifficultyBonus(bool include_tags) const {
    int32_t bonus = include_tags ? CountGlobalTag("increase_difficulty") : 0;
    if (progression == nullptr) return bonus;
    // A due house boss is fought at the difficulty chosen for it, whatever act the slot is in.
    if (progression->house_boss_due()) return bonus + std::max(progression->house_boss_difficulty, 0);
    if (act >= 1 && act <= 3) bonus += progression->act_difficulty[act - 1];
    return bonus;
}

// Each field has a neutral default, so a level missing from the table changes no coins or food and
// gives no luck. A luck entry of 3 becomes a bonus of 0.3.
RewardModifiers QuilDirector::GetRewardModifiers() const {
    const RukObject& level = difficulties().child(std::to_string(GetDifficultyLevel()));
    RewardModifiers m;
    m.item_luck_bonus = number_or(level.child("bonus_itemroll_luck"), 0.0) * 0.1;
    m.coins_multiplier = number_or(level.child("coins_multiplier"), 1.0);
    m.food_multiplier = number_or(level.child("food_multiplier"), 1.0);
    m.wallet_size = level.child("wallet_size").get_int_or(99);
    m.event_difficulty = level.child("event_difficulty").get_int_or(0);
    return m;
}

EnemyDifficulty QuilDirector::GetEnemyDifficulty() const {
    return enemy_difficulty(difficulties().child(std::to_string(GetDifficultyLevel())), node_kind, easy_fight_override);
}

// A hard node reads the hard section even when the easy override is set. Miniboss and boss nodes
// read no section unless the override sends them to the easy one, and then keep the defaults of
// EnemyDifficulty for budgets and chances. The boss values and health multipliers come from the
// level itself in every case.
EnemyDifficulty enemy_difficulty(const RukObject& level, int32_t node_kind, bool easy_fight_override) {
    EnemyDifficulty e;
    const RukObject* section = nullptr;
    if (node_kind == kNodeHard)
        section = &level.child("hard");
    else if (node_kind == kNodeBattle || easy_fight_override)
        section = &level.child("easy");
    if (section != nullptr) {
        e.champ_budget = number_or(section->child("champ_budget"), 0.0);
        e.elite_budget = number_or(section->child("elite_budget"), 0.0);
        e.champ_chance_mini = number_or(section->child("champ_chance_mini"), 0.25);
        e.elite_chance_mini = number_or(section->child("elite_chance_mini"), 0.25);
        e.elite_buffs = section->child("elite_buffs").get_int_or(1);
        e.rare_elite_buffs = section->child("rare_elite_buffs").get_int_or(1);
    }
    e.boss_elite_buffs = level.child("boss_elite_buffs").get_int_or(0);
    e.boss_health_multiplier = number_or(level.child("boss_health_multiplier"), 1.0);
    e.enemy_health_multiplier = number_or(level.child("enemy_health_multiplier"), 1.0);
    return e;
}

// Rolls what a won fight pays and puts it into the inventory, returning the same for display. The
// draws come in a fixed order, coins, food, item, consumable; a draw added between them would
// change everything after it for the same generator state. House bosses pay nothing here, which
// also keeps one without an act from paying as the tutorial does.
CombatRewards QuilDirector::RollCombatRewards(double luck) {
    CombatRewards out;
    if (house_boss_fight) return out;
    Random& r = thread_random;
    if (act == 0) {
        // The tutorial draws nothing: 3 coins and 5 food for a fight, 5 coins and 20 food for the
        // boss.
        out.coins = node_kind == kNodeBoss ? 5 : 3;
        out.food = node_kind == kNodeBoss ? 20 : 5;
        if (inventory) {
            inventory->AddCoins(out.coins);
            inventory->GrantFood(out.food);
        }
        node_kind = 0;
        return out;
    }
    const RukObject& act_entry = reward_table().child("acts").child(std::to_string(act));
    const RukObject& chapter_entry = act_entry.child("chapters").child(std::to_string(chapter));
    // Copied because node_kind is cleared further down, before the item pool is chosen by it.
    // Clearing it keeps the next fight from inheriting this one's kind.
    const int32_t kind = node_kind;
    const RukObject& section = chapter_entry.child(section_of(kind));
    double food_factor = number_or(chapter_entry.child("food_bonus"), 1.0) * number_or(act_entry.child("food_bonus"), 1.0);
    double coin_factor = number_or(act_entry.child("coins_bonus"), 1.0) * number_or(chapter_entry.child("coins_bonus"), 1.0);
    auto range = [](const RukObject& pair, int i, double fallback) {
        const RukObject& v = pair.item(i);
        return v.type == RukObject::Type::Number ? double(v.int_value) : fallback;
    };
    const double cmin0 = range(section.child("coins"), 0, 1), cmax0 = range(section.child("coins"), 1, 2);
    const double fmin0 = range(section.child("food"), 0, 1), fmax0 = range(section.child("food"), 1, 2);
    const double item_chance = chance_or(section.child("item_chance"), 0.25);
    const double consumable_chance = chance_or(section.child("consumable_chance"), 0.25);
    const RewardModifiers mods = GetRewardModifiers();
    coin_factor *= mods.coins_multiplier;
    food_factor *= mods.food_multiplier;
    node_kind = 0;

    const double cmin = cmin0 * coin_factor, cmax = cmax0 * coin_factor;
    // The added 1 lets the floor reach the maximum. With a range of 2 to 4 and a factor of 1, a
    // roll of 0.5 gives 2 + 0.5 * 3 = 3.5, so 3 coins, and a roll of 0.9 gives 4.7, so 4. The
    // factor scales both ends first: at 1.5 the range becomes 3 to 6.
    out.coins = static_cast<int32_t>(std::floor(cmin + random_luck_roll(luck, r) * (cmax + 1 - cmin)));
    const double fmin = fmin0 * food_factor, fmax = fmax0 * food_factor;
    out.food = static_cast<int32_t>(std::floor(fmin + random_luck_roll(luck, r) * (fmax + 1 - fmin)));
    if (inventory) {
        inventory->GrantCoins(out.coins);
        inventory->GrantFood(out.food);
    }
    const cats::CatContent* cat = content ? content->get<cats::CatContent>() : nullptr;
    if (cat == nullptr) cat = &cats::cat_content();
    const content::ItemPools& pools = item_pools();
    // Through the troll engine, which leans the draw towards a slot kind and remembers what the
    // run was given.
    auto roll_item = [&](const std::string& pool) {
        const double bias = luck + mods.item_luck_bonus;
        const std::string name = troll_engine != nullptr
                                     ? troll_engine->RollItem(pools, pools.GetItemPool(pool), "any", {}, bias, cat->items, r)
                                     : pools.RollItem(pool, bias, cat->items, r);
        // An empty name means that the pool had nothing to give. An item the backpack does not
        // take is left out of the rewards too, so the list shows what was really received.
        if (name.empty() || inventory == nullptr) return;
        if (const items::Equipment* item = inventory->add_item(name, items::Inventory::kBackpack)) out.items.push_back(*item);
    };
    // Coins and food want a high roll, but this test wants a low one, so the luck goes in negated:
    // more luck makes both items likelier.
    if (random_luck_roll(-luck, r) < item_chance) roll_item(pool_of(kind));
    if (random_luck_roll(-luck, r) < consumable_chance) roll_item("consumables");
    return out;
}

// One line for each path, act and chapter, 18 in all, taken from the reward table without
// difficulty or luck. With averages of 2 for a normal fight, 4 for the miniboss and 6 for the
// boss, the easy path sums to 3 * 2 + 4 + 6 = 16, and bonuses that multiply to 1.5 make it 24. The
// hard path trades one normal fight for two hard ones.
std::vector<std::string> QuilDirector::CombatRewardAverages(const std::string& what) const {
    const std::string bonus = what + "_bonus";
    const RukObject& acts = reward_table().child("acts");
    auto average = [&](const RukObject& chapter_block, const char* section) {
        const RukObject& pair = chapter_block.child(section).child(what);
        return (pair.item(0).get_number() + pair.item(1).get_number()) / 2.0;
    };
    std::vector<std::string> lines;
    for (int path = 0; path < 2; ++path)
        for (int a = 1; a <= 3; ++a)
            for (int c = 1; c <= 3; ++c) {
                const RukObject& act_entry = acts.child(std::to_string(a));
                const RukObject& chapter_entry = act_entry.child("chapters").child(std::to_string(c));
                const double factor = act_entry.child(bonus).get_number() * chapter_entry.child(bonus).get_number();
                const double sum = path == 0 ? 3 * average(chapter_entry, "normal") + average(chapter_entry, "miniboss") +
                                                   average(chapter_entry, "boss")
                                             : 2 * average(chapter_entry, "normal") + 2 * average(chapter_entry, "hard") +
                                                   average(chapter_entry, "miniboss") + average(chapter_entry, "boss");
                char value[64];
                std::snprintf(value, sizeof value, "%f", factor * sum);
                lines.push_back("act " + std::to_string(a) + " chapter " + std::to_string(c) +
                                (path == 0 ? " easy path: " : " hard path: ") + value + " " + what);
            }
    return lines;
}

// Keeps the party's order and leaves out ids the database does not know, so the list can be
// shorter than party and its positions need not match. The database owns the cats; the pointers
// are for use at once, not for keeping.
std::vector<const cats::CatData*> QuilDirector::GetAdventureCats() {
    std::vector<const cats::CatData*> out;
    if (cat_database == nullptr) return out;
    for (int64_t cat_id : party)
        if (const cats::CatData* cat = cat_database->GetCat(cat_id)) out.push_back(cat);
    return out;
}

void QuilDirector::SetReverb(const std::string& preset) {
    reverb_name = preset;
    if (DirectorView* v = view()) v->set_reverb(*this, preset);
}

// The last weather that has a sound wins, and silent ones do not undo it: a rain with a sound
// followed by a fog without one leaves the rain. When no weather has a sound, the base ambience
// plays. It must be called again after weathers or base_ambience change.
void QuilDirector::UpdateAmbience() {
    std::string name = base_ambience;
    const content::SpawnContent* spawn = content ? content->get<content::SpawnContent>() : nullptr;
    const RukObject& definitions = (spawn != nullptr ? *spawn : content::spawn_content()).weather;
    for (const std::string& weather : weathers) {
        const std::string sound = definitions.child(weather).child("ambient_sound").get_string_or("");
        if (!sound.empty()) name = sound;
    }
    if (DirectorView* v = view()) v->set_ambience(*this, name);
}

// Works from the party as it stands, so it belongs after the party is settled. The two methods
// below read the same file and the same team_name, which ResetAdventureState empties between runs.
void QuilDirector::GenerateTeamName() {
    generate_team_name(GetAdventureCats(), cached_ruk("data/teamnames.ruk"), team_name, thread_random);
}

std::u16string QuilDirector::GetTeamName(bool prefer_cat) {
    return team_name_shown(GetAdventureCats(), prefer_cat, cached_ruk("data/teamnames.ruk"), team_name, thread_random);
}

bool QuilDirector::IsTeamNameSingular(bool prefer_cat) {
    return team_name_singular(GetAdventureCats(), prefer_cat, cached_ruk("data/teamnames.ruk"), team_name, thread_random);
}

}  // namespace brennic::director
