// The OpenGL functions and names the engine draws with. They are called straight into the
// system's GL library, which has an entry for every function of the GL versions and extensions
// the engine uses and hands each call to the driver of the context current on the thread; so no
// loader fills a table of function pointers at start-up. GL_GLEXT_PROTOTYPES is defined for every
// target that links the platform layer (platform/CMakeLists.txt): set in one file only, a header
// that reads the extension names first without it would leave the functions undeclared.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>
