/* Times one key press to the moment a window of a given width is mapped,
 * inside the X server's own order of events: the key goes in through XTEST
 * and the map comes back as a MapNotify on the root window, so no polling
 * and no helper process lies between the two. Used by bench/e2e_startup.py
 * for "the password's Return to the main window".
 *
 *   x_return_timer WIDTH MIN_HEIGHT [TIMEOUT_SECONDS]
 *
 * Prints the milliseconds on stdout; exits 1 on a time-out, 2 on bad use.
 * Needs a display without a window manager (top-level windows are the
 * root's children), as the benchmark's Xvfb is. */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static double nowMs(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    const int width = atoi(argv[1]);
    const int minHeight = atoi(argv[2]);
    const double timeoutMs = (argc > 3 ? atof(argv[3]) : 30.0) * 1000.0;

    Display* d = XOpenDisplay(NULL);
    if (!d)
        return 2;
    const Window root = DefaultRootWindow(d);
    XSelectInput(d, root, SubstructureNotifyMask);
    XSync(d, False);

    const KeyCode key = XKeysymToKeycode(d, XK_Return);
    const double started = nowMs();
    XTestFakeKeyEvent(d, key, True, CurrentTime);
    XTestFakeKeyEvent(d, key, False, CurrentTime);
    XFlush(d);

    struct pollfd fd = { ConnectionNumber(d), POLLIN, 0 };
    for (;;) {
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type != MapNotify)
                continue;
            XWindowAttributes a;
            if (XGetWindowAttributes(d, e.xmap.window, &a) && a.width == width && a.height > minHeight) {
                printf("%.1f\n", nowMs() - started);
                XCloseDisplay(d);
                return 0;
            }
        }
        const double left = timeoutMs - (nowMs() - started);
        if (left <= 0 || poll(&fd, 1, (int)left) < 0)
            break;
    }
    XCloseDisplay(d);
    return 1;
}
