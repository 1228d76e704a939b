// The ear that 3-D sounds are heard from: the entity's position, angles and scales, kept in a
// record that playing sounds watch (it turns null for them when the listener goes).
#pragma once

#include "audio/SoundEffect/Audio3DSettings.h"
#include "engine/ComponentSystem/ComponentBoilerplate.h"

namespace brennic {

class AudioCore;

class AudioListener : public DeriveComponentWithBoilerplate<AudioListener, Component, 9> {
public:
    void init();
    void start() override;
    void late_update() override;

    AudioCore* core = nullptr;
    Vec3D angles;
    Vec3D scales{1.0, 1.0, 1.0};
    bool spatial = true;
    ListenerInformation info;

private:
    void refresh_orientation(double rotation, double scale_x, double scale_y);
};

}  // namespace brennic
