// Sound-effect sets, event lookup, volumes, reverb and the per-step queue of sound events.
#include "engine/CoreComponents/Audio/AudioCore.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iterator>

#include "audio/SoundEffect/AudioEngine.h"
#include "audio/SoundEffect/ReverbSettings.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Audio/AudioListener.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/DebugTools/DebugConsole.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/Startup/SettingsFile.h"
#include "platform/Platform.h"
#include "resource_manager/ResourceFileCache.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/diagnostics/Logger.h"
#include "util/core/Random.h"
#include "util/ruk/RukObject.h"

namespace brennic {
namespace {

// Numbers and booleans count too, since callers take their string_value.
bool is_text(const RukObject& o) {
    return o.type == RukObject::Type::String || o.type == RukObject::Type::Number || o.type == RukObject::Type::Bool;
}

// A single value counts as a list of one.
std::vector<std::string> strings_of(const RukObject& v) {
    // Nested containers and nulls are left out, so a missing field gives an empty list.
    std::vector<std::string> out;
    if (v.is_container()) {
        for (const RukObject& e : v)
            if (is_text(e)) out.push_back(e.string_value);
    } else if (is_text(v)) {
        out.push_back(v.string_value);
    }
    return out;
}

// Left squared because run_queue only compares distances, and the order is the same without the
// root.
double squared_distance(Vec3D a, Vec3D b) {
    const Vec3D d = a - b;
    return dot(d, d);
}

// The settings a director without any (a headless run) reads and writes: its own, since the
// getters store their defaults and two such directors may run on two threads.
struct HeadlessAudioSettings {
    SettingsFile file;
    // Getters store their defaults, so saving is switched off to keep a headless run from writing
    // them out.
    HeadlessAudioSettings() { file.save_enabled = false; }
};

}  // namespace

Settings& audio_settings(const Component& c) {
    if (Settings* s = settings_of(c)) return *s;
    if (c.director != nullptr) return c.director->context.local<HeadlessAudioSettings>().file;
    // A component in no director yet: one per thread, so no two threads share it either.
    thread_local HeadlessAudioSettings unattached;
    return unattached.file;
}

// Null when the group has no files, for instance because the existence check dropped them all. A
// file listed twice holds two places in the draw.
SoundData* SoundEffectGroup::pick_variant() const {
    if (variants.empty())
        return nullptr;
    return variants[static_cast<size_t>(random_index(static_cast<int>(variants.size()), thread_visual_random))];
}

// A sliding window over the group's past plays. With limit_amount 2 and limit_period 0.5, plays at
// 1.0 and 1.2 make a request at 1.4 fail; at 1.6 the first has left the window and the request
// passes. Refused requests are not recorded, so they do not lengthen the wait. `now` must not run
// backwards, as only the front is tested.
bool SoundEventLimiter::try_play(SoundEffectGroup& group, double now) {
    // Written as a negated comparison so that a NaN period also means no limit, like a negative
    // one.
    if (group.limit_amount <= 0 || !(group.limit_period >= 0.0))
        return true;
    // The comparison is strict, so a play at exactly `now` stays counted even with a period of 0.
    // The default of amount 1 and period 0 therefore allows one play per clock value.
    while (!group.play_times.empty() && group.play_times.front() < now - group.limit_period)
        group.play_times.pop_front();
    if (static_cast<int>(group.play_times.size()) >= group.limit_amount)
        return false;
    group.play_times.push_back(now);
    return true;
}

void AudioCore::init() {
    // Animation starts sound through their entity's source once there is audio to hear them.
    if (!Animator::sound_player())
        Animator::sound_player() = [](Animator& animator, const std::string& event) { PlaySound(animator, event); };
    Settings& settings = audio_settings(*this);
    AudioEngine* engine = AudioEngine::instance();
    // An engine that already exists is reused with the cache limits it has; only a newly created
    // one reads the cache setting.
    if (!engine) {
        // The sound part waits for the engine's start, after the first picture.
        platform_start(PlatformPart::Sound);
        engine = AudioEngine::create(AudioEngine::backend_factory()());
        Logger::log(engine ? "Audio started at " + std::to_string(engine->mix_rate) + " Hz"
                           : std::string("Audio unavailable: no audio device could be opened; the game runs silent"),
                    "audio");
        if (engine) {
            const int mb = settings.get_int("soundeffect_cache_size_mb", 200);
            engine->cache_limit = static_cast<uint64_t>(std::max(mb, 0)) << 20;
            // Megabytes become bytes by the shift of 20. The target lies 50 MB under the limit, or
            // at a quarter of it for small caches: 200 gives 150, while 60 gives 15 instead of 10.
            // A negative setting ends as 0 for both.
            const double target = std::max(mb - 50.0, mb * 0.25);
            engine->cache_target = static_cast<uint64_t>(std::max(0.0, std::trunc(target))) << 20;
        }
    }
    // Set before ApplyVolumes, which does nothing while this is false. Without a device it stays
    // false, and loading and playing return early.
    enabled = engine != nullptr;
    clock = 0.0;
    ApplyVolumes();
    if (engine) {
        // Made before any set is loaded, because a set's channel may name "environment" as its
        // parent and LoadSoundEffectSet raises an error for a parent it cannot find.
        SoundEffectChannel& env = channel("environment");
        env.bus = engine->GetBus("environment", true, false);
        env.settings = Audio3DSettings{};
    }
    check_files_exist = settings.get_bool("debug_check_audio_files_exist", false, true);
    if (DebugConsole* console = FindComponentInAnyScene<DebugConsole>())
        console->register_command(
            this, "soundevent_debug", 1, [this](std::vector<std::string> args) { soundevent_debug(args); },
            {"off", "all", "real"});
    // Frame scripts sound through the entity that draws them: the clip's renderer, else the
    // nearest one above it. A clip that nothing draws stays silent.
    swf::ScriptBindings::global().bind_function("PlaySound", [](swf::MovieClip* clip, std::string name) {
        Renderer* renderer = clip == nullptr ? nullptr
                             : clip->renderer != nullptr ? clip->renderer
                             : clip->parent != nullptr   ? clip->parent->findRenderer()
                                                         : nullptr;
        if (renderer != nullptr && renderer->entity != nullptr)
            PlaySound(*renderer, name);
    });
}

// An unknown word leaves the level as it was.
void AudioCore::soundevent_debug(const std::vector<std::string>& args) {
    if (args.empty())
        return;
    if (args[0] == "off")
        event_debug = 0;
    else if (args[0] == "all")
        event_debug = 2;
    else if (args[0] == "real")
        event_debug = 1;
}

SoundEffectChannel& AudioCore::channel(const std::string& name) { return channels[name]; }

// post_update calls this every step, so a changed setting or duck value is heard without anyone
// announcing it.
void AudioCore::ApplyVolumes() {
    AudioEngine* engine = AudioEngine::instance();
    if (!enabled || !engine)
        return;
    Settings& settings = audio_settings(*this);
    const double m = Settings::percentage("MasterVolume", settings.get_int("MasterVolume", 70));
    const double u = Settings::percentage("MusicVolume", settings.get_int("MusicVolume", 100));
    const double s = Settings::percentage("SFXVolume", settings.get_int("SFXVolume", 100));
    // Two percentages are multiplied, hence the 10000. A duck of 0 changes nothing and 1 silences;
    // ducks combine by multiplying, so duck_all 0.5 with duck_music 0.5 leaves a quarter of the
    // music level.
    const double music = (1.0 - duck_all) * (1.0 - duck_music) * u * m / 10000.0;
    const double sfx = (1.0 - duck_sfx) * (1.0 - duck_all) * s * m / 10000.0;
    // The cube bends the linear level towards how loudness is heard: 0.7 becomes 0.343 and 0.5
    // becomes 0.125. Ambience has no setting of its own and follows the effects.
    engine->music_main->SetVolume(music * music * music);
    engine->sfx_main->SetVolume(sfx * sfx * sfx);
    engine->ambience_main->SetVolume(sfx * sfx * sfx);
}

void AudioCore::SetReverb(const RukObject& def) { ApplyReverb(ReverbSettings::read(def)); }

void AudioCore::ApplyReverb(const ReverbSettings& r) {
    environment_reverb = r;
    if (!enabled)
        return;
    SoundEffectChannel& env = channel("environment");
    // The entry can exist without a bus, since channel() makes an empty one for a name it does not
    // know.
    if (!env.bus)
        return;
    env.bus->ApplyReverb(r.i3dl2, static_cast<float>(r.wet));
    env.bus->SetVolume(r.volume_adjustment);
}

// Reads the set, builds its channels and groups, then activates it. A set that is already loaded
// is not rebuilt unless force_reload is true, but it can still be activated, which moves it to the
// front.
void AudioCore::LoadSoundEffectSet(const std::string& file, bool activate, bool force_reload) {
    AudioEngine* engine = AudioEngine::instance();
    if (!enabled || !engine)
        return;
    // A mod's set that does not parse leaves its sounds silent, not the game ended.
    std::shared_ptr<RukResource> resource = get_ruk_or_leave_out("audio/" + file, "audio", force_reload);
    if (!resource) {
        // Only an absent file is reported here; one that exists but gave no resource returns
        // without this warning.
        if (!resource_file_exists("audio/" + file)) Logger::warning("Sound Effect Set Missing: audio/" + file, "audio");
        return;
    }
    const RukObject& def = resource->object;
    if (!is_text(def.child("SetName")))
        Logger::warning("Field \"SetName\" does not exist in audio/" + file, "audio");
    // Sets are keyed by SetName and not by file, so a second file with the same SetName is not
    // built unless forced. A missing name gives the empty key.
    const std::string set_name = def.child("SetName").get_string_or("");
    if (force_reload || !sets.contains(set_name)) {
        if (watch_set_files)
            set_watches[file] = FileWatch("audio/" + file);
        SoundEffectSet& set = sets[set_name];
        // Events dropped from a reloaded file vanish here. Group pointers that FindSoundEvent gave
        // out for this set end too, so none may be kept across a load.
        set.groups.clear();
        set.def = resource;
        const std::string folder = def.child("Folder").get_string_or("");

        const RukObject& channel_defs = def.child("Channels");
        for (const RukObject& c : channel_defs.is_container() ? channel_defs : RukObject::shared_null) {
            if (!channel_defs.is_container())
                break;
            // The set's name keeps channels of different sets apart: "main" in the set "hero"
            // becomes "hero_main".
            const std::string name = set_name + "_" + c.name;
            AudioBus* bus = engine->GetBus(name, true, false);
            const double volume = c.child("volume").get_number_or(1.0);
            const int max_sounds = c.child("max_sounds").get_int_or(0);
            const RukObject& parent_node = c.child("parent");
            // Channels hang under "main" unless they say otherwise; "main" itself defaults to
            // "none", or it would be its own parent.
            const std::string parent =
                is_text(parent_node) ? parent_node.string_value : (c.name == "main" ? "none" : "main");
            Audio3DSettings settings;
            if (parent != "none") {
                const std::string parent_name = parent == "environment" ? "environment" : set_name + "_" + parent;
                // Parents are looked up among the channels that exist so far, so on a first load a
                // file has to list a parent before its children.
                auto it = channels.find(parent_name);
                if (it == channels.end())
                    Logger::raise_error("NO SOUND EFFECT CHANNEL NAMED: " + parent_name + " (in audio/" + file + ")");
                // The channel starts from a copy of its parent's 3D settings, and the read further
                // down lays the channel's own fields over them.
                settings = it->second.settings;
                engine->backend()->set_output(bus->voice, it->second.bus ? it->second.bus->voice : nullptr);
            } else {
                engine->backend()->set_output(bus->voice, engine->sfx_main->voice);
            }
            bus->SetVolume(volume);
            bus->max_sounds = max_sounds;
            settings.read(c);
            channels[name] = SoundEffectChannel{bus, settings};
        }

        const RukObject& group_defs = def.child("SoundEffectGroups");
        for (const RukObject& g : group_defs) {
            if (!group_defs.is_container())
                break;
            SoundEffectGroup group;
            group.volume = read_audio_range(g, "volume", {1.0, 1.0});
            group.pitch = read_audio_range(g, "pitch", {1.0, 1.0});
            // One play is the default limit. An explicit 0 without a period survives the
            // correction below and means unlimited in try_play.
            group.limit_amount = g.child("limit_amount").get_int_or(1);
            group.limit_period = g.child("limit_period").get_number_or(0.0);
            const AudioRange frames = read_audio_range(g, "delay_frames", {1.0, 1.0});
            // Frames are sixtieths of a second, less a hundredth of a frame. One frame gives
            // 0.0165, which a single run_queue step of 1/60 brings below zero; the margin keeps
            // rounding from costing another step. Zero frames come out slightly negative and are
            // clamped below. A "delay" in seconds takes precedence over the frames.
            group.delay = read_audio_range(g, "delay", {(frames.low - 0.01) / 60.0, (frames.high - 0.01) / 60.0});
            group.delay.low = std::max(group.delay.low, 0.0);
            group.delay.high = std::max(group.delay.high, 0.0);
            // A period makes no sense with an amount of 0, so such a group is held to one play per
            // period.
            if (group.limit_period != 0.0 && group.limit_amount == 0)
                group.limit_amount = 1;
            group.play_chance = g.child("play_chance").get_number_or(1.0);
            const RukObject& channel_node = g.child("channel");
            group.channel = set_name + "_" + (is_text(channel_node) ? channel_node.string_value : std::string("main"));
            auto it = channels.find(group.channel);
            if (it == channels.end())
                Logger::raise_error("NO SOUND EFFECT CHANNEL NAMED: " + group.channel + " (in audio/" + file + ")");
            // Inherited as with channels: a copy of the channel's settings first, then the group's
            // own fields.
            group.settings = it->second.settings;
            group.settings.read(g);
            for (const std::string& f : strings_of(g.child("files"))) {
                const std::string path = "audio/" + folder + "/" + f;
                // A missing file is left out and the rest of the group still loads. Without the
                // check the path goes to the engine untested.
                if (check_files_exist && !resource_file_exists(path)) {
                    Logger::warning("Sound File Missing: " + path + "\nWhen Loading Set: " + set_name);
                    continue;
                }
                group.variants.push_back(engine->GetSoundData(path));
            }
            group.extra_events = strings_of(g.child("extra_events"));
            group.preempt = strings_of(g.child("preempt"));
            set.groups[g.name] = std::move(group);
        }
    }
    if (activate) {
        // Taken out first so that the name stands only once in each list, then put in front, where
        // lookup begins. After loading A and then B, both with "hit", the list for "hit" is B, A;
        // activating A again makes it A, B.
        DeactivateSoundEffectSet(set_name);
        active_sets.insert(active_sets.begin(), set_name);
        for (auto& [event, group] : sets[set_name].groups) {
            (void)group;
            std::vector<std::string>& list = event_sets[event];
            list.insert(list.begin(), set_name);
        }
    }
}

// The set stays loaded and can still be reached as "set/event"; only plain names stop finding it.
// Erasing one entry per list is enough because activation never leaves a name in twice.
void AudioCore::DeactivateSoundEffectSet(const std::string& set_name) {
    if (auto it = std::find(active_sets.begin(), active_sets.end(), set_name); it != active_sets.end())
        active_sets.erase(it);
    auto set = sets.find(set_name);
    if (set == sets.end())
        return;
    for (auto& [event, group] : set->second.groups) {
        (void)group;
        auto list = event_sets.find(event);
        if (list == event_sets.end())
            continue;
        if (auto it = std::find(list->second.begin(), list->second.end(), set_name); it != list->second.end())
            list->second.erase(it);
    }
}

// "hero/hit" looks in the set "hero" whether it is active or not, and a second slash makes the
// name invalid. A plain name goes through the active sets that listed it, newest activation first.
// Null means no such event, which is an ordinary answer.
SoundEffectGroup* AudioCore::FindSoundEvent(const std::string& name) {
    if (const size_t slash = name.find('/'); slash != std::string::npos) {
        if (name.find('/', slash + 1) != std::string::npos)
            return nullptr;
        auto set = sets.find(name.substr(0, slash));
        if (set == sets.end())
            return nullptr;
        auto group = set->second.groups.find(name.substr(slash + 1));
        return group == set->second.groups.end() ? nullptr : &group->second;
    }
    auto list = event_sets.find(name);
    if (list == event_sets.end())
        return nullptr;
    for (const std::string& set_name : list->second) {
        auto set = sets.find(set_name);
        if (set == sets.end())
            continue;
        // A reload may have dropped the event while its set is still listed, so the search goes on
        // to the next set.
        auto group = set->second.groups.find(name);
        if (group != set->second.groups.end())
            return &group->second;
    }
    return nullptr;
}

// The order counts: a changed set is reloaded before its events are looked up, the clock advances
// before the limiters read it, and played entries are removed only after the queue has been
// walked.
void AudioCore::post_update() {
    AudioEngine* engine = AudioEngine::instance();
    if (!enabled || !engine) {
        // Emptied while there is no audio, or requests would pile up with nothing to consume them.
        queue.clear();
        return;
    }
    // One watched file a step, in turn: a changed set is still reloaded within as many steps as
    // there are watched files, and no step waits on the file system for every set at once (a
    // look-up of each was a tenth of a drawn battle's step).
    if (watch_set_files && !set_watches.empty()) {
        auto watched = set_watches.begin();
        std::advance(watched, static_cast<std::ptrdiff_t>(next_watch_++ % set_watches.size()));
        if (watched->second.changed()) {
            const std::string file = watched->first;
            // Reloaded without activation, so the order of the active sets is kept. The load also
            // puts a fresh FileWatch in place of the one that fired.
            LoadSoundEffectSet(file, false, true);
        }
    }
    const double dt = scaled_dt();
    clock += dt;
    run_queue(dt);
    ApplyVolumes();
    engine->update(dt);
    std::erase_if(queue, [](const QueuedSoundEvent& e) { return e.played; });
}

// Three passes: sort by distance, charge the limiters of preempted events, then count down delays
// and play.
void AudioCore::run_queue(double dt) {
    auto distance = [](const QueuedSoundEvent& e) {
        const auto* l = e.listener.get_as<AudioListener>();
        return l ? squared_distance(e.position, l->info.position) : 0.0;
    };
    // Limiters serve whoever comes first, so with a limit of one the nearest of several equal
    // events is the one heard. Entries without a live listener count as distance 0 and go to the
    // front; the stable sort keeps the order of request between ties.
    std::stable_sort(queue.begin(), queue.end(),
                     [&](const QueuedSoundEvent& a, const QueuedSoundEvent& b) { return distance(a) < distance(b); });
    // Done for the whole queue before anything plays, so a preempted event loses its place even if
    // its own entry is nearer. If "crit" preempts "hit" with a limit of one, the charge uses up
    // that play and the queued "hit" is refused. Entries still waiting out a delay charge as well.
    for (const QueuedSoundEvent& e : queue) {
        SoundEffectGroup* group = FindSoundEvent(e.name);
        if (!group)
            continue;
        // Copied: charging a limiter may not reorder groups, but the list is walked by value anyway.
        const std::vector<std::string> preempt = group->preempt;
        for (const std::string& other : preempt)
            if (SoundEffectGroup* g = FindSoundEvent(other)) SoundEventLimiter::try_play(*g, clock);
    }
    // Index loop: playing an entry never adds to the queue, but keep it robust against it.
    for (size_t i = 0; i < queue.size(); ++i) {
        QueuedSoundEvent& e = queue[i];
        if (e.played)
            continue;
        // An entry that runs out of delay here still waits for the next step; one queued with 0
        // plays in the first run that meets it.
        if (e.delay > 0.0) {
            e.delay -= dt;
            continue;
        }
        // Copied and marked before playing, because an addition to the queue could reallocate it
        // and leave `e` dangling.
        const QueuedSoundEvent copy = e;
        e.played = true;
        play_queued(copy);
    }
}

void AudioCore::play_queued(const QueuedSoundEvent& entry) {
    SoundEffectGroup* group = FindSoundEvent(entry.name);
    // The limit is charged when the sound is due, not when it was requested, so delayed entries
    // compete in the step they play.
    if (!group || !SoundEventLimiter::try_play(*group, clock))
        return;
    // A live source plays the event itself. If it is gone, the code below makes a voice from what
    // the entry stored, so a sound can outlive the entity that asked for it.
    if (auto* source = entry.source.get_as<AudioSource>()) {
        source->PlaySoundNow(entry.name, entry.volume, entry.pitch, false);
        return;
    }
    SoundData* variant = group->pick_variant();
    if (!variant)
        return;
    AudioEngine* engine = AudioEngine::instance();
    // The entry scales the group's random range: 0.8 to 1.0 with an entry volume of 0.5 gives 0.4
    // to 0.5.
    const double vol = random_double(group->volume.low, group->volume.high, thread_visual_random) * entry.volume;
    const double p = random_double(group->pitch.low, group->pitch.high, thread_visual_random) * entry.pitch;
    auto* listener = entry.listener.get_as<AudioListener>();
    // Only a live listener marked spatial gets a positioned voice; otherwise the sound plays
    // without position or 3D settings.
    PlayingSound* s = listener && listener->spatial
                          ? engine->CreateVoice(variant, &listener->info, entry.position, &group->settings, vol, 2.0 * p, false)
                          : engine->CreateVoice(variant, nullptr, Vec3D{}, nullptr, vol, 2.0 * p, false);
    // Bus, pitch and volume are set before Start so that the sound begins with them in force.
    s->SetBus(channel(group->channel).bus);
    s->SetBasePitch(p);
    s->SetBaseVolume(vol);
    s->Start();
    // Gives up this function's hold on the sound, so `s` must not be used afterwards.
    s->release();
}

}  // namespace brennic
