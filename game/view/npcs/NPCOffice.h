// An NPC's office: a screen of its own where the NPC says what waits for the player, one sequence
// of its script after another, sells from its house shop where it has one (Jack, Tracy, the organ
// grinder) and, for Steven, chooses the acts' difficulties and summons beaten house bosses again.
// Leaving writes the shop's stock back into the progress record and calls the caller back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "game/view/npcs/Uses.h"

namespace brennic {
class Button;
class ButtonManager;
class MenuPanel;
}  // namespace brennic
namespace brennic::dialogue {
class NPCDialogController;
}  // namespace brennic::dialogue
namespace brennic::director {
class GlobalProgressionData;
}  // namespace brennic::director

namespace brennic::npcs {

class NPCOffice;

// One act's row of Steven's panel: the difficulty arrows and the act's three house bosses.
struct DifficultyRow {
    int32_t act_index = 0;
    NPCOffice* office = nullptr;
    std::string prefix;

    // Clamps the difficulty to what the act has unlocked, stores and shows it, and shows the
    // house bosses that may be summoned again at it.
    void set_difficulty(int32_t wanted) const;
    void step(int32_t by) const;
};

class NPCOffice : public DeriveComponentWithBoilerplate<NPCOffice, Component, 1341> {
public:
    static constexpr double kPromptDelay = 0.5;

    void init(int32_t npc, std::function<void()> on_exit);
    void update() override;
    void exit();
    void finish_exit();
    void open_tips();
    void debug_sequence(const std::vector<std::string>& args);

    // Steven's house bosses: the question, and its yes.
    void try_resummon(int32_t act_index, int32_t slot);
    void confirm_resummon(const std::string& boss, int32_t act_index);

    GlobalProgressionData* record() const;
    // The pad's way up or down Steven's panel: a link that lands on a button the pad cannot take
    // goes on to the nearest one of that row instead; null leaves the way to the links.
    Button* steer_navigation(int32_t direction, Button* from, ButtonManager* manager);

    int32_t npc = 0;
    MenuPanel* panel = nullptr;
    dialogue::NPCDialogController* dialog = nullptr;
    std::function<void()> on_exit;
    Button* exit_button = nullptr;
    Button* tips_button = nullptr;
    double prompt_delay = kPromptDelay;
    std::string prompt;
    std::string office_name;
    bool exit_locked = false;
    // The waiting sequence last found missing from the script, told once.
    std::string reported_missing;
    bool also_played = false;
    bool tips_opened = false;
    bool leaving = false;
    std::vector<DifficultyRow> rows;

private:
    void build_rematch_panel();
    void begin(const std::string& sequence);
};

// The house bosses of Steven's panel, act by act, and the question that summons each again.
struct RematchBoss {
    const char* boss;
    const char* question;
};
const RematchBoss& rematch_boss(int32_t act_index, int32_t slot);

}  // namespace brennic::npcs
