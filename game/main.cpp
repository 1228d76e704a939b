// The Quillmoor program: the application object runs the whole life of the process.
#include "game/view/app/QuilApplication.h"
#include "util/memory/VirtualMemory.h"

int main(int argc, char* argv[]) {
    brennic::keep_freed_heap_memory();
    return brennic::app::quil_application().appmain(argc, argv);
}
