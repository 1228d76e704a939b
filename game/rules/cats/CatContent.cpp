// Loading and checking the cat content, and the lookups the cat rules make in it.
#include "game/rules/cats/CatContent.h"

#include <atomic>
#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>

#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/RunningContent.h"
#include "game/rules/abilities/AbilityOwner.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/cats/CatGame.h"
#include "game/rules/content/ContentLoading.h"
#include "game/rules/content/DirectorPools.h"
#include "game/rules/content/NameChecks.h"
#include "game/rules/content/SpawnContent.h"
#include "resource_manager/FolderListing.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "resource_manager/ResourceTypes.h"
#include "util/core/Random.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"

namespace brennic::cats {
namespace {

// Used twice: load_mutations tells a group from a frame by it, and check_references reports a
// group outside it as an unknown part.
constexpr std::string_view kMutationGroups[] = {"body", "head", "tail", "legs", "eyes",
                                                "eyebrows", "ears", "mouth", "texture"};

// A function-local static, so the holder exists from the first call on, whatever order other
// statics are set up in.
RunningContent<CatContent>& running_cat_content() {
    static RunningContent<CatContent> content("default cat content");
    return content;
}

// The mutation files each add frames to the part groups; a frame two files give is merged field
// by field, and said.
void load_mutations(RukObject& table, DefinitionOrigins& origin, ContentErrors& errors) {
    for (const std::string& path : list_resource_files("data/mutations", ".ruk", true)) {
        const RukObject& root = load_content_ruk(path, errors);
        if (root.type != RukObject::Type::Object) continue;
        // emplace keeps the first file that names a group, so a later message about a frame in
        // that group names this file.
        for (const RukObject& c : root.children) origin.emplace(c.name, path);
        if (table.type == RukObject::Type::Null) {
            // The first file is taken whole; the duplicate check starts with the second.
            table = root;
            continue;
        }
        const ContentSource source = content_source_of(path);
        table.deep_merge(root, [&](const RukObject& existing, const RukObject&) {
            // Files are expected to share the unnamed root and the part groups, so those merge
            // silently. A name outside that set, such as a frame number, is reported and merged
            // all the same.
            const bool group = existing.name.empty() ||
                               std::find(std::begin(kMutationGroups), std::end(kMutationGroups), existing.name) !=
                                   std::end(kMutationGroups);
            if (!group)
                errors.add(source, existing.name, "Mutation Frame \"" + existing.name + "\" defined in multiple places");
            return RukObject::MergeMode::Merge;
        });
    }
}

void copy_root(const std::string& path, RukObject& table, ContentErrors& errors) {
    table = load_content_ruk(path, errors);
}

// The language code of the name files: the strings database's language, English for the test
// language and before one is chosen.
std::string names_language_code() {
    std::string language = strings_database().language();
    if (language.empty() || language == "mmm" || language == "system_default") language = "en";
    return language;
}

std::vector<std::string> read_name_list(const std::string& gender_word, const std::string& language) {
    std::string path = "data/catnames_" + gender_word + "_" + language + ".txt";
    // The fallback is made per list, so a language that lacks just one of the three files still
    // uses its own other two.
    if (!resource_file_exists(path)) path = "data/catnames_" + gender_word + "_en.txt";
    std::vector<std::string> names;
    // Read with its carriage returns: in a file with Windows line ends an empty line is a lone
    // carriage return, which trims to an empty name, where an empty line of bare line feeds is
    // no name at all.
    auto text = ResourceManager::get<RawTextResource>(path);
    if (!text) return names;
    for (const std::string& line : split(text->text, '\n')) {
        if (line.empty()) continue;
        names.push_back(trim(line));
    }
    return names;
}

VoiceMetaInfo read_voice_meta(const RukObject& meta) {
    auto flag = [&meta](std::string_view key) { return meta.child(key).get_bool_or(false); };
    VoiceMetaInfo m;
    m.mute_during_explicit_scenarios = flag("mute_during_explicit_scenarios");
    m.cat_speaks = flag("cat_speaks");
    m.cat_swears = flag("cat_swears");
    m.cat_gimmick = flag("cat_gimmick");
    m.distinctly_male = flag("distinctly_male");
    m.distinctly_female = flag("distinctly_female");
    return m;
}

// What get_string_or("") reads, without the copy.
const std::string& scalar_text(const RukObject& value) {
    // A static empty string, so the reference returned stays good when the value is no scalar;
    // otherwise it points into the value and lasts as long as that does.
    static const std::string none;
    const bool scalar = value.type == RukObject::Type::String || value.type == RukObject::Type::Number ||
                        value.type == RukObject::Type::Bool;
    return scalar ? value.string_value : none;
}

// A passive definition's key that holds one level's own values: the level's number.
bool is_level_key(const std::string& key) {
    // all_of is true for an empty range, so the empty key is ruled out first.
    return !key.empty() && std::all_of(key.begin(), key.end(), [](unsigned char ch) { return std::isdigit(ch) != 0; });
}

using OriginMap = DefinitionOrigins;
// For each table, the file an entry came from, kept only while loading so that messages can name
// it.
struct Origins {
    OriginMap classes, abilities, passives, items, mutations;
};
// Points at the Origins on load's stack while it runs, and check_references reaches them through
// it. Otherwise it is null and messages fall back to folder names. Being thread-local, it keeps
// loads on separate threads apart.
thread_local Origins* t_origins = nullptr;

// An entry with no recorded file is reported under its folder.
std::string origin_of(const OriginMap& m, const std::string& key, const char* folder) {
    auto it = m.find(key);
    return it != m.end() ? it->second : std::string(folder);
}

// A definition with a misspelt restriction or a formula that does not compile is a modder's
// typo: the definition is left out with a message naming its file, the ability and the key, and
// the game runs on without it (what names it is then reported as naming no ability).
void leave_out_broken_abilities(RukObject& definitions, const OriginMap& origin,
                                ContentErrors& errors) {
    auto& list = definitions.children;
    const size_t before = list.size();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const RukObject& d) {
                                  const auto problems = ability_definition_problems(d);
                                  if (problems.empty()) return false;
                                  // Found only for a message: asking the origins and the layers
                                  // for every sound ability cost 2% of the load.
                                  const ContentSource source = content_source_of(origin_of(origin, d.name, "data/abilities"));
                                  for (const auto& [key, problem] : problems)
                                      errors.add(source, d.name + "." + key, problem + "; the ability is left out");
                                  return !problems.empty();
                              }),
               list.end());
    // Erasing moved the entries that follow, so the index is rebuilt, and only if something was
    // erased.
    if (list.size() != before) definitions.reindex();
}

}  // namespace

// Builds a whole content object and gathers problems in errors instead of stopping at them. The
// order matters: catgen comes before the voice files it lists, templates before abilities, and the
// reference check after every table is in place.
std::shared_ptr<CatContent> CatContent::load(ContentErrors& errors) {
    auto c = std::make_shared<CatContent>();
    Origins origins;
    t_origins = &origins;
    {
        const std::string path = "data/catgen.ruk";
        c->read_catgen(load_content_ruk(path, errors), content_source_of(path), errors);
    }
    {
        WorkTable classes, templates, abilities, passives, items;
        merge_content_folder("data/classes", "Class", classes, errors);
        merge_content_folder("data/ability_templates", "Ability Template", templates, errors);
        // The abilities are merged against the templates here, so templates.table can only be
        // moved away afterwards.
        merge_ability_folder("data/abilities", templates.table, abilities, errors);
        merge_content_folder("data/passives", "Passive", passives, errors);
        merge_content_folder("data/items", "Item", items, errors);
        c->classes = std::move(classes.table);
        c->ability_templates = std::move(templates.table);
        // expand_variants is given the whole work table, so the origins are moved out of abilities
        // and items after it.
        c->ability_definitions = expand_variants(abilities, "Ability", "data/abilities", errors);
        c->passive_definitions = std::move(passives.table);
        c->items = expand_variants(items, "Item", "data/items", errors);
        origins.classes = std::move(classes.origins);
        origins.abilities = std::move(abilities.origins);
        origins.passives = std::move(passives.origins);
        origins.items = std::move(items.origins);
        // Done before check_references, so a list that names a dropped ability is reported too.
        leave_out_broken_abilities(c->ability_definitions, origins.abilities, errors);
    }
    load_mutations(c->mutations, origins.mutations, errors);
    copy_root("data/ability_pools.ruk", c->ability_pools, errors);
    copy_root("data/passive_pools.ruk", c->passive_pools, errors);
    copy_root("data/item_setbonuses.ruk", c->item_setbonuses, errors);
    copy_root("data/custom_cats.ruk", c->custom_cats, errors);
    copy_root("data/injuries.ruk", c->injuries, errors);
    copy_root("data/special_strays.ruk", c->special_strays, errors);
    // Both lists name files under audio/voices; a name in both is read again and the later result
    // stays.
    for (const char* list : {"voice_sets", "special_voice_sets"}) {
        for (const RukObject& v : c->catgen.root.child(list)) {
            const RukObject& file = load_content_ruk("audio/voices/" + v.name + ".ruk", errors);
            c->voice_sets[v.name] = read_voice_meta(file.child("Meta"));
        }
    }
    // Remembered so that GenerateCatName can tell whether the language has changed since these
    // lists were read.
    c->names_language = names_language_code();
    c->male_names = read_name_list("male", c->names_language);
    c->female_names = read_name_list("female", c->names_language);
    c->neutral_names = read_name_list("neutral", c->names_language);
    c->check_references(errors);
    // origins goes out of scope on return, so the thread's pointer to it must be dropped first.
    t_origins = nullptr;
    return c;
}

// Keeps the whole root for later lookups and copies the checked numbers into fields. A faulty
// entry adds a message and leaves its field as it was, so loading carries on.
void CatContent::read_catgen(const RukObject& root, const ContentSource& source, ContentErrors& errors) {
    catgen.root = root;
    // Counts must be at least 1: an entry of 0 is reported and the field is left alone. A missing
    // key and a value of another type get different messages.
    auto count = [&](std::string_view key, int32_t& field) {
        const RukObject& v = root.child(key);
        if (v.type != RukObject::Type::Number)
            errors.add(source, key, v.exists() ? "is not a number" : "does not exist");
        else if (v.int_value < 1)
            errors.add(source, key, "must be at least 1");
        else
            field = v.int_value;
    };
    // No lower bound here, so zero and negative values pass.
    auto number = [&](std::string_view key, double& field) {
        const RukObject& v = root.child(key);
        if (v.type != RukObject::Type::Number)
            errors.add(source, key, v.exists() ? "is not a number" : "does not exist");
        else
            field = v.number_value;
    };
    count("num_textures", catgen.num_textures);
    count("num_palettes", catgen.num_palettes);
    count("num_wrinkles", catgen.num_wrinkles);
    count("num_grayhair", catgen.num_grayhair);
    count("num_claws", catgen.num_claws);
    count("num_bodies", catgen.num_bodies);
    count("num_heads", catgen.num_heads);
    count("num_tails", catgen.num_tails);
    count("num_legs", catgen.num_legs);
    count("num_ears", catgen.num_ears);
    count("num_eyes", catgen.num_eyes);
    count("num_brows", catgen.num_brows);
    count("num_mouths", catgen.num_mouths);
    number("voice_pitch_range_low", catgen.voice_pitch_range_low);
    number("voice_pitch_range_high", catgen.voice_pitch_range_high);
}

// Only reports; no entry is changed or dropped. It takes file names from t_origins and walks
// classes, pools, abilities, passives, items, effect references, mutations, injuries and strays in
// turn.
void CatContent::check_references(ContentErrors& errors) const {
    Origins none;
    const Origins& o = t_origins ? *t_origins : none;
    // Against an empty table every name but "None" would be reported, so the checks that need it
    // are left out altogether.
    const bool have_abilities = ability_definitions.child_count() > 0;
    const bool have_passives = passive_definitions.child_count() > 0;
    auto is_class = [&](std::string_view n) { return n == "Colorless" || classes.contains(n); };

    // Every check takes the entry's file and key as functions: nearly every definition is sound,
    // and both texts are only wanted for a message.
    auto report = [&](const auto& file, const auto& key, const std::string& problem) {
        // The two functions are called only here, once there is a problem to report.
        errors.add(content_source_of(file()), key(), problem);
    };
    auto check_abilities = [&](const RukObject& list, const auto& file, const auto& key) {
        if (!have_abilities) return;
        for (const RukObject& e : list) {
            const std::string& n = scalar_text(e);
            if (n != "None" && !ability_definitions.contains(n)) report(file, key, "no ability named \"" + n + "\"");
        }
    };
    auto check_passives = [&](const RukObject& list, const auto& file, const auto& key) {
        if (!have_passives) return;
        for (const RukObject& e : list) {
            const std::string& n = scalar_text(e);
            if (n != "None" && !passive_definitions.contains(n)) report(file, key, "no passive named \"" + n + "\"");
        }
    };
    auto check_class = [&](const RukObject& v, const auto& file, const auto& key) {
        if (!v.exists()) return;
        const std::string& n = scalar_text(v);
        if (!is_class(n)) report(file, key, "no class named \"" + n + "\"");
    };
    auto fixed = [](const char* text) { return [text] { return std::string(text); }; };

    // Every list of passives by entry name, which attach_passive builds in battle (and the brains
    // some of them make), and the battle-wide modifiers an item brings: a name no class answers
    // to is a typo.
    content::NameChecks names(errors);
    for (const RukObject& c : classes.children) {
        const auto file = [&] { return origin_of(o.classes, c.name, "data/classes"); };
        for (const char* key : {"ability_pool", "attack_pool", "move_pool", "starter_abilities"})
            check_abilities(c.child(key), file, [&] { return c.name + "." + key; });
        for (const char* key : {"passive_pool", "complicated_passives"})
            check_passives(c.child(key), file, [&] { return c.name + "." + key; });
        // Group lists are reported with the group's name in the key, as in
        // "Foo.ability_groups.bar".
        for (const RukObject& group : c.child("ability_groups"))
            check_abilities(group, file, [&] { return c.name + ".ability_groups." + group.name; });
        names.passive_list(c.child("innate_passives"), file, [&] { return c.name + ".innate_passives"; });
    }
    for (const RukObject& pool : ability_pools.children)
        check_abilities(pool, fixed("data/ability_pools.ruk"), [&] { return pool.name; });
    for (const RukObject& pool : passive_pools.children)
        check_passives(pool, fixed("data/passive_pools.ruk"), [&] { return pool.name; });
    for (const RukObject& a : ability_definitions.children) {
        const auto file = [&] { return origin_of(o.abilities, a.name, "data/abilities"); };
        check_class(a.child("meta").child("class"), file, [&] { return a.name + ".meta.class"; });
        names.passive_list(a.child("bonus_passives"), file, [&] { return a.name + ".bonus_passives"; });
    }
    // Effect entries that name a class, wherever passives are listed, and the entries' own names.
    auto check_entries = [&](const RukObject& passives, const auto& file, const auto& key) {
        // key is itself a function, so the entry's key is built from its result: "Foo.passives"
        // becomes "Foo.passives.MulticlassLevelUp".
        for (const char* entry : {"LevelUpClassOverride", "MulticlassLevelUp"})
            check_class(passives.child(entry), file, [&] { return key() + "." + entry; });
        names.passive_list(passives, file, key);
    };
    for (const RukObject& p : passive_definitions.children) {
        const auto file = [&] { return origin_of(o.passives, p.name, "data/passives"); };
        // A disorder's class is "Disorder", which no cat has: its card takes the disorders' rim.
        if (p.child("class").get_string_or("") != "Disorder") check_class(p.child("class"), file, [&] { return p.name + ".class"; });
        check_entries(p.child("passives"), file, [&] { return p.name + ".passives"; });
        // A level's own block ("2 { passives {...} }") replaces the top list at that level.
        for (const RukObject& level : p.children)
            if (is_level_key(level.name))
                check_entries(level.child("passives"), file, [&] { return p.name + "." + level.name + ".passives"; });
        // Only a grant written as a string is checked; other types pass without a message.
        const RukObject& grant = p.child("grant_ability");
        if (grant.type == RukObject::Type::String && grant.string_value != "None" && have_abilities &&
            !ability_definitions.contains(grant.string_value))
            report(file, [&] { return p.name + ".grant_ability"; }, "no ability named \"" + grant.string_value + "\"");
    }
    for (const RukObject& item : items.children) {
        const auto file = [&] { return origin_of(o.items, item.name, "data/items"); };
        check_entries(item.child("passives"), file, [&] { return item.name + ".passives"; });
        names.passive_list(item.child("str_aux_is_copy_ability").child("bonus_passives"), file,
                           [&] { return item.name + ".str_aux_is_copy_ability.bonus_passives"; });
        names.global_modifier_list(item.child("global_passives"), file, [&] { return item.name + ".global_passives"; });
    }
    check_effect_references(
        *this,
        [&o](std::string_view table, const std::string& name) {
            // The table name picks the origin map; anything but classes, passives and items is
            // looked up among the mutations.
            if (table == "classes") return origin_of(o.classes, name, "data/classes");
            if (table == "passives") return origin_of(o.passives, name, "data/passives");
            if (table == "items") return origin_of(o.items, name, "data/items");
            return origin_of(o.mutations, name, "data/mutations");
        },
        errors);
    for (const RukObject& group : mutations.children) {
        // Mutation origins are kept per group, so messages about the frames below name the first
        // file that gave the group.
        const auto file = [&] { return origin_of(o.mutations, group.name, "data/mutations"); };
        if (std::find(std::begin(kMutationGroups), std::end(kMutationGroups), group.name) == std::end(kMutationGroups))
            report(file, [&] { return group.name; }, "unknown cat part: " + group.name);
        for (const RukObject& m : group.children)
            check_entries(m.child("passives"), file, [&] { return group.name + "." + m.name + ".passives"; });
    }
    for (const RukObject& injury : injuries.children)
        for (const RukObject& scar : injury.child("scars"))
            if (!TryStringToCatPartID(scar.name))
                errors.add(content_source_of("data/injuries.ruk"), injury.name + ".scars." + scar.name,
                           "unknown cat part: " + scar.name);
    for (const RukObject& stray : special_strays.children) {
        const RukObject& cat = stray.child("catdata");
        // A missing catdata and one that names no custom cat get different messages;
        // ApplySpecialStray takes the graphics from that custom cat.
        if (!cat.exists())
            errors.add(content_source_of("data/special_strays.ruk"), stray.name + ".catdata", "does not exist");
        else if (!custom_cats.contains(scalar_text(cat)))
            errors.add(content_source_of("data/special_strays.ruk"), stray.name + ".catdata",
                       "no custom cat named \"" + scalar_text(cat) + "\"");
    }
}

// The table is keyed by group and then by the frame as decimal text. Callers test exists() on the
// result, so a frame without an entry needs no special case.
const RukObject& CatContent::GetMutation(MutationKey key) const {
    return mutations.child(CatPartMutationGroup(key.part)).child(std::to_string(key.frame));
}

namespace {

// With a running game only its unlocked classes are walked; without one, the whole class table in
// its own order, with Colorless left out unless it is asked for.
std::vector<std::string> class_walk_order(const CatContent& content, bool include_colorless) {
    std::vector<std::string> out;
    if (const CatGame* game = current_cat_game()) {
        out = game->GetUnlockedClasses(include_colorless);
    } else {
        for (const RukObject& c : content.classes.children)
            if (include_colorless || c.name != "Colorless") out.push_back(c.name);
    }
    return out;
}

// A cache key no pool name can take: the name, then each class after a byte no name holds.
std::string unlocked_pool_key(const std::string& name, const std::vector<std::string>& classes) {
    // Without the separator the classes "A" and "B" would share a key with the single class "AB".
    // The count form of append is used because a zero byte would end a C string.
    std::string key = name;
    for (const std::string& c : classes) key.append(1, '\0').append(c);
    return key;
}

bool joined_ability_pool(const std::string& name) {
    return name == "Jester" || name == "AnyUnlocked" || name == "JesterMinusColorless";
}
// JesterMinusColorless is not joined here, so as a passive pool it is looked up like an ordinary
// name.
bool joined_passive_pool(const std::string& name) { return name == "Jester" || name == "AnyUnlocked"; }

// Collects the accepted elements of pools into one list of copies.
struct PoolBuilder {
    // Held by reference, so the builder must not outlive the test; an empty test accepts
    // everything.
    const CatContent::EntryTest& accepted;
    RukObject out;
    void add_all(const RukObject& pool) {
        for (const RukObject& e : pool) {
            if (accepted && !accepted(e.get_string_or(""))) continue;
            // The list becomes an array with its first accepted entry, so a pool with nothing in
            // it stays Null.
            if (out.type == RukObject::Type::Null) out.type = RukObject::Type::Array;
            out.insert(e);
        }
    }
};

}  // namespace

// The joined names start with the unlocked classes' own lists, in the order unlocked gives them;
// then every name but JesterMinusColorless adds its own source. add_all makes no check for
// duplicates between the two.
RukObject CatContent::build_ability_pool(const std::string& name, const ClassList& unlocked,
                                         const EntryTest& accepted) const {
    PoolBuilder pool{accepted, {}};
    if (joined_ability_pool(name) && unlocked)
        for (const std::string& c : unlocked(name != "JesterMinusColorless")) pool.add_all(classes.child(c).child("ability_pool"));
    if (name != "JesterMinusColorless") {
        // A class is its pools' own: a class of the name, or a class's group ("Class.group"),
        // replaces the pool table's entry of that name; a class group the class lacks is empty.
        // A class that keeps no list of its own leaves the table's entry, rather than a class
        // that learns nothing. The joined pools add theirs after the union.
        const RukObject* source = &ability_pools.child(name);
        for (const RukObject& c : classes.children) {
            // A group name needs the class, a dot and at least one more character: for class
            // "Foo", "Foo.bar" looks up group "bar", while "Foo." and "Foobar" do not match it.
            if (c.name == name) {
                if (c.child("ability_pool").exists()) source = &c.child("ability_pool");
            } else if (name.size() > c.name.size() + 1 && name.compare(0, c.name.size(), c.name) == 0 &&
                       name[c.name.size()] == '.') {
                source = &c.child("ability_groups").child(std::string_view(name).substr(c.name.size() + 1));
            }
        }
        pool.add_all(*source);
    }
    // out is a member, not a local variable, so it would be copied without the move.
    return std::move(pool.out);
}

RukObject CatContent::build_passive_pool(const std::string& name, const ClassList& unlocked,
                                         const EntryTest& accepted) const {
    PoolBuilder pool{accepted, {}};
    // Unlike the ability pools, a joined passive pool takes nothing from the pool table, and
    // without a class list it is empty.
    if (joined_passive_pool(name)) {
        if (unlocked)
            for (const std::string& c : unlocked(true)) pool.add_all(classes.child(c).child("passive_pool"));
    } else {
        const RukObject* source = &passive_pools.child(name);
        for (const RukObject& c : classes.children)
            if (c.name == name && c.child("passive_pool").exists()) source = &c.child("passive_pool");
        pool.add_all(*source);
    }
    return std::move(pool.out);
}

// A director with unlocks answers from its own pools, and this cache is not consulted. Otherwise
// the pool is built once per key and a reference into the cache is returned.
const RukObject& CatContent::GetAbilityPool(const std::string& name) const {
    if (DirectorPools* pools = running_pools(); pools && pools->has_unlocks()) return pools->ability_pool(*this, name);
    const bool joined = joined_ability_pool(name);
    // Worked out before the lock is taken, so the running game is not called under it.
    const std::vector<std::string> walk = joined ? class_walk_order(*this, name != "JesterMinusColorless")
                                                 : std::vector<std::string>{};
    // The joined pools depend on the running game's unlocked classes, and one content serves every
    // director: such a pool is kept for the classes it was built from.
    const std::string key = joined ? unlocked_pool_key(name, walk) : name;
    std::lock_guard lock(pool_cache_lock_.mutex);
    if (auto it = ability_pool_cache_.find(key); it != ability_pool_cache_.end()) return it->second;
    // walk already reflects whether Colorless is wanted, so the lambda ignores its argument.
    RukObject built = build_ability_pool(name, [&walk](bool) { return walk; }, nullptr);
    return ability_pool_cache_.emplace(key, std::move(built)).first->second;
}

// Follows GetAbilityPool, with its own cache under the same mutex. Only two names are joined here,
// and both ask for Colorless.
const RukObject& CatContent::GetPassivePool(const std::string& name) const {
    if (DirectorPools* pools = running_pools(); pools && pools->has_unlocks()) return pools->passive_pool(*this, name);
    const bool joined = joined_passive_pool(name);
    const std::vector<std::string> walk = joined ? class_walk_order(*this, true) : std::vector<std::string>{};
    const std::string key = joined ? unlocked_pool_key(name, walk) : name;
    std::lock_guard lock(pool_cache_lock_.mutex);
    if (auto it = passive_pool_cache_.find(key); it != passive_pool_cache_.end()) return it->second;
    RukObject built = build_passive_pool(name, [&walk](bool) { return walk; }, nullptr);
    return passive_pool_cache_.emplace(key, std::move(built)).first->second;
}

// References from the two getters that point into these maps end here, so none may be kept across
// this call. Pools held by a director and the name lists of other languages are not touched.
void CatContent::clear_pool_caches() const {
    std::lock_guard lock(pool_cache_lock_.mutex);
    ability_pool_cache_.clear();
    passive_pool_cache_.clear();
}

VoiceMetaInfo CatContent::voice_meta(std::string_view voice) const {
    auto it = voice_sets.find(voice);
    return it != voice_sets.end() ? it->second : VoiceMetaInfo{};
}

std::string CatContent::RandomVoiceSet(const std::function<bool(const VoiceMetaInfo&)>& filter) const {
    // Draws only from voice_sets; special_voice_sets have their flags loaded but are not picked
    // here.
    const RukObject& sets = catgen.root.child("voice_sets");
    // Enough draws that a voice of weight 1 in 100 is found with near certainty; past them the
    // data holds no acceptable voice and an unfiltered voice is better than a hang.
    constexpr int kMaxFilteredDraws = 256;
    // Without a filter the loop does not run and the single draw at the end decides.
    for (int i = 0; filter && i < kMaxFilteredDraws; ++i) {
        const RukObject& candidate = sets.random_weighted_item(0, "weight", thread_random);
        if (filter(voice_meta(candidate.name))) return candidate.name;
    }
    return sets.random_weighted_item(0, "weight", thread_random).name;
}

// A name qualifies when it has at most 20 bytes, all of them allowed ASCII, so a UTF-8 name with
// an accented letter is out. The empty name passes too and still costs a draw; with no qualifying
// name none is taken.
std::string pick_player_name(const std::vector<std::string>& names, Random& r) {
    static const std::array<bool, 256> allowed = [] {
        std::array<bool, 256> table{};
        for (unsigned char c = 0; c < 128; ++c) table[c] = std::isalnum(c) != 0;
        for (char c : std::string_view(" _-.|'*!@$%&")) table[static_cast<unsigned char>(c)] = true;
        return table;
    }();
    std::vector<size_t> qualifying;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& n = names[i];
        if (n.size() <= 20 && std::all_of(n.begin(), n.end(), [](char c) { return allowed[static_cast<unsigned char>(c)]; }))
            qualifying.push_back(i);
    }
    if (qualifying.empty()) return {};
    return names[qualifying[static_cast<size_t>(random_unit(r) * static_cast<double>(qualifying.size()))]];
}

// code settles which list is used: 0 male, 1 female, anything else neutral. A sex of 3 is settled
// by an even draw, and when the gender was not given a quarter of the cats turn neutral.
std::u16string CatContent::GenerateCatName(int32_t sex, bool gender_given) const {
    Random& r = thread_random;
    int32_t code = sex;
    if (code == 3) code = random_unit(r) >= 0.5 ? 1 : 0;
    if (!gender_given && random_unit(r) < 0.25) code = 2;
    // One new cat in a thousand is named after the player or a friend, when the name can be shown.
    // Without them the player's own name is the empty one, and it is drawn all the same, so the
    // draws after it are the same with and without the player's names.
    if (random_unit(r) < 0.001) {
        const Context* context = running_context();
        // names may refer to this vector, so it has to live as long as names is used.
        const std::vector<std::string> none{std::string()};
        const std::vector<std::string>& names = context != nullptr && !context->player_names.empty() ? context->player_names : none;
        if (std::string name = pick_player_name(names, r); !name.empty()) return utf8_to_wide(name);
    }
    // Content whose lists were not read by load can have an empty names_language; the two then
    // match and its own lists are used.
    const std::string language = names_language.empty() ? std::string() : names_language_code();
    if (language == names_language) {
        const std::vector<std::string>& list = code == 0 ? male_names : code == 1 ? female_names : neutral_names;
        return utf8_to_wide(random_pick(list, r));
    }
    // Shares the pool caches' mutex. It is held to the return because lists points into the map,
    // and the files of each further language are read just once.
    std::lock_guard lock(pool_cache_lock_.mutex);
    auto it = other_language_names_.find(language);
    if (it == other_language_names_.end())
        it = other_language_names_
                 .emplace(language, NameLists{read_name_list("male", language), read_name_list("female", language),
                                              read_name_list("neutral", language)})
                 .first;
    const NameLists& lists = it->second;
    const std::vector<std::string>& list = code == 0 ? lists.male : code == 1 ? lists.female : lists.neutral;
    return utf8_to_wide(random_pick(list, r));
}

// The items table goes along in both cases; only the source of the pools changes, and a running
// director's come first.
std::string CatContent::RollItem(const std::string& pool, double luck) const {
    if (DirectorPools* pools = running_pools())
        return pools->item_pools(spawn_content(), items).RollItem(pool, luck, items, thread_random);
    return spawn_content().item_pools.RollItem(pool, luck, items, thread_random);
}

std::string CatContent::RollItemFromDraw(const RukObject& draw, double luck) const {
    // A running campaign draws through its fate state, which keeps slot restrictions and inline
    // pools and records the item for the run.
    if (CatGame* game = current_cat_game())
        if (std::optional<std::string> drawn = game->draw_item(draw, luck)) return *drawn;
    // A draw is either an object with a pool entry or the pool name itself. This line is reached
    // with no game running, or when draw_item gives no value.
    const RukObject& pool = draw.type == RukObject::Type::Object && draw.contains("pool") ? draw.child("pool") : draw;
    return RollItem(pool.get_string_or(""), luck);
}

// Builds the next name from base and level: "Foo" counts as level 1 and gives "Foo2", "Foo2" gives
// "Foo3". If no such ability is defined, the caller gets the same name back or "None", as
// keep_when_none says.
std::string CatContent::NextLevelAbilityName(const std::string& ability, bool keep_when_none) const {
    int level = 1;
    const std::string_view base = base_ability_name(ability, &level);
    std::string next = std::string(base) + std::to_string(level + 1);
    if (ability_definitions.child(next).exists()) return next;
    return keep_when_none ? ability : "None";
}

// Strips the digits only when the shorter name is defined, so "Foo7" with no "Foo" beside it stays
// whole.
std::string CatContent::BaseAbilityName(const std::string& ability) const {
    const std::string base(base_ability_name(ability));
    return ability_definitions.child(base).exists() ? base : ability;
}

// With no classes loaded there is nothing to check against and the list comes back as it is.
// Otherwise unknown names are dropped, and if none is left the first named class other than
// Colorless stands in; the result is empty when there is no such class.
std::vector<std::string> CatContent::defined_classes(const std::vector<std::string>& list) const {
    if (classes.child_count() == 0) return list;
    std::vector<std::string> out;
    for (const std::string& name : list)
        if (class_definition(name).exists()) out.push_back(name);
    if (!out.empty()) return out;
    for (const RukObject& definition : classes)
        if (!definition.name.empty() && definition.name != "Colorless") return {definition.name};
    return out;
}

// Splits trailing digits off: "Foo12" gives "Foo" and level 12, "Foo" gives level 1. The result is
// a view into name, so the text passed in must outlive it.
std::string_view base_ability_name(std::string_view name, int* level) {
    size_t end = name.size();
    while (end > 0 && std::isdigit(static_cast<unsigned char>(name[end - 1]))) --end;
    if (level) {
        *level = 1;
        if (end < name.size()) {
            int v = 0;
            // The limit stops reading before int can overflow: v is at most 99,999,999 before a
            // step, which leaves it at no more than 999,999,999.
            for (size_t i = end; i < name.size() && v < 100000000; ++i) v = v * 10 + (name[i] - '0');
            *level = v;
        }
    }
    return name.substr(0, end);
}

bool same_base_ability(std::string_view a, std::string_view b) { return base_ability_name(a) == base_ability_name(b); }

const CatContent& cat_content() { return running_cat_content().get(); }

// Atomic, so threads do not get the same number; the first one handed out is 1.
uint64_t CatContent::Serial::next() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

void set_cat_content(std::shared_ptr<const CatContent> content) { running_cat_content().install(std::move(content)); }

namespace {
struct FuzzTestingSwitch {
    bool on = false;
};
}  // namespace

// On when either the running context's switch or the content's own flag is on, so switching the
// context off does not override the content.
bool fuzz_testing() {
    // The director's own registry: its work is the only one that reads or writes it.
    if (const Context* running = running_context()) {
        if (const_cast<Context*>(running)->local<FuzzTestingSwitch>().on) return true;
    }
    return cat_content().fuzz_test;
}

// The switch is found by its type, which is private to this file, so other code has to go through
// these two functions.
void set_fuzz_testing(Context& context, bool on) { context.local<FuzzTestingSwitch>().on = on; }

}  // namespace brennic::cats
