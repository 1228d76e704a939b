/*
 * Runs the screen on which a cat's level-up reward is chosen. init starts the offer, builds the
 * preview cat and the pane and binds each shown option to a card button; select_option and Reroll
 * pass the player's choice to the offer, which decides the outcome. A settled choice goes through
 * close, which waits for or starts a transition, and ends in finish, which hands control back and
 * asks for the scene's destruction. Callbacks that may run later hold a PooledHandle rather than a
 * bare pointer, so they do nothing once the screen is gone. The music hold and the parked pointer
 * are each guarded by a flag, so that only what this screen took is given back.
 */
#include "game/view/battleui/LevelUpScreen.h"
#include "game/view/app/QuilControls.h"
#include "game/view/menus/AbilityChooser.h"
#include "game/view/menus/CatPetting.h"
#include "game/view/menus/CatSelector.h"
#include "game/view/menus/InventoryScreen.h"

#include <algorithm>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/MovieClip.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Animator.h"
#include "engine/CoreComponents/Camera.h"
#include "engine/CoreComponents/RenderCore.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/Button.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "engine/UtilComponents/Widgets/MenuPanel.h"
#include "engine/UtilComponents/Widgets/Transition.h"
#include "engine/UtilComponents/Widgets/WidgetServices.h"
#include "game/rules/abilities/Ability.h"
#include "game/rules/cats/CatContent.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/cats/CatEffects.h"
#include "game/rules/characters/VirtualCharacter.h"
#include "game/rules/content/SpawnDatabase.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/battleui/AbilityTooltip.h"
#include "game/view/battleui/CombatMenu.h"
#include "game/view/cats/ItemIcons.h"
#include "game/view/battleui/MutationTooltips.h"
#include "game/view/cats/CatParts.h"
#include "game/view/dialogue/Tutorial.h"
#include "game/view/dialogue/TutorialEvents.h"
#include "game/view/music/QuilsicController.h"
#include "game/view/pause/PauseMenuScene.h"
#include "util/memory/ComponentHandle.h"
#include "util/text/Strings.h"
#include "util/text/StringsDatabase.h"
#include "brennicswf/util/ScriptBindings.h"

namespace brennic::battleui {

using cats::LevelUpOption;

namespace {

// Where the pointer stands, in window pixels, while the guide speaks over the screen.
constexpr Vec2D kParkedPointer{-100.0, -100.0};

// The order must match cats::levelup_stat_index, whose result picks the entry.
constexpr const char* kStatImages[] = {"[img:str]", "[img:dex]", "[img:con]", "[img:int]",
                                       "[img:spd]", "[img:cha]", "[img:lck]"};

std::u16string text(const std::string& key) { return strings_database().get_text(key); }

// A key's text with the braced tokens replaced from the global replacements.
std::u16string replaced(const std::string& key) {
    return strings_database().do_replacements(strings_database().lookup(key, true));
}

// Gives null for a null card, a card that cannot hold children or a missing name, so callers can
// chain look-ups and test only the result.
swf::DisplayObject* card_child(swf::DisplayObject* card, const char* name) {
    auto* holder = dynamic_cast<swf::DisplayObjectContainer*>(card);
    return holder ? holder->getChildByName(name) : nullptr;
}

// Names the frame of the card's shell clip. A disorder shares the passive look, and types without
// a case, Error among them, fall back to "stat".
const char* shell_label(int32_t type) {
    switch (type) {
        case LevelUpOption::Stat: return "stat";
        case LevelUpOption::NewAbility: return "ability";
        case LevelUpOption::UpgradeAbility: return "upgrade_ability";
        case LevelUpOption::NewPassive:
        case LevelUpOption::Disorder: return "passive";
        case LevelUpOption::UpgradePassive: return "upgrade_passive";
        case LevelUpOption::Item: return "item";
        default: return "stat";
    }
}

// With no live Transition scene, or none of its components in it, nothing can be running and the
// answer is false.
bool transition_busy(Director& d) {
    Scene* layer = d.GetLiveScene("Transition");
    if (layer == nullptr) return false;
    auto* ts = static_cast<TransitionScene*>(layer->first_of_type(TransitionScene::kTypeId));
    return ts != nullptr && ts->busy;
}

// A definition's "class", "Colorless" when it names none.
std::string class_of(const RukObject& holder) {
    const RukObject& value = holder.child("class");
    return value.type == RukObject::Type::String ? value.string_value : "Colorless";
}

}  // namespace

// The pictures a card was given live in the card's clip in place of its spots "icon" and "item";
// a picture from an earlier option (before a reroll) is replaced, one of this option is only
// dressed again.
void LevelUpScreen::show_card_picture(swf::DisplayObject* card, CardPicture& picture, Shell* art) {
    // The name "iconx" marks a picture placed by this function. It is missing on a fresh card and
    // after the card's children are built again, and then the original "icon" spot is replaced.
    swf::DisplayObject* placed = card_child(card, "iconx");
    if (!picture.symbol.empty()) {
        // Comparing with the remembered pointer tells this option's picture from one left by an
        // earlier option, so nothing is rebuilt on frames where the card has not changed.
        if (placed == nullptr || placed != picture.placed_icon) {
            swf::DisplayObject* spot = placed != nullptr ? placed : card_child(card, "icon");
            swf::DisplayObject* made = art != nullptr ? art->instantiate(picture.symbol) : nullptr;
            if (made != nullptr && spot != nullptr && spot->parent != nullptr) {
                spot->parent->replaceChild(spot, made);
                made->name = "iconx";
                placed = made;
            } else {
                // A picture that found no place has no parent to own it and must be released here,
                // or it would leak on every frame that tries again.
                if (made != nullptr) swf::DisplayObject::release(made);
                placed = nullptr;
            }
            picture.placed_icon = placed;
        }
        DressIconFrame(placed, picture.label, picture.name);
    }
    // An option without a symbol hides the picture that an earlier option may have left on the
    // card, as when a reroll turns an ability into an item.
    swf::set_visible(placed, !picture.symbol.empty());

    swf::DisplayObject* item = card_child(card, "itemx");
    if (picture.item != nullptr) {
        if (item == nullptr || item != picture.placed_item) {
            swf::DisplayObject* spot = item != nullptr ? item : card_child(card, "item");
            swf::DisplayObject* made =
                art != nullptr && spot != nullptr ? cats::BuildItemIcon(*art, picture.item->name, picture.item.get(), spot) : nullptr;
            if (made != nullptr) {
                made->name = "itemx";
                // The card says which slot the item takes and how rare it is.
                swf::set_visible(card_child(made, "sloticon"), true);
                swf::set_visible(card_child(made, "rarity"), true);
            }
            item = made;
            // A failed build stores null here, so the next frame tries again.
            picture.placed_item = made;
        }
    }
    swf::set_visible(item, picture.item != nullptr);
}

LevelUpScreen::LevelUpScreen()
    : notify_listener(dialogue::events::TutorialNotify, this, [this](const char* name) { OnTutorialNotify(name); }) {}

// Order matters here: the offer begins before anything reads its rerolls, options or texts, and
// the buttons are registered before bind_cards looks them up. Without a scene or a cat it returns
// early and pane stays null, which the later methods check for.
void LevelUpScreen::init(cats::CatData* levelled, std::function<void()> done, cats::LevelUpRun run) {
    on_done = std::move(done);
    Scene* s = owning_scene();
    if (s == nullptr || levelled == nullptr) return;
    if (auto* core = s->AddComponent<RenderCore>(s->create_entity(), 48)) {
        core->pixels_per_unit = 1.0;
        core->y_sign = 1;
    }
    if (auto* camera = s->AddComponent<Camera>(s->create_entity())) camera->set_screen_space({1280.0, 720.0});

    cat = levelled;
    // Worked out before run is moved into the offer on the next line. The guide's introduction is
    // meant for act 0 outside boss nodes.
    const bool tutorial = run.act == 0 && !run.boss_node;
    offer.begin(*cat, std::move(run));
    // Quitting from here saves nothing: the level is already raised and the offer shown.
    AddComponent<pause::AutoSaveOnQuitPreventer>();
    GetOrAddComponent<AbilityTooltip>();

    // The preview cat: a figure of its own, drawn through the pane's spot once the pane's movie
    // hands the spot over.
    if (Entity* figure = s->create_entity()) {
        cat_renderer = s->AddComponent<Renderer>(figure, std::string("CatTest"));
        // The figure is not drawn where it stands; initCharacterPlaceholder shows its art through
        // a reference inside the pane.
        if (cat_renderer != nullptr) cat_renderer->visible = false;
        cat_parts = s->AddComponent<cats::CatParts>(figure, cat, std::string(), false);
        if (cat_parts != nullptr) cat_parts->set_face("happy");
        if (swf::DisplayObjectContainer* art = cat_renderer != nullptr ? cat_renderer->get_container() : nullptr) {
            // The binding lives in the movie and may be called after the parts are destroyed, so
            // it holds a handle.
            const PooledHandle<cats::CatParts> voice(cat_parts);
            art->ensureBindings().bind_function("PlayVoice", [voice](std::string name) {
                if (cats::CatParts* parts = voice.get()) parts->play_voice(name, false, 1.0, 1.0);
            });
        }
        cat_animator = s->AddComponent<Animator>(figure);
        if (cat_animator != nullptr) {
            // The table is filled only when the call returns false and a table exists: state 0
            // idles, the petted state plays "beingPet", and a named transition leads each way
            // between them.
            if (!cat_animator->use_state_table(kTypeId) && cat_animator->state_table) {
                cat_animator->state_table->set_state_animation(0, "idle");
                cat_animator->state_table->set_state_animation(menus::kPettedState, "beingPet");
                cat_animator->state_table->add_transition(0, menus::kPettedState, "ClassToNeutral", 0);
                cat_animator->state_table->add_transition(menus::kPettedState, 0, "ClassFromNeutral", 0);
            }
            cat_animator->default_state = "F";
            cat_animator->start();
            menus::alias_class_animations(*cat_animator, cat->class_name);
            cat_animator->set_state(0, "_DEFAULT");
        }
    }

    // The music stays as it was while the player chooses; it goes on once the screen closes.
    if (auto* music = FindSceneComponent<music::QuilsicController>()) {
        music->held = true;
        // Remembers that the hold is this screen's own, so release_music lets go only of a hold
        // taken here.
        holds_music = true;
    }

    Entity* e = s->create_entity();
    if (e == nullptr) return;
    s->AddComponent<Renderer>(e, std::string("LevelUpPane"));
    pane = s->AddComponent<MenuPanel>(e);
    if (pane == nullptr) return;
    if (Renderer* art = pane->live_renderer())
        if (swf::DisplayObjectContainer* root = art->get_container()) {
            const PooledHandle<LevelUpScreen> self(this);
            // The pane's movie calls this by name when its character spot is ready, passing the
            // spot to fill.
            root->ensureBindings().bind_function("initCharacterPlaceholder", [self](swf::MovieClip* spot) {
                if (LevelUpScreen* screen = self.get()) screen->initCharacterPlaceholder(spot);
            });
        }
    // The player may pet the preview cat while choosing.
    if (auto* petter = s->AddComponent<menus::CatPetter>(e)) {
        petter->parts = cat_parts;
        petter->animator = cat_animator;
    }
    pane->gotoAndStopLabel("spinnerbg", cat->class_name);
    // The pane has one frame for an offer with rerolls and one without, and the reroll button is
    // registered only in the first case. That is why show_rerolls has to allow for a missing
    // button.
    if (Renderer* r = pane->live_renderer()) r->gotoAndStop(offer.rerolls >= 1 ? 1 : 0);
    const PooledHandle<LevelUpScreen> self(this);
    if (offer.rerolls >= 1)
        pane->register_button("reroll", text("LEVELUP_REROLL_BUTTON"), [self] {
            if (LevelUpScreen* screen = self.get()) screen->Reroll();
        });
    show_rerolls();
    // The backpack opens over the screen, which waits; its things can be looked at, not moved.
    if (Button* backpack = pane->register_button("backpack", u"", [self] {
            LevelUpScreen* screen = self.get();
            // The button can outlive the screen, and opening the backpack needs a director.
            if (screen == nullptr || screen->director == nullptr) return;
            menus::open_backpack(*screen->director, screen->owning_scene(), {}, true);
        })) {
        backpack->style = "Map_Backpack";
        backpack->hover_scale = 1.5;
        if (auto* controls = FindOrCreateSharedComponent<app::QuilControls>()) backpack->hotkey = &controls->inventory;
    }

    if (director != nullptr)
        if (director::QuilDirector* campaign = director::QuilDirector::live(*director)) {
            auto& seen = campaign->levelup_seen_keys;
            // Each class name is entered once, however many cats of that class level up.
            if (std::find(seen.begin(), seen.end(), cat->class_name) == seen.end()) seen.push_back(cat->class_name);
        }

    for (int32_t i = 0; i < kCards; ++i)
        if (Button* b = pane->register_button("opt" + std::to_string(i), u"", [self, i] {
                if (LevelUpScreen* screen = self.get()) screen->select_option(i);
            })) {
            b->style = "Levelup_Boon";
            b->offset = {0.0, -80.0};
        }
    bind_cards();
    Button* first = pane->get_button("opt0", false);
    // Links each card to the next for directional navigation, stopping one short of the end so
    // that the last card has no follower.
    for (int32_t i = 0; i + 1 < kCards; ++i) {
        Button* a = pane->get_button("opt" + std::to_string(i), false);
        Button* b = pane->get_button("opt" + std::to_string(i + 1), false);
        if (a != nullptr && b != nullptr) {
            a->set_neighbor(kNavRight, b, true);
            a->set_neighbor(kNavForward, b, true);
        }
    }
    if (first != nullptr)
        if (ButtonManager* manager = first->live_manager()) manager->set_selected(first);

    // The title and the stat gained.
    cats::set_cat_text_replacements(*cat, "");
    strings_database().set_static_replacement(std::string("{level}"), std::to_string(cat->level));
    pane->set_wtext("title", text("LEVELUP_TITLE"));
    // Written first as the plain subtitle, then overwritten below if a stat was raised
    // automatically.
    pane->set_wtext("boon1", replaced("LEVELUP_SUBTITLE_NOSTATS") + offer.bonus_passive_text);
    if (offer.auto_stat_applied) {
        const int32_t stat = cats::levelup_stat_index(offer.auto_stat);
        // Stat index 0 puts "[img:str]" after the signed amount. The clamp keeps an index outside
        // 0 to 6 from reading past the table.
        strings_database().set_static_replacement(
            std::string("{statchanges}"),
            format_signed_int(offer.stat_multiplier, true, false) + " " + kStatImages[std::clamp(stat, 0, 6)]);
        pane->set_wtext("boon1", replaced("LEVELUP_SUBTITLE") + offer.bonus_passive_text);
        // Replacements are global to the strings database, so this one is taken out again before
        // other text can pick it up.
        strings_database().remove_static_replacement(u"{statchanges}");
    }
    // The cat's details on the pane, among them the spot that explains its mutations while the
    // player points at it.
    menus::CatSelector::FillCatInfoPanel(cat, pane, menus::CatInfoFlags{.name_with_gender = true}, {});
    if (tutorial && director != nullptr)
        if (dialogue::Tutorial* guide = dialogue::campaign_guide(*director)) guide->StartSequence("level_up_intro", cat, true);
    if (widget_hooks().play_sound_event) widget_hooks().play_sound_event(this, "LevelUpScreen_" + cat->class_name);
}

void LevelUpScreen::show_rerolls() {
    if (pane == nullptr) return;
    // With two rerolls left this reads "x2". The button is disabled at zero and is not enabled
    // again here.
    pane->set_wtext("rerolls", u"x" + utf8_to_wide(std::to_string(offer.rerolls)));
    if (offer.rerolls <= 0)
        if (Button* b = pane->get_button("reroll", false)) b->state = kButtonDisabled;
}

void LevelUpScreen::bind_cards() {
    if (pane == nullptr) return;
    pane->set_wtext("boon2", text(offer.prompt));
    // The cards show the tail of the option list: if kCards were 3, a list of 6 would show entries
    // 3 to 5. With fewer options than cards, first is 0 and the surplus cards are left as they
    // are.
    const size_t first = offer.options.size() - std::min<size_t>(kCards, offer.options.size());
    for (int32_t i = 0; i < kCards && first + size_t(i) < offer.options.size(); ++i)
        if (Button* b = pane->get_button("opt" + std::to_string(i), false))
            SetupOptionCard(b, offer.options[first + size_t(i)], i);
}

// Fills one card for one option, and runs again for the same button after a reroll. It also writes
// the worked-out name and description back into the offer's own option, which is why the option
// comes by reference.
void LevelUpScreen::SetupOptionCard(Button* button, LevelUpOption& option, int32_t) {
    // What the card's picture shows: the symbol of its strip of pictures, the frame and the name
    // written on the strip's unknown frame; and the class whose disc stands behind it.
    auto picture = std::make_shared<CardPicture>();
    // An ability reads as the cat would have it: its numbers filled in from the cat's stats.
    if (option.type == LevelUpOption::NewAbility || option.type == LevelUpOption::UpgradeAbility)
        if (Scene* s = owning_scene(); s != nullptr && !s->shutting_down)
            if (auto* holder = s->AddComponent<characters::VirtualCharacter>(s->create_entity())) {
                holder->init(cat);
                // An upgrade card describes the ability as it will be at the next level, not as
                // the cat has it now.
                const std::string key = option.type == LevelUpOption::UpgradeAbility
                                            ? cats::cat_content().NextLevelAbilityName(option.key)
                                            : option.key;
                // The ability is built on a temporary character and only its texts are kept. It
                // goes out of scope before the holder entity is destroyed below, so it does not
                // outlive its owner.
                if (std::unique_ptr<Ability> ability =
                        characters::CreateVirtualAbility(*holder, cats::cat_content().ability_definitions, key, false)) {
                    option.description = ability->GetDescription();
                    option.name = ability->GetDisplayName();
                    picture->symbol = "AbilityIcon";
                    picture->label = ability->GetIconName();
                    picture->name = option.name;
                    picture->klass = class_of(ability->data ? ability->data->child("meta") : RukObject::shared_null);
                }
                holder->destroy_entity();
            }
    button->label = option.name;
    button->refresh_label();
    // The card shows its description itself; hovering it explains the keywords of what it gives.
    const cats::CatContent& content = cats::cat_content();
    // The button is given this bare pointer as tooltip data, so the definition must stay alive as
    // long as the button may show it.
    const RukObject* definition = nullptr;
    switch (option.type) {
        case LevelUpOption::NewAbility: definition = &content.ability_definitions.child(option.key); break;
        case LevelUpOption::UpgradeAbility:
            definition = &content.ability_definitions.child(content.NextLevelAbilityName(option.key));
            break;
        case LevelUpOption::NewPassive:
        case LevelUpOption::UpgradePassive:
        case LevelUpOption::Disorder: {
            // The level shown is the option's amount for a new passive, the owned level plus one
            // for an upgrade and 1 for a disorder. A cat holding the passive at level 1 therefore
            // sees level 2.
            int32_t level = option.type == LevelUpOption::NewPassive ? option.amount : 1;
            if (option.type == LevelUpOption::UpgradePassive)
                for (const cats::CatPassiveSlot& slot : cat->abilities.passive_slots)
                    if (slot.name == option.key) level = slot.level + 1;
            const RukObject& whole = cats::passive_definition(option.key);
            const RukObject& at_level = whole.child(std::to_string(level));
            // A passive without an entry of its own for that level is explained by its whole
            // definition.
            definition = at_level.exists() ? &at_level : &whole;
            picture->symbol = "PassiveIcon";
            picture->label = PassiveIconLabel({option.key, level});
            picture->name = content::SpawnDatabase::PassiveName(option.key, level);
            picture->klass = class_of(whole);
            break;
        }
        case LevelUpOption::Item:
            definition = &content.items.child(option.key);
            // The item is copied, so the card's picture does not depend on the option staying in
            // the offer's list.
            picture->item = std::make_shared<const items::Equipment>(option.item);
            break;
        default: break;
    }
    // Kind 0 goes with a null definition, so an option with nothing to explain carries no ability
    // tooltip data.
    button->tooltip_kind = definition != nullptr ? AbilityTooltip::kAbility : 0;
    button->tooltip_data = definition;
    button->tooltip_cats = {cat};
    button->state = option.type == LevelUpOption::Error ? kButtonDisabled : kButtonUp;
    // The card's frame changes with its button state, which builds its children again: the card
    // is dressed every frame.
    const char* label = shell_label(option.type);
    Shell* art = director != nullptr ? director->context.shell : nullptr;
    // Everything needed is captured by value, because the option may be gone by the time a frame
    // is drawn. Assigning the callback also replaces the previous option's, together with its
    // picture record. The label may be a bare pointer because shell_label returns string literals.
    button->on_prerender = [label, kind = option.label, desc = option.description, picture, art,
                            handle = PooledHandle<Button>(button)] {
        Button* b = handle.get();
        swf::DisplayObject* card = b != nullptr ? b->live_clip() : nullptr;
        if (card == nullptr) return;
        // The shell goes to its frame first, since the class disc is then looked up among the
        // children of that frame. A label the shell lacks leaves it as it is.
        if (auto* shell = dynamic_cast<swf::MovieClip*>(card_child(card, "shell")); shell && shell->hasLabel(label)) {
            shell->gotoAndStopLabel(label);
            // A class without a disc of its own gets the "Colorless" one.
            if (auto* disc = dynamic_cast<swf::MovieClip*>(card_child(shell, "classbg")))
                disc->gotoAndStopLabel(disc->hasLabel(picture->klass) ? picture->klass : std::string("Colorless"));
        }
        show_card_picture(card, *picture, art);
        if (auto* box = dynamic_cast<swf::DynamicTextBox*>(card_child(card, "kind"))) box->set_text(kind, false, true);
        if (auto* box = dynamic_cast<swf::DynamicTextBox*>(card_child(card, "desc"))) box->set_text(desc, false, true);
    };
}

// Handles a press on a card. The offer decides the result: the choice is settled and the screen
// closes, or a slot must be given up first. Any other outcome leaves the screen as it is.
void LevelUpScreen::select_option(int32_t card) {
    if (closing) return;
    const std::vector<LevelUpOption> shown = offer.shown();
    if (card < 0 || size_t(card) >= shown.size()) return;
    // A copy, because the slot chooser answers after this call has returned and its callback must
    // still know which option was picked.
    const LevelUpOption option = shown[size_t(card)];
    const cats::LevelUpTake take = offer.select_option(option);
    if (take.outcome == cats::LevelUpTake::kDone) {
        close();
    } else if (take.outcome == cats::LevelUpTake::kChooseSlot) {
        // Which slot the cat gives up: the answer applies the option and closes the screen, or
        // (backed out, or no chooser could open) leaves the cards to take another.
        const PooledHandle<LevelUpScreen> self(this);
        // Only a non-null result counts as asked; a missing director or a chooser that did not
        // open gives false. A number that is not positive is passed on as 1.
        const bool asked = director != nullptr &&
                           menus::open_ability_chooser(*director, owning_scene(), cat, take.chooser_mode, option.key,
                                                       take.number > 0 ? take.number : 1, [self, option](int32_t slot) {
                                                           LevelUpScreen* screen = self.get();
                                                           if (screen == nullptr) return;
                                                           // True means the option was applied, so the screen
                                                           // closes. Otherwise the offer's prompt is written
                                                           // again and the cards remain usable.
                                                           if (screen->offer.answer_slot(option, slot))
                                                               screen->close();
                                                           else if (screen->pane != nullptr)
                                                               screen->pane->set_wtext("boon2", text(screen->offer.prompt));
                                                       }) != nullptr;
        if (!asked) {
            // The chooser's callback will not come, so the offer is answered here with slot -1 and
            // no longer waits for one.
            offer.answer_slot(option, -1);
            if (pane != nullptr) pane->set_wtext("boon2", text("LEVELUP_NO_ROOM"));
        }
    }
}

void LevelUpScreen::Reroll() {
    // offer.Reroll() stands last, so it is not called once the screen is closing or an option is
    // chosen. If it refuses, the cards and the counter stay unchanged.
    if (closing || offer.option_chosen || !offer.Reroll()) return;
    show_rerolls();
    bind_cards();
}

// Can run more than once for a single closing: if a transition is busy it sets close_pending, and
// early_update calls it again when the way is free. The flag closing keeps the cat's animation
// from replaying and makes further choices and rerolls do nothing.
void LevelUpScreen::close() {
    if (!closing && cat_animator != nullptr) cat_animator->play("StartTurn");
    closing = true;
    release_music();
    close_pending = false;
    if (director == nullptr) return;
    Scene* layer = director->GetLiveScene("Transition");
    // With no transition layer to play on, the screen finishes at once instead of waiting for a
    // callback that could not come.
    if (layer == nullptr) {
        finish();
        return;
    }
    // A transition that runs now would refuse this one and leave the screen open for good: the
    // close waits for it instead.
    if (transition_busy(*director)) {
        close_pending = true;
        return;
    }
    Entity* e = layer->create_entity();
    auto* transition = e != nullptr ? layer->AddComponent<Transition>(e) : nullptr;
    // The same fallback applies when the layer cannot make the transition.
    if (transition == nullptr) {
        finish();
        return;
    }
    const PooledHandle<LevelUpScreen> self(this);
    // finish runs from the transition's callback, and only if the screen still exists by then.
    transition->begin("LevelUpOutTransition", [self] {
        if (LevelUpScreen* screen = self.get()) screen->finish();
    }, true, true, 0.35);
}

void LevelUpScreen::early_update() {
    if (director == nullptr) return;
    if (close_pending && !transition_busy(*director)) close();
    if (pane == nullptr) return;
    dialogue::Tutorial* guide = dialogue::campaign_guide(*director);
    // The guide counts as talking while it has a current piece.
    const bool talking = guide != nullptr && guide->CurrentPiece().exists();
    // While the guide speaks, the pointer stands off the screen for the cards and their tooltips,
    // unless the guide's script gave the mouse back.
    if (auto* controls = FindSceneComponent<app::QuilControls>()) {
        if (talking && !guide->mouse_unlocked) {
            controls->park_mouse(kParkedPointer);
            // Records that the pointer was parked here, so it is released once when the guide
            // stops or frees the mouse, and end() can release it if that never happened.
            parked_pointer = true;
        } else if (parked_pointer) {
            controls->unpark_mouse();
            parked_pointer = false;
        }
    }
    // Set in both directions every frame, so the cards unlock by themselves as soon as the guide
    // falls silent.
    for (int32_t i = 0; i < kCards; ++i)
        if (Button* b = pane->get_button("opt" + std::to_string(i), false)) b->locked = talking ? 1 : 0;
    // The panel's mutations explain themselves while the player points at them.
    if (cat_parts != nullptr) ShowCatMutationTooltipsWhenPointedAt(*this, *cat_parts);
}

void LevelUpScreen::OnTutorialNotify(const char* name) {
    if (director == nullptr || name == nullptr) return;
    // Tells the guide the name of what has just happened, so that a step waiting for that name can
    // complete.
    if (dialogue::Tutorial* guide = dialogue::campaign_guide(*director)) guide->TryCompleteWait(name);
}

// Puts the preview cat in the spot that the pane's movie hands over. It can run again with a new
// spot, since it empties the spot before adding a reference. Without art or a cat, the spot is
// just left empty.
void LevelUpScreen::initCharacterPlaceholder(swf::MovieClip* spot) {
    if (spot == nullptr) return;
    Renderer* figure = cat_renderer;
    swf::DisplayObject* art = figure != nullptr ? figure->display : nullptr;
    if (art == nullptr || cat == nullptr) {
        spot->removeAllChildren();
        return;
    }
    const swf::Matrix3x2& m = spot->matrix;
    // A negative determinant means that the spot is mirrored: a = -1, d = 1 and b = c = 0 gives
    // -1, so the parts are flipped. It is read from the spot's own matrix, not from that of its
    // parents.
    if (cat_parts != nullptr) cat_parts->flip = m.a * m.d - m.b * m.c < 0.0f;
    spot->removeAllChildren();
    auto* reference = new swf::ReferenceRenderer();
    reference->setTarget(art);
    // The same factor goes to both axes, so the cat's size changes without distorting its shape.
    const float scale = static_cast<float>(cat->GetSizeScale(false));
    reference->matrix.a = scale;
    reference->matrix.d = scale;
    spot->addChild(reference, true);
    if (cat_animator != nullptr) cat_animator->play("StartTurn");
}

void LevelUpScreen::release_music() {
    // Both close and end call this, so the flag makes the second call do nothing and leaves alone
    // a hold that someone else may have taken since.
    if (!holds_music) return;
    holds_music = false;
    if (auto* music = FindSceneComponent<music::QuilsicController>()) music->held = false;
}

void LevelUpScreen::end() {
    // A screen taken down without closing (the game quit over it) leaves the music and the
    // pointer as it found them.
    release_music();
    // Only a pointer still parked by this screen is released.
    if (parked_pointer)
        if (auto* controls = FindSceneComponent<app::QuilControls>()) controls->unpark_mouse();
    parked_pointer = false;
}

void LevelUpScreen::finish() {
    Scene* s = owning_scene();
    // The scene and the callback are put in locals first, so after the callback has run no member
    // of this screen is read, even if the callback tore it down.
    std::function<void()> done = std::move(on_done);
    on_done = nullptr;
    if (done) {
        done();
    } else if (director != nullptr) {
        // Without a callback the screen returns to the campaign by itself: the map resumes, then
        // the adventure is saved, then a cutscene due after combat is looked for.
        if (director::QuilDirector* campaign = director::QuilDirector::live(*director)) {
            campaign->ResumeMapScene();
            campaign->SaveAdventure();
            campaign->CheckPostCombatCutscene();
        }
    }
    // This only raises a request, so the scene is not destroyed while its own code is still
    // running.
    if (s != nullptr) s->destroy_requested = true;
}

}  // namespace brennic::battleui
