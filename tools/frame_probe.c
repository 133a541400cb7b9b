// A probe preloaded into a game (LD_PRELOAD) to measure it from outside, the same way for Deuce and
// for any other SDL game: it counts presented frames at the swap (SDL2's SDL_GL_SwapWindow, SDL 1.2's
// SDL_GL_SwapBuffers) and every call of glibc's allocators on every thread, and reads the process's
// CPU time at the swaps. After FRAME_PROBE_WARM seconds from the first swap (default 10) it counts
// for FRAME_PROBE_SECONDS (default 10), then writes one line to FRAME_PROBE_OUT (default stderr):
//   PROBE frames=N seconds=S fps=F cpu_ms_per_frame=C cpu_pct=P allocs=A allocating_frames=K driver_allocs=D
// and carries on. With FRAME_PROBE_TRACE=FILE the first 200 allocations counted write their call
// stacks to FILE; with FRAME_PROBE_SPLIT=1, D of the A allocations had the GL driver or the window
// system's libraries on their call stack (0 unless split; the split costs time, so CPU figures
// come from runs without it). CPU per frame is the whole process's (all threads) over the frames presented.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

extern void* __libc_malloc(size_t);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);
extern void __libc_free(void*);

static atomic_ulong allocations;
// With FRAME_PROBE_TRACE=FILE the first allocations of the counted span write their call stacks there.
static atomic_int tracing;
static atomic_int traces_left = 200;
static int trace_fd = -1;
static __thread int in_trace;

// With FRAME_PROBE_SPLIT=1 each allocation counted is put down to the GL driver and the window
// system's libraries when one of them is on its call stack, else to the game.
static atomic_int splitting;
static atomic_ulong driver_allocations;

static int in_driver(void* const* frames, int n) {
    static const char* const driver[] = {"_dri.so", "libLLVM", "libgallium", "libEGL", "libGL", "libglapi",
                                         "libX11", "libxcb", "libSDL2"};
    for (int i = 2; i < n; ++i) {
        Dl_info info;
        if (!dladdr(frames[i], &info) || !info.dli_fname) continue;
        for (size_t k = 0; k < sizeof driver / sizeof driver[0]; ++k)
            if (strstr(info.dli_fname, driver[k])) return 1;
    }
    return 0;
}

static void count_allocation(void) {
    atomic_fetch_add_explicit(&allocations, 1, memory_order_relaxed);
    if (in_trace) return;
    const int split = atomic_load_explicit(&splitting, memory_order_relaxed);
    const int trace = atomic_load_explicit(&tracing, memory_order_relaxed);
    if (!split && !trace) return;
    in_trace = 1;
    void* frames[32];
    const int n = backtrace(frames, 32);
    const int driver = split && in_driver(frames, n);
    if (driver) atomic_fetch_add_explicit(&driver_allocations, 1, memory_order_relaxed);
    // Split, only the game's allocations are traced.
    if (trace && !driver && atomic_fetch_sub(&traces_left, 1) > 0) {
        backtrace_symbols_fd(frames, n, trace_fd);
        (void)!write(trace_fd, "--\n", 3);
    }
    in_trace = 0;
}

void* malloc(size_t n) {
    count_allocation();
    return __libc_malloc(n);
}
void* calloc(size_t a, size_t b) {
    count_allocation();
    return __libc_calloc(a, b);
}
void* realloc(void* p, size_t n) {
    count_allocation();
    return __libc_realloc(p, n);
}
void* memalign(size_t align, size_t n) {
    count_allocation();
    return __libc_memalign(align, n);
}
void* aligned_alloc(size_t align, size_t n) { return memalign(align, n); }
int posix_memalign(void** out, size_t align, size_t n) {
    void* p = memalign(align, n);
    if (!p) return 12;  // ENOMEM
    *out = p;
    return 0;
}
void* valloc(size_t n) { return memalign(4096, n); }
void* pvalloc(size_t n) { return memalign(4096, (n + 4095) & ~(size_t)4095); }
void free(void* p) { __libc_free(p); }

static double seconds(clockid_t clock) {
    struct timespec t;
    clock_gettime(clock, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static double env_number(const char* name, double fallback) {
    const char* v = getenv(name);
    return v && *v ? atof(v) : fallback;
}

// Called on the thread that presents, once per presented frame.
static void frame_presented(void) {
    static int state;  // 0 before the first swap, 1 warming, 2 counting, 3 reported
    static double first, start_wall, start_cpu, warm, span;
    static unsigned long frames, allocs, allocating, last_allocs;
    const double now = seconds(CLOCK_MONOTONIC);
    const unsigned long a = atomic_load_explicit(&allocations, memory_order_relaxed);
    if (state == 0) {
        warm = env_number("FRAME_PROBE_WARM", 10.0);
        span = env_number("FRAME_PROBE_SECONDS", 10.0);
        first = now;
        state = 1;
    }
    if (state == 1 && now - first >= warm) {
        state = 2;
        start_wall = now;
        start_cpu = seconds(CLOCK_PROCESS_CPUTIME_ID);
        frames = allocs = allocating = 0;
        const char* split = getenv("FRAME_PROBE_SPLIT");
        if (split && *split == '1') {
            in_trace = 1;
            void* warm_up[1];
            backtrace(warm_up, 1);
            in_trace = 0;
            atomic_store(&driver_allocations, 0);
            atomic_store(&splitting, 1);
        }
        const char* trace = getenv("FRAME_PROBE_TRACE");
        if (trace && *trace) {
            in_trace = 1;
            void* warm_up[1];
            backtrace(warm_up, 1);  // loads libgcc's unwinder now, not inside an allocation
            trace_fd = open(trace, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            in_trace = 0;
            if (trace_fd >= 0) atomic_store(&tracing, 1);
        }
    } else if (state == 2) {
        ++frames;
        const unsigned long in_frame = a - last_allocs;
        allocs += in_frame;
        if (in_frame) ++allocating;
        if (now - start_wall >= span) {
            const double cpu = seconds(CLOCK_PROCESS_CPUTIME_ID) - start_cpu;
            const double wall = now - start_wall;
            const char* path = getenv("FRAME_PROBE_OUT");
            FILE* out = path && *path ? fopen(path, "a") : stderr;
            if (out) {
                fprintf(out,
                        "PROBE frames=%lu seconds=%.2f fps=%.1f cpu_ms_per_frame=%.2f cpu_pct=%.1f allocs=%lu "
                        "allocating_frames=%lu driver_allocs=%lu\n",
                        frames, wall, (double)frames / wall, frames ? cpu * 1000.0 / (double)frames : 0.0,
                        cpu * 100.0 / wall, allocs, allocating,
                        atomic_load(&splitting) ? atomic_load(&driver_allocations) : 0ul);
            atomic_store(&splitting, 0);
                if (out != stderr) fclose(out);
            }
            state = 3;
        }
    }
    last_allocs = atomic_load_explicit(&allocations, memory_order_relaxed);
}

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    frame_presented();
    real(window);
}

void SDL_GL_SwapBuffers(void) {
    static void (*real)(void);
    if (!real) *(void**)&real = dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    frame_presented();
    real();
}
