// The house's console commands in the running game, typed into the console's own dispatch: the
// interface hidden and shown, furniture given by name and at random, a special stray brought in, a
// night's card shown over the house, mistaken names refused with their messages, the NPCs' favour
// filled, an upgrade, every upgrade, and the next day's weather, which passes the day. The next
// day the house owns pieces it has not put up, so its build drawer opens, and a pad can walk its
// slots.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/DebugTools/DebugConsole.h"
#include "game/app/ProgramRun.h"
#include "game/app/SyntheticHand.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/NPCFavor.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/house/HouseInventory.h"
#include "game/view/app/VirtualMouse.h"
#include "game/view/house/FurnitureBuildingUI.h"
#include "game/view/house/House.h"
#include "game/view/house/HouseCat.h"
#include "game/view/house/HouseDrawers.h"
#include "game/view/house/HouseScene.h"
#include "game/view/menus/Menus.h"
#include "util/ruk/RukObject.h"

namespace brennic::house_commands_program {
namespace {

using program_test::ProgramRun;
using program_test::SyntheticHand;

// Window points the script clicks, x first and then y: the OK button of a card, and the tab that
// opens the build drawer.
constexpr float kCardOk[2] = {640, 644}, kBuildTab[2] = {24, 200};

// Plays the run as a row of steps and writes one result per check into results_. A check that
// holds reads "ok"; otherwise its entry keeps a short text saying what was seen instead.
class CommandsProbe : public SyntheticHand {
public:
    CommandsProbe(std::string report, std::string user) : SyntheticHand(std::move(report), std::move(user)) { to_window = 1.0f; }

    // These names are the keys the script writes into results_, and the test looks each one up.
    // Rename a check in both places, or the test finds an empty entry and fails.
    static constexpr const char* kChecks[] = {
        "build drawer shut",   "noui",               "get_furniture",      "no furniture named",  "get_rare_furniture",
        "a count of 0",        "spawn_custom_stray", "interstitial_test",  "the house back",      "upgrade not available",
        "no such weather",     "max_npc_favor",      "upgrade",            "upgrade_all_nobasement", "upgrade_all",
        "house_weather",       "next day",           "furnishing allowed", "pad walks the drawer"};

private:
    // Counts lines equal to the whole text, not lines that merely contain it, from mark_ to the
    // end of the output. Call it right after run(), because the next run() moves the mark past
    // these lines.
    int printed(const std::string& line) const {
        return console_ != nullptr ? int(std::count(console_->output.begin() + long(mark_), console_->output.end(), line)) : 0;
    }
    // Runs a line through the console's dispatch; what it prints is counted from here on.
    void run(const std::string& line) {
        // The mark has to be taken before the command executes, or its own output would be left
        // out of the count.
        mark_ = console_->output.size();
        console_->execute(line);
    }
    // An empty name matches every piece. The rare flag must equal the argument, so passing false
    // counts plain pieces only and leaves out rare ones of the same name.
    static size_t count_named(const house::HouseInventory& inventory, const std::string& name, bool rare) {
        return size_t(std::count_if(inventory.pieces().begin(), inventory.pieces().end(), [&](const auto& p) {
            return (name.empty() || p->name == name) && ((p->flags & house::kFurnitureRare) != 0) == rare;
        }));
    }

    // Campaign, house and drawer are looked up afresh on each call, since scenes come and go
    // between steps; only the console is kept from step 4 on. A null campaign makes h null, and a
    // null h makes house_runs false, so steps guarded by house_runs may use both.
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        const bool calm = !menus::screen_transition_busy(d);
        director::QuilDirector* campaign = director::QuilDirector::live(d);
        house::House* h = campaign != nullptr ? house::live_house(*campaign) : nullptr;
        const bool cards = d.GetLiveScene("Interstitial") != nullptr;
        const bool house_runs = h != nullptr && h->loaded && !h->owning_scene()->inactive && !cards;
        auto* host = h != nullptr ? h->FindSceneComponent<house::HouseTest>() : nullptr;
        auto* build = h != nullptr ? h->FindSceneComponent<house::FurnitureBuildingUI>() : nullptr;
        house::HouseInventory* inventory = campaign != nullptr ? campaign->house_inventory : nullptr;
        app.quit_after_screenshot = false;
        // Nothing below runs until this helper reports that the opening screens are done, which is
        // why the switch has its first case at 2.
        if (!past_title_slot_and_popups(app, frame, 7000, 9)) return;
        switch (step_) {
            case 2:
            case 3:
                come_home_skipping_the_tutorial_without_junk(app);
                break;
            case 4: {
                // Everything this step dereferences is checked here. The commands then run one
                // after another within a single frame, so each count taken before a command can be
                // compared directly with the count after it.
                if (!house_runs || !calm || !waited(90) || host == nullptr || build == nullptr || inventory == nullptr) break;
                console_ = program_test::live_console(d);
                if (console_ == nullptr) {
                    // The key "console" is written only on this path, and the test requires it to
                    // be absent.
                    results_["console"] = "none";
                    advance();
                    break;
                }
                results_["build drawer shut"] = ok(build->build_panel != nullptr && build->build_panel->disabled, "open");
                std::string seen;
                // Expected "1101": a bare noui hides the interface, "maybe" leaves it hidden,
                // "false" shows it, and in "true false" the first word decides, so it is hidden
                // again.
                for (const char* line : {"noui", "noui maybe", "noui false", "noui true false"}) {
                    run(line);
                    seen += host->ui_hidden ? "1" : "0";
                }
                // The loop ends with the interface hidden, so it is shown again before the later
                // steps click on it.
                run("noui false");
                results_["noui"] = ok(seen == "1101" && !host->ui_hidden, seen.c_str());

                // The house may already own baskets, so the check asks for a gain of exactly two
                // over this number, along with one "Got Basket" line for each piece.
                const size_t baskets = count_named(*inventory, "Basket", false);
                run("get_furniture Basket 2");
                results_["get_furniture"] = ok(count_named(*inventory, "Basket", false) == baskets + 2 && printed("Got Basket") == 2,
                                               std::to_string(count_named(*inventory, "Basket", false)).c_str());
                const size_t all = inventory->pieces().size();
                run("get_furniture Nothing");
                results_["no furniture named"] = ok(inventory->pieces().size() == all && printed("No furniture named Nothing") == 1, "added");
                const size_t before_rare = inventory->pieces().size();
                // The count is given in hexadecimal, so this also checks that 0x2 is read as 2.
                run("get_rare_furniture random 0x2");
                // Two random pieces, each rare unless its kind says it cannot be.
                bool rare_as_allowed = inventory->pieces().size() == before_rare + 2;
                // New pieces are appended, so those the command gave start at index before_rare.
                // The loop stops at the first piece whose rarity is wrong.
                for (size_t k = before_rare; rare_as_allowed && k < inventory->pieces().size(); ++k) {
                    const auto& piece = *inventory->pieces()[k];
                    const RukObject& can = content::spawn_content().furniture_effects.child(piece.name).child("can_be_rare");
                    // Only an explicit Bool false forbids rarity; a value of another type counts
                    // as allowed. The comparison below works both ways: an allowed piece must be
                    // rare, a forbidden one must not be.
                    const bool may = !(can.type == RukObject::Type::Bool && !can.bool_value);
                    rare_as_allowed = ((piece.flags & house::kFurnitureRare) != 0) == may;
                }
                results_["get_rare_furniture"] = ok(rare_as_allowed, std::to_string(inventory->pieces().size() - before_rare).c_str());
                const size_t before_zero = inventory->pieces().size();
                run("get_furniture Basket 0");
                results_["a count of 0"] = ok(inventory->pieces().size() == before_zero && printed("Got Basket") == 0, "added");

                const size_t shown = h->GetSceneComponents<house::HouseCat>().size();
                const size_t kept = h->day.cats.size();
                run("spawn_custom_stray old_tom");
                // The cat is looked up only if the day's list grew by exactly one, since only then
                // is the last entry surely the new stray. Otherwise tom stays null and the check
                // fails.
                const cats::CatData* tom = h->day.cats.size() == kept + 1 ? campaign->cat_database->GetCat(h->day.cats.back().cat_id) : nullptr;
                results_["spawn_custom_stray"] = ok(h->GetSceneComponents<house::HouseCat>().size() == shown + 1 && tom != nullptr &&
                                                        (tom->flags & cats::cat_flags::kNoBreeding) != 0 &&
                                                        h->day.cats.back().x == h->stray_spawn.x,
                                                    "no such stray in the house");
                // The animation name comes from the console's own list of choices for this
                // command, so the test does not depend on any particular name.
                const auto options = console_->argument_options.find("interstitial_test");
                if (options == console_->argument_options.end() || options->second.empty()) {
                    results_["interstitial_test"] = "no card animations to choose from";
                    advance();
                    break;
                }
                run("interstitial_test " + options->second.front());
                results_["interstitial_test"] = ok(h->owning_scene()->inactive && d.GetLiveScene("Interstitial") != nullptr, "no card");
                advance();
                break;
            }
            case 5:
                if (cards && calm && waited(50)) {
                    click(kCardOk[0], kCardOk[1]);
                    // The click moves the script on a step. Stepping back keeps it here, so
                    // another card can be dismissed the same way until the house runs again.
                    --step_;
                } else if (house_runs && calm && waited(60)) {
                    results_["the house back"] = "ok";
                    advance();
                }
                break;
            case 6: {
                if (!waited(10) || console_ == nullptr || inventory == nullptr) break;
                run("upgrade Nowhere");
                // A refused command must print its message and also leave the day running, hence
                // the look at passing_day.
                results_["upgrade not available"] = ok(printed("upgrade not available") == 1 && !h->passing_day, "passed the day");
                run("house_weather Drizzle");
                results_["no such weather"] = ok(printed("that weather doesnt exist") == 1 && !h->passing_day, "passed the day");
                // The first command that passes the day starts the night; the others change the
                // same day before it goes.
                run("max_npc_favor jack");
                const auto& jack = campaign->progression->npcs[director::NPC::Jack];
                results_["max_npc_favor"] = ok(jack.completed_favor_levels.size() >= 2 && h->passing_day,
                                               std::to_string(jack.completed_favor_levels.size()).c_str());
                run("upgrade");
                const auto& unlocked = inventory->unlocked_upgrades();
                results_["upgrade"] = ok(std::count(unlocked.begin(), unlocked.end(), "Attic") == 1, "the attic stays shut");
                run("upgrade_all_nobasement");
                results_["upgrade_all_nobasement"] = ok(inventory->GetAvailableUpgrades().empty(), "upgrades left");
                run("upgrade_all");
                results_["upgrade_all"] = ok(inventory->GetAvailableUpgrades().empty(), "upgrades left");
                run("house_weather Storm");
                results_["house_weather"] = ok(campaign->progression->current_house_weather == "Storm" && campaign->progression->force_next_weather,
                                               campaign->progression->current_house_weather.c_str());
                // Remembered before the night goes by; the next step waits until the day is
                // exactly one higher.
                day_before_ = campaign->current_day;
                advance();
                break;
            }
            case 7:
                if (cards && calm && waited(50)) {
                    click(kCardOk[0], kCardOk[1]);
                    --step_;
                } else if (house_runs && calm && waited(60) && campaign->current_day == day_before_ + 1 && build != nullptr) {
                    results_["next day"] = "ok";
                    results_["furnishing allowed"] =
                        ok(campaign->progression->furniture_unlocked && build->build_panel != nullptr && !build->build_panel->disabled, "shut");
                    // No advance() here: the click itself moves the script on to step 8.
                    click(kBuildTab[0], kBuildTab[1]);
                }
                break;
            case 8:
                if (waited(40) && build != nullptr) {
                    // The cast relies on the lookup by type id. With no grid the pointer stays
                    // null, and the check reports "no grid".
                    auto* nav = static_cast<app::VirtualNavGrid*>(h->owning_scene()->first_of_type(app::VirtualNavGrid::kTypeId));
                    results_["pad walks the drawer"] = ok(build->menu_open && nav != nullptr && nav->points.size() == 21,
                                                          nav != nullptr ? std::to_string(nav->points.size()).c_str() : "no grid");
                    write();
                    close_window();
                }
                break;
            default: break;
        }
        give_up_after(app, frame, 7000, 9);
    }

    DebugConsole* console_ = nullptr;
    size_t mark_ = 0;
    int64_t day_before_ = 0;
};

// Adds nothing to ProgramRun, which supplies xdg, user and root; it gives these tests a suite name
// of their own.
class HouseCommandsProgram : public ProgramRun {};

TEST_F(HouseCommandsProgram, EachHouseCommandDoesWhatItSaysAndTheNextDayTheBuildDrawerOpens) {
    std::map<std::string, std::string> found = program_test::play_in_small_window<CommandsProbe>(xdg, user, root + "/commands.txt", 8000);
    // Asked first, so that a run that got stuck reports its step and scenes instead of a list of
    // failed checks.
    ASSERT_EQ(found.count("stuck at step"), 0u) << found["stuck at step"] << "; scenes: " << found["scenes"];
    ASSERT_EQ(found.count("console"), 0u) << "the running game has no console";
    // A check the script never reached has no entry; the lookup then yields an empty string, which
    // differs from "ok" and fails under its name.
    for (const char* name : CommandsProbe::kChecks) EXPECT_EQ(found[name], "ok") << name;
}

}  // namespace
}  // namespace brennic::house_commands_program
