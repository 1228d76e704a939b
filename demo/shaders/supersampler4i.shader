#version 150
// Presents a picture rendered at 4 times the window's size: each pixel is the mean of 4 x 4 texels.
#include supersample.glsl
#if COMPILING_FRAGMENT_PROGRAM
void frag() {
    frag_color = vec4(box_mean(4), 1.0);
}
#endif
