/* Marks the first frame a program presents, from inside it, the same way for the game and for the
 * bare program: preloaded (LD_PRELOAD), it stands in for SDL_GL_SwapWindow, and after the first
 * real swap it reads the process's peak resident memory (VmHWM) at that moment and writes it, in
 * kB, to the file named by QUILL_FIRST_SWAP_REPORT. The launch benchmark's clock stops when that
 * file is closed. With QUILL_FIRST_SWAP_EXIT=1 the process then ends at once, so that neither
 * program's later work (the game's loading goes on) nor its shut-down is waited for.
 * With QUILL_FIRST_SWAP_PICTURE=<path> the frame is first read back and written there as a
 * binary PPM, to compare what two builds show first (not for timing); with
 * QUILL_FIRST_SWAP_SMAPS=<path>, /proc/self/smaps is copied there after the swap, to see what
 * the peak is made of.
 * QUILL_FIRST_SWAP_AT=last measures a whole screen instead of the first frame: the probe notes the
 * peak after every swap and writes, when the process ends, the one it noted after the swap before
 * the last (the game's "-screenshot" reads its last frame back and encodes a PNG, which is no
 * part of what the screen holds); the smaps copy is of that swap too, and the report's second
 * line holds the C library allocator's totals there, in kB: in use, and taken from the system. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <malloc.h>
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

static void probe_copy_smaps(const char* to) {
    FILE* in = fopen("/proc/self/smaps", "r");
    FILE* out = fopen(to, "w");
    char chunk[4096];
    size_t n = 0;
    while (in && out && (n = fread(chunk, 1, sizeof chunk, in)) > 0)
        fwrite(chunk, 1, n, out);
    if (in)
        fclose(in);
    if (out)
        fclose(out);
}

/* The "last" mode's notes: [0] after the latest swap, [1] after the one before. */
static struct {
    long peak_kb, in_use_kb, system_kb;
} probe_notes[2] = {{-1, 0, 0}, {-1, 0, 0}};
static int probe_last_swaps = 0;

static int probe_last_mode(void) {
    const char* at = getenv("QUILL_FIRST_SWAP_AT");
    return at && strcmp(at, "last") == 0;
}

/* Two smaps copies alternate, so that the one of the swap before the last is still there. */
static void probe_smaps_copy_name(char* out, size_t size, const char* smaps, int swap) {
    snprintf(out, size, "%s.%d", smaps, swap % 2);
}

static void probe_note_swap(void) {
    probe_notes[1] = probe_notes[0];
    probe_notes[0].peak_kb = probe_peak_kb();
    const struct mallinfo2 info = mallinfo2();
    probe_notes[0].in_use_kb = (long)((info.uordblks + info.hblkhd) / 1024);
    probe_notes[0].system_kb = (long)((info.arena + info.hblkhd) / 1024);
    ++probe_last_swaps;
    const char* smaps = getenv("QUILL_FIRST_SWAP_SMAPS");
    if (smaps && *smaps) {
        char name[4096];
        probe_smaps_copy_name(name, sizeof name, smaps, probe_last_swaps);
        probe_copy_smaps(name);
    }
}

__attribute__((destructor)) static void probe_report_last(void) {
    const char* path = getenv("QUILL_FIRST_SWAP_REPORT");
    if (!probe_last_mode() || !path || !*path || probe_last_swaps == 0)
        return;
    const int before_last = probe_last_swaps >= 2;
    const char* smaps = getenv("QUILL_FIRST_SWAP_SMAPS");
    if (smaps && *smaps) {
        char name[4096];
        probe_smaps_copy_name(name, sizeof name, smaps, probe_last_swaps - before_last);
        rename(name, smaps);
        probe_smaps_copy_name(name, sizeof name, smaps, probe_last_swaps - 1 + before_last);
        remove(name);
    }
    FILE* report = fopen(path, "w");
    if (report) {
        fprintf(report, "%ld\n%ld %ld\n", probe_notes[before_last].peak_kb, probe_notes[before_last].in_use_kb,
                probe_notes[before_last].system_kb);
        fclose(report);
    }
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static swap_fn real_swap = NULL;
    static int swaps = 0;
    if (!real_swap)
        real_swap = (swap_fn)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (probe_last_mode()) {
        if (real_swap)
            real_swap(window);
        probe_note_swap();
        return;
    }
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
    if (smaps && *smaps)
        probe_copy_smaps(smaps);
    FILE* report = fopen(path, "w");
    if (report) {
        fprintf(report, "%ld\n", kb);
        fclose(report);
    }
    const char* leave = getenv("QUILL_FIRST_SWAP_EXIT");
    if (leave && strcmp(leave, "1") == 0)
        _exit(0);
}
