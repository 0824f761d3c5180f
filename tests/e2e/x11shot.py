"""Screenshots of an X display as PNG, with the standard library only.

Reads the root window through libX11 (ctypes, XGetImage in ZPixmap form) and
writes the pixels as an 8-bit RGB PNG with zlib. Only 24/32-bit true-colour
screens are handled, which is what the tests' Xvfb runs (24-bit).
"""
import ctypes
import ctypes.util
import struct
import zlib


class _XImage(ctypes.Structure):
    # The leading fields of Xlib's XImage, as far as they are read here.
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong),
        ("blue_mask", ctypes.c_ulong),
    ]


_ZPIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)


def _xlib():
    name = ctypes.util.find_library("X11") or "libX11.so.6"
    lib = ctypes.CDLL(name)
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XGetImage.restype = ctypes.POINTER(_XImage)
    lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    lib.XFree.argtypes = [ctypes.c_void_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    lib.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    return lib


def grab(display):
    """Returns (width, height, rgb bytes) of the display's root window."""
    lib = _xlib()
    dpy = lib.XOpenDisplay(display.encode())
    if not dpy:
        raise RuntimeError("cannot open display " + display)
    try:
        root = lib.XDefaultRootWindow(dpy)
        width = lib.XDisplayWidth(dpy, 0)
        height = lib.XDisplayHeight(dpy, 0)
        img = lib.XGetImage(dpy, root, 0, 0, width, height, _ALL_PLANES, _ZPIXMAP)
        if not img:
            raise RuntimeError("XGetImage failed")
        im = img.contents
        try:
            if im.bits_per_pixel != 32:
                raise RuntimeError("unsupported screen depth %d" % im.bits_per_pixel)
            raw = ctypes.string_at(im.data, im.bytes_per_line * im.height)
            stride = im.bytes_per_line
            rows = []
            for y in range(im.height):
                line = raw[y * stride:y * stride + im.width * 4]
                # Little-endian BGRX to RGB.
                rgb = bytearray(im.width * 3)
                rgb[0::3] = line[2::4]
                rgb[1::3] = line[1::4]
                rgb[2::3] = line[0::4]
                rows.append(bytes(rgb))
            return im.width, im.height, rows
        finally:
            lib.XFree(im.data)
            lib.XFree(img)
    finally:
        lib.XCloseDisplay(dpy)


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + row for row in rows)
    png = (b"\x89PNG\r\n\x1a\n"
           + _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
           + _chunk(b"IDAT", zlib.compress(raw, 6))
           + _chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def screenshot(display, path):
    width, height, rows = grab(display)
    write_png(path, width, height, rows)


def pixel(display, x, y):
    """The (r, g, b) of one screen pixel."""
    _, _, rows = grab(display)
    row = rows[y]
    return tuple(row[x * 3:x * 3 + 3])


if __name__ == "__main__":
    import sys
    screenshot(sys.argv[1], sys.argv[2])
