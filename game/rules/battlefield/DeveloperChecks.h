// Checks of the content that a developer sees only while a debugger is attached to the game (a
// player never meets them): what they find goes to the automatic play's list of problems.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace brennic {
class Component;
}  // namespace brennic

namespace brennic::battlefield {

// The process id after "TracerPid:" in the text of /proc/<pid>/status: who traces the process;
// 0 when nobody does, or when the line is missing or unreadable.
int64_t tracer_pid_of(std::string_view status_text);
// Whether a debugger is attached to this process now: the answer below when a test gives one,
// else a tracer in /proc/self/status.
bool debugger_attached();
inline std::function<bool()> debugger_attached_answer;

// Whether the icon clip `symbol` of the art has a frame labelled `label`; installed by the view
// (the rules cannot see the art). Unset, every icon counts as there.
inline std::function<bool(const Component& asker, const std::string& symbol, const std::string& label)> icon_has_label;
// The automatic play's list of problems; installed by the automatic play. Unset, a report goes
// nowhere.
inline std::function<void(const std::string& category, const std::string& name)> report_problem;

// Reports a problem when a debugger is attached and somebody collects them.
void report_developer_problem(const std::string& category, const std::string& name);

}  // namespace brennic::battlefield
