// The house bosses' schedule: introduced into a queue with a cooldown in days, one of them on its
// way with a countdown to its attack day, beaten for good or sent back to come again, summoned
// again for a rematch; and the house's weather of the day.
#include <algorithm>
#include <string>

#include "engine/ComponentSystem/Director.h"
#include "game/rules/content/SpawnContent.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/rules/saves/QuilSaveFile.h"
#include "util/core/HeldInt.h"
#include "util/diagnostics/Logger.h"
#include "util/ruk/RukObject.h"

namespace brennic::director {

namespace {

constexpr const char* kBossFile = "data/house_boss_info.ruk";

const RukObject& boss_definition(const std::string& name) {
    return content::spawn_content().house_boss_info.child(name);
}

// Days drawn from a cooldown field: N, or [min max] uniform (a short list takes the default as
// its missing end; an empty one is the default).
int32_t cooldown_days(const RukObject& field, int32_t fallback) {
    if (field.type == RukObject::Type::Number) return field.get_int();
    if (!field.is_container()) return fallback;
    const int32_t lo = field.item(0).get_int_or(fallback);
    const int32_t hi = field.item(1).get_int_or(fallback);
    return hi < lo ? lo : random_int_inclusive(lo, hi, thread_random);
}

void queue_cutscenes(GlobalProgressionData& data, const RukObject& definition, const std::string& prefix) {
    const RukObject& day = definition.child(prefix + "_cutscene_day");
    if (day.exists()) data.queued_day_cutscenes.push_back(day.get_string_or(""));
    const RukObject& night = definition.child(prefix + "_cutscene_night");
    if (night.exists()) data.queued_night_cutscenes.push_back(night.get_string_or(""));
}

void clear_boss_on_its_way(GlobalProgressionData& data) {
    data.house_boss.clear();
    data.house_boss_countdown = 0;
    data.house_boss_times_fought = 0;
    data.house_boss_difficulty = -1;
}

// A boss leaving gives every waiting one at least three days' rest.
void rest_the_queue(GlobalProgressionData& data) {
    for (auto& boss : data.pending_house_bosses) boss.cooldown = std::max(boss.cooldown, 3);
}

}  // namespace

void GlobalProgressionData::TriggerHouseBoss(const std::string& name) {
    if (std::find(beaten_house_bosses.begin(), beaten_house_bosses.end(), name) != beaten_house_bosses.end()) return;
    for (const PendingHouseBoss& boss : pending_house_bosses)
        if (boss.name == name) return;
    const PendingHouseBoss entry{name, cooldown_days(boss_definition(name).child("initial_cooldown"), 0), 0, 0};
    if (entry.cooldown == 0)
        pending_house_bosses.insert(pending_house_bosses.begin(), entry);
    else
        pending_house_bosses.push_back(entry);
}

void GlobalProgressionData::ScheduleHouseBoss(const std::string& name) {
    if (!house_boss.empty()) DismissHouseBoss();
    const RukObject& definition = boss_definition(name);
    if (definition.type != RukObject::Type::Object) return;
    const RukObject& lead = definition.child("lead_time");
    if (lead.type != RukObject::Type::Number) {
        // Without a lead time its attack day cannot be told: it stays in the queue, unscheduled.
        Logger::warning(std::string(kBossFile) + ": boss " + name + ": no \"lead_time\"; it is not scheduled", "auto");
        return;
    }
    house_boss = name;
    house_boss_times_fought = 0;
    house_boss_countdown = lead.get_int();
    house_boss_difficulty = -1;
    bool again = false;
    for (const PendingHouseBoss& boss : pending_house_bosses)
        if (boss.name == name) again = boss.times_fought > 0;
    queue_cutscenes(*this, definition, again ? "rematch" : "initial");
    const RukObject& arrival = definition.child("arrival_unlock");
    if (arrival.exists()) RunUnlockEntry(progression_unlocks.child(arrival.get_string_or("")), false);
}

void GlobalProgressionData::ScheduleHouseBossRematch(const std::string& name, int32_t difficulty) {
    if (!house_boss.empty()) DismissHouseBoss();
    const RukObject& definition = boss_definition(name);
    if (definition.type != RukObject::Type::Object) return;
    house_boss = name;
    house_boss_times_fought = 0;
    house_boss_countdown = 3;
    house_boss_difficulty = difficulty;
    queue_cutscenes(*this, definition, "rematch");
}

void GlobalProgressionData::DismissHouseBoss() {
    if (house_boss.empty()) return;
    rest_the_queue(*this);
    auto at = std::find_if(pending_house_bosses.begin(), pending_house_bosses.end(),
                           [&](const PendingHouseBoss& b) { return b.name == house_boss; });
    if (at != pending_house_bosses.end()) {
        PendingHouseBoss again = *at;
        pending_house_bosses.erase(at);
        hold_add(again.times_fought, 1);
        again.cooldown = cooldown_days(boss_definition(again.name).child("rematch_cooldown"), 10);
        pending_house_bosses.push_back(again);
    }
    clear_boss_on_its_way(*this);
}

void GlobalProgressionData::BeatHouseBoss() {
    if (house_boss.empty()) return;
    const std::string name = house_boss;
    if (name == "pyrophina_vs_zaratana" && winning_kaiju.empty()) {
        // Which kaiju's entries to run cannot be told; the boss is beaten all the same.
        Logger::warning(std::string(kBossFile) + ": boss " + name + ": no winning kaiju reported", "auto");
    }
    last_house_boss_difficulty = std::max(house_boss_difficulty, 0);
    rest_the_queue(*this);
    if (std::find(beaten_house_bosses.begin(), beaten_house_bosses.end(), name) == beaten_house_bosses.end())
        beaten_house_bosses.push_back(name);
    auto at = std::find_if(pending_house_bosses.begin(), pending_house_bosses.end(),
                           [&](const PendingHouseBoss& b) { return b.name == name; });
    if (at != pending_house_bosses.end()) pending_house_bosses.erase(at);
    for (const RukObject& entry : progression_unlocks) {
        const RukObject& beat = entry.child("beat_house_boss");
        if (beat.is_container() || !beat.exists()) continue;
        const std::string which = beat.get_string_or("");
        if (which != name && which != "any") continue;
        const RukObject& required = entry.child("required_difficulty");
        const int32_t r = required.type == RukObject::Type::Number ? required.get_int() : -1;
        if (house_boss_difficulty == r || (r >= 0 && house_boss_difficulty >= r)) RunUnlockEntry(entry, false);
    }
    const RukObject& definition = boss_definition(name);
    const int32_t act = definition.child("act").get_int_or(0);
    const int32_t index = definition.child("index").get_int_or(0);
    if (act >= 1 && act <= 3 && index >= 1 && index <= 3) {
        int32_t& best = house_boss_results[size_t(act - 1)][size_t(index - 1)];
        best = std::max(best, std::max(house_boss_difficulty, 0));
    }
    CheckDifficultyCompletion();
    clear_boss_on_its_way(*this);
}

void GlobalProgressionData::PassDay() {
    if (!house_boss.empty()) {
        // Past its attack day it goes; counted down otherwise (a mod's or a save's countdown may
        // start at the int's bottom, below which nothing counts).
        if (house_boss_countdown <= 0)
            DismissHouseBoss();
        else
            --house_boss_countdown;
    } else {
        for (PendingHouseBoss& boss : pending_house_bosses) boss.cooldown = std::max(boss.cooldown, 1) - 1;
        // One boss a day, the first due that can come: a due one the data cannot schedule (no
        // definition, no lead time) is named and passed over, or it would hold back every boss
        // behind it for good.
        for (const PendingHouseBoss& boss : pending_house_bosses) {
            if (boss.cooldown > 0) continue;
            const PendingHouseBoss chosen = boss;
            if (boss_definition(chosen.name).type != RukObject::Type::Object) {
                Logger::warning(std::string(kBossFile) + ": boss " + chosen.name + ": no such boss; it is passed over", "auto");
                continue;
            }
            ScheduleHouseBoss(chosen.name);
            if (house_boss.empty()) continue;
            house_boss_times_fought = chosen.times_fought;
            break;
        }
    }

    const int64_t departed = save_file ? save_file->GetIntProperty("departed_first_real_adventure", 0) : 0;
    const bool may_go_on = house_boss_due() ? force_next_weather
                                            : (random_unit(thread_random) >= 0.5 || force_next_weather);
    if (!may_go_on) {
        current_house_weather.clear();
    } else if (current_house_weather.empty() && departed != 0) {
        const int32_t offset = random_int(-7, 8, thread_random);
        QuilDirector* campaign = director ? QuilDirector::live(*director) : nullptr;
        const int32_t month = campaign ? campaign->GetCalendarDate(offset).month : calendar_date(0, offset).month;
        const RukObject& forecast = content::spawn_content().house_weather.child("Forecast").item(month);
        if (forecast.type == RukObject::Type::Object) {
            const RukObject& drawn = forecast.random_weighted_item(0.0, "weight", thread_random);
            if (drawn.exists() && drawn.name != "None") current_house_weather = drawn.name;
        }
    }
    force_next_weather = false;
}

const RukObject& GlobalProgressionData::GetHouseWeather() const {
    if (current_house_weather.empty()) return RukObject::shared_null;
    return content::spawn_content().house_weather.child("Weather").child(current_house_weather);
}

}  // namespace brennic::director
