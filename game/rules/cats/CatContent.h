// The content the cat rules read, loaded once from the data folders and then only read: the
// cat generation numbers, classes, abilities, passives and disorders with their pools, items and
// item sets, mutations, injuries, special strays, hand-made cats, voice sets and name lists.
// Every name the content refers to (a body part, a class, an ability, a passive) is checked when
// it is loaded, and each problem names the file and the entry.
//
// The rules reach the loaded content through cat_content(): the table of the content database
// (engine/ComponentSystem/ContentDatabase.h) of the director whose work runs on the thread. The
// game loads it once at start-up (load_game_content) and hands it to its director; tests give
// their directors their own, or set the process's default.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/rules/cats/CatVisuals.h"
#include "game/rules/content/ContentSource.h"
#include "util/ruk/RukObject.h"

namespace brennic {
struct Context;
struct Random;
}  // namespace brennic

namespace brennic::cats {

// "data/catgen.ruk": how many art variants each part has, and the voice pitch ranges.
struct CatGenData {
    int32_t num_textures = 1;
    int32_t num_palettes = 1;
    int32_t num_wrinkles = 1;
    int32_t num_grayhair = 1;
    int32_t num_claws = 1;
    int32_t num_bodies = 1;
    int32_t num_heads = 1;
    int32_t num_tails = 1;
    int32_t num_legs = 1;
    int32_t num_ears = 1;
    int32_t num_eyes = 1;
    int32_t num_brows = 1;
    int32_t num_mouths = 1;
    double voice_pitch_range_low = 0;
    double voice_pitch_range_high = 0;
    // The whole file: "faces", "voice_sets" and whatever else the art reads.
    RukObject root;
};

// The flags of a voice set's "Meta" block.
struct VoiceMetaInfo {
    bool mute_during_explicit_scenarios = false;
    bool cat_speaks = false;
    bool cat_swears = false;
    bool cat_gimmick = false;
    bool distinctly_male = false;
    bool distinctly_female = false;
};

// A uniformly drawn name of names that a cat may carry (at most 20 bytes, only letters a-z and
// A-Z, digits, the blank and _-.|'*!@$%&; the empty name too), or empty when none may: one draw
// from r when some qualify, none otherwise.
std::string pick_player_name(const std::vector<std::string>& names, Random& r);

class CatContent {
public:
    CatGenData catgen;
    // By name; a missing name reads as the null node.
    RukObject classes;
    // "data/ability_templates": the definitions abilities name with "template" ("template_<name>").
    RukObject ability_templates;
    // Templates applied and variants completed.
    RukObject ability_definitions;
    RukObject passive_definitions;
    RukObject ability_pools;
    RukObject passive_pools;
    // Variants completed.
    RukObject items;
    RukObject item_setbonuses;
    // By group name ("body", "head", ... "texture"), then by frame in decimal.
    RukObject mutations;
    RukObject custom_cats;
    RukObject injuries;
    RukObject special_strays;
    std::map<std::string, VoiceMetaInfo, std::less<>> voice_sets;
    // The name lists of the language the content was loaded in ("data/catnames_<gender>_<code>.txt",
    // the English file where the language has none).
    std::vector<std::string> male_names;
    std::vector<std::string> female_names;
    std::vector<std::string> neutral_names;
    // That language's code; empty for content not read from files, whose lists always serve.
    std::string names_language;
    // New classes get the automatic-testing kit outside any director's work (fuzz_testing()).
    bool fuzz_test = false;

    // Reads every cat file under the current data roots (see the .cpp for the list); each
    // problem is added to errors naming the file and the entry. Missing optional files give
    // empty tables.
    static std::shared_ptr<CatContent> load(ContentErrors& errors);
    // Checks names the tables refer to, adding one error per unknown name. load() runs it.
    void check_references(ContentErrors& errors) const;
    // Reads the numbers of "data/catgen.ruk" from root; missing or mistyped ones are errors.
    void read_catgen(const RukObject& root, const ContentSource& source, ContentErrors& errors);

    const RukObject& class_definition(std::string_view name) const { return classes.child(name); }
    // The entries of a class list this content defines, in list order, for the lists that offer
    // or make cats: the demo's and modders' data need not have every class the full game has.
    // Where it defines none of them, its first class other than "Colorless" alone (nothing when
    // it has none). A content without any class table cannot judge, and keeps the list as given.
    std::vector<std::string> defined_classes(const std::vector<std::string>& list) const;
    // The mutations entry of a part's frame, or the null node.
    const RukObject& GetMutation(MutationKey key) const;
    // Pools by name: "Jester" and "AnyUnlocked" join every unlocked class's pool (every class
    // without a running game); otherwise the pool file's entry, replaced by a class's own pool
    // when a class has the name ("Class.group" names one of the class's "ability_groups").
    // Unknown names give the null node. Built on first use and kept.
    // While a director with an open save runs, its pools (content::DirectorPools) answer, with
    // the entries that save has unlocked.
    const RukObject& GetAbilityPool(const std::string& name) const;
    const RukObject& GetPassivePool(const std::string& name) const;
    void clear_pool_caches() const;
    // A pool built from the tables: `classes` gives the unlocked classes the joined pools walk
    // ("Colorless" included or not), `accepted` tests each entry's name (empty: all).
    using ClassList = std::function<std::vector<std::string>(bool include_colorless)>;
    using EntryTest = std::function<bool(const std::string&)>;
    RukObject build_ability_pool(const std::string& name, const ClassList& classes, const EntryTest& accepted) const;
    RukObject build_passive_pool(const std::string& name, const ClassList& classes, const EntryTest& accepted) const;
    // A voice set's flags; an unknown name has every flag false.
    VoiceMetaInfo voice_meta(std::string_view voice) const;
    // A voice set weighted by "voice_sets" in the cat generation data, drawn until the filter
    // accepts one. The draws are bounded: when none of 256 is accepted (the data has no voice
    // for this filter), the next unfiltered draw is returned rather than looping for ever.
    std::string RandomVoiceSet(const std::function<bool(const VoiceMetaInfo&)>& filter) const;
    // A name of the sex's list (3: male or female at random); unless gender_given, the neutral
    // list with chance 0.25. The lists are those of the strings database's current language: after
    // a change of language the new language's files are read on first use, and kept.
    // One new cat in a thousand takes a name of the context's player_names instead.
    std::u16string GenerateCatName(int32_t sex, bool gender_given) const;
    // An item name of a pool of the spawn content, without luck ("all": any item).
    std::string RollItem(const std::string& pool, double luck = 0.0) const;
    // An item name drawn from a draw's data: its "pool" (the data itself when it is a plain name),
    // the luck tilting the draw towards the pool's rarer end. The data's "restrict" has no kinds
    // of its own yet: every item of the pool may come.
    std::string RollItemFromDraw(const RukObject& draw, double luck) const;
    // The next level of an ability (base name + level + 1) when it is defined, else "None", or the
    // name as given when keep_when_none is set.
    std::string NextLevelAbilityName(const std::string& ability, bool keep_when_none = false) const;
    // The name without its level digits when that base is defined, else the name as given.
    std::string BaseAbilityName(const std::string& ability) const;

    // A number no other content of this process has, a copy's included: what is derived from the
    // content and kept elsewhere (the view's face table) is keyed on it, never on an address that
    // a later content may reuse.
    uint64_t serial() const { return serial_.value; }

private:
    // The content is shared by every director that plays it, on any thread, so the pools built
    // on first use are built under a lock. A copy of the content starts with a lock of its own.
    struct PoolCacheLock {
        std::mutex mutex;
        PoolCacheLock() = default;
        PoolCacheLock(const PoolCacheLock&) {}
        PoolCacheLock& operator=(const PoolCacheLock&) { return *this; }
    };
    mutable PoolCacheLock pool_cache_lock_;
    struct Serial {
        uint64_t value = next();
        Serial() = default;
        Serial(const Serial&) : value(next()) {}
        Serial& operator=(const Serial&) { return *this; }
        static uint64_t next();
    };
    Serial serial_;
    mutable std::map<std::string, RukObject, std::less<>> ability_pool_cache_;
    mutable std::map<std::string, RukObject, std::less<>> passive_pool_cache_;
    struct NameLists {
        std::vector<std::string> male, female, neutral;
    };
    // The lists of languages other than the loaded one, by language code, under the pool lock.
    mutable std::map<std::string, NameLists, std::less<>> other_language_names_;
};

// Names equal once their trailing level digits are cut off ("Fireball2" and "Fireball").
bool same_base_ability(std::string_view a, std::string_view b);
// The name without its trailing digits, and the level they give (1 without digits).
std::string_view base_ability_name(std::string_view name, int* level = nullptr);

// The content the rules read now: the cat table of the running director's content
// (running_context()); outside a director's work, or where its content has no cat table, the
// process's default below. Never null: before any is set it is an empty content.
const CatContent& cat_content();
// The process's default, for code that runs outside any director's work (tools, benches, tests
// that call the rules directly). The game itself gives its director the content instead.
void set_cat_content(std::shared_ptr<const CatContent> content);

// Whether new classes get the automatic-testing kit: the running director's switch, which the
// launcher's fuzz test and the console's stress and fuzz commands turn on and a replay restores
// (the content is shared by every director and frozen, so the switch lives with the director),
// or the content's own `fuzz_test` outside any director's work.
bool fuzz_testing();
void set_fuzz_testing(Context& context, bool on);

}  // namespace brennic::cats
