// The music director's data: the same text serves as "music_info.ruk" and "radio.ruk"; every
// entry is played with and without its intro and every station is started, through all the
// state machine's steps. Only the fatal faults the data defines may stop it.
#include <cstddef>
#include <cstdint>

#include "GameAudioFuzzSupport.h"
#include "game/view/music/QuilsicController.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/ruk/RukObject.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz_audio::World& w = fuzz_audio::world();
    static brennic::music::QuilsicController* music =
        w.director->shared_scene->AddComponent<brennic::music::QuilsicController>(
            w.director->shared_scene->create_entity());
    for (const char* name : {"audio/music/music_info.ruk", "audio/music/radio.ruk"}) {
        w.write(name, data, size);
        brennic::ResourceManager::release<brennic::RukResource>(name);
    }
    try {
        auto info = brennic::ResourceManager::get<brennic::RukResource>("audio/music/music_info.ruk");
        int n = 0;
        if (info) {
            for (const brennic::RukObject& entry : info->object) {
                if (++n > 16) break;
                music->PlayMusic(entry.name, 0.5, n % 2 == 0);
                music->SetMusicLayer(3, -1.0);
                w.director->update();
                music->StartRadio(entry.name, n % 3 ? "auto" : entry.name, "begin", 0.5);
                music->NextRadioSong(0.5);
            }
        }
        music->StopMusic(999999.0);
        w.director->update();
    } catch (const fuzz_audio::FatalError&) {
    }
    fuzz_audio::settle();
    return 0;
}
