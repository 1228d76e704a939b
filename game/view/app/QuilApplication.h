// The game's application object: its identity, the engine switches set before the window
// exists, the window title and language once graphics are up, the first scenes, and the flush
// of pending achievements after each step.
#pragma once
#include <string>

#include "engine/Startup/ApplicationBase.h"
#include "game/view/app/Uses.h"

namespace brennic::app {

class QuilApplication : public ApplicationBase {
public:
    QuilApplication();

    void OnInit() override;
    void OnGraphicsReady() override;
    void OnStart() override;
    void OnPostUpdate() override;
    bool write_screenshot(const std::string& path, int32_t width, int32_t height,
                          const ScreenshotRows& rows) override;

    // The language choice of start-up: the platform's language code against the one seen last
    // time, then the chosen language handed to the strings database.
    void choose_language();

    std::string version_label;
    bool interpolate_movieclips = true;
};

// The one application object, made by a dynamic initialiser before main runs.
QuilApplication& quil_application();

// "1.0", then sep, then the build number in decimal.
std::string quil_version_text(int32_t build_number, const std::string& separator);

}  // namespace brennic::app
