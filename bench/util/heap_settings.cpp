// Every benchmark of this program runs under the game's heap settings.
#include "bench/support/GameHeap.h"
