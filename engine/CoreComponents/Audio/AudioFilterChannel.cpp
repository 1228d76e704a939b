// Private buses for routed sounds, and the routing component.
#include "engine/CoreComponents/Audio/AudioFilterChannel.h"

#include "audio/SoundEffect/AudioEngine.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioSource.h"

namespace brennic {

void AudioFilterChannel::init(std::string parent_channel, bool follow_transform, std::string name) {
    has_transform = follow_transform;
    core = FindSceneComponent<AudioCore>();
    AudioEngine* engine = AudioEngine::instance();
    // Without audio the component removes itself before taking a bus, and end() releases nothing
    // while audio is off.
    if (!core || !core->enabled || !engine) {
        destroy();
        return;
    }
    // The component's id makes the automatic name, so id 42 gives "afc42".
    bus_name = name == "auto" ? "afc" + std::to_string(id) : name;
    bus = engine->GetBus(bus_name, true, true);
    parent = parent_channel;
    SoundEffectChannel& up = core->channel(parent);
    // An unknown parent comes back from channel() without a bus, and the output then goes to the
    // main effects bus.
    engine->backend()->set_output(bus->voice, up.bus ? up.bus->voice : engine->sfx_main->voice);
}

void AudioFilterChannel::end() {
    AudioEngine* engine = AudioEngine::instance();
    if (core && core->enabled && engine && !bus_name.empty())
        engine->ReleaseBus(bus_name);
    bus = nullptr;
}

void RouteAudio::init(AudioFilterChannel* channel) {
    target = ComponentHandle(channel);
    if (!entity || !channel)
        return;
    // Only sources on the entity at this moment are routed; one added later keeps its own route.
    for (AudioSource* s : entity->GetComponents<AudioSource>()) s->route = target;
}

void RouteAudio::end() {
    if (!entity)
        return;
    // Clears the route of every source now on the entity, including one set by something else.
    for (AudioSource* s : entity->GetComponents<AudioSource>()) s->route = ComponentHandle();
}

}  // namespace brennic
