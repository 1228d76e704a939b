/* Marks the first frame a program presents, from inside it, the same way for the game and for the
 * bare program: preloaded (LD_PRELOAD), it stands in for SDL_GL_SwapWindow, and after the first
 * real swap it reads the process's peak resident memory (VmHWM) at that moment and writes it, in
 * kB, to the file named by QUILL_FIRST_SWAP_REPORT. The launch benchmark's clock stops when that
 * file is closed. With QUILL_FIRST_SWAP_EXIT=1 the process then ends at once, so that neither
 * program's later work (the game's loading goes on) nor its shut-down is waited for.
 * With QUILL_FIRST_SWAP_PICTURE=<path> the frame is first read back and written there as a
 * binary PPM, to compare what two builds show first (not for timing); with
 * QUILL_FIRST_SWAP_SMAPS=<path>, /proc/self/smaps is copied there after the swap, to see what
 * the peak is made of. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;
typedef void (*swap_fn)(SDL_Window*);
typedef void (*get_size_fn)(SDL_Window*, int*, int*);
typedef void (*read_pixels_fn)(int, int, int, int, unsigned, unsigned, void*);
typedef void (*bind_fb_fn)(unsigned, unsigned);
typedef void (*read_buffer_fn)(unsigned);

/* The back buffer, top row first, as a PPM. */
static void probe_write_picture(SDL_Window* window, const char* path) {
    get_size_fn get_size = (get_size_fn)dlsym(RTLD_DEFAULT, "SDL_GL_GetDrawableSize");
    void* (*get_proc)(const char*) = (void* (*)(const char*))dlsym(RTLD_DEFAULT, "SDL_GL_GetProcAddress");
    if (!get_size || !get_proc)
        return;
    read_pixels_fn read_pixels = (read_pixels_fn)get_proc("glReadPixels");
    bind_fb_fn bind_fb = (bind_fb_fn)get_proc("glBindFramebuffer");
    read_buffer_fn read_buffer = (read_buffer_fn)get_proc("glReadBuffer");
    int w = 0, h = 0;
    get_size(window, &w, &h);
    if (!read_pixels || !bind_fb || !read_buffer || w <= 0 || h <= 0)
        return;
    unsigned char* rgba = malloc((size_t)w * h * 4);
    if (!rgba)
        return;
    bind_fb(0x8CA8 /* GL_READ_FRAMEBUFFER */, 0);
    read_buffer(0x0405 /* GL_BACK */);
    read_pixels(0, 0, w, h, 0x1908 /* GL_RGBA */, 0x1401 /* GL_UNSIGNED_BYTE */, rgba);
    FILE* out = fopen(path, "wb");
    if (out) {
        fprintf(out, "P6\n%d %d\n255\n", w, h);
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < w; ++x)
                fwrite(rgba + ((size_t)y * w + x) * 4, 1, 3, out);
        fclose(out);
    }
    free(rgba);
}

static long probe_peak_kb(void) {
    FILE* status = fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    long kb = -1;
    while (fgets(line, sizeof line, status))
        if (strncmp(line, "VmHWM:", 6) == 0) {
            kb = strtol(line + 6, NULL, 10);
            break;
        }
    fclose(status);
    return kb;
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static swap_fn real_swap = NULL;
    static int swaps = 0;
    if (!real_swap)
        real_swap = (swap_fn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    const char* picture = getenv("QUILL_FIRST_SWAP_PICTURE");
    if (swaps == 0 && picture && *picture)
        probe_write_picture(window, picture);
    if (real_swap)
        real_swap(window);
    if (swaps++ != 0)
        return;
    const char* path = getenv("QUILL_FIRST_SWAP_REPORT");
    if (!path || !*path)
        return;
    const long kb = probe_peak_kb();
    const char* smaps = getenv("QUILL_FIRST_SWAP_SMAPS");
    if (smaps && *smaps) {
        FILE* in = fopen("/proc/self/smaps", "r");
        FILE* out = fopen(smaps, "w");
        char chunk[4096];
        size_t n = 0;
        while (in && out && (n = fread(chunk, 1, sizeof chunk, in)) > 0)
            fwrite(chunk, 1, n, out);
        if (in)
            fclose(in);
        if (out)
            fclose(out);
    }
    FILE* report = fopen(path, "w");
    if (report) {
        fprintf(report, "%ld\n", kb);
        fclose(report);
    }
    const char* leave = getenv("QUILL_FIRST_SWAP_EXIT");
    if (leave && strcmp(leave, "1") == 0)
        _exit(0);
}
