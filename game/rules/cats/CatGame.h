// What the cat rules ask of a running game: the game director's day and flags, the save's
// properties and unlocked classes, campaign progress, the adventure's items and the shared
// inventory. The director answers while a game is loaded; with none installed the rules behave
// as they do before a game starts (no day, no unlocks, no inventory).
//
// The game in use is per thread, like the rules' random stream, so that two directors on two
// threads each see their own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/rules/cats/Uses.h"
#include "game/rules/items/Equipment.h"

namespace brennic {
class RukObject;
}  // namespace brennic
namespace brennic::items {
class Inventory;
}  // namespace brennic::items

namespace brennic::cats {

class CatData;
class CatDatabase;

class CatGame {
public:
    virtual ~CatGame() = default;
    // The house day ("current_day").
    virtual int64_t current_day() const = 0;
    // Set for the radio mode and developer starts: no progress-based voices, no simplified
    // starting passives.
    virtual bool sandbox() const = 0;
    // Adventures the player has completed.
    virtual int32_t adventures_completed() const = 0;
    // With require_started: "on_adventure" and "adventure_started" both set; else "on_adventure".
    virtual bool IsAdventureStarted(bool require_started) const = 0;
    // A whole-number property of the save, or the default.
    virtual int64_t GetIntProperty(const std::string& key, int64_t fallback) const = 0;
    virtual std::vector<std::string> GetUnlockedClasses(bool include_colorless) const = 0;
    // Whether an adventure item lists the tag among its definition's "global_tags".
    virtual bool HasGlobalTag(const std::string& tag) const = 0;
    // The ids of the cats of same-sex couples the house has seen tonight.
    virtual std::vector<int64_t> couples() const = 0;
    // A house boss is due: a next boss is named and its countdown is 0.
    virtual bool house_boss_due() const = 0;
    // Puts an item into the shared inventory's backpack (owner: no cat).
    virtual void insert_into_backpack(Equipment item) = 0;
    // The director's cat database, or null.
    virtual CatDatabase* cat_database() = 0;
    // The cats of the adventure party; empty while no adventure runs.
    virtual std::vector<const CatData*> GetAdventureCats() const { return {}; }
    // The shared inventory that items taken off cats go to, or null.
    virtual Inventory* inventory() { return nullptr; }
    // The house takes what a stored item turns into; false while no house can take it.
    virtual bool give_house_gold(int32_t /*amount*/) { return false; }
    virtual bool give_house_furniture(bool /*rare*/) { return false; }
    // The text a new item's "str_aux_initialize" draws from the campaign's pools and fate state
    // (a class or copyable skill, a disorder, a trinket); nothing keeps the definition's text.
    virtual std::optional<std::string> draw_item_text(const std::string& /*how*/) { return std::nullopt; }
    // An item drawn as the campaign's fate state draws it (a pool name, an object with "pool" and
    // "restrict", or an inline pool), recorded for the run; nothing where no run keeps one.
    virtual std::optional<std::string> draw_item(const RukObject& /*draw*/, double /*luck*/) { return std::nullopt; }
};

// The game of this thread, or null when none runs.
CatGame* current_cat_game();

// Makes `game` this thread's game until it is uninstalled (the campaign director installs itself
// for as long as it lives); uninstalling a game that is no longer the current one changes nothing,
// so a director replaced by another leaves the newer one in place.
void install_cat_game(CatGame* game);
void uninstall_cat_game(CatGame* game);

// Installs a game for this thread until the scope ends; scopes nest.
class ScopedCatGame {
public:
    explicit ScopedCatGame(CatGame* game);
    ~ScopedCatGame();
    ScopedCatGame(const ScopedCatGame&) = delete;
    ScopedCatGame& operator=(const ScopedCatGame&) = delete;

private:
    CatGame* outer_;
};

// A game of plain values, for tools, tests and the breeding scene.
class SimpleCatGame : public CatGame {
public:
    int64_t day = 0;
    bool sandbox_flag = false;
    int32_t completed = 0;
    bool on_adventure = false;
    bool adventure_started = false;
    std::vector<std::pair<std::string, int64_t>> properties;
    std::vector<std::string> unlocked;  // "Colorless" included when unlocked
    std::vector<std::string> global_tags;
    std::vector<int64_t> couple_ids;
    bool boss_due = false;
    std::vector<Equipment> backpack;
    CatDatabase* database = nullptr;
    std::vector<const CatData*> adventure_cats;
    Inventory* shared_inventory = nullptr;
    // What stored items turned into; the house takes gold only while `takes_gold`.
    bool takes_gold = false;
    int32_t house_gold = 0;

    int64_t current_day() const override { return day; }
    bool sandbox() const override { return sandbox_flag; }
    int32_t adventures_completed() const override { return completed; }
    bool IsAdventureStarted(bool require_started) const override {
        return require_started ? on_adventure && adventure_started : on_adventure;
    }
    int64_t GetIntProperty(const std::string& key, int64_t fallback) const override;
    std::vector<std::string> GetUnlockedClasses(bool include_colorless) const override;
    bool HasGlobalTag(const std::string& tag) const override;
    std::vector<int64_t> couples() const override { return couple_ids; }
    bool house_boss_due() const override { return boss_due; }
    void insert_into_backpack(Equipment item) override { backpack.push_back(std::move(item)); }
    CatDatabase* cat_database() override { return database; }
    std::vector<const CatData*> GetAdventureCats() const override { return adventure_cats; }
    Inventory* inventory() override { return shared_inventory; }
    bool give_house_gold(int32_t amount) override {
        if (takes_gold) house_gold += amount;
        return takes_gold;
    }
};

}  // namespace brennic::cats
