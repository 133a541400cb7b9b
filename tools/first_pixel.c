// Measures start-up as a player sees it: runs a command and reports the time from its exec to the
// first drawn pixel of the window it opens, polled through Xlib (a row across the middle of its mapped
// window named NAME; drawn means the row differs from what it showed as it was mapped, which is
// whatever lay under the window, and is not all black). The command is
// then stopped.
//   first_pixel NAME COMMAND [ARGS...]  ->  FIRST_PIXEL ms=M window_ms=W   (W: the window mapped)
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec * 1e-6;
}

static int ignore_errors(Display* d, XErrorEvent* e) {
    (void)d;
    (void)e;
    return 0;
}

static long window_pid(Display* d, Window w) {
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = NULL;
    long pid = -1;
    if (XGetWindowProperty(d, w, XInternAtom(d, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL, &type, &format, &items,
                           &after, &data) == Success &&
        data && items == 1 && format == 32)
        pid = *(long*)data;
    if (data) XFree(data);
    return pid;
}

// A mapped window named `name` of process `pid` among the children of `w` (window managers
// reparent; Xvfb has none).
static Window find_named(Display* d, Window w, const char* name, long pid, int depth) {
    Window root, parent, *children = NULL;
    unsigned int n = 0;
    if (!XQueryTree(d, w, &root, &parent, &children, &n)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < n && !found; ++i) {
        char* title = NULL;
        if (XFetchName(d, children[i], &title) && title) {
            XWindowAttributes a;
            if (strcmp(title, name) == 0 && window_pid(d, children[i]) == pid &&
                XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable)
                found = children[i];
            XFree(title);
        }
        if (!found && depth < 2) found = find_named(d, children[i], name, pid, depth + 1);
    }
    if (children) XFree(children);
    return found;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: first_pixel NAME COMMAND [ARGS...]\n");
        return 2;
    }
    Display* d = XOpenDisplay(NULL);
    if (!d) {
        fprintf(stderr, "first_pixel: no X display\n");
        return 2;
    }
    XSetErrorHandler(ignore_errors);
    const double start = now_ms();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[2], argv + 2);
        _exit(127);
    }
    Window w = 0;
    double window_ms = -1.0, pixel_ms = -1.0;
    unsigned long* mapped_row = NULL;  // the row as the window was mapped
    int mapped_width = 0;
    while (now_ms() - start < 10000.0) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) break;
        if (!w) {
            w = find_named(d, DefaultRootWindow(d), argv[1], (long)child, 0);
            if (w) window_ms = now_ms() - start;
        }
        if (w) {
            XWindowAttributes a;
            if (XGetWindowAttributes(d, w, &a) && a.width > 0 && a.height > 0) {
                XImage* row = XGetImage(d, w, 0, a.height / 2, (unsigned)a.width, 1, AllPlanes, ZPixmap);
                if (row) {
                    int drawn = 0;
                    if (!mapped_row) {
                        mapped_width = a.width;
                        mapped_row = calloc((size_t)a.width, sizeof *mapped_row);
                        for (int x = 0; x < a.width; ++x) mapped_row[x] = XGetPixel(row, x, 0) & 0xffffff;
                    } else {
                        int changed = 0, lit = 0;
                        for (int x = 0; x < a.width; ++x) {
                            const unsigned long p = XGetPixel(row, x, 0) & 0xffffff;
                            if (x >= mapped_width || p != mapped_row[x]) changed = 1;
                            if (p != 0) lit = 1;
                        }
                        drawn = changed && lit;
                    }
                    XDestroyImage(row);
                    if (drawn) {
                        pixel_ms = now_ms() - start;
                        break;
                    }
                }
            }
        }
        usleep(500);
    }
    free(mapped_row);
    kill(child, SIGTERM);
    waitpid(child, NULL, 0);
    XCloseDisplay(d);
    if (pixel_ms < 0.0) {
        fprintf(stderr, "first_pixel: no drawn pixel within 10 s\n");
        return 1;
    }
    printf("FIRST_PIXEL ms=%.1f window_ms=%.1f\n", pixel_ms, window_ms);
    return 0;
}
