// The Quillmoor program: the application object runs the whole life of the process.
#include "game/view/app/QuilApplication.h"
#include "game/view/battlescene/AutoPlay.h"
#include "util/memory/VirtualMemory.h"

int main(int argc, char* argv[]) {
    brennic::keep_freed_heap_memory();
    // Automatic battle play runs headless: no window, no sound, every core.
    if (brennic::battlescene::wants_auto_play(argc, argv)) return brennic::battlescene::run_auto_play_command(argc, argv);
    return brennic::app::quil_application().appmain(argc, argv);
}
