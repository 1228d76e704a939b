// Where the pause menu finds its program, campaign and prompts: per director.
#include "game/view/pause/PauseHost.h"

#include "engine/ComponentSystem/Director.h"

namespace brennic::pause {

namespace {
// Keeps one record per director in its context, which the accessors below read and write. Host and
// campaign are plain pointers, null until set, and nothing here frees them.
struct Owners {
    PauseHost* host = nullptr;
    PauseCampaign* campaign = nullptr;
    PausePrompts prompts;
};
}  // namespace

bool cancel_consumed = false;
bool skip_dev_launcher = false;

PauseHost* pause_host(Director& director) { return director.context.local<Owners>().host; }
void set_pause_host(Director& director, PauseHost* host) { director.context.local<Owners>().host = host; }
PauseCampaign* pause_campaign(Director& director) { return director.context.local<Owners>().campaign; }
void set_pause_campaign(Director& director, PauseCampaign* campaign) {
    director.context.local<Owners>().campaign = campaign;
}
// Returned by reference, so assigning through it changes the director's own prompts.
PausePrompts& pause_prompts(Director& director) { return director.context.local<Owners>().prompts; }

}  // namespace brennic::pause
