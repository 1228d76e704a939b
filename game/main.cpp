// The Quillmoor program: the application object runs the whole life of the process.
#include "game/view/app/QuilApplication.h"

int main(int argc, char* argv[]) { return brennic::quil_application().appmain(argc, argv); }
