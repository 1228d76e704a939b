#version 150
// Presents a picture rendered at 3 times the window's size: each pixel is the mean of 3 x 3 texels.
#include supersample.glsl
#if COMPILING_FRAGMENT_PROGRAM
void frag() {
    frag_color = vec4(box_mean(3), 1.0);
}
#endif
