#version 150
// Presents a picture rendered at a whole-number scale above 4 (the uniform "scale"): each pixel
// is the mean of scale x scale texels.
#include supersample.glsl
#if COMPILING_FRAGMENT_PROGRAM
uniform int scale;
void frag() {
    frag_color = vec4(box_mean(max(scale, 1)), 1.0);
}
#endif
