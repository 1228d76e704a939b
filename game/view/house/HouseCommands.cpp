// The house's developer console commands: upgrades of the house, the NPCs' favour filled, a
// night's card shown on its own, a special stray brought in, the next day's weather, and
// furniture given from the catalogue.
#include "game/view/house/HouseCommands.h"

#include <algorithm>
#include <memory>

#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/tags/Timeline.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/ConsoleWords.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/house/HouseInventory.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseScene.h"
#include "game/view/menus/Interstitial.h"
#include "resource_manager/FurnitureInfo.h"
#include "util/core/Random.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::house {

namespace {

using Args = std::vector<std::string>;

// Keeps the object's own order of children and copies their names; the stray and weather commands
// offer them as completions.
std::vector<std::string> child_names(const RukObject& o) {
    std::vector<std::string> out;
    for (const RukObject& child : o) out.push_back(child.name);
    return out;
}

// The frame labels of the night card's "ani" clip, in byte order (the art keeps them unordered).
std::vector<std::string> card_animations(Director* director) {
    // A missing director, shell or "Interstitial" symbol gives an empty list, so the command is
    // still registered, only without completions.
    Shell* shell = director != nullptr ? director->context.shell : nullptr;
    std::vector<std::string> out;
    if (shell == nullptr || !shell->has_symbol("Interstitial")) return out;
    swf::DisplayObject* card = shell->instantiate("Interstitial");
    auto* root = dynamic_cast<swf::MovieClip*>(card);
    // The card is stepped through one parent frame before "ani" is looked up among its children.
    // Either cast may give null, which leaves the list empty.
    if (root != nullptr) root->onParentFrame();
    auto* ani = root != nullptr ? dynamic_cast<swf::MovieClip*>(root->getChildByName("ani")) : nullptr;
    if (ani != nullptr && ani->timeline != nullptr)
        for (const auto& [label, frame] : ani->timeline->frame_of_label) out.push_back(label);
    std::sort(out.begin(), out.end());
    // The labels were copied into the list, so they outlive the card. The test is on the card and
    // not on the movie clip, so a symbol of another kind is released too.
    if (card != nullptr) swf::DisplayObject::release(card);
    return out;
}

// The day passes even without an inventory, in which case nothing is unlocked.
void unlock_all(House& h, QuilDirector& d, bool skip_basement) {
    if (d.house_inventory != nullptr) d.house_inventory->UnlockAllUpgrades(skip_basement);
    h.PassDay();
}

// The first argument is "all" or one NPC's name; the command is registered with a minimum of one
// argument, so args[0] is read without a check.
void max_favor(House& h, QuilDirector& d, const Args& args) {
    if (d.progression == nullptr) return;
    if (args[0] == "all") {
        for (int32_t npc = 0; npc < NPC::NPC_COUNT; ++npc) d.progression->MaxFavor(npc);
    } else {
        const NPC::NPC npc = NPC::string_to_npc(args[0], "the console's max_npc_favor");
        // NPC_COUNT or above stands for no NPC here: nothing is filled and no day passes.
        if (npc >= NPC::NPC_COUNT) return;
        d.progression->MaxFavor(npc);
    }
    h.PassDay();
}

// One card of the night over the house, which waits, neither updated nor drawn, until it closes.
void show_card(House& h, const Args& args) {
    Scene* house_scene = h.owning_scene();
    if (h.director == nullptr || house_scene == nullptr) return;
    menus::Interstitial card;
    card.animation = args[0];
    // The loop animation is taken only when exactly two arguments are given; with three or more,
    // the second is ignored.
    if (args.size() == 2) card.loop_animation = args[1];
    ComponentListRef<HouseCat> cats_shown = h.GetSceneComponents<HouseCat>();
    // Null entries and cats that are no longer live are left out, and only ids are kept, so the
    // card holds no pointer to a cat of the house.
    for (uint32_t i = 0; i < cats_shown.size(); ++i)
        if (cats_shown[i] != nullptr && cats_shown[i]->is_live()) card.cat_ids.push_back(cats_shown[i]->cat_id);
    Random& r = thread_random;
    // Shuffles the ids from the back: with four of them, i runs 4, 3, 2, and the last open place
    // swaps with a random index below i, possibly itself. An empty or single-entry list is left as
    // it is.
    for (size_t i = card.cat_ids.size(); i > 1; --i) std::swap(card.cat_ids[i - 1], card.cat_ids[size_t(random_index(int32_t(i), r))]);
    Scene* s = h.director->CreateScene("Interstitial");
    // Checked before the house is made inactive, so that a card scene that cannot be used does not
    // leave the house frozen with nothing to wake it.
    if (s == nullptr || s->shutting_down) return;
    house_scene->inactive = true;
    // The closing callback holds a handle and not the reference, since the house may be gone by
    // the time the card closes; then there is nothing to wake.
    const PooledHandle<House> self(&h);
    s->AddComponent<menus::InterstitialScene>(s->create_entity(), std::move(card), [self] {
        if (House* back = self.get(); back != nullptr && back->owning_scene() != nullptr) back->owning_scene()->inactive = false;
    }, std::string("CircleTransition"));
}

// Unlike the upgrade, favour and weather commands this one passes no day: the stray joins the
// current one. A name that is not among the special strays still brings in a cat, an ordinary
// random one.
void spawn_stray(House& h, QuilDirector& d, const Args& args) {
    if (d.cat_database == nullptr) return;
    cats::CatData* cat = d.cat_database->CreateCat(3);
    if (cat == nullptr) return;
    const RukObject& stray = cats::cat_content().special_strays.child(args[0]);
    // The new cat is a random one already.
    if (stray.exists()) cat->ApplySpecialStray(stray);
    HouseCat* shown = h.AddCat(cat->id);
    if (shown == nullptr) return;
    // The shown cat and its record in the day get the same spawn point, so the two agree on where
    // it stands.
    shown->set_position(h.stray_spawn);
    HouseDay::Cat record;
    record.cat_id = cat->id;
    record.x = h.stray_spawn.x;
    record.y = h.stray_spawn.y;
    // A cat that is not present stands for nothing in the house, so the day gets no record of it.
    if (shown->present) h.day.cats.push_back(record);
}

void set_weather(House& h, QuilDirector& d, const Args& args) {
    const RukObject& weathers = content::spawn_content().house_weather.child("Weather");
    if (d.progression == nullptr || !weathers.contains(args[0])) {
        d.view()->print("that weather doesnt exist");
        return;
    }
    // The name and the flag are set before PassDay, so that they are in place when the day
    // changes.
    d.progression->current_house_weather = args[0];
    d.progression->force_next_weather = true;
    h.PassDay();
}

// False for a name without a footprint and for a footprint whose tiles are all zero or missing;
// one nonzero tile, as in 0, 0, 1, 0, is enough.
bool has_tiles(const FurnitureMetaResource& catalogue, const std::string& name) {
    const auto it = catalogue.footprints.find(name);
    return it != catalogue.footprints.end() &&
           std::any_of(it->second.tiles.begin(), it->second.tiles.end(), [](uint8_t t) { return t != 0; });
}

// Gives pieces of a catalogue name ("random": any piece with a footprint) `count` times.
void give_furniture(HouseTest& host, QuilDirector& d, const std::vector<std::string>& names, bool rare, const Args& args) {
    int64_t count = 1;
    if (args.size() > 1)
        if (auto n = whole_number(args[1])) count = *n;
    const std::shared_ptr<FurnitureMetaResource> catalogue = FurnitureMetaResource::Get();
    Random& r = thread_random;
    for (int64_t i = 0; i < count; ++i) {
        // Read afresh for each piece, so "random" with a count of 3 makes three separate draws.
        std::string name = args[0];
        if (name == "random" && !names.empty()) {
            // A piece without a single filled tile cannot be placed: picked again, a hundred times at most.
            for (int tries = 0; tries <= 100; ++tries) {
                name = names[size_t(random_index(int32_t(names.size()), r))];
                // Without a catalogue the first draw stands. If the tries run out, the last name
                // drawn is kept, tiles or not.
                if (catalogue == nullptr || has_tiles(*catalogue, name)) break;
            }
        }
        // Only the footprint entry is asked for here, not its tiles, so a piece named outright is
        // given even if all its tiles are zero.
        if (catalogue != nullptr && catalogue->footprints.count(name) != 0 && d.house_inventory != nullptr) {
            d.house_inventory->AddFurniturePiece(name, rare);
            d.view()->print("Got " + name);
        } else {
            d.view()->print("No furniture named " + name);
        }
    }
    // If the building UI is in the scene, its current page is shown again, so that it reflects the
    // changed inventory.
    if (auto* build = host.FindSceneComponent<FurnitureBuildingUI>()) build->show_page(build->page);
}

}  // namespace

void register_house_commands(House& house) {
    QuilDirector* d = house.campaign();
    if (d == nullptr || d->view() == nullptr) return;
    const PooledHandle<House> self(&house);
    const PooledHandle<QuilDirector> run(d);
    // Each handler finds its house again: a command typed after the day is gone does nothing.
    auto command = [&](const char* name, int min_args, auto body, std::vector<std::string> completions = {}) {
        // The handler keeps copies of the handles and the body, because it runs long after this
        // function's locals are gone; the enclosing helper may capture by reference, as it is
        // called only in here.
        d->view()->register_command(house, name, min_args, [self, run, body](Args args) {
            House* h = self.get();
            QuilDirector* q = run.get();
            if (h != nullptr && q != nullptr) body(*h, *q, args);
        }, std::move(completions));
    };
    command("upgrade", 0, [](House& h, QuilDirector& q, const Args& args) {
        HouseInventory* inventory = q.house_inventory;
        std::string name = args.empty() ? std::string() : args[0];
        // Without a name, one of the upgrades available at that moment is drawn. If none is open
        // the name stays empty, and the message below is printed instead of a day passing.
        if (args.empty() && inventory != nullptr) {
            const std::vector<std::string> open = inventory->GetAvailableUpgrades();
            if (!open.empty()) name = open[size_t(random_index(int32_t(open.size()), thread_random))];
        }
        if (inventory != nullptr && !name.empty() && inventory->UnlockUpgrade(name))
            h.PassDay();
        else
            q.view()->print("upgrade not available");
    }, d->house_inventory != nullptr ? d->house_inventory->GetAvailableUpgrades() : std::vector<std::string>{});
    // Both commands share one function and differ only in the flag that leaves the basement out.
    command("upgrade_all", 0, [](House& h, QuilDirector& q, const Args&) { unlock_all(h, q, false); });
    command("upgrade_all_nobasement", 0, [](House& h, QuilDirector& q, const Args&) { unlock_all(h, q, true); });
    command("max_npc_favor", 1, max_favor, {"all", "beanies", "butch", "tink", "frank", "jack", "tracy", "organgrinder"});
    command("interstitial_test", 1, [](House& h, QuilDirector&, const Args& args) { show_card(h, args); },
            card_animations(house.director));
    command("spawn_custom_stray", 1, spawn_stray, child_names(cats::cat_content().special_strays));
    command("house_weather", 1, set_weather, child_names(content::spawn_content().house_weather.child("Weather")));
}

void register_furniture_commands(HouseTest& host) {
    QuilDirector* d = host.director != nullptr ? QuilDirector::live(*host.director) : nullptr;
    if (d == nullptr || d->view() == nullptr) return;
    std::vector<std::string> names;
    if (const std::shared_ptr<FurnitureMetaResource> catalogue = FurnitureMetaResource::Get())
        for (const auto& [name, footprint] : catalogue->footprints) names.push_back(name);
    // "random" is added to the completions alone; in the list of names it could be drawn as if it
    // were a piece.
    std::vector<std::string> completions = names;
    completions.push_back("random");
    const PooledHandle<HouseTest> self(&host);
    const PooledHandle<QuilDirector> run(d);
    // Registers the plain and the rare command in turn. Each handler holds its own copy of the
    // flag and of the names, and the completions are copied since both commands need them.
    for (const bool rare : {false, true})
        d->view()->register_command(host, rare ? "get_rare_furniture" : "get_furniture", 1, [self, run, names, rare](Args args) {
            HouseTest* h = self.get();
            QuilDirector* q = run.get();
            if (h != nullptr && q != nullptr) give_furniture(*h, *q, names, rare, args);
        }, completions);
}

}  // namespace brennic::house
