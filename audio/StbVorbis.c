/* The Ogg Vorbis decoder from the stb package, compiled here so that it is built with the
   project's optimisation and instrumentation (fuzzing reaches into it). */
#include <stb_vorbis.h>
