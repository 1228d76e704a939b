// The course of one world event, without a window: the event picked and read, the subject cat
// chosen, the options kept, the action choice's buttons, the roll with or without the wheel, the
// result with its texts, the stack of end buttons, and the ways out (a battle, another event, a
// shop, the next chapter or home, or back to the map). The event's screen (game/view/events/)
// shows what this decides and calls it when its clip reaches each step.
//
// Every draw comes from the generator handed in: the running game hands in the director's rules
// stream, so the node's saved generator state replays the same event. What an outcome does is the
// outcome dispatch's (`run_outcome`); this class runs it with the outcome of the rolled result in
// its `context`, and is the host of the keys that lead out of the event.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatStats.h"
#include "game/rules/events/EventOutcomes.h"
#include "game/rules/events/Uses.h"
#include "game/rules/events/WorldEventRecord.h"

namespace brennic {
class Director;
}  // namespace brennic
namespace brennic::events {

// What leaving an event asks of the running game. Each start is called from the cue of the
// transition that covers it; the event's scene is then closed.
class EventExits {
public:
    virtual ~EventExits() = default;
    virtual bool transition_busy() = 0;
    // Begins the named transition; `cue` runs once, when it covers the screen.
    virtual void begin_transition(const std::string& name, std::function<void()> cue) = 0;
    // Whether a way out's target exists: a level, an event, a shop, a chapter map.
    virtual bool level_exists(const std::string& level) = 0;
    virtual bool event_exists(const std::string& event) = 0;
    virtual bool shop_exists(const std::string& shop) = 0;
    virtual bool map_exists(const std::string& map) = 0;
    virtual void start_battle(const std::string& level, bool ambushed) = 0;
    // `same_cat`: the id of the cat the next event must be about, or -1.
    virtual void start_event(const std::string& event, int64_t same_cat) = 0;
    virtual void start_shop(const std::string& shop) = 0;
    virtual void load_next_map(const std::string& map) = 0;
    // Home in triumph ("return_early" when the player chose to go home early, else "return");
    // `cue` runs once, after the party is home, while the transition still covers the screen.
    virtual void return_home(bool early, std::function<void()> cue) = 0;
    // Home in triumph without a transition of its own: after a cutscene, whose closing fade still
    // holds the screen.
    virtual void return_home_at_once() = 0;
    virtual void return_to_map() = 0;
    // Marks the event's scene for destruction.
    virtual void close_event() = 0;
    // A data fault the player meets (a way out to nowhere): logged and shown.
    virtual void warn(const std::string& message) = 0;
    // The event waits (its scene paused) while a screen over it, a cat's level-up, is open.
    virtual void hold(bool /*waiting*/) {}
    // An outcome's cutscene over the event, whose scene rests (neither updated nor drawn) while it
    // plays; `on_end` runs once it has ended. Without a screen nothing plays and nothing runs.
    virtual void play_cutscene(const std::string& /*name*/, std::function<void()> /*on_end*/) {}
    // The event comes back from resting under a cutscene, its clip playing on.
    virtual void wake() {}
    // After a cutscene, whose own soundtrack took the music: the map's music again, on the layer
    // given (2 while the event stays, 1 on the map).
    virtual void resume_map_music(int32_t /*layer*/) {}
};

// What the map's console asks of the next world event ("force_next_event" and
// "force_next_event_result"), one per director: the name replaces the next event's once; the
// result ("good", "goodrare", "bad", "badrare") decides the rewards of the events until one leaves
// for the map, and with everything unlocked their rolls too.
struct ForcedNextEvent {
    std::string event;
    std::string result;
};
ForcedNextEvent& forced_next_event(Director& director);

// One shown choice of the action choice: the option it picks, its label, the stat icon frame,
// the difficulty label ("best", "worst", "high", "low", "neutral", "guaranteed_fail") and the
// chapter-exit hint.
struct ChoiceButton {
    size_t option = 0;
    std::u16string label;
    int32_t icon_frame = 7;
    std::string difficulty = "neutral";
    std::string hint;
};

// Who the subject is among the party, by the intro's filters.
struct SubjectQuery {
    int32_t mode = 0;  // 1 random, 2 random among cats not used in the last events
    int32_t different_from_last_x_cats = 0;
    std::vector<int64_t> recent_event_cats;
    int64_t forced_cat_id = -1;
    std::string event_name;
    // The "ExcludeFromEvents" values of a cat's passives, class and items.
    std::function<std::vector<std::string>(const cats::CatData&)> exclusions;
};
cats::CatData* choose_subject(const std::vector<cats::CatData*>& party, const RukObject& intro, const SubjectQuery& query,
                              Random& r);

class WorldEventRun : public EventHost {
public:
    // Reads the event: its texts, the cat choice, the options whose requirements hold for the
    // subject (none chosen yet when the player chooses) in data order or shuffled, and the limit.
    // An option's "requirements" are checked for `subject` against the context's director.
    void read(const std::string& name, const RukObject& event, const cats::CatData* subject, Random& r);
    // The same in two steps, for a subject chosen in between: the texts and the cat choice, then
    // the options.
    void read_intro(const std::string& name, const RukObject& event);
    void read_options(const cats::CatData* subject, Random& r);
    // The subject of an event that does not let the player choose (modes 1 and 2): a party cat by
    // the intro's filters, the forced cat first, the cats whose "ExcludeFromEvents" name the event
    // left out, and in mode 2 the cats of the run's last events too. Null for none or mode 0 and 3.
    // The chosen cat is recorded as the subject.
    cats::CatData* choose_random_subject(const std::vector<cats::CatData*>& party, int64_t forced_cat_id, Random& r);
    // An event that starts at a frame label of its clip (main.goto): an option of its own, whose
    // success is main.outcome, is chosen and has succeeded. Returns the label; empty when the event
    // starts at its title.
    std::string start_at_label();
    // The console's forced result for this event (a result the event's debugger forced stays):
    // the rewards' pick, and with everything unlocked the roll. Leaving for the map clears it.
    void use_forced_next(ForcedNextEvent& forced, bool unlock_everything);
    // The subject taken, at random or by the player: it is the context's, and the run's recent
    // event cats (which mode 2 avoids) end with it.
    void take_subject(cats::CatData* cat);

    // The text as the subject sees it.
    std::u16string garble_text(std::u16string text) const;
    // A text key looked up (gendered), its tokens replaced, seen by the subject.
    std::u16string localised(const std::string& key) const;

    // The action choice: the buttons to show (at most max_options, and four at most), a coins
    // option's cost drawn and put before its label. `stats` are the subject's effective stats.
    std::vector<ChoiceButton> action_choice(const cats::CatStats& stats, int32_t coins, bool placeholder_subject, Random& r);

    // The roll without a wheel; `fail_all_events` is the run's tag of that name. Returns the
    // animation the cat plays (the option's animation_fail on a failure).
    std::string roll_without_wheel(const cats::CatStats& stats, int32_t coins, bool fail_all_events, Random& r);
    // The slot counts of the wheel for the chosen option.
    WheelSlots wheel_counts(const cats::CatStats& stats) const;

    // The result screen's step: the headline ("Success!" ...), a coins option paid, the outcome of
    // the result spun, the gathered texts with their tokens replaced and one final newline taken
    // off. Returns the headline; the context's `result_text` then holds what "prompt" shows (not
    // yet garbled).
    std::u16string setup_result(int32_t& coins);

    // End buttons: the last pushed is offered first; an empty stack leaves for the map.
    void push_end_button(const std::string& key, std::function<void()> action);
    void pop_end_button();
    // The two end-button slots of the result for the current stack: with the skip offered and an
    // entry pending, "ok" shows the entry and "skip" leaves; otherwise "ok" is hidden and "skip"
    // is the end button (an empty label leaving for the map, or the last entry).
    struct EndButtonView {
        bool ok_shown = false;
        EndButton ok;
        EndButton end;
    };
    EndButtonView end_button_view();
    // Leaves for the map behind "EventOutTransition".
    void leave();

    // The ways out an outcome asks for, each an end button pressed later. A target that does not
    // exist is warned of by name, and its button leads back to the map.
    void battle(const RukObject& value, bool ambushed);
    void event_now(const RukObject& value, bool same_cat);
    void shop_now(const RukObject& value);
    void begin_chapter(const RukObject& value);
    void override_end_option_prompt(const RukObject& value);
    // "cutscene": the result plays the cutscene (a name, or {cutscene, skip_result_screen}), after
    // which the result shows again unless it is skipped; "cutscene_on_exit": an end button plays
    // it, and the party goes back to the map after. Either takes the party as it is at this key:
    // the cutscene shows those copies until its movie asks for the cats as the outcome left them.
    void cutscene(const RukObject& value);
    void cutscene_on_exit(const RukObject& value);
    // The result's last step: a pending cutscene starts (true), ended by `finish_event`.
    bool start_pending_cutscene();
    // After the result's cutscene: the result again, or where the outcomes lead (another event,
    // the next chapter or home), or back to the map.
    void finish_event();
    // The run offers more random events after this one: an end button that takes one of them
    // (`take_one` lowers the run's count) into a random event of the chapter.
    void offer_additional_random_event(std::function<void()> take_one);
    // The outcome keys of those ways out, from the outcome walk.
    bool run_leaving_key(OutcomeContext& context, const std::string& key, const RukObject& value) override;
    // The chooser of the slot a new spell or passive overwrites, through `choose_slot`; unset, the
    // player skips at once.
    void open_replace_chooser(OutcomeContext& context, cats::CatData& cat, bool passive, const std::string& name,
                              const std::string& prompt_key, std::function<void(int32_t)> on_choice) override;
    // "set_frame" and "set_subject", shown by the clip through `show_frame` and `show_subject`;
    // "hide_cat" through `hide_clip_cat`.
    void set_frame(OutcomeContext& context, const RukObject& value) override;
    void set_subject(OutcomeContext& context, const RukObject& value) override;
    void hide_cat(OutcomeContext& context) override;
    // The try-again button: the option of that key (the first of the options; "again" or a key no
    // option has keeps the one chosen) is rolled anew through `replay_roll`.
    void try_again(OutcomeContext& context, const std::string& option_key) override;
    // A level-up outcome's button: the cat's level-up screen over the event; once it closes (its
    // button dropped), an event with no end button left goes back to the map.
    void open_level_up(OutcomeContext& context, cats::CatData& cat, std::function<void()> on_close) override;

    // The record.
    std::string event_name;
    const RukObject* event_data = &RukObject::shared_null;
    std::string title_key = "ERR NO TITLE";
    std::string intro_prompt_key = "ERR NO PROMPT";
    std::string main_prompt_key = "ERR NO PROMPT";
    const RukObject* setup_outcome = &RukObject::shared_null;
    int32_t cat_choice_mode = 0;  // 0 choose, 1 random, 2 random among cats not used lately, 3 none
    int32_t different_from_last_x_cats = 0;
    std::vector<EventOption> options;
    int32_t max_options = 4;
    // Index into options, or -1 before the player has chosen.
    int32_t chosen_option = -1;
    // What the outcomes read and write: the subject, the result and its texts, the end buttons,
    // the outcome sound and animations.
    OutcomeContext context;
    // The subject's intelligence when it was chosen at random (the player's pick keeps 5).
    int32_t subject_intelligence_before = 5;
    int32_t difficulty = 5;
    int32_t stat_bonus = 0;
    int32_t forced_result = 0;
    bool show_all_options = false;
    bool returning_home_early = false;
    std::string next_map;
    std::string cutscene_name;
    // The cats the cutscene shows, the subject first and the rest of the party in a random order,
    // and copies of them as they were when the outcome asked for it (in the same order).
    std::vector<cats::CatData*> cutscene_cats;
    std::vector<cats::CatData> cutscene_cat_copies;
    bool cutscene_pending = false;
    bool show_result_after_cutscene = false;
    // What the end of the result's cutscene does instead of the map (another event at once).
    std::function<void()> on_cutscene_end;
    // The console's wishes, which leaving for the map ends; null: none.
    ForcedNextEvent* forced_next = nullptr;
    // The clip's share of a try again: back to its roll. Unset, nothing is rolled again.
    std::function<void()> replay_roll;
    // The clip's share of "set_frame" (the subject frame's picture, torn off when it changes) and
    // of "set_subject" (the subject clip's frame); unset headless, nothing is shown.
    std::function<void(const RukObject& value)> show_frame;
    std::function<void(const RukObject& value)> show_subject;
    // The clip's share of "hide_cat": its cat disappears; unset headless.
    std::function<void()> hide_clip_cat;
    std::function<void(cats::CatData& cat, bool passive, const std::string& name, const std::string& prompt_key,
                       std::function<void(int32_t)> on_choice)>
        choose_slot;
    // Runs one outcome object; unset, the outcome dispatch runs it in the context.
    std::function<void(const RukObject& outcome)> spin;
    // The running game's ways out; null: the end buttons do nothing. Shared with the cues of the
    // transitions they begin, which may run after the event's record is gone.
    std::shared_ptr<EventExits> exits;

    EventOption* chosen() { return chosen_option >= 0 && size_t(chosen_option) < options.size() ? &options[size_t(chosen_option)] : nullptr; }

private:
    // Runs `start` behind the named transition unless one runs; the event closes at its cue.
    void transfer(const std::string& transition, std::function<void(EventExits&)> start);
    // The warning of a way out to nowhere; the party goes back to the map instead.
    void missing_target(const std::string& key, const std::string& what, const std::string& name);
};

}  // namespace brennic::events
