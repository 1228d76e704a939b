// Loads the game's sound-effect sets: combat, interface and house, then the cats' voice sets
// the content's cat generation data names, then every set in "audio/npcvoices"; then the shared listener.
#include "game/view/music/GameAudio.h"

#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/ContentDatabase.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "engine/CoreComponents/Audio/AudioListener.h"
#include "game/rules/cats/CatContent.h"
#include "game/view/music/QuilsicController.h"
#include "resource_manager/FolderListing.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/ruk/RukObject.h"

namespace brennic::music {

QuilsicController* start_game_audio(Director& director) {
    Scene* shared = director.shared_scene;
    if (!shared)
        return nullptr;
    auto* core = static_cast<AudioCore*>(shared->first_of_type(AudioCore::kTypeId));
    if (!core)
        core = shared->AddComponent<AudioCore>(shared->create_entity());
    if (core) {
        for (const char* set : {"combat_sfx.ruk", "ui_sfx.ruk", "house_sfx.ruk"}) core->LoadSoundEffectSet(set);
        // The voice sets of the director's content; a director without content (a test scene)
        // reads the cat generation file itself.
        const ContentDatabase* content = director.context.content.get();
        const cats::CatContent* cats = content ? content->get<cats::CatContent>() : nullptr;
        std::shared_ptr<RukResource> file;
        if (!cats) file = get_ruk_or_leave_out("data/catgen.ruk", "content");
        const RukObject& catgen = cats ? cats->catgen.root : file ? file->object : RukObject::shared_null;
        for (const char* key : {"voice_sets", "special_voice_sets"})
            for (const RukObject& voice : catgen.child(key))
                if (!voice.name.empty()) core->LoadSoundEffectSet("voices/" + voice.name + ".ruk");
        // The sets lie in the folder itself; its subfolders hold their sounds, not more sets.
        for (const std::string& path : list_resource_files("audio/npcvoices", ".ruk", false))
            core->LoadSoundEffectSet(path.substr(6));
    }
    // A source needs a listener to sound at all. The shared one hears every scene that has none
    // of its own, and plays their sounds unplaced: menus and buttons have no place in a world.
    auto* listener = static_cast<AudioListener*>(shared->first_of_type(AudioListener::kTypeId));
    if (!listener)
        listener = shared->AddComponent<AudioListener>(shared->create_entity());
    if (listener)
        listener->spatial = false;
    auto* music = static_cast<QuilsicController*>(shared->first_of_type(QuilsicController::kTypeId));
    if (!music)
        music = shared->AddComponent<QuilsicController>(shared->create_entity());
    return music;
}

}  // namespace brennic::music
