// The two music players. MultiLayerMusicPlayer plays a song made of layers (the same piece
// arranged for battle, map, event, boss) on streams started together, so they stay on the same
// sample; one layer is audible at a time and switching cross-fades. SimpleMusicPlayer plays one
// intro-and-loop pair and cross-fades to the next (ambience, one-shot companion tracks).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic {

class AudioBus;
class AudioCore;
class SoundStream;

class MultiLayerMusicPlayer : public DeriveComponentWithBoilerplate<MultiLayerMusicPlayer, Component, 25> {
public:
    struct Layer {
        std::unique_ptr<SoundStream> stream;
        std::vector<std::string> files;
        double volume = 0.0;
        double target = 1.0;

        void InitStream(AudioCore* core, const std::vector<std::string>& files, const std::vector<int32_t>& modes);
    };
    struct LayerSet {
        std::vector<Layer> layers;
        double master = 0.0;
        double master_target = 1.0;

        void InitLayer(AudioCore* audio, size_t index, const std::vector<std::string>& files,
                       const std::vector<int32_t>& modes);
        void StopAll();
        void Fade(double step);
        bool holds(const std::vector<std::vector<std::string>>& files) const;
    };

    ~MultiLayerMusicPlayer() override;
    void init();
    void end() override;
    void unlocked_update() override;

    // False when nothing changed (the song plays already, or was fading out and comes back).
    bool SetLayers(const std::vector<std::vector<std::string>>& files, int layer,
                   const std::vector<std::vector<int32_t>>& modes);
    void SelectLayer(int index);
    double GetPositionSeconds();
    std::vector<uint64_t> GetChunkLengths();
    // Seconds into the chunk that plays offset_seconds from now; 0 with no stream.
    double GetSongPosition(double offset_seconds);
    // The first layer of the current song that has a stream, or null.
    SoundStream* first_stream();

    double speed = 1.0;
    bool skip_fade_in = true;
    AudioCore* core = nullptr;
    LayerSet current;
    LayerSet fading;
};

class SimpleMusicPlayer : public DeriveComponentWithBoilerplate<SimpleMusicPlayer, Component, 24> {
public:
    struct StreamSlot {
        std::unique_ptr<SoundStream> stream;
        double volume = 0.0;
        bool fading_in = false;
        bool clear_at_zero = false;
        std::string name;
        std::string intro;
        std::string loop;
        SimpleMusicPlayer* owner = nullptr;

        void Start(const std::string& intro_file, const std::string& loop_file);
        void Clear();
        void Fade(double dt, double fade_speed, double player_volume);
    };

    ~SimpleMusicPlayer() override;
    void init();
    void end() override;
    void update() override;

    // "none" for no file; asking for the pair that plays already does nothing.
    void Play(const std::string& intro, const std::string& loop, double fade_speed);

    AudioCore* core = nullptr;
    AudioBus* bus = nullptr;
    StreamSlot slot_a;
    StreamSlot slot_b;
    double volume_target = 1.0;
    double volume = 1.0;
    double speed = 0.5;
};

}  // namespace brennic
