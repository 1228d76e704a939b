// What the foundation needs of the application shell, which lives in a higher layer: the
// version text, the user folder, the window's screen mode and message boxes. The shell installs
// its implementation at start-up; until then (and in tools and tests) a headless default answers.
#pragma once
#include <string>

// Only for MessageBoxKind; util does not link the platform layer.
#include "platform/MessageBox.h"

namespace brennic {

class AppServices {
public:
    virtual ~AppServices() = default;

    virtual std::string version_text() const { return {}; }
    // Ends with a path separator, or is empty when there is no user folder.
    virtual std::string user_folder() const { return {}; }
    // 0 windowed, 1 fullscreen, 2 borderless.
    virtual int screen_mode() const { return 0; }
    virtual void set_screen_mode(int /*mode*/) {}
    // Recreates the window from the current window settings; called on the main thread only.
    virtual void refresh_window() {}
    // The headless default shows nothing (false): util links no window system; the shell's
    // services put the box up through the platform layer.
    virtual bool show_message_box(MessageBoxKind /*kind*/, const std::string& /*title*/, const std::string& /*text*/) {
        return false;
    }
};

// The installed services, or the headless default. The pointer is read atomically, so any thread
// may ask; the object itself must outlive every use.
AppServices& app_services();
void set_app_services(AppServices* services);

}  // namespace brennic
