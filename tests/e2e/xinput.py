"""Input sent and pixels read straight over one X connection (XTest and XGetImage through
libX11 with ctypes), for timing what a window shows after an input to within a fraction of a
millisecond: xdotool and screenshots take tens of milliseconds a call."""
import ctypes
import ctypes.util
import time

_x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
_x.XOpenDisplay.restype = ctypes.c_void_p
_x.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x.XDefaultRootWindow.restype = ctypes.c_ulong
_x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                     ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
                                     ctypes.POINTER(ctypes.c_ulong)]
_x.XGetImage.restype = ctypes.c_void_p
_x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                         ctypes.c_ulong, ctypes.c_int]
_x.XFlush.argtypes = [ctypes.c_void_p]
_x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x.XCloseDisplay.argtypes = [ctypes.c_void_p]
_xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
_xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

ALL_PLANES, Z_PIXMAP = 0xFFFFFFFF, 2


class _ImageFuncs(ctypes.Structure):
    _fields_ = [("create_image", ctypes.c_void_p), ("destroy_image", ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p)),
                ("get_pixel", ctypes.c_void_p), ("put_pixel", ctypes.c_void_p), ("sub_image", ctypes.c_void_p),
                ("add_pixel", ctypes.c_void_p)]


class _Image(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
                ("obdata", ctypes.c_void_p), ("f", _ImageFuncs)]


class XInput:
    """One connection to the display that sends pointer input to a window and reads its pixels."""

    def __init__(self, display, window):
        self.dpy = _x.XOpenDisplay(display.encode())
        if not self.dpy:
            raise RuntimeError("cannot open display " + display)
        self.window = int(window)
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        _x.XTranslateCoordinates(self.dpy, self.window, _x.XDefaultRootWindow(self.dpy), 0, 0, ctypes.byref(x),
                                 ctypes.byref(y), ctypes.byref(child))
        self.left, self.top = x.value, y.value

    def close(self):
        _x.XCloseDisplay(self.dpy)

    def move(self, wx, wy):
        """Queues a pointer move to window pixel (wx, wy); send() sends what is queued."""
        _xtst.XTestFakeMotionEvent(self.dpy, -1, self.left + wx, self.top + wy, 0)

    def button(self, number, down):
        _xtst.XTestFakeButtonEvent(self.dpy, number, 1 if down else 0, 0)

    def send(self):
        _x.XSync(self.dpy, 0)

    def pixels(self, wx, wy, w, h):
        """The window's pixels in the rectangle, as bytes."""
        address = _x.XGetImage(self.dpy, self.window, wx, wy, w, h, ALL_PLANES, Z_PIXMAP)
        if not address:
            raise RuntimeError("XGetImage failed")
        image = _Image.from_address(address)
        data = ctypes.string_at(image.data, image.bytes_per_line * image.height)
        image.f.destroy_image(address)
        return data

    def seconds_until_changed(self, wx, wy, w, h, before, timeout=2.0):
        """Seconds from now until the rectangle's pixels differ from before (None past timeout)."""
        start = time.perf_counter()
        while time.perf_counter() - start < timeout:
            if self.pixels(wx, wy, w, h) != before:
                return time.perf_counter() - start
        return None
