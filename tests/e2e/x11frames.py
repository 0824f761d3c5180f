"""What a window manager made of a program's windows, read through libX11.

The client window's place on the screen, the frame the window manager drew
around it (_NET_FRAME_EXTENTS), the screen's work area (_NET_WORKAREA), the
actions the window manager allows (_NET_WM_ALLOWED_ACTIONS), the frame the
window asked for (_MOTIF_WM_HINTS) and the sizes it may take
(WM_NORMAL_HINTS). Standard library
only (ctypes). xdotool's own window geometry counts a reparenting window
manager's frame offset twice, so the tests read the places here.
"""
import ctypes
import ctypes.util

_ANY_PROPERTY_TYPE = 0
_SUCCESS = 0


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_IS_VIEWABLE = 2


def _xlib():
    lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XInternAtom.restype = ctypes.c_ulong
    lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    lib.XGetAtomName.restype = ctypes.c_void_p
    lib.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    lib.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long, ctypes.c_int,
        ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
    lib.XTranslateCoordinates.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
    lib.XGetGeometry.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint),
        ctypes.POINTER(ctypes.c_uint), ctypes.POINTER(ctypes.c_uint)]
    lib.XFree.argtypes = [ctypes.c_void_p]
    lib.XQueryTree.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)), ctypes.POINTER(ctypes.c_uint)]
    lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_WindowAttributes)]
    return lib


class Display:
    def __init__(self, name):
        self.lib = _xlib()
        self.dpy = self.lib.XOpenDisplay(name.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + name)
        self.root = self.lib.XDefaultRootWindow(self.dpy)

    def close(self):
        if self.dpy:
            self.lib.XCloseDisplay(self.dpy)
            self.dpy = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def atom(self, name):
        return self.lib.XInternAtom(self.dpy, name.encode(), 0)

    def atom_name(self, atom):
        p = self.lib.XGetAtomName(self.dpy, atom)
        if not p:
            return None
        try:
            return ctypes.string_at(p).decode()
        finally:
            self.lib.XFree(p)

    def cardinals(self, window, name):
        """A property of 32-bit items as a list of ints ([] when unset)."""
        actual_type = ctypes.c_ulong()
        actual_format = ctypes.c_int()
        count = ctypes.c_ulong()
        after = ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        status = self.lib.XGetWindowProperty(self.dpy, window, self.atom(name), 0, 1024, 0, _ANY_PROPERTY_TYPE,
                                             ctypes.byref(actual_type), ctypes.byref(actual_format),
                                             ctypes.byref(count), ctypes.byref(after), ctypes.byref(data))
        if status != _SUCCESS or not data:
            return []
        try:
            if actual_format.value != 32:
                return []
            # Xlib hands 32-bit items out as C longs.
            items = ctypes.cast(data, ctypes.POINTER(ctypes.c_long))
            return [items[i] for i in range(count.value)]
        finally:
            self.lib.XFree(data)

    def popups(self):
        """The viewable top-level windows that bypass the window manager:
        an open menu, a tooltip, a drag's icon."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_uint()
        if not self.lib.XQueryTree(self.dpy, self.root, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
            return []
        found = []
        try:
            for i in range(count.value):
                attrs = _WindowAttributes()
                if (self.lib.XGetWindowAttributes(self.dpy, children[i], ctypes.byref(attrs))
                        and attrs.override_redirect and attrs.map_state == _IS_VIEWABLE):
                    found.append(children[i])
        finally:
            if children:
                self.lib.XFree(children)
        return found

    def wm_running(self):
        return bool(self.cardinals(self.root, "_NET_SUPPORTING_WM_CHECK"))

    def work_area(self):
        """(x, y, width, height) of the first desktop's work area."""
        values = self.cardinals(self.root, "_NET_WORKAREA")
        return tuple(values[:4]) if len(values) >= 4 else None

    def client(self, window):
        """(x, y, width, height) of the client window on the screen."""
        x, y = ctypes.c_int(), ctypes.c_int()
        child = ctypes.c_ulong()
        self.lib.XTranslateCoordinates(self.dpy, window, self.root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                       ctypes.byref(child))
        root = ctypes.c_ulong()
        gx, gy = ctypes.c_int(), ctypes.c_int()
        w, h, border, depth = ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint()
        self.lib.XGetGeometry(self.dpy, window, ctypes.byref(root), ctypes.byref(gx), ctypes.byref(gy),
                              ctypes.byref(w), ctypes.byref(h), ctypes.byref(border), ctypes.byref(depth))
        return (x.value, y.value, w.value, h.value)

    def frame_extents(self, window):
        """(left, right, top, bottom) of the frame around the client, or None."""
        values = self.cardinals(window, "_NET_FRAME_EXTENTS")
        return tuple(values[:4]) if len(values) >= 4 else None

    def frame(self, window):
        """(x, y, width, height) of the frame, title bar included, or None."""
        extents = self.frame_extents(window)
        if extents is None:
            return None
        left, right, top, bottom = extents
        x, y, w, h = self.client(window)
        return (x - left, y - top, w + left + right, h + top + bottom)

    def motif_hints(self, window):
        """(flags, functions, decorations) the window asks of the window
        manager (_MOTIF_WM_HINTS), or None."""
        values = self.cardinals(window, "_MOTIF_WM_HINTS")
        return tuple(values[:3]) if len(values) >= 3 else None

    def size_limits(self, window):
        """((min width, min height), (max width, max height)) the window asks
        for in WM_NORMAL_HINTS; None for a limit it does not set."""
        values = self.cardinals(window, "WM_NORMAL_HINTS")
        if len(values) < 9:
            return None, None
        flags = values[0]
        least = (values[5], values[6]) if flags & (1 << 4) else None
        most = (values[7], values[8]) if flags & (1 << 5) else None
        return least, most

    def allowed_actions(self, window):
        return {self.atom_name(a) for a in self.cardinals(window, "_NET_WM_ALLOWED_ACTIONS")}
