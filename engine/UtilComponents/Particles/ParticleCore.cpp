// Loading and registering particle definitions, spawning systems by name, and reloading.
#include "engine/UtilComponents/Particles/ParticleCore.h"

#include <algorithm>
#include <set>

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/UtilComponents/Particles/ParticleActionscriptHooks.h"
#include "engine/UtilComponents/Particles/ParticleScripts.h"
#include "engine/UtilComponents/Particles/ParticleSystem.h"
#include "engine/CoreComponents/Transform.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/memory/ComponentPool.h"
#include "util/core/ProcessHooks.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"
#include "util/ruk/RukVariants.h"

namespace brennic {
namespace {

const char* const kChannel = "Particles";

// The definition files one director's scenes have loaded, by path: a reload replaces an entry while
// that director runs, so each director keeps its own.
struct DefinitionFiles {
    std::map<std::string, std::shared_ptr<const RukObject>> by_path;
};

// Numbers and booleans count as names too, because their string_value is what gets used: an entry
// may be called by a bare number.
bool is_text(const RukObject& node) {
    using T = RukObject::Type;
    return node.type == T::String || node.type == T::Number || node.type == T::Bool;
}

// Runs the passes the variant processing makes without performing them, and leaves out every
// entry that would stop it: a base that exists nowhere, a chain that closes on itself, a base
// that is not a name. What remains resolves without a fatal error.
RukObject without_broken_variants(const RukObject& file, const std::string& path) {
    struct Entry {
        size_t index;
        bool has_base;
        std::string base;
    };
    // Entries whose base is not settled yet. Each round of the loop below settles or refuses some
    // of them and carries the rest over in file order, so the list shrinks until it is empty or a
    // round changes nothing.
    std::vector<Entry> pending;
    std::vector<bool> refused(file.children.size(), false);
    auto refuse = [&](size_t index, const std::string& why) {
        refused[index] = true;
        Logger::warning("Particle " + file.children[index].name + " in " + path + " refused: " + why, kChannel);
    };
    for (size_t i = 0; i < file.children.size(); ++i) {
        const RukObject& base = file.children[i].child("variant_of");
        if (!base.exists()) {
            pending.push_back({i, false, {}});
        } else if (!is_text(base)) {
            refuse(i, "variant_of must name an entry");
        } else {
            pending.push_back({i, true, base.string_value});
        }
    }
    std::set<std::string> done;
    while (!pending.empty()) {
        // Among entries that share a name the last one stands for it. The pointers lead into
        // pending, which must therefore stay unchanged until the round is over.
        std::map<std::string, const Entry*> last;
        for (const Entry& e : pending) last[file.children[e.index].name] = &e;
        std::vector<Entry> next;
        bool moved = false;
        for (const Entry& e : pending) {
            const std::string& name = file.children[e.index].name;
            // Listed as C of B, B of A, A, the first round settles B, because A has no base, and
            // then A, while C waits because B has one. In the second round B is done and C is
            // settled. Listed the other way round, one round is enough.
            if (!e.has_base || done.count(e.base)) {
                done.insert(name);
                moved = true;
                continue;
            }
            auto it = last.find(e.base);
            if (it == last.end()) {
                // Refusals spread through this case. If D builds on E and E is refused, E is gone
                // from the next round's map, so D is then refused for naming an entry that does
                // not exist.
                refuse(e.index, "variant_of names " + e.base + ", which does not exist");
                moved = true;
            } else if (it->second->has_base) {
                next.push_back(e);
            } else {
                done.insert(name);
                moved = true;
            }
        }
        // Here each entry left waits for another one left that also has a base, so following the
        // bases must end in a loop. An entry that only hangs on such a loop without being part of
        // it is refused with the same message.
        if (!moved) {
            for (const Entry& e : next) refuse(e.index, "variant_of " + e.base + " leads back to itself");
            break;
        }
        pending = std::move(next);
    }
    RukObject kept;
    kept.type = RukObject::Type::Object;
    for (size_t i = 0; i < file.children.size(); ++i)
        if (!refused[i]) kept.insert(file.children[i].name, file.children[i]);
    return kept;
}

}  // namespace

ParticleScriptFactory& particle_script_factory() {
    static ProcessHook<ParticleScriptFactory> hook("particle scripts", create_engine_particle_script);
    return hook.get();
}

std::shared_ptr<const RukObject> load_particle_definitions(Director* director, const std::string& path, bool reload) {
    std::map<std::string, std::shared_ptr<const RukObject>> unshared;
    // Without a director the local map takes the place of the cache and is dropped on return, so
    // the code below needs no separate path.
    auto& cache = director != nullptr ? director->context.local<DefinitionFiles>().by_path : unshared;
    if (!reload) {
        auto it = cache.find(path);
        // A missing or refused file is kept as an empty object too, so its warning comes once and
        // not at each load, until a reload reads it again.
        if (it != cache.end()) return it->second;
    }
    auto processed = std::make_shared<RukObject>();
    processed->type = RukObject::Type::Object;
    // A mod's broken file leaves the game without these particles, not without the game.
    if (auto resource = get_ruk_or_leave_out(path, kChannel, reload)) {
        if (resource->object.type == RukObject::Type::Object) {
            RukObject pending = without_broken_variants(resource->object, path);
            process_ruk_variants(pending, *processed, "Particle");
        } else if (resource->object.exists()) {
            Logger::warning("Particle definitions " + path + " refused: the file is not a list of named entries",
                            kChannel);
        }
    } else if (!resource_file_exists(path)) {
        // A file that is there but does not parse was named by the read.
        Logger::warning("Particle definitions " + path + " not found", kChannel);
    }
    // A reload swaps the pointer and leaves the old object untouched, so definitions that still
    // share the old file can go on reading it.
    cache[path] = processed;
    return processed;
}

void create_engine_particle_script(ParticleSystem* system, const RukObject& child) {
    ParticleScriptBase* script = nullptr;
    const std::string& key = child.name;
    if (key == "ParticleBouncePlane")
        script = new ParticleBouncePlane(child);
    else if (key == "ParticleAttractor")
        script = new ParticleAttractor(child);
    else if (key == "ParticleRandomForce")
        script = new ParticleRandomForce(child);
    else if (key == "ParticleTornadoForce")
        script = new ParticleTornadoForce(child);
    else if (key == "ParticleGlobalForce")
        script = new ParticleGlobalForce(child);
    // A key that matches none of the names adds nothing and is not reported here.
    if (script) system->scripts.push_back(script);
}

ParticleSystem* ParticleSystemCollection::get_or_create(const std::string& name, ParticleCore* core) {
    // This makes an empty entry for a new name even if no system can be made later. The reference
    // stays good while init files further systems in the same map.
    ComponentHandle& handle = systems[name];
    if (ParticleSystem* live = handle.get_as<ParticleSystem>()) return live;
    // A handle to a system that is gone is cleared first, so the early returns below leave an
    // empty handle behind and a later call tries again.
    handle = ComponentHandle();
    if (!core) core = FindSceneComponent<ParticleCore>();
    if (!core || !entity || entity->being_destroyed) return nullptr;
    auto def = core->definitions.find(name);
    if (def == core->definitions.end()) return nullptr;
    ParticleSystem* system = entity->scene->AddComponent<ParticleSystem>(entity);
    if (!system) return nullptr;
    // Filed before init: a definition whose chain or spurt leads back to its own name then gets
    // this very system instead of starting another one without end. (map nodes never move.)
    handle = ComponentHandle(system);
    system->init(def->second, core);
    // The handle is read again instead of returning the pointer, so a system that did not survive
    // its own init comes back as null.
    return handle.get_as<ParticleSystem>();
}

void ParticleCore::init(std::string definitions_path) {
    // The path must be set before the entries are registered, because their warnings name it.
    path = std::move(definitions_path);
    const std::shared_ptr<const RukObject> file = load_particle_definitions(director, path, false);
    render_layers["default"] = default_render_layer();
    register_entries(file);
    attach_collection();
    if (entity && !entity->GetComponent<Transform>() && !entity->being_destroyed)
        entity->scene->AddComponent<Transform>(entity);
    install_default_factories();
}

void ParticleCore::attach_collection() {
    // Cleared first, so that an entity that is missing or being destroyed leaves null here and not
    // a pointer to an earlier collection.
    collection = nullptr;
    if (!entity) return;
    collection = entity->GetComponent<ParticleSystemCollection>();
    if (!collection && !entity->being_destroyed)
        collection = entity->scene->AddComponent<ParticleSystemCollection>(entity);
}

void ParticleCore::register_entries(const std::shared_ptr<const RukObject>& file) {
    for (const RukObject& entry : file->children) {
        const std::string& name = entry.name;
        // An entry with a combo key becomes a combo and its other keys are not read. Both a list
        // and a single name are accepted; the single name gives a list of one.
        const RukObject& combo = entry.child("combo");
        if (combo.exists()) {
            std::vector<std::string> names;
            bool readable = true;
            if (combo.is_container()) {
                for (const RukObject& n : combo) {
                    readable = readable && is_text(n);
                    names.push_back(n.string_value);
                }
            } else {
                readable = is_text(combo);
                names.push_back(combo.string_value);
            }
            // One unreadable element refuses the whole combo, so it never spawns with a part of
            // its names.
            if (!readable) {
                Logger::warning("Particle combo " + name + " in " + path + " refused: combo: holds a value that is not a name",
                                kChannel);
                continue;
            }
            // The names are not checked for existence here, since they may belong to entries
            // further down the file; spawning passes over an unknown one.
            combos[name] = std::move(names);
            continue;
        }
        ParticleDecodeReport report;
        // An entry without keys is a definition all the same: it takes every default.
        if (entry.type != RukObject::Type::Object)
            report.defaulted.push_back("it is not an object of keys, so every key takes its default");
        // The report has three grades: defaulted keys are merely logged, notes are warnings about
        // an entry that is still used, and faults refuse the entry. All faults are joined into one
        // warning, so an author sees them together.
        ParticleSystemData data = decode(entry, &report);
        for (const std::string& line : report.defaulted)
            Logger::log("Particle " + name + " in " + path + ": " + line, kChannel);
        for (const std::string& note : report.notes)
            Logger::warning("Particle " + name + " in " + path + ": " + note, kChannel);
        if (!report.faults.empty()) {
            std::string text = "Particle " + name + " in " + path + " refused:";
            for (const std::string& f : report.faults) text += "\n  " + f;
            Logger::warning(text, kChannel);
            continue;
        }
        // This pointer leads to the single entry but shares ownership of the whole file, so the
        // entry stays readable after a reload has replaced the file in the cache.
        data.source = std::shared_ptr<const RukObject>(file, &entry);
        definitions[name] = std::move(data);
    }
    // Runs after the loop because a combo may name another that is registered later.
    warn_combo_cycles();
}

void ParticleCore::warn_combo_cycles() const {
    // Depth-first over combos; a name met again while it is still open closes a cycle. Spawning
    // guards the same way, so this only tells the author once per load.
    std::set<std::string> finished;
    std::vector<std::string> open;
    std::function<void(const std::string&)> visit = [&](const std::string& name) {
        auto it = combos.find(name);
        if (it == combos.end() || finished.count(name)) return;
        // The printed loop starts at the repeated name and leaves out what led to it: if c names
        // a, a names b and b names a, the text reads a > b > a, without c.
        if (std::find(open.begin(), open.end(), name) != open.end()) {
            std::string loop;
            for (auto o = std::find(open.begin(), open.end(), name); o != open.end(); ++o) loop += *o + " > ";
            Logger::warning("Particle combo " + name + " in " + path + " names itself: " + loop + name, kChannel);
            return;
        }
        open.push_back(name);
        for (const std::string& n : it->second) visit(n);
        open.pop_back();
        // A finished combo is not walked again, so one reached from several others is reported
        // once.
        finished.insert(name);
    };
    for (const auto& [name, list] : combos) visit(name);
}

std::vector<ComponentHandle> ParticleCore::spawn(const std::string& name, Component* owner) {
    std::vector<ComponentHandle> out;
    if (disabled) return out;
    // The combos on the path from the requested name down to the current one, as pointers to the
    // map's own keys. They hold as long as those entries stay in the map.
    std::vector<const std::string*> open;
    spawn_into(name, owner, out, open);
    return out;
}

void ParticleCore::spawn_into(const std::string& name, Component* owner, std::vector<ComponentHandle>& out,
                              std::vector<const std::string*>& open) {
    auto combo = combos.find(name);
    if (combo != combos.end()) {
        // The test covers the current path, not everything spawned so far. A combo that lists the
        // same name twice gives two handles to one system, and a caller that emits through each
        // handle emits twice.
        for (const std::string* o : open)
            if (*o == name) return;  // a combo inside itself: its other names are spawned already
        open.push_back(&combo->first);
        for (const std::string& n : combo->second) spawn_into(n, owner, out, open);
        open.pop_back();
        return;
    }
    auto def = definitions.find(name);
    if (def == definitions.end()) return;
    // The shared collection may have been destroyed since it was attached, so it is fetched or
    // made again on demand.
    if (!collection || collection->destroyed) attach_collection();
    ParticleSystemCollection* target = collection;
    // A system of local ownership is filed on the owner's entity, so two entities that spawn the
    // same name get separate systems. Without an owner or its entity it falls back to the core's
    // collection.
    if (def->second.ownership == kParticleLocal && owner && owner->entity) {
        Entity* e = owner->entity;
        target = e->GetComponent<ParticleSystemCollection>();
        if (!target && !e->being_destroyed) target = e->scene->AddComponent<ParticleSystemCollection>(e);
    }
    ParticleSystem* system = target && !target->destroyed ? target->get_or_create(name, this) : nullptr;
    // A known name whose system could not be made still adds a null handle, while an unknown name
    // adds nothing. Callers must therefore test each handle.
    out.push_back(ComponentHandle(system));
}

void ParticleCore::reload() {
    // Emptied before the file is read, so that names removed from it do not live on. If the file
    // has become unreadable, both maps stay empty.
    definitions.clear();
    combos.clear();
    register_entries(load_particle_definitions(director, path, true));
    Scene* s = entity ? entity->scene : scene;
    // Without a scene the definitions are already renewed at this point, and there is nothing to
    // rebuild.
    if (!s) return;
    {
        // The old systems and collections go before any emitter is attached again. get_or_create
        // returns a living system of the name, so one left standing would be reused instead of
        // being made from the new definition.
        ComponentListRef<ParticleSystem> systems = GetSceneComponents<ParticleSystem>();
        for (uint32_t i = 0; i < systems.size(); ++i) systems[i]->destroy();
    }
    {
        ComponentListRef<ParticleSystemCollection> collections = GetSceneComponents<ParticleSystemCollection>();
        for (uint32_t i = 0; i < collections.size(); ++i) collections[i]->destroy();
    }
    // The fresh collection comes before the emitters are re-attached below, so that their new
    // systems are filed in it and not in the destroyed one.
    attach_collection();
    {
        ComponentListRef<ParticleActionscriptHooks> hooks = GetSceneComponents<ParticleActionscriptHooks>();
        for (uint32_t i = 0; i < hooks.size(); ++i) {
            ParticleActionscriptHooks* h = hooks[i];
            h->timed_emissions.clear();
            if (!h->entity) continue;
            for (ParticleEmitter* e : h->entity->GetComponents<ParticleEmitter>()) e->set_particle(e->name);
        }
    }
    ComponentPool::sort_free_lists();
    ComponentListRef<ParticleEmitter> emitters = GetSceneComponents<ParticleEmitter>();
    for (uint32_t i = 0; i < emitters.size(); ++i) emitters[i]->set_particle(emitters[i]->name);
}

}  // namespace brennic
