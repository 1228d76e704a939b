#version 150
// Presents a picture rendered at 2 times the window's size: each pixel is the mean of 2 x 2 texels.
#include supersample.glsl
#if COMPILING_FRAGMENT_PROGRAM
void frag() {
    frag_color = vec4(box_mean(2), 1.0);
}
#endif
