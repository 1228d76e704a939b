/*
 * Runs scripted conversations for an NPC: it loads a script, picks the character's clip and steps
 * through the pieces of one sequence at a time. StartSequence begins the first piece at once;
 * update then polls the current piece and moves on when it is done. What a piece does comes from
 * its PieceKind row, which works back through the controller's fields and methods. The clip's own
 * script calls in through the bound functions, one of which puts the current line in the text box.
 * Most lookups tolerate a missing renderer, director or script entry, so the character degrades
 * instead of stopping the game.
 */
#include "game/view/dialogue/NPCDialogController.h"
#include "game/view/dialogue/Uses.h"

#include <algorithm>
#include <cmath>

#include "brennicswf/renderer/DisplayDraw.h"
#include "brennicswf/renderer/DisplayObjectContainer.h"
#include "brennicswf/renderer/MovieClip.h"
#include "brennicswf/renderer/TextLayout.h"
#include "brennicswf/util/ScriptBindings.h"
#include "engine/ComponentSystem/ComponentLookup.h"
#include "engine/ComponentSystem/Context.h"
#include "engine/ComponentSystem/Director.h"
#include "engine/ComponentSystem/Entity.h"
#include "engine/ComponentSystem/Scene.h"
#include "engine/CoreComponents/Audio/AudioSource.h"
#include "engine/CoreComponents/Renderer.h"
#include "engine/UtilComponents/Widgets/ButtonManager.h"
#include "game/rules/cats/CatData.h"
#include "game/rules/director/CampaignComponents.h"
#include "game/rules/director/QuilDirector.h"
#include "game/view/cats/CatParts.h"
#include "game/view/cats/ClassShaders.h"
#include "game/view/app/QuilControls.h"
#include "game/view/dialogue/DialogController.h"
#include "game/view/dialogue/DialogPieces.h"
#include "game/view/dialogue/ParentReferenceRenderer.h"
#include "resource_manager/ResourceManager.h"
#include "resource_manager/ResourceRuk.h"
#include "util/diagnostics/Logger.h"
#include "util/memory/ComponentHandle.h"
#include "util/text/Strings.h"

namespace brennic::dialogue {

namespace {

constexpr const char* kDefaultClip = "NPCTutorial";

bool is_sequence_list(const RukObject& s) { return s.type == RukObject::Type::Object || s.type == RukObject::Type::Array; }

// The state names of "states" in file order, for the transitions that name them.
int32_t state_number(const RukObject& states, const std::string& name) {
    // Counts in file order, as set_up_animator does, so both give a state the same number. The
    // result is 0 for the first state and also for a name that is not listed.
    int32_t i = 0;
    for (const RukObject& s : states) {
        if (s.name == name) return i;
        ++i;
    }
    return 0;
}

void set_shown(swf::DisplayObject& o, bool shown) {
    if (shown)
        o.display_flags |= swf::kVisible;
    else
        o.display_flags &= static_cast<uint8_t>(~swf::kVisible);
}

}  // namespace

void NPCDialogController::report(const std::string& what) const {
    const std::string line = script_path_ + ": " + what;
    const_cast<NPCDialogController*>(this)->faults.push_back(line);
    Logger::warning(line, "NPCDialogController");
}

void NPCDialogController::load_script(const std::string& script_name) {
    script_path_ = std::string(kScriptFolder) + script_name;
    flag_prefix = script_name + ".";
    // Each early return below leaves script on this empty object, so later lookups find no
    // sequences or states and need no separate failure path.
    script = &empty_script_;
    // A script that does not parse would end the game through its ruk error.
    std::string fault;
    script_resource_ = get_ruk_collecting(script_path_, fault);
    if (!fault.empty()) {
        report(fault + ": the character has no lines");
        return;
    }
    if (!script_resource_) {
        report("the dialogue script is missing: the character has no lines");
        return;
    }
    const RukObject& root = script_resource_->object;
    if (root.type != RukObject::Type::Object) {
        report("the script is not an object of keys: it is refused");
        return;
    }
    // From here script points into the object held through script_resource_, and so does
    // current_sequence later. The resource has to stay loaded as long as either is used.
    script = &root;
    const RukObject& sequences = root.child("sequences");
    if (sequences.exists() && sequences.type != RukObject::Type::Object)
        report("\"sequences\" is not an object of named sequences: the character has none");
    const RukObject& table = root.child("states_and_transitions");
    if (table.exists() && table.type != RukObject::Type::Object)
        report("\"states_and_transitions\" is not an object: the character has no poses");
    // A bad states table is only reported, since sequences can run without poses; without a
    // sequences object there are no pieces left to check.
    if (sequences.type != RukObject::Type::Object) return;
    // Every piece is checked once, here: a faulty one is named and then run on an empty value,
    // never on a value the notation would refuse to read.
    for (const RukObject& sequence : sequences) {
        if (!is_sequence_list(sequence)) continue;
        int32_t position = 0;
        for (const RukObject& piece : sequence) {
            // Counts from 1 in these reports, while piece_index counts from 0: the third piece is
            // "piece 3" here and "piece 2" in the source that ShowDialogText builds.
            ++position;
            const std::string where = "sequence \"" + sequence.name + "\", piece " + std::to_string(position);
            if (piece.name.empty()) {
                report(where + " has no key naming what it does: it is skipped");
                continue;
            }
            if (const PieceKind* kind = find_piece_kind(piece.name))
                if (const std::string wrong = check_piece_value(*kind, piece); !wrong.empty())
                    report(where + " (\"" + piece.name + "\") " + wrong + ": it runs as if empty");
        }
    }
}

void NPCDialogController::init(std::string script_name) {
    // Has to come first: the clip name, the default NPC and the animator's states are all read
    // from script below.
    load_script(script_name);
    // The offices look different once the story has moved on.
    std::string clip = piece_text(script->child("movieclip"));
    if (clip.empty()) clip = kDefaultClip;
    if (director::QuilDirector* d = director != nullptr ? director::QuilDirector::live(*director) : nullptr;
        d != nullptr && d->open_error.empty() && d->progression != nullptr)
        d->progression->OfficeClipName(clip);
    // A clip the art lacks is named, and the character has no picture rather than no game.
    renderer = GetComponent<Renderer>();
    // A Renderer already on the entity is kept with the clip it has; the name worked out above is
    // used only when one is made here.
    if (renderer == nullptr && entity != nullptr && !entity->being_destroyed) {
        Shell* shell = director != nullptr ? director->context.shell : nullptr;
        if (shell != nullptr && !shell->has_symbol(clip)) {
            report("the clip \"" + clip + "\" is not in the game's art: the character is not shown");
            clip = "none";
        }
        if (shell == nullptr) clip = "none";
        renderer = AddComponent<Renderer>(clip);
    }
    animator = GetOrAddComponent<Animator>();
    dialog_controller = GetComponent<DialogController>();
    // Made without a box or a mouth clip, because ShowDialogText hands over the ones it finds in
    // the picture each time a line is shown.
    if (dialog_controller == nullptr)
        dialog_controller = AddComponent<DialogController>(static_cast<swf::DynamicTextBox*>(nullptr), static_cast<swf::MovieClip*>(nullptr));
    // update sets the mouth from the typing flag on every frame, so the letter-driven mouth is
    // turned off.
    if (dialog_controller != nullptr) dialog_controller->mouth_by_letter = false;
    controls = FindOrCreateSharedComponent<app::QuilControls>();
    bind_script_functions();
    npc_name = piece_text(script->child("default_npc"));
    set_up_animator();
}

void NPCDialogController::set_up_animator() {
    const RukObject& table = script->child("states_and_transitions");
    const RukObject& states = table.type == RukObject::Type::Object ? table.child("states") : RukObject::shared_null;
    const RukObject& transitions = table.type == RukObject::Type::Object ? table.child("transitions") : RukObject::shared_null;
    // Maps each label to its state's position. With states "calm": ["neutral", "bored"] and
    // "glad": "smile", neutral and bored give 0 and smile gives 1. If "glad" also listed bored,
    // bored would give 1.
    label_map.clear();
    int32_t i = 0;
    for (const RukObject& state : states) {
        // The state's own name is its default animation; a later state takes a label from an
        // earlier one.
        if (state.is_container()) {
            for (const RukObject& label : state) label_map[piece_text(label)] = i;
        } else if (const std::string label = piece_text(state); !label.empty()) {
            label_map[label] = i;
        }
        ++i;
    }
    if (animator == nullptr) return;
    // Under the class of the character (the tutorial guide keeps a table of its own).
    animator->use_state_table(type_id(), true);
    if (animator->state_table) {
        i = 0;
        for (const RukObject& state : states) animator->state_table->set_state_animation(i++, state.name);
        for (const RukObject& t : transitions) {
            // A transition is keyed by its animation and lists the state left, then the one
            // entered: "stand_up": ["sitting", "standing"] plays stand_up between those two. Items
            // after the second are ignored.
            if (!t.is_container() || t.child_count() < 2) {
                report("the transition \"" + t.name + "\" does not name the state it leaves and the one it enters");
                continue;
            }
            animator->state_table->add_transition(state_number(states, piece_text(t.item(0))),
                                                  state_number(states, piece_text(t.item(1))), t.name, 0);
        }
    }
    animator->set_state(0, "_DEFAULT");
}

void NPCDialogController::bind_script_functions() {
    swf::MovieClip* root = renderer != nullptr ? renderer->get_movieclip() : nullptr;
    if (root == nullptr) return;
    swf::ScriptBindings& bindings = root->ensureBindings();
    // The functions capture a handle, not this, and look the controller up on each call. A clip
    // that calls after the controller has gone then gets null and does nothing.
    const PooledHandle<NPCDialogController> self(this);
    bindings.bind_function("InitDialogText", [self] {
        if (NPCDialogController* c = self.get()) c->ShowDialogText();
    });
    bindings.bind_function("PlaySound", [self](std::string event) {
        NPCDialogController* c = self.get();
        if (c == nullptr) return;
        if (AudioSource* source = c->GetOrAddComponent<AudioSource>()) source->play_sound_event(event, 1.0, 1.0, 0.0, false);
    });
    // The clip shows, in place of its child, an object found from its parent (child first, path second).
    bindings.bind_function("ReplaceWithParentReferenceRenderer", [self](swf::MovieClip* clip, std::string child, std::string path) {
        NPCDialogController* c = self.get();
        if (c == nullptr || c->entity == nullptr || c->entity->being_destroyed) return;
        // The component takes the path before the child, the reverse of the order in which the
        // clip's script passes them.
        c->AddComponent<ReplaceWithParentReferenceRenderer>(clip, std::move(path), std::move(child));
    });
    bindings.bind_function("SetBeaniesPileFrame", [self](swf::MovieClip* clip) {
        NPCDialogController* c = self.get();
        if (c == nullptr || clip == nullptr) return;
        director::QuilDirector* d = c->director != nullptr ? director::QuilDirector::live(*c->director) : nullptr;
        // With 0 or 1 completions n is negative and the pile is hidden; 2 gives frame 0 and 5
        // gives frame 3. Higher counts stop at the last frame, and without a live director the
        // count is 0, so the pile is hidden.
        const int64_t n = (d != nullptr ? d->save.GetIntProperty("GameStat_CountNukeQuestCompletions", 0) : 0) - 2;
        if (n < 0)
            set_shown(*clip, false);
        else
            clip->gotoAndStop(static_cast<int32_t>(std::min<int64_t>(n, std::max(clip->frameCount() - 1, 0))));
        clip->setPlaying(false);
    });
    bindings.bind_function("SetCatSeededRandomFrame", [self](swf::MovieClip* clip) {
        NPCDialogController* c = self.get();
        if (c == nullptr || clip == nullptr) return;
        // Each call draws the next number from random_state, so after a portrait has seeded it,
        // the frames repeat for a cat only if the clips ask in the same order. A draw of 0.5 over
        // 7 frames gives 3.
        const double u = random_unit(c->random_state);
        clip->gotoAndStop(static_cast<int32_t>(std::floor(u * clip->frameCount())));
        clip->setPlaying(false);
    });
    bindings.bind_function("SetupFamilyTreePortrait", [self](swf::MovieClip* clip) {
        NPCDialogController* c = self.get();
        // current_cat is a borrowed pointer set by StartSequence; the cat has to outlive its use
        // here and in CatParts, which is given the same address.
        if (c == nullptr || clip == nullptr || c->current_cat == nullptr) return;
        const cats::CatData& cat = *c->current_cat;
        // The same cat always gives the same frames from here on.
        random_seed(c->random_state, static_cast<uint64_t>(cat.id));
        clip->gotoAndStopLabel(cat.gender == 0 ? "male" : cat.gender == 1 ? "female" : "neutral");
        if (auto* name = dynamic_cast<swf::TextBoxLayout*>(clip->findChild("catname"))) name->set_text(cat.GetDisplayName(), true, false);
        // The cat itself fills the cat placeholders of whatever the NPC's clip shows.
        cats::CatParts* parts = c->GetComponent<cats::CatParts>();
        if (parts == nullptr && c->entity != nullptr && !c->entity->being_destroyed && c->renderer != nullptr)
            parts = c->AddComponent<cats::CatParts>(&cat, std::string(), false);
        // An existing CatParts may still show an earlier cat, so it is pointed at this one and
        // refreshed in either case.
        if (parts != nullptr) {
            parts->cat = &cat;
            parts->refresh();
            parts->size_scale = cat.GetSizeScale(false);
        }
        // The frame around it takes the cat's class colours; a Jester's look cycles its palettes.
        const bool jester = parts != nullptr && parts->use_part_materials;
        Material* colours = c->director != nullptr ? cats::GetClassShader(*c->director, jester ? "Jester" : cat.class_name) : nullptr;
        for (const char* layer : {"bg", "fg"})
            if (auto* part = dynamic_cast<swf::DisplayObjectContainer*>(clip->findChild(layer))) part->material_override = colours;
    });
}

bool NPCDialogController::HasSequence(const std::string& name) const {
    const RukObject& sequences = script != nullptr ? script->child("sequences") : RukObject::shared_null;
    return sequences.type == RukObject::Type::Object && sequences.child(name).exists();
}

// The prefix keeps equal names of different scripts apart: with script "guide", the flag "intro"
// is stored as "guide.intro". StartSequence uses the same set, so adding a flag with a sequence's
// name also stops that sequence from starting.
bool NPCDialogController::HasFlag(const std::string& name) const { return flags.count(flag_prefix + name) != 0; }
void NPCDialogController::AddFlag(const std::string& name) { flags.insert(flag_prefix + name); }
void NPCDialogController::ClearFlag(const std::string& name) { flags.erase(flag_prefix + name); }

// Only the event being waited for ends the wait. Clearing it uses the event up, so the same click
// cannot answer a later wait; any other event leaves the wait as it is.
bool NPCDialogController::TryCompleteWait(const std::string& event) {
    if (awaited_event != event) return false;
    awaited_event.clear();
    return true;
}

// Refuses to start while another sequence runs, when the name is flagged, or when the script lacks
// it. The first piece begins inside this call, so by the time it returns true that piece may
// already have moved on to another sequence.
bool NPCDialogController::StartSequence(std::string name, cats::CatData* cat, bool once) {
    if (current_sequence != nullptr || HasFlag(name) || !HasSequence(name)) return false;
    // Guards against recursion: a piece whose begin starts a sequence re-enters this method before
    // the outer call returns. The counter is raised only around that begin, so it measures depth,
    // not how many sequences have run.
    if (nested_starts_ >= kMaxNestedStarts) {
        report("the sequence \"" + name + "\" starts itself again before any of its pieces waits: it is stopped");
        return false;
    }
    current_sequence = &script->child("sequences").child(name);
    piece_index = 0;
    mouse_unlocked = false;
    cancelable = false;
    // A null cat keeps the one from the previous sequence, which is how start_from_piece carries
    // the cat over.
    if (cat != nullptr) current_cat = cat;
    // Set before the first piece begins, so a piece that tries to start the same sequence again is
    // already refused.
    if (once) AddFlag(name);
    ++nested_starts_;
    BeginSequencePiece(CurrentPiece());
    --nested_starts_;
    return true;
}

void NPCDialogController::EndSequence() {
    current_sequence = nullptr;
    piece_index = 0;
}

void NPCDialogController::start_from_piece(const std::string& name) {
    // StartSequence refuses while a sequence is current, so a piece that hands over to another
    // sequence has to end its own first.
    EndSequence();
    current_sequence = nullptr;
    // A sequence that cannot start leaves the character idle; ending it as a finished one would
    // (the tutorial's input stays locked otherwise until some later sequence ends).
    if (!StartSequence(name, nullptr, false) && current_sequence == nullptr) EndSequence();
}

int32_t NPCDialogController::piece_count() const {
    if (current_sequence == nullptr) return 0;
    // A sequence written as a single value instead of a list counts as one piece. CurrentPiece
    // then returns the sequence itself, so its own name serves as the piece key.
    return is_sequence_list(*current_sequence) ? current_sequence->child_count() : 1;
}

const RukObject& NPCDialogController::CurrentPiece() const {
    // Out of range or idle gives the shared null object, never a dangling reference, so callers
    // can look up its kind without checking first.
    if (current_sequence == nullptr || piece_index < 0 || piece_index >= piece_count()) return RukObject::shared_null;
    if (!is_sequence_list(*current_sequence)) return *current_sequence;
    return current_sequence->item(piece_index);
}

void NPCDialogController::BeginSequencePiece(const RukObject& piece) {
    // Reset before begin runs, so that a piece which marks itself complete while beginning keeps
    // that mark.
    piece_complete = false;
    if (const PieceKind* kind = find_piece_kind(piece.name)) kind->begin(*this, piece);
}

void NPCDialogController::update_sequence_piece() {
    const RukObject& piece = CurrentPiece();
    if (const PieceKind* kind = find_piece_kind(piece.name); kind != nullptr && kind->each_frame != nullptr)
        kind->each_frame(*this, piece);
}

bool NPCDialogController::sequence_piece_complete() const {
    const RukObject& piece = CurrentPiece();
    const PieceKind* kind = find_piece_kind(piece.name);
    // An unknown key or a kind without a completion test counts as done, so such a piece cannot
    // hold up the sequence.
    return kind == nullptr || kind->complete == nullptr || kind->complete(*this, piece);
}

void NPCDialogController::update() {
    // Every piece that is done at once passes in this frame.
    if (current_sequence != nullptr) {
        // Runs once per update, for the piece that was current when the frame began. Pieces begun
        // in the loop below get their first each_frame call in the next update.
        update_sequence_piece();
        int32_t passed = 0;
        while (current_sequence != nullptr && sequence_piece_complete()) {
            // Sequences that hand over to each other without a piece that waits would go round
            // for ever within this frame.
            if (++passed > kMaxPiecesPerFrame) {
                report("the sequence \"" + current_sequence->name + "\" starts itself again before any of its pieces waits: it is stopped");
                EndSequence();
                break;
            }
            // Advanced before the next piece begins, because that begin may start another sequence
            // and set piece_index to 0. Advancing afterwards would skip the new sequence's first
            // piece.
            ++piece_index;
            if (piece_index < piece_count())
                BeginSequencePiece(CurrentPiece());
            else
                EndSequence();
        }
    }
    if (auto* character = dynamic_cast<swf::MovieClip*>(named_child("character")))
        character->gotoAndStopLabel(dialog_controller != nullptr && dialog_controller->typing ? "talking" : "idle");
    // After the pieces: one press that ends a line also answers a click wait right after it.
    if (controls != nullptr && controls->select.just_pressed()) TryCompleteWait("click");
    // Holding the key answers a click wait on every frame, types 100 times as fast and plays the
    // clip 10 times as fast. Both speeds are written on each update, so they return to 1 on the
    // first update after release, and a value set elsewhere does not last.
    const bool held = controls != nullptr && controls->get_raw_control(kFastForwardScancode).is_down();
    if (dialog_controller != nullptr) dialog_controller->speed_factor = held ? 100.0 : 1.0;
    if (held) TryCompleteWait("click");
    fast_forward = held;
    if (renderer != nullptr) renderer->time_scale = held ? 10.0 : 1.0;
}

swf::DisplayObject* NPCDialogController::named_child(const std::string& name) const {
    return renderer != nullptr ? renderer->find_child(name) : nullptr;
}

swf::MovieClip* NPCDialogController::bubble() const { return dynamic_cast<swf::MovieClip*>(named_child("speechbubble")); }

bool NPCDialogController::bubble_closed() const {
    swf::MovieClip* b = bubble();
    // A character without a bubble counts as closed, so anything waiting for the bubble to close
    // is not held up by art that has none.
    return b == nullptr || b->currentLabel() == "closed";
}

void NPCDialogController::play_bubble() {
    if (swf::MovieClip* b = bubble()) b->setPlaying(true);
}

int32_t NPCDialogController::state_of_label(const std::string& label) const {
    const auto it = label_map.find(label);
    // A label that no state lists gives 0, the first state, which is also the state
    // set_up_animator starts in.
    return it == label_map.end() ? 0 : it->second;
}

int64_t NPCDialogController::sequence_count(const std::string& name) const {
    director::QuilDirector* d = director != nullptr ? director::QuilDirector::live(*director) : nullptr;
    // The count is 0 both for a sequence never counted and when no opened save is at hand, so the
    // two cases look the same to the caller.
    return d != nullptr && d->open_error.empty() ? d->save.GetIntProperty("NPCRSTRACKER_" + name, 0) : 0;
}

void NPCDialogController::count_sequence(const std::string& name) {
    director::QuilDirector* d = director != nullptr ? director::QuilDirector::live(*director) : nullptr;
    // Stores the count just read plus one: a first call writes 1, the next 2. Without a live
    // director whose save opened, nothing is written.
    if (d != nullptr && d->open_error.empty()) d->save.CacheIntProperty("NPCRSTRACKER_" + name, sequence_count(name) + 1);
}

void NPCDialogController::ShowDialogText() {
    if (dialog_controller != nullptr) {
        // Without a box the line is still timed, so the pieces that wait for it go on.
        if (auto* box = dynamic_cast<swf::DynamicTextBox*>(named_child("dialog"))) {
            box->set_text(u"", true, false);
            // Each NPC may speak in a font of its own; the box keeps the font it was made with for
            // the others, also after one with a font of its own spoke in it.
            if (box != font_box_) {
                // The font is noted only when the box is a different one. Noting it on every line
                // would take the previous speaker's font for the box's own, and the next NPC
                // without a font would inherit it.
                font_box_ = box;
                box_own_font_ = box->font;
            }
            swf::DefineFont* own = nullptr;
            if (!npc_name.empty() && swf::text_services().find_font != nullptr)
                own = swf::text_services().find_font(std::string(kNpcFontPrefix) + npc_name);
            if (own == nullptr) own = box_own_font_;
            // The font, the layout's default and the dirty mark change together, so the text is
            // laid out anew in the new font; an unchanged font skips that work.
            if (own != nullptr && box->font != own) {
                box->font = own;
                box->config.default_fonts.regular = own;
                box->dirty = true;
            }
            box->outline_width = 0.6;
            // Comes before Say because the controller may still hold no box, or one from an
            // earlier picture.
            dialog_controller->init(box, dynamic_cast<swf::MovieClip*>(named_child("character")));
        }
        dialog_controller->tooltip_mode = tooltip_line;
        // A tag written wrong names the script, the piece and the text it came from.
        std::string where = script_path_;
        if (current_sequence != nullptr)
            where += ": sequence \"" + current_sequence->name + "\" piece " + std::to_string(piece_index);
        if (!current_line_key.empty()) where += " (text \"" + current_line_key + "\")";
        dialog_controller->source = where;
        // The second argument is built from the speaker: npc_name "Guide" gives "NPC_Guide", and
        // no name gives an empty string instead of a bare prefix.
        dialog_controller->Say(current_line, npc_name.empty() ? std::string() : "NPC_" + npc_name);
        // Copied into faults so that markup mistakes stand in the same list as the script errors
        // from report.
        for (const std::string& w : dialog_controller->warnings) faults.push_back(w);
    }
    if (swf::DisplayObject* marker = named_child("marker")) set_shown(*marker, false);
}

void NPCDialogController::LockControls() { set_lock(true); }
void NPCDialogController::UnlockControls() { set_lock(false); }

void NPCDialogController::set_lock(bool locked) {
    Scene* own = entity != nullptr ? entity->scene : nullptr;
    if (own == nullptr || director == nullptr) return;
    auto* buttons = static_cast<ButtonManager*>(own->first_of_type(ButtonManager::kTypeId));
    // The scene's own ButtonManager comes first and the shared scene's is only the fallback, so at
    // most one manager is blocked. The blocker is registered under this controller, and unlocking
    // removes it under the same key.
    if (buttons == nullptr && director->shared_scene != nullptr)
        buttons = static_cast<ButtonManager*>(director->shared_scene->first_of_type(ButtonManager::kTypeId));
    if (buttons != nullptr) {
        if (locked)
            buttons->add_blocker(this);
        else
            buttons->remove_blocker(this);
    }
    // Only the scenes below: the dialogue's own scene, those beside and above it and the shared
    // scene (where the controls are) keep their input.
    for (Scene* s : director->scenes)
        if (s != director->shared_scene && s != own && s->priority < own->priority) s->input_locked = locked;
}

}  // namespace brennic::dialogue
