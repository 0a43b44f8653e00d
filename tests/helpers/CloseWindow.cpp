// Closes a window as a window manager's close button does: sends WM_DELETE_WINDOW to the top-level
// window whose name is the first argument, on the display in $DISPLAY. Exit status 0 once sent,
// 1 when no such window is there, 2 without a display.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s WINDOW-NAME\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "%s: no display\n", argv[0]);
        return 2;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) && name) {
                if (std::strcmp(name, argv[1]) == 0) found = children[i];
                XFree(name);
            }
        }
        if (children) XFree(children);
    }
    if (!found) {
        std::fprintf(stderr, "%s: no window named %s\n", argv[0], argv[1]);
        XCloseDisplay(display);
        return 1;
    }
    XEvent close = {};
    close.xclient.type = ClientMessage;
    close.xclient.window = found;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, found, False, NoEventMask, &close);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}
