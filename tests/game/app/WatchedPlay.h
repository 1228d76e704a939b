// What a probe's play heard and showed, screen by screen: wrappers around a program test's
// probe that note every sound the running game asks for and look for raw texts on every screen
// the play settles on, and add what they found to the probe's report.
#pragma once

#include <algorithm>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioCore.h"
#include "game/app/ShownTexts.h"
#include "game/view/app/QuilApplication.h"
#include "game/view/menus/Menus.h"
#include "util/diagnostics/Logger.h"

namespace brennic::program_test {

// What a play heard: from the first frame it is given, every sound the running game asks for by
// name is noted (the audio core's "all" debug mode reports each request, known or not), and its
// report says which of them the loaded sound sets lack, how many were asked, and whether a
// board's click and the opening of the pause menu and of a screen's transition were among them.
// Given every frame by a test's own driver; it adds no frames of its own.
class Hearing {
public:
    static constexpr const char* kHeard[] = {"sounds the sets lack", "a board's click", "the pause menu's opening",
                                             "a screen's transition"};

    // Takes what was asked since the last frame and writes the report's lines into `results`.
    void listen(app::QuilApplication& app, std::map<std::string, std::string>& results) {
        Director& d = app.director;
        AudioCore* core = nullptr;
        for (Scene* s : d.scenes)
            if (Component* c = s->first_of_type(AudioCore::kTypeId)) {
                core = static_cast<AudioCore*>(c);
                break;
            }
        if (core != nullptr && !listening_) {
            listening_ = true;
            core->event_debug = 2;
            Logger::set_debug_display_callback([this](const std::string& line) {
                if (!line.starts_with("eventname: ")) return;
                std::lock_guard<std::mutex> lock(asked_mutex_);
                asked_.push_back(line.substr(11));
            });
        }
        std::vector<std::string> asked;
        {
            std::lock_guard<std::mutex> lock(asked_mutex_);
            asked.swap(asked_);
        }
        if (core != nullptr)
            for (const std::string& name : asked) {
                heard_.insert(name);
                // A clip asks at every frame it plays for a sound of that frame ("Ani_RatAttack_Frame5");
                // only the frames meant to sound have one.
                const bool frame_hook = name.starts_with("Ani_") && name.find("_Frame") != std::string::npos;
                if (!frame_hook && core->FindSoundEvent(name) == nullptr) lacking_.insert(name);
            }
        std::string lacking;
        for (const std::string& name : lacking_) lacking += (lacking.empty() ? "" : " ") + name;
        auto heard_one = [this](auto&& pred) {
            return std::any_of(heard_.begin(), heard_.end(), pred) ? std::string("ok") : std::string("not asked");
        };
        results["sounds the sets lack"] = listening_ ? (lacking.empty() ? "ok" : lacking) : "no audio core";
        results["sounds asked"] = std::to_string(heard_.size());
        results["a board's click"] = heard_one([](const std::string& n) { return n.ends_with("_Click"); });
        results["the pause menu's opening"] = heard_one([](const std::string& n) { return n == "PauseMenu_Open"; });
        results["a screen's transition"] = heard_one([](const std::string& n) { return n.starts_with("TransitionEnter_"); });
    }

private:
    bool listening_ = false;
    // A sound may be asked for off the main thread.
    std::mutex asked_mutex_;
    std::vector<std::string> asked_;
    std::set<std::string> heard_;
    std::set<std::string> lacking_;
};

// A probe's play heard (see Hearing), its lines added to the probe's report.
template <class Probe> class HearingProbe : public Probe {
public:
    using Probe::Probe;
    static constexpr auto& kHeard = Hearing::kHeard;

protected:
    void script(app::QuilApplication& app, int64_t frame) override {
        hearing_.listen(app, this->results_);
        Probe::script(app, frame);
    }

    Hearing hearing_;
};

// A probe's play watched: each time the live scenes change and the screen has then stood still
// for half a second, its shown texts are read, and the report says which screens were looked at
// and any raw text found on them; it hears the play too.
template <class Probe> class WatchedProbe : public HearingProbe<Probe> {
public:
    using HearingProbe<Probe>::HearingProbe;

private:
    void script(app::QuilApplication& app, int64_t frame) override {
        Director& d = app.director;
        std::string scenes;
        for (Scene* s : d.scenes)
            if (!s->inactive && !s->destroy_requested) scenes += (scenes.empty() ? "" : ",") + s->name;
        if (scenes != seen_) {
            seen_ = scenes;
            changed_at_ = frame;
            looked_ = false;
        }
        if (!looked_ && frame - changed_at_ >= 30 && !menus::screen_transition_busy(d)) {
            looked_ = true;
            looked_at_.insert(scenes);
            const std::string found = no_raw_texts(d);
            if (found != "ok") raw_ += (raw_.empty() ? "" : "; ") + found;
        }
        this->results_["raw texts on the screens"] = raw_.empty() ? "ok" : raw_;
        this->results_["screens looked at"] = std::to_string(looked_at_.size());
        std::string all;
        for (const std::string& s : looked_at_) all += (all.empty() ? "" : " | ") + s;
        this->results_["screens"] = all;
        HearingProbe<Probe>::script(app, frame);
    }

    std::string seen_;
    int64_t changed_at_ = 0;
    bool looked_ = false;
    std::set<std::string> looked_at_;
    std::string raw_;
};

}  // namespace brennic::program_test
