/* The peer of the game's launch: a bare SDL2 + GL program that does what the game's first frame
 * must at the least: a core 3.2 context in a borderless window of the given size, one clear,
 * one swap; given a PNG path, the back buffer is first read and written as a PNG in the game's
 * way (RGB, top row first), as the game's screenshot run does.
 * With "-samples N" it also does the least of the game's antialiased picture: it builds one
 * small program, clears an N-sample colour buffer of the window's size, draws one blended
 * triangle over the whole window into it and resolves it into the window, as the game's first
 * frame draws its loading screen at its default 4 samples. A software renderer pays for this what
 * the clear alone never does: the multisampled buffer's memory, and compiling the draw's and
 * the resolve's shader functions.
 *   bench_bare_first_frame [-samples N] <width> <height> [<png path>]
 * bench_engine's launch benchmark runs it next to the game. */
#define GL_GLEXT_PROTOTYPES 1
#include <SDL.h>
#include <SDL_opengl.h>
#include <stb/stb_image_write.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static GLuint compiled_stage(GLenum kind, const char* text) {
    GLuint stage = glCreateShader(kind);
    glShaderSource(stage, 1, &text, NULL);
    glCompileShader(stage);
    GLint ok = 0;
    glGetShaderiv(stage, GL_COMPILE_STATUS, &ok);
    return ok ? stage : 0;
}

/* One triangle that covers the window, coloured by position and blended over the clear. */
static int draw_antialiased(int w, int h, int samples) {
    static const char* vertex_text =
        "#version 150\nin vec2 position; out vec2 fill;\n"
        "void main() { fill = position * 0.5 + 0.5; gl_Position = vec4(position, 0.0, 1.0); }\n";
    static const char* fragment_text =
        "#version 150\nin vec2 fill; out vec4 colour;\n"
        "void main() { colour = vec4(fill, 0.5, 0.75); }\n";
    GLuint vs = compiled_stage(GL_VERTEX_SHADER, vertex_text);
    GLuint fs = compiled_stage(GL_FRAGMENT_SHADER, fragment_text);
    if (!vs || !fs)
        return 0;
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glBindAttribLocation(program, 0, "position");
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
        return 0;
    glUseProgram(program);

    static const float corners[] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, NULL);

    GLuint target = 0, colour = 0;
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return 0;
    glViewport(0, 0, w, h);
    glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, target);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return glGetError() == GL_NO_ERROR;
}

int main(int argc, char* argv[]) {
    int samples = 0;
    int first = 1;
    if (argc > 2 && strcmp(argv[1], "-samples") == 0) {
        samples = atoi(argv[2]);
        first = 3;
    }
    const int rest = argc - first;
    if ((rest != 2 && rest != 3) || samples < 0) {
        fprintf(stderr, "usage: %s [-samples N] width height [png]\n", argv[0]);
        return 2;
    }
    const int w = atoi(argv[first]), h = atoi(argv[first + 1]);
    const char* png = rest == 3 ? argv[first + 2] : NULL;
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : NULL;
    if (!context)
        return 1;
    SDL_GL_SetSwapInterval(1);
    int ok = 1;
    if (samples > 0) {
        ok = draw_antialiased(w, h, samples);
    } else {
        glViewport(0, 0, w, h);
        glClearColor(0.2f, 0.3f, 0.4f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    if (png && ok) {
        unsigned char* rgba = malloc((size_t)w * h * 4);
        unsigned char* rgb = malloc((size_t)w * h * 3);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    rgb[((size_t)y * w + x) * 3 + c] = rgba[((size_t)(h - 1 - y) * w + x) * 4 + c];
        ok = stbi_write_png(png, w, h, 3, rgb, w * 3);
        free(rgb);
        free(rgba);
    }
    SDL_GL_SwapWindow(window);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return ok ? 0 : 1;
}
