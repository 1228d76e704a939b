// The adventure from the director's side: the campaign as the cat rules see it, the run's record
// in the save and its continuation, the encounters the map's nodes open, the return to the map
// and the way home.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "game/rules/battlefield/TurnControl.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatDatabase.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/content/Tilesets.h"
#include "game/rules/director/Ambush.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/RecordFields.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/core/Random.h"
#include "util/diagnostics/Logger.h"
#include "util/files/ByteStream.h"
#include "util/ruk/RukError.h"
#include "util/memory/ComponentHandle.h"

namespace brennic::director {

namespace {

constexpr const char* kRunChannel = "QuilDirector";

// A file that cannot be had comes back as the shared null object, so a caller can chain child()
// and get_string_or() without a test and end at its own default: LoadNextMap then gets an empty
// music name and the intro "none".
const RukObject& run_ruk(const std::string& path) {
    const auto resource = get_ruk_or_leave_out(path, "content");
    return resource ? resource->object : RukObject::shared_null;
}

// A trinket drawn onto an item is one that gives its skill by itself: a real definition with
// neither an ability nor a text of its own to draw.
bool trinket_filter(const std::string& item) {
    // A name without a definition fails exists() at once. That test has to stay, because a missing
    // definition also contains neither key and would otherwise pass as a trinket.
    const RukObject& def = cats::cat_content().items.child(item);
    return def.exists() && !def.contains("ability") && !def.contains("str_aux_initialize");
}

// The campaign as the cat rules ask about it while this director lives.
class CampaignCatGame final : public cats::CatGame {
public:
    // Keeps a plain reference to the director, so the object must be uninstalled before the
    // director goes. Its progression, inventories, cat database and engine may each be null, and
    // the answers that read them fall back to zero, an empty list, false or nothing.
    explicit CampaignCatGame(QuilDirector& d) : d_(d) {}
    int64_t current_day() const override { return d_.current_day; }
    bool sandbox() const override { return d_.debug_launch; }
    int32_t adventures_completed() const override { return d_.progression ? d_.progression->adventures_completed : 0; }
    bool IsAdventureStarted(bool require_started) const override { return d_.IsOnAdventure(require_started); }
    int64_t GetIntProperty(const std::string& key, int64_t fallback) const override {
        // Once open_error is set the save is not asked: the caller gets its own fallback, just as
        // it would for a missing property. GetUnlockedClasses follows the same rule with an empty
        // list.
        return d_.open_error.empty() ? d_.save.GetIntProperty(key, fallback) : fallback;
    }
    std::vector<std::string> GetUnlockedClasses(bool include_colorless) const override {
        return d_.open_error.empty() ? d_.save.GetUnlockedClasses(include_colorless) : std::vector<std::string>{};
    }
    bool HasGlobalTag(const std::string& tag) const override { return d_.HasGlobalTag(tag); }
    std::vector<int64_t> couples() const override {
        if (d_.progression == nullptr) return {};
        const std::vector<uint64_t>& ids = d_.progression->stray_chance_cats;
        return std::vector<int64_t>(ids.begin(), ids.end());
    }
    bool house_boss_due() const override { return d_.progression && d_.progression->house_boss_due(); }
    void insert_into_backpack(items::Equipment item) override {
        if (d_.inventory) d_.inventory->items.insert_item(item, items::Inventory::kBackpack, -1);
    }
    cats::CatDatabase* cat_database() override { return d_.cat_database; }
    std::vector<const cats::CatData*> GetAdventureCats() const override { return d_.GetAdventureCats(); }
    items::Inventory* inventory() override { return d_.inventory ? &d_.inventory->items : nullptr; }
    bool give_house_gold(int32_t amount) override {
        // False tells the caller that no gold was granted, so it must not count the gift as given.
        if (d_.house_inventory == nullptr) return false;
        d_.house_inventory->GrantGold(amount);
        return true;
    }
    bool give_house_furniture(bool rare) override {
        // A catalogue with no piece to give keeps the item an item rather than lose it.
        return d_.house_inventory != nullptr && d_.house_inventory->AddRandomFurniturePiece("adventure", rare) != -1;
    }
    std::optional<std::string> draw_item(const RukObject& draw, double luck) override {
        if (d_.troll_engine == nullptr) return std::nullopt;
        return d_.troll_engine->RollItemFromDraw(draw, luck, thread_random);
    }
    std::optional<std::string> draw_item_text(const std::string& how) override {
        Random& r = thread_random;
        // Answered ahead of the engine test because it draws from the cat content's pool alone.
        // The other kinds need the engine and give nothing without one.
        if (how == "random_disorder")
            return cats::cat_content().GetPassivePool("all_disorders").random_item(r).get_string_or("");
        TrollEngine* engine = d_.troll_engine;
        if (engine == nullptr) return std::nullopt;
        if (how == "random_class_ability") return engine->RandomClassAbility(r);
        if (how == "random_class_passive") return engine->RandomClassPassive(r);
        if (how == "random_passive_trinket")
            return engine->RollItemFromPool("combat_reward_hard", "trinket", trinket_filter, 0.0, r);
        // The name is taken apart into what is drawn and from where.
        // "random_copyable_class_passive" sets passive, and its "_class_" swaps the Colorless pool
        // for the unlocked classes without the colorless one; "random_copyable_colorless_ability"
        // sets ability and keeps Colorless. A name that is none of the four gives nothing.
        const bool ability = how == "random_copyable_colorless_ability" || how == "random_copyable_class_ability";
        const bool passive = how == "random_copyable_colorless_passive" || how == "random_copyable_class_passive";
        if (!ability && !passive) return std::nullopt;
        std::vector<std::string> pools{"Colorless"};
        if (how.find("_class_") != std::string::npos) pools = GetUnlockedClasses(false);
        // Every copy effect caps the skill at 5 mana.
        return ability ? engine->roll_copyable_ability(pools, 5, r) : engine->roll_copyable_passive(pools, r);
    }

private:
    QuilDirector& d_;
};

// Where a beaten house boss ranks among the others: the byte a defender keeps for it. A boss
// outside the list (or no boss) ranks 0.
uint8_t house_boss_rank(const std::string& boss) {
    // The rank is the place in this list plus one, so "guillotina_2" gives 1, "zaratana" 4 and
    // "terminator_3" 8. Cats keep the number and not the name, so a new boss belongs at the end:
    // put in the middle, it would shift what the ranks after it mean.
    static constexpr const char* kRanked[] = {"guillotina_2", "guillotina_3", "pyrophina",    "zaratana",
                                              "pyrophina_vs_zaratana", "terminator_1", "terminator_2", "terminator_3"};
    for (size_t i = 0; i < std::size(kRanked); ++i)
        if (boss == kRanked[i]) return static_cast<uint8_t>(i + 1);
    return 0;
}

// The record's lists: a count the bytes left could not hold is damage, found before anything
// is allocated for it.
int64_t read_count(ByteStream& s, int64_t smallest_entry) {
    // smallest_entry is the least number of bytes one entry can take. With 40 bytes left and
    // entries of at least 8, a count of 5 passes and 6 throws. The bound divides the bytes left
    // rather than multiplying the count, so a huge damaged count cannot overflow the test.
    int64_t n = 0;
    s.read(n);
    if (n < 0 || (smallest_entry > 0 && n > s.remaining() / smallest_entry))
        throw ByteStreamError("a count of " + std::to_string(n) + " that the record cannot hold", s.read_pos);
    return n;
}

using saves::record_fields::field;
using saves::record_fields::writing;

// A list's length in the stream's direction: read, it sizes the list.
template <class T> void count_field(ByteStream& s, std::vector<T>& v, int64_t smallest_entry) {
    // Reading leaves the list at its full length with default entries, which the caller must then
    // fill in the same order. smallest_entry must hold for every version of the record: companions
    // pass 20 although version 5 adds strings and values to each. Too large a figure would refuse
    // good records.
    if (writing(s))
        s.write(int64_t(v.size()));
    else
        v.resize(size_t(read_count(s, smallest_entry)));
}
// Fits lists whose entry is a single field. Lists of structs call count_field and walk their
// entries themselves.
template <class T> void list_field(ByteStream& s, std::vector<T>& v, int64_t smallest_entry) {
    count_field(s, v, smallest_entry);
    for (T& value : v) field(s, value);
}
void team_field(ByteStream& s, std::u16string& name) {
    if (writing(s))
        s.write_wstring(name);
    else
        s.read_wstring(name);
}

// The fields of the record, read apart from the director so that a damaged one changes nothing.
struct StateRecord {
    // The order of declaration matters to WriteAdventureState, whose designated initialisers have
    // to follow it. It has no bearing on the bytes of the record, which state_fields alone
    // decides.
    std::vector<int64_t> party, reserve, starting_party;
    std::vector<PendingRecruit> recruits;
    std::vector<PendingSpawn> spawns;
    std::vector<Companion> companions;
    std::vector<NextFightEffect> effects;
    std::vector<std::string> weathers, tokens, seen_keys;
    std::vector<QueuedNodeSet> node_sets;
    int32_t enemy_ambush = 0, party_ambush = 0, event_bonus = 0, node_kind = 0;
    std::u16string team_name;
};

// The record after its version, written and read by the same lines so that the two cannot
// drift apart; fields newer than a record's version are not in it.
void state_fields(ByteStream& s, StateRecord& r, int32_t version) {
    // The order of the lines in this function is the layout of the record, so moving one makes
    // existing saves unreadable. A new field needs a higher kAdventureStateVersion, a version test
    // here, and a matching test in ReadAdventureState if it should leave the director's value
    // alone for older records.
    list_field(s, r.party, 8);
    count_field(s, r.recruits, 24);
    for (PendingRecruit& p : r.recruits) {
        // 24 bytes as the record has always held them; the padding is written as zeros.
        field(s, p.cat_id);
        field(s, p.battles_to_wait);
        field(s, p.mode);
        // The first byte carries the hostile flag and the other seven are padding. When reading,
        // the prepared bytes are overwritten and any first byte but 0 counts as hostile.
        uint8_t tail[8] = {uint8_t(p.hostile ? 1 : 0), 0, 0, 0, 0, 0, 0, 0};
        if (writing(s)) {
            s.write(tail, 8);
        } else {
            s.read(tail, 8);
            p.hostile = tail[0] != 0;
        }
    }
    count_field(s, r.spawns, 28);
    for (PendingSpawn& p : r.spawns) {
        field(s, p.name);
        field(s, p.health);
        field(s, p.battles_left);
        field(s, p.side);
        field(s, p.cat_id);
    }
    count_field(s, r.companions, 20);
    for (Companion& c : r.companions) {
        field(s, c.name);
        field(s, c.health);
        field(s, c.created);
        field(s, c.flags);
        if (version >= 5) {
            list_field(s, c.strings, 8);
            // The map goes through a list of pairs because its keys are const and cannot be read
            // into. Writing starts from the map's entries; reading starts empty, since the
            // companion was only just made by count_field, and takes its length from the record.
            std::vector<std::pair<std::string, std::string>> values(c.values.begin(), c.values.end());
            count_field(s, values, 16);
            for (auto& [key, value] : values) {
                field(s, key);
                field(s, value);
            }
            // A key written twice keeps its first value, as every string map of the saves does.
            if (!writing(s))
                for (auto& [key, value] : values) c.values.emplace(key, std::move(value));
        }
    }
    list_field(s, r.reserve, 8);
    count_field(s, r.effects, 12);
    for (NextFightEffect& e : r.effects) {
        if (writing(s)) {
            s.write_ruk_object(e.effect);
        } else {
            // The text is outside bytes: one that does not parse is the record's damage, where a
            // broken data file would end the program.
            const int32_t at = s.read_pos;
            // The position was taken before the text is read, so the error names the byte where
            // the effect begins and not the one where reading stopped. The error scope covers this
            // one effect, so the first fault reported belongs to it.
            ScopedRukErrors errors;
            s.read_ruk_object(e.effect);
            if (errors.any()) throw ByteStreamError("a next fight's effect does not parse: " + errors.first(), at);
        }
        field(s, e.fights);
    }
    list_field(s, r.weathers, 8);
    count_field(s, r.node_sets, 28);
    for (QueuedNodeSet& q : r.node_sets) {
        count_field(s, q.node_types, 4);
        for (map::MapNodeType& k : q.node_types) {
            // Kept as read: a kind this build does not know matches no node.
            int32_t kind = static_cast<int32_t>(k);
            field(s, kind);
            k = static_cast<map::MapNodeType>(kind);
        }
        field(s, q.name);
        field(s, q.uses_left);
        field(s, q.cat_id);
    }
    field(s, r.enemy_ambush);
    field(s, r.party_ambush);
    field(s, r.event_bonus);
    field(s, r.node_kind);
    list_field(s, r.tokens, 8);
    // These gates have partners at the end of ReadAdventureState and the numbers must agree. A
    // version 3 record fills seen_keys and team_name but leaves starting_party empty, and the
    // partner test there keeps that empty list from replacing the director's.
    if (version >= 2) list_field(s, r.seen_keys, 8);
    if (version >= 3) team_field(s, r.team_name);
    if (version >= 4) list_field(s, r.starting_party, 8);
}

}  // namespace

// The campaign and the cat rules.

bool QuilDirector::IsOnAdventure(bool started_only) {
    // A save that was refused counts as being at home. The two properties tell apart a run being
    // prepared from one under way: with "on_adventure" 1 and "adventure_started" 0 the answer is
    // true for any run and false when started_only is asked.
    if (!open_error.empty()) return false;
    if (save.GetIntProperty("on_adventure", 0) == 0) return false;
    return !started_only || save.GetIntProperty("adventure_started", 0) != 0;
}

// The pointers lead into the cats' own equipment slots, so they are good only while those cats and
// slots stay as they are. A party id with no cat behind it is passed over, as are empty slots.
std::vector<const items::Equipment*> QuilDirector::GetAdventureCatItems() const {
    std::vector<const items::Equipment*> out;
    if (cat_database == nullptr) return out;
    for (int64_t cat_id : party)
        if (const cats::CatData* cat = cat_database->GetCat(cat_id))
            for (const items::Equipment& item : cat->equipment.slots)
                if (!item.empty()) out.push_back(&item);
    return out;
}

// What the party wears comes first, then the items of the given location. sorted orders only the
// second part, and without an inventory the worn items are all there is.
std::vector<const items::Equipment*> QuilDirector::GetAdventureItems(int32_t location, bool sorted) const {
    std::vector<const items::Equipment*> out = GetAdventureCatItems();
    if (inventory == nullptr) return out;
    for (const items::Equipment* item : inventory->items.get_items(location, {}, sorted)) out.push_back(item);
    return out;
}

// "global_tags" may be a list or a single text, and both are counted. The result counts
// occurrences and not items: two items with the tag give 2, and so does one item whose list names
// it twice.
int32_t QuilDirector::CountGlobalTag(const std::string& tag) const {
    int32_t n = 0;
    for (const items::Equipment* item : GetAdventureItems(items::Inventory::kBackpack)) {
        const RukObject& tags = cats::item_definition(item->name).child("global_tags");
        for (const RukObject& t : tags.children) n += t.get_string_or("") == tag ? 1 : 0;
        if (tags.type == RukObject::Type::String && tags.get_string_or("") == tag) ++n;
    }
    return n;
}

bool QuilDirector::HasGlobalTag(const std::string& tag) const { return CountGlobalTag(tag) > 0; }

// A luck of 5 is neutral, and each point away from it moves the bonus by 0.1. Three cats with 7, 5
// and 4 give 0.2 + 0 - 0.1, so 0.1. The sum is not bounded here and can be negative.
double QuilDirector::GetPartyLuckBonus() {
    double luck = 0.0;
    for (const cats::CatData* cat : GetAdventureCats()) luck += (cat->GetStats().lck - 5.0) * 0.1;
    return luck;
}

// CompleteReturnHome has to call this before it unequips the cats and moves the backpack into the
// storage: afterwards neither place holds the run's items any more and they would go unworn.
void QuilDirector::WearRunItems(bool went_far) {
    // The items of GetAdventureItems, reached for writing: what the party wears, then the backpack.
    if (cat_database != nullptr)
        for (int64_t cat_id : party)
            if (cats::CatData* cat = cat_database->GetCat(cat_id))
                for (items::Equipment& item : cat->equipment.slots)
                    if (!item.empty()) item.OnStore(went_far);
    if (inventory != nullptr)
        for (items::Equipment* item : inventory->items.get_items(items::Inventory::kBackpack, {}, false)) item->OnStore(went_far);
}

bool QuilDirector::HasNewAdventureItem() const {
    for (const items::Equipment* item : GetAdventureItems(items::Inventory::kBackpack))
        if ((item->flags & items::Equipment::kDefaultBit1) != 0) return true;
    return false;
}

// The cat rules are handed a bare pointer while cat_game_ keeps the object alive, so each install
// needs UninstallCatGame before this director is gone.
void QuilDirector::InstallCatGame() {
    cat_game_ = std::make_shared<CampaignCatGame>(*this);
    cats::install_cat_game(cat_game_.get());
}

// The rules let go of the pointer first and the object dies after, so they are never left with a
// dangling one. Without an installed game this does nothing, so it can be called twice.
void QuilDirector::UninstallCatGame() {
    if (cat_game_) cats::uninstall_cat_game(cat_game_.get());
    cat_game_.reset();
}

// The run's record.

void QuilDirector::WriteAdventureState(ByteStream& s) const {
    // The director's lists are copied into a record because state_fields takes one it may change,
    // while this method is const. The copy is also what lets writing and reading share the same
    // lines. The newest version is the one written, whatever version was read.
    StateRecord r{.party = party,
                  .reserve = reserve,
                  .starting_party = starting_party,
                  .recruits = pending_recruits,
                  .spawns = pending_spawns,
                  .companions = companions,
                  .effects = next_fight_effects,
                  .weathers = weathers,
                  .tokens = adventure_tokens,
                  .seen_keys = levelup_seen_keys,
                  .node_sets = queued_node_sets,
                  .enemy_ambush = enemy_ambush_fights,
                  .party_ambush = party_ambush_fights,
                  .event_bonus = next_event_bonus,
                  .node_kind = node_kind,
                  .team_name = team_name.name};
    s.write(kAdventureStateVersion);
    state_fields(s, r, kAdventureStateVersion);
}

// Returns an empty text on success, else the reason as a phrase that ContinueAdventure sets into
// its message. Everything is read into a StateRecord first, and the director changes only after
// the last check, so a refused record leaves it as it was.
std::string QuilDirector::ReadAdventureState(ByteStream& s) {
    if (s.mode != ByteStream::Reading) return "it is missing";
    s.set_checked(true);
    StateRecord r;
    int32_t version = 0;
    try {
        s.read(version);
        // Versions from 1 to kAdventureStateVersion are read. A newer one is refused before its
        // fields are touched, because its layout is not known here and its bytes would be taken
        // for other fields.
        if (version < 1) return "its version " + std::to_string(version) + " is none this game wrote";
        if (version > kAdventureStateVersion)
            return "its version " + std::to_string(version) + " is newer than this game reads (" +
                   std::to_string(kAdventureStateVersion) + ")";
        state_fields(s, r, version);
    } catch (const ByteStreamError& e) {
        return std::string(e.what()) + " at byte " + std::to_string(e.offset());
    }
    // Bytes left over mean that the layout does not match the version, even though every read
    // succeeded. Taking such a record could fill the director with values from shifted fields.
    if (s.remaining() != 0)
        return std::to_string(s.remaining()) + " bytes follow the last field of version " + std::to_string(version);
    party = std::move(r.party);
    pending_recruits = std::move(r.recruits);
    pending_spawns = std::move(r.spawns);
    companions = std::move(r.companions);
    reserve = std::move(r.reserve);
    next_fight_effects = std::move(r.effects);
    weathers = std::move(r.weathers);
    queued_node_sets = std::move(r.node_sets);
    enemy_ambush_fights = r.enemy_ambush;
    party_ambush_fights = r.party_ambush;
    next_event_bonus = r.event_bonus;
    node_kind = r.node_kind;
    adventure_tokens = std::move(r.tokens);
    // Fields a record older than them lacks keep what the director holds.
    if (version >= 2) levelup_seen_keys = std::move(r.seen_keys);
    if (version >= 3) team_name.name = std::move(r.team_name);
    if (version >= 4) starting_party = std::move(r.starting_party);
    return {};
}

// The seam to the chapter map.

void QuilDirector::RestoreMapState(const std::vector<uint8_t>& state) { chapter_map_state = state; }

// Continuing.

void QuilDirector::AnswerSaveScum(int32_t location) {
    // Gathers the party's cats, lets the engine choose the answer, notes the meeting in the save
    // and hands the chosen sequence to the guide. The party and the engine's state must be loaded
    // by now, which is why ContinueAdventure calls this near its end.
    if (troll_engine == nullptr) return;
    std::vector<cats::CatData*> cats;
    if (cat_database != nullptr)
        for (int64_t cat_id : party)
            if (cats::CatData* cat = cat_database->GetCat(cat_id)) cats.push_back(cat);
    DirectorView& v = *view();
    const bool intro_done =
        v.guide_has_flag(*this, "steven_savescum_intro") || v.guide_has_flag(*this, "steven_savescum_intro_houseboss");
    // The director's own content is preferred and the process-wide one is the fallback, so the
    // highest level offered to the engine fits the passives this run plays with.
    const cats::CatContent* cc = content ? content->get<cats::CatContent>() : nullptr;
    const RukObject& passives = (cc != nullptr ? *cc : cats::cat_content()).passive_definitions;
    const TrollEngine::SaveScumAnswer answer =
        troll_engine->OnSaveScum(location, cats, intro_done, TrollEngine::max_dejavu_level(passives), thread_random);
    // Only the note in the save depends on the save being usable; the guide speaks either way.
    if (open_error.empty()) save.SetBoolProperty("PlotFlag_StevenMet", true);
    v.guide_line(*this, answer.sequence, answer.subject, answer.mark);
}

// The returned text decides whether the run may go on. A DamagedState gives its reason and
// ContinueAdventure refuses the save. A missing or empty record, one that ends early, or no engine
// at all gives an empty text and the run continues.
std::string QuilDirector::LoadTrollEngineState() {
    if (troll_engine == nullptr) return {};
    ByteStream fate;
    save.LoadFile(TrollEngine::kStateBlob, fate);
    // A run saved before the engine kept its state has none: it goes on from a fresh one.
    if (fate.mode != ByteStream::Reading || fate.size() == 0) return {};
    fate.set_checked(true);
    try {
        troll_engine->Serialize(fate);
    } catch (const TrollEngine::DamagedState& e) {
        return e.what();
    } catch (const ByteStreamError& e) {
        // A cut record loses only the run's memory of what it met: the run goes on without it.
        Logger::warning("save file " + save.database.file_name() + ": the record \"" + TrollEngine::kStateBlob +
                        "\" ends early (" + e.what() + " at byte " + std::to_string(e.offset()) +
                        "); the run goes on with a fresh fate state",
                    kRunChannel);
    }
    return {};
}

// Takes up the run the slot holds. The run's record and the engine's state are read first, since
// either can refuse the save; only then is the house scene dropped and the purse and the cats are
// loaded again. The last step opens the map or, with a house boss due, the defence.
void QuilDirector::ContinueAdventure() {
    if (director == nullptr || !open_error.empty()) return;
    ByteStream state;
    save.LoadFile("adventure_state", state);
    if (state.mode != ByteStream::Reading) {
        // A slot marked as on a run without the run's record has no run to go on with.
        Logger::log("save file " + save.database.file_name() +
                        ": no \"adventure_state\" beside \"on_adventure\"; the campaign opens at home",
                    kRunChannel);
        ResetAdventureState();
        // The slot says so too, or every open would look for the run again and the house would
        // believe a party is away.
        save.database.BeginSave();
        save.CacheIntProperty("on_adventure", 0);
        save.CacheIntProperty("adventure_started", 0);
        save.Commit();
        OpenPlace(Place::House, PlaceArgs{.flag = save.GetIntProperty("house_night", 0) != 0});
        return;
    }
    if (std::string why = ReadAdventureState(state); !why.empty()) {
        // Setting open_error shuts the campaign off: IsOnAdventure then answers false,
        // CompleteReturnHome returns at once and the cat rules get their fallbacks. The cat
        // database and the progression lose their pointer to the save as well. The view is told
        // last, when all of this already holds.
        open_error = "save file " + save.database.file_name() + ": the record \"adventure_state\" cannot be read (" +
                     why + "); the save is left as it is";
        if (cat_database) cat_database->save_file = nullptr;
        if (progression) progression->save_file = nullptr;
        Logger::log(open_error, kRunChannel);
        view()->campaign_refused(*this, open_error);
        return;
    }
    // Has to follow ReadAdventureState, which is what fills the party.
    if (troll_engine) troll_engine->team_size = static_cast<int32_t>(party.size());
    if (std::string why = LoadTrollEngineState(); !why.empty()) {
        open_error = "save file " + save.database.file_name() + ": " + why + "; the save is left as it is";
        if (cat_database) cat_database->save_file = nullptr;
        if (progression) progression->save_file = nullptr;
        Logger::log(open_error, kRunChannel);
        view()->campaign_refused(*this, open_error);
        return;
    }
    if (director->GetScene("House") != nullptr) director->DestroyScene("House");
    // The run goes on with the cats and the purse the slot holds, not with whatever the house or
    // a developer's test left in memory since the slot was opened.
    if (inventory) inventory->Load(save);
    if (cat_database) cat_database->Load(save);
    // Without progression there is no boss to be due, so the run goes on at the map. A missing or
    // empty "chapter_map" is passed on as an empty list of bytes and does not stop the run.
    if (progression == nullptr || !progression->house_boss_due()) {
        const bool run_started = save.GetIntProperty("adventure_started", 0) != 0;
        ByteStream map;
        save.LoadFile("chapter_map", map);
        std::vector<uint8_t> bytes;
        if (map.mode == ByteStream::Reading && map.size() > 0)
            bytes.assign(map.read_data, map.read_data + map.size());
        RestoreMapState(bytes);
        OpenPlace(Place::Map, PlaceArgs{.flag = run_started, .name = "continue"});
        if (run_started) {
            const int64_t loc = save.GetIntProperty("savescumlocation", 0);
            // Only a run already under way is answered here. The act test leaves out the
            // tutorial's run, which is act 0.
            if (loc != 0 && act != 0) AnswerSaveScum(static_cast<int32_t>(loc));
        } else {
            // The map is opened for a run still being prepared too, then put to sleep, so that the
            // equipping from the house storage happens with the map already made.
            director->DeactivateScene("Map");
            view()->music_cue(*this, "adventure_prepare");
            DoHouseStorageEquipFlow();
        }
        return;
    }
    // A house defence was under way: it goes on in the house.
    content::set_current_tileset(director->context, "house");
    content::set_current_map(director->context, "alley.ruk");
    house_boss_fight = true;
    const std::string boss = progression->house_boss;
    const int64_t loc = save.GetIntProperty("savescumlocation", 0);
    // Callbacks given to a place or a cutscene can run after this director is gone. They therefore
    // hold a handle that gives null in that case, never a bare this, and have to test it before
    // use. The same pattern is used by every callback in this file.
    const PooledHandle<QuilDirector> self(this);
    if (loc != 0 && act != 0) {
        view()->music_cue(*this, "houseboss_prepare");
        // With an answer to give, the battle waits until that place closes. The boss's name is
        // captured by value because the callback outlives this method.
        OpenPlace(Place::HouseBossSaveScum, PlaceArgs{.on_close = [self, boss] {
                                                          if (QuilDirector* d = self.get()) d->StartHouseBossBattle(boss);
                                                      }});
        // The stored location decides only whether there is an answer at all; for a house defence
        // the engine is told 2, whatever number was stored.
        AnswerSaveScum(2);
        return;
    }
    StartHouseBossBattle(boss);
}

// The run on the map.

void QuilDirector::StartTutorialAdventure(std::vector<int64_t> cat_ids) {
    // Sets up the party, settles the two cats, saves the house, then replaces it with the
    // tutorial's map and saves again as a run. The cats have to be finished before the first save,
    // or the slot would hold them without their gender and templates.
    if (director == nullptr) return;
    party = std::move(cat_ids);
    if (troll_engine) troll_engine->team_size = static_cast<int32_t>(party.size());
    // The party changes as cats fall or join, while this copy stays. run_facts reads it to report
    // the classes the run began with.
    starting_party = party;
    std::vector<cats::CatData*> pair;
    for (int64_t cat_id : party)
        if (cats::CatData* cat = cat_database ? cat_database->GetCat(cat_id) : nullptr) {
            cat->flags |= cats::cat_flags::kSetOut;
            pair.push_back(cat);
        }
    // Two undecided cats become a tom and a queen; a decided one keeps its gender and the other
    // takes the opposite.
    for (size_t i = 0; i < pair.size() && i < 2; ++i) {
        // A gender of 2 means undecided. If both are 2, the first sees no 0 beside it and becomes
        // 0, and the second then sees that 0 and becomes 1. If the other is already 0 this one
        // becomes 1, and a cat on its own becomes 0.
        cats::CatData& cat = *pair[i];
        const cats::CatData* other = pair.size() > 1 ? pair[1 - i] : nullptr;
        if (cat.gender == 2) cat.gender = cat.sex = other != nullptr && other->gender == 0 ? 1 : 0;
        cat.personality.libido = 0.5;
        cat.personality.sexuality = 0.05;
        cat.level = 1;
    }
    ApplyTutorialTemplates(pair);
    // One save spans both halves: it begins here and is committed at the end of the method, after
    // SaveAdventure. SaveAtHouse runs while the house scene still stands, and "adventure_started"
    // is set only once the map has been started.
    save.database.BeginSave();
    SaveAtHouse();
    if (director->GetScene("House") != nullptr) director->DestroyScene("House");
    StartChapterMap("tutorial.ruk", true);
    reverb_name = "map";
    view()->set_reverb(*this, reverb_name);
    view()->music_cue(*this, "layer:1");
    if (open_error.empty()) save.CacheIntProperty("adventure_started", 1);
    SaveAdventure();
    if (open_error.empty()) save.Commit();
}

void QuilDirector::ApplyTutorialTemplates(const std::vector<cats::CatData*>& pair) {
    // Which of the two fights up close and which from afar is drawn; the party keeps its order.
    if (pair.size() < 2) return;
    const RukObject& templates = run_ruk("data/tutorial_cats.ruk");
    std::vector<cats::CatData*> drawn = pair;
    // Shuffles a copy from the back, drawing j from the i places still open. With two cats there
    // is one draw: 0.3 gives j = 0 and swaps them, 0.7 gives j = 1 and leaves them. The first then
    // gets the melee template and the second the ranged one.
    for (size_t i = drawn.size(); i > 1;) {
        const size_t j = static_cast<size_t>(random_unit(thread_random) * static_cast<double>(i));
        --i;
        std::swap(drawn[i], drawn[j]);
    }
    drawn[0]->ApplyTemplate(templates.child("melee_cat"));
    drawn[1]->ApplyTemplate(templates.child("ranged_cat"));
}

// Works in three stages: the old map goes and the new one's music starts, the intro cutscene plays
// if the map names one, and a chapter card follows. The new map itself is started in the card's
// callback, so nothing after this call may count on its being there.
void QuilDirector::LoadNextMap(const std::string& map_file) {
    if (director == nullptr) return;
    if (director->GetScene("Map") != nullptr) director->DestroyScene("Map");
    // Coming from a world event the event's layer is playing; the intro is heard over the map's.
    view()->music_cue(*this, "layer:1");
    SetReverb("map");
    const RukObject& map = run_ruk("data/maps/" + map_file);
    view()->music_cue(*this, "map:" + map.child("music").get_string_or(""));
    const std::string intro = map.child("intro_cutscene").get_string_or("none");
    const PooledHandle<QuilDirector> self(this);
    // Kept as a callable because it runs either after the cutscene or at once. It ends a
    // transition still on screen first, and if the view stays busy it begins no card.
    auto start = [self, map_file] {
        QuilDirector* d = self.get();
        if (d == nullptr) return;
        DirectorView& v = *d->view();
        v.finish_transition(*d);
        if (v.transition_busy(*d)) return;
        TransitionRequest card{"ChapterIntro", 0.0, "", std::nullopt, ""};
        card.chapter_map = "data/maps/" + map_file;
        v.begin_transition(*d, std::move(card), [self, map_file] {
            QuilDirector* q = self.get();
            if (q == nullptr) return;
            // The old chapter's weather and pending fight effects are dropped before the new map
            // starts, and the save comes last, so the record never pairs the new map with them.
            // Clearing them earlier would take them away while the intro still runs.
            q->weathers.clear();
            q->next_fight_effects.clear();
            q->StartChapterMap(map_file, true);
            q->view()->music_cue(*q, "layer:1");
            q->SetReverb("map");
            if (q->troll_engine) q->troll_engine->StartChapter();
            q->SaveAdventure();
        });
    };
    if (intro != "none")
        view()->play_cutscene(*this, "chapterintros/" + intro, CutscenePlay{.use_transition = true, .keep_music = true},
                              nullptr, start);
    else
        start();
}

// Clears out companions and reserve cats that did not survive. ReturnToMap calls it before it
// fills the party from the reserve, so a dead or runaway cat cannot step in.
void QuilDirector::PruneRunMembers() {
    // Companions with this flag are set to the highest health before the test below, so they are
    // never removed, not even when they come back at 0.
    for (Companion& c : companions)
        if (c.flags & 0x1) c.health = INT32_MAX;
    std::erase_if(companions, [](const Companion& c) { return c.health < 1; });
    // An id whose cat cannot be found stays in the list, since nothing is known about it.
    // Survivors lose their temporary items here too, because the clearing comes before the test. A
    // cat that is both dead and gone is marked as dead.
    std::erase_if(reserve, [this](int64_t cat_id) {
        cats::CatData* cat = cat_database ? cat_database->GetCat(cat_id) : nullptr;
        if (cat == nullptr) return false;
        cat->equipment.ClearTemporaryItems();
        if (!cat->carried_state.dead && !cat->carried_state.ran_away) return false;
        cat->flags |= cat->carried_state.dead ? cats::cat_flags::kDied : cats::cat_flags::kGone;
        cat->EndAdventure();
        return true;
    });
}

// Stamps party and reserve alike with how far the run has come. Callers run it after the fallen
// have been removed, or before the run is closed, so that it sees the members the stamp is meant
// for.
void QuilDirector::RecordPartyProgress() {
    if (cat_database == nullptr) return;
    auto stamp = [this](int64_t cat_id) {
        cats::CatData* cat = cat_database->GetCat(cat_id);
        if (cat == nullptr) return;
        // One bit per chapter: index 3 sets the value 8. The index wraps at 64, so 65 shares a bit
        // with 1, and index 0 leaves no mark.
        if (chapter_index != 0) cat->adventure_marks |= uint64_t{1} << (chapter_index % 64);
        // Pairs compare by act first and by chapter only within the same act, so a best of act 2
        // chapter 1 is kept against act 1 chapter 5 and replaced by act 2 chapter 3. The
        // difficulty moves only with them: the same chapter on a harder run changes nothing.
        if (std::pair<int32_t, int32_t>(cat->best_act, cat->best_chapter) < std::pair<int32_t, int32_t>(act, chapter)) {
            cat->best_act = static_cast<int8_t>(act);
            cat->best_chapter = static_cast<int8_t>(chapter);
            cat->best_difficulty = static_cast<int8_t>(GetDifficultyBonus(false));
        }
    };
    for (int64_t cat_id : party) stamp(cat_id);
    for (int64_t cat_id : reserve) stamp(cat_id);
}

namespace {

// A won house defence's ending shows the defenders still standing, in an order of its own each
// time it plays.
CutscenePlay defenders_shown(QuilDirector& d) {
    CutscenePlay how{.use_transition = true, .with_cat_art = true};
    for (const cats::CatData* cat : d.GetAdventureCats())
        if (!cat->carried_state.dead) how.cats.push_back(cat->id);
    // The same shuffle as in ApplyTutorialTemplates, here on ids. Three cats take two draws, from
    // three places and then from two; one cat or none takes no draw.
    for (size_t i = how.cats.size(); i > 1;) {
        const size_t j = static_cast<size_t>(random_unit(thread_random) * static_cast<double>(i));
        --i;
        std::swap(how.cats[i], how.cats[j]);
    }
    return how;
}

}  // namespace

// Closes an encounter in one of two ways. A house defence plays its ending cutscenes and goes
// home, never reaching the map. Otherwise the map wakes, the encounter scenes go, the fallen
// leave, the reserve fills the gaps and, if save_run is set, the run is saved in that settled
// state.
void QuilDirector::ReturnToMap(bool, bool save_run) {
    if (director == nullptr) return;
    if (house_boss_fight) {
        director->DestroyScene("Battle");
        // The boss's name is still there to look up because only CompleteReturnHome, which runs
        // after the cutscenes, calls BeatHouseBoss and clears it.
        const RukObject& boss = content::spawn_content().house_boss_info.child(progression ? progression->house_boss : "");
        const std::string first = boss.child("ending_cutscene").get_string_or("");
        const std::string second = boss.child("ending_cutscene2").get_string_or("");
        if (first.empty()) {
            ReturnToHouseSuccess();
            return;
        }
        const PooledHandle<QuilDirector> self(this);
        // The second ending is started from the callback of the first, so the two play in turn and
        // the way home begins after the last. Without a first ending the second is not considered.
        view()->play_cutscene(*this, first, defenders_shown(*this), nullptr, [self, second] {
            QuilDirector* d = self.get();
            if (d == nullptr) return;
            if (second.empty()) {
                d->ReturnToHouseSuccess();
                return;
            }
            d->view()->play_cutscene(*d, second, defenders_shown(*d), nullptr, [self] {
                if (QuilDirector* q = self.get()) q->ReturnToHouseSuccess();
            });
        });
        return;
    }
    director->ActivateScene("Map");
    view()->map_returned(*this);
    for (const char* name : {"Battle", "House", "Event", "Shop"})
        if (director->GetScene(name) != nullptr) director->DestroyScene(name);
    event_extra_count = 0;
    PruneRunMembers();
    // Treats the party as PruneRunMembers treats the reserve, with one addition: a death counts
    // towards lost_cats, while a cat that ran away does not.
    std::erase_if(party, [this](int64_t cat_id) {
        cats::CatData* cat = cat_database ? cat_database->GetCat(cat_id) : nullptr;
        if (cat == nullptr) return false;
        cat->equipment.ClearTemporaryItems();
        if (!cat->carried_state.dead && !cat->carried_state.ran_away) return false;
        const bool died = cat->carried_state.dead;
        cat->flags |= died ? cats::cat_flags::kDied : cats::cat_flags::kGone;
        cat->EndAdventure();
        if (died && progression) progression->lost_cats += 1;
        return true;
    });
    // The reserve moves up from its front until the party has four. With three left and two
    // waiting, the first joins and the second stays first in line.
    while (!reserve.empty() && party.size() < 4) {
        party.push_back(reserve.front());
        reserve.erase(reserve.begin());
    }
    // Comes after the removals and the refill, so the fallen get no stamp for this chapter while
    // whoever stepped in does.
    RecordPartyProgress();
    view()->music_cue(*this, "layer:1");
    reverb_name = "map";
    view()->set_reverb(*this, reverb_name);
    UpdateAmbience();
    if (troll_engine) {
        // Friendly recruits still on their way count as members already and hostile ones do not: a
        // party of 3 with two recruits pending, one of them hostile, gives 4.
        int32_t joining = 0;
        for (const PendingRecruit& r : pending_recruits) joining += r.hostile ? 0 : 1;
        troll_engine->party_count = static_cast<int32_t>(party.size()) + joining;
    }
    if (save_run) SaveAdventure();
    // A developer's run past the act's last boss keeps its party for the developer starts.
    if (dev_launcher_home && cat_database != nullptr && open_error.empty() && view()->map_at_final_boss(*this))
        save.SaveWinningTeam(party, *cat_database);
}

// Plays the waiting return cutscenes one after another by calling itself from each one's callback,
// and goes home when the list is empty or there is no progression.
void QuilDirector::ReturnToHouseSuccess() {
    if (progression == nullptr || progression->return_cutscenes.empty()) {
        CompleteReturnHome();
        return;
    }
    // The name is copied and taken off the list before the cutscene plays. Left on the list, it
    // would be found again by the callback and play without end.
    const std::string next = progression->return_cutscenes.front();
    progression->return_cutscenes.erase(progression->return_cutscenes.begin());
    const PooledHandle<QuilDirector> self(this);
    view()->play_cutscene(*this, next, CutscenePlay{.use_transition = true}, nullptr, [self] {
        if (QuilDirector* d = self.get()) d->ReturnToHouseSuccess();
    });
}

// Brings the run home in a fixed order: rewards and wear first, while the cats still carry their
// gear and the boss its name, then the cats, then the backpack, then the closing save. finished is
// false for a run that never took place, which brings its things back but earns no progress and
// retires nobody.
void QuilDirector::CompleteReturnHome(bool finished) {
    if (director == nullptr || !open_error.empty()) return;
    // Home from the tutorial's run, the guide's lessons of the map are over. Before the house is
    // made: the new house's own driver stays.
    if (act == 0) view()->dismiss_guide(*this);
    save.database.BeginSave();
    const bool hb = house_boss_fight;
    // For a map run this starts at chapter 4; a house defence counts as far whatever the chapter.
    // WearRunItems hands the answer to every item.
    const bool went_far = hb || chapter > 3;
    // What the party wore comes home ahead of everything already in the storage.
    for (int64_t cat_id : party)
        if (cats::CatData* cat = cat_database ? cat_database->GetCat(cat_id) : nullptr)
            for (items::Equipment& item : cat->equipment.slots)
                if (item.id != -1) item.sort_order -= 9999999;
    if (hb && finished && progression) {
        // Read before the boss is beaten: beating it clears the name.
        const uint8_t rank = house_boss_rank(progression->house_boss);
        // The defenders get the boss's rank whether or not they survived; only a cat whose corpse
        // was destroyed goes without.
        for (int64_t cat_id : party)
            if (cats::CatData* cat = cat_database ? cat_database->GetCat(cat_id) : nullptr)
                if ((cat->flags & cats::cat_flags::kCorpseDestroyed) == 0) cat->stars.push_back(rank);
        progression->BeatHouseBoss();
    }
    if (!hb && finished) RecordPartyProgress();
    // A run that never took place (its map could not be made) wears nothing.
    if (finished) WearRunItems(went_far);
    if (inventory && house_inventory) {
        // The house is paid before the purse is emptied further down. The amounts are also kept in
        // the come_home fields, since the purse reads 0 by the end of this method.
        house_inventory->GrantFood(inventory->food);
        house_inventory->GrantGold(inventory->coins);
        food_come_home = inventory->food;
        coins_come_home = inventory->coins;
        for (int32_t i = 0; i < inventory->furniture_boxes; ++i)
            house_inventory->AddRandomFurniturePiece("adventure", false);
    }
    // Closes one cat's run. A dead or runaway cat is marked and ended at that point, so its gear
    // is not unequipped here. A survivor hands back what can be removed; with may_retire it is
    // marked as kept, and as retired too unless it is still a kitten.
    auto settle = [this](int64_t cat_id, bool may_retire) {
        cats::CatData* cat = cat_database ? cat_database->GetCat(cat_id) : nullptr;
        if (cat == nullptr) return;
        if (cat->carried_state.dead || cat->carried_state.ran_away) {
            cat->flags |= cat->carried_state.dead ? cats::cat_flags::kDied : cats::cat_flags::kGone;
            cat->EndAdventure();
            return;
        }
        cat->EndAdventure();
        cat->equipment.UnequipRemovable(cat);
        if (may_retire && !cat->IsKitten()) cat->flags |= cats::cat_flags::kRetired;
        if (may_retire) cat->flags |= cats::cat_flags::kKept;
    };
    for (int64_t cat_id : party) settle(cat_id, finished);
    // A reserve cat needs a level above 0 besides a finished run to be retired or kept. One at
    // level 0 still ends its run and hands back its gear.
    for (int64_t cat_id : reserve) {
        const cats::CatData* cat = cat_database ? cat_database->GetCat(cat_id) : nullptr;
        settle(cat_id, finished && cat != nullptr && cat->level > 0);
    }
    // Enemy cats that never got their battle have no further use and leave the database. Friendly
    // recruits who had not joined yet stay in it.
    for (const PendingRecruit& r : pending_recruits)
        if (r.hostile && cat_database) cat_database->RemoveCat(r.cat_id);
    CountSeenLevelupKeys();
    if (!hb && finished && progression) progression->CompleteAdventure();
    if (inventory) {
        // The backpack comes home into the storage, in its order, through what storing makes of
        // coins and furniture.
        inventory->items.renumber_backpack();
        // The ids are gathered before anything moves, because move_item takes entries out of the
        // very map this loop walks. The copies for items_come_home are taken in the same pass, so
        // they show the items as they were before storing.
        std::vector<int64_t> ids;
        items_come_home.clear();
        for (const auto& [item_id, item] : inventory->items.backpack) {
            ids.push_back(item_id);
            items_come_home.push_back(item);
        }
        for (int64_t item_id : ids) inventory->items.move_item(item_id, items::Inventory::kStorage);
        inventory->coins = 0;
        inventory->food = 0;
        inventory->furniture_boxes = 0;
    }
    if (progression) progression->FixQuestItems();
    // The party is home for the night; a house it defended keeps at least what its larders hold.
    house_defended = hb && finished;
    // house_defended is true only across this call, which is how it reaches the closing work; it
    // is taken back right after so that a later return does not inherit it.
    CloseRunAtHome(true, true);
    house_defended = false;
}

namespace {

// Collects what the progression needs to judge the run. Starting classes cover every cat that set
// out, dead ones included. Finishing classes need a cat that is alive, has not run away and
// carries kSetOut, so a member without that flag is not counted.
GlobalProgressionData::RunFacts run_facts(QuilDirector& d) {
    GlobalProgressionData::RunFacts facts;
    facts.act = d.act;
    facts.chapter = d.chapter;
    facts.difficulty = d.GetDifficultyBonus(false);
    facts.boss_node_entered = d.troll_engine && d.troll_engine->chapter_node_visits[size_t(kNodeBoss)] > 0;
    if (d.cat_database) {
        for (int64_t id : d.starting_party)
            if (const cats::CatData* cat = d.cat_database->GetCat(id)) facts.starting_classes.push_back(cat->class_name);
        for (const cats::CatData* cat : d.GetAdventureCats())
            if (!cat->carried_state.dead && !cat->carried_state.ran_away && (cat->flags & cats::cat_flags::kSetOut))
                facts.finishing_classes.push_back(cat->class_name);
    }
    return facts;
}

// The visits are those of the current chapter, since CompleteChapterProgress sets them back to
// zero. Without an engine the path counts as not hard.
bool on_hard_path(const QuilDirector& d) {
    return d.troll_engine && d.troll_engine->chapter_node_visits[size_t(kNodeHard)] > 0;
}

}  // namespace

// The path and the facts are worked out before the visit counts are cleared. Clearing them first
// would report every chapter as off the hard path and without a boss.
void QuilDirector::CompleteChapterProgress() {
    if (progression == nullptr || chapter_id.empty()) return;
    progression->CompleteChapter(chapter_id, on_hard_path(*this), run_facts(*this));
    // The next chapter counts its own nodes.
    if (troll_engine) troll_engine->chapter_node_visits.fill(0);
}

// Leaves the visit counts alone, so a CompleteChapterProgress that follows still sees the hard
// path and the boss node.
void QuilDirector::BeatChapterBoss() {
    if (progression == nullptr || chapter_id.empty()) return;
    progression->CompleteChapterWithClass(chapter_id, on_hard_path(*this), run_facts(*this));
}

// Plays a cutscene left for after the fight, with the map paused beneath it, and wakes the map
// from the callback. Without one it does nothing, so callers need not ask first.
void QuilDirector::CheckPostCombatCutscene() {
    if (post_combat_cutscene.empty()) return;
    if (director != nullptr) director->PauseScene("Map");
    // Takes the name and empties the field in one step, so a second call while the cutscene runs
    // does not start it again.
    const std::string name = std::exchange(post_combat_cutscene, std::string());
    const PooledHandle<QuilDirector> self(this);
    view()->play_cutscene(*this, name, CutscenePlay{.use_transition = true}, nullptr, [self] {
        QuilDirector* d = self.get();
        if (d == nullptr) return;
        d->ResumeMapScene();
        d->view()->music_cue(*d, "layer:1");
        // The cutscene played its own music over the map's.
        d->view()->music_cue(*d, "map:" + d->view()->map_music(*d));
    });
}

// Undoes both ways the map is stilled here: DeactivateScene when an encounter opens, and
// PauseScene for a level-up or a cutscene. Activating it and clearing paused covers either.
void QuilDirector::ResumeMapScene() {
    if (director == nullptr) return;
    director->ActivateScene("Map");
    for (Scene* s : director->scenes)
        if (s->name == "Map") s->paused = false;
}

void QuilDirector::PauseMapScene() {
    if (director != nullptr) director->PauseScene("Map");
}

// Encounters.

Component* QuilDirector::EnterBattle(const std::string& level, bool enemy_ambush, bool party_ambush) {
    // Brings due recruits in, rolls the ambush, opens the battle and then sets its first round.
    // The recruits come first so that the ambush roll and the opened battle see the party as it
    // will fight.
    if (director == nullptr) return nullptr;
    // The ambush roll and the level's own rolls come from the run's rules stream whoever opens
    // the battle, so that a run's seed decides its battle.
    auto streams = director->use_streams();
    if (troll_engine) troll_engine->RecordLevel(level);
    for (auto it = pending_recruits.begin(); it != pending_recruits.end();) {
        // Mode 0 may join at any battle and mode 1 only at a boss node; any other mode stays
        // queued. The iterator moves on only for recruits that stay, as erase already returns the
        // next one.
        const bool eligible = it->mode == 0 || (it->mode == 1 && node_kind == kNodeBoss);
        if (!eligible) {
            ++it;
            continue;
        }
        // Counts the battles still to sit out: a wait of 2 lets two ordinary battles pass and the
        // recruit joins in the third. A boss node ignores the wait.
        if (it->battles_to_wait > 0 && node_kind != kNodeBoss) {
            it->battles_to_wait -= 1;
            ++it;
            continue;
        }
        // A hostile recruit becomes a spawn for one battle instead of a member. With four in the
        // party the newcomer takes the last place and the cat that held it goes to the reserve,
        // from where ReturnToMap brings it back once there is room.
        if (it->hostile) {
            pending_spawns.push_back(PendingSpawn{"CustomEnemyCat", INT32_MAX, 1, -1, it->cat_id});
        } else if (party.size() >= 4) {
            reserve.push_back(party.back());
            party.back() = it->cat_id;
        } else {
            party.push_back(it->cat_id);
        }
        it = pending_recruits.erase(it);
    }
    // The roll can only add an ambush; one the caller asked for stands whatever the roll gives.
    if (roll_party_ambush(GetAdventureCats(), thread_random)) party_ambush = true;
    director->DeactivateScene("Map");
    Component* battle = OpenPlace(Place::Battle, PlaceArgs{.name = level});
    const FirstRound first = ambush_first_round(enemy_ambush, party_ambush, HasGlobalTag("always_ambushed"));
    // The turn control lives in the battle's own scene, so it can be set only after the place is
    // open. If no battle was made, or it has no such control, the ambush is left out.
    if (auto* control = battle ? battle->FindSceneComponent<battlefield::TurnControl>() : nullptr) {
        control->ambush = first.restricted;
        control->ambush_factions = first.factions;
    }
    view()->music_cue(*this, "layer:0");
    savescum_location = 1;
    return battle;
}

// The map is put to sleep and not destroyed, because ReturnToMap wakes the same scene afterwards.
// EnterShop does likewise.
void QuilDirector::EnterEvent(const std::string& name) {
    if (director == nullptr) return;
    if (troll_engine) troll_engine->RecordEvent(name);
    director->DeactivateScene("Map");
    OpenPlace(Place::Event, PlaceArgs{.name = name});
    view()->music_cue(*this, "layer:2");
    savescum_location = 3;
}

void QuilDirector::EnterShop(const std::string& name) {
    if (director == nullptr) return;
    director->DeactivateScene("Map");
    OpenPlace(Place::Shop, PlaceArgs{.name = name});
    view()->music_cue(*this, "layer:2");
}

// Picks the cats that share the lowest level among those able to level up: levels 2, 3 and 2 give
// the two at level 2. An empty list gives an empty one.
std::vector<cats::CatData*> QuilDirector::GetLevelUpCandidates(const std::vector<cats::CatData*>& cats) {
    // A cat that cannot level up ranks behind any that can. If none can, all tie at 999999 and all
    // are returned, so the caller has to ask CanLevelUp again.
    auto rank = [](const cats::CatData* c) { return c->CanLevelUp() ? double(c->level) : 999999.0; };
    double lowest = 1e300;
    for (const cats::CatData* c : cats) lowest = std::min(lowest, rank(c));
    std::vector<cats::CatData*> out;
    for (cats::CatData* c : cats)
        if (std::abs(rank(c) - lowest) < 0.0001) out.push_back(c);
    return out;
}

// Offers a level to one of the candidates by chance, then lets a waiting cutscene play: at once if
// no level-up opened, else when it closes.
void QuilDirector::EnterLevelUp(const std::vector<cats::CatData*>& cats) {
    if (director == nullptr) return;
    const std::vector<cats::CatData*> candidates = GetLevelUpCandidates(cats);
    if (!candidates.empty()) {
        cats::CatData* picked = candidates[size_t(random_index(int(candidates.size()), thread_random))];
        // Needed because the candidates may all be cats that cannot level up. A house defence
        // gives no level at all.
        if (!house_boss_fight && picked->CanLevelUp()) {
            PauseMapScene();
            const PooledHandle<QuilDirector> self(this);
            OpenPlace(Place::LevelUp, PlaceArgs{.name = std::to_string(picked->id), .on_close = [self] {
                                                    QuilDirector* d = self.get();
                                                    if (d == nullptr) return;
                                                    d->ResumeMapScene();
                                                    d->SaveAdventure();
                                                    d->CheckPostCombatCutscene();
                                                }});
        }
    }
    // An open level-up runs this check itself on closing, after the map is resumed and the run
    // saved. Doing it here as well would start the cutscene over the level-up.
    if (director->GetLiveScene("LevelUp") == nullptr) CheckPostCombatCutscene();
}

}  // namespace brennic::director
