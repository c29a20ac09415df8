"""Drops files on a window as a file manager does, by the XDND protocol (version 5), through
libX11 with ctypes: enter, position, the target's status, drop, the selection's text/uri-list
handed over on request, and the target's finished."""
import ctypes
import ctypes.util
import time
import urllib.parse

_x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
_x.XOpenDisplay.restype = ctypes.c_void_p
_x.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x.XDefaultRootWindow.restype = ctypes.c_ulong
_x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x.XCreateSimpleWindow.restype = ctypes.c_ulong
_x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + [ctypes.c_uint] * 3 + [
    ctypes.c_ulong] * 2
_x.XInternAtom.restype = ctypes.c_ulong
_x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
_x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
_x.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                               ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
_x.XPending.argtypes = [ctypes.c_void_p]
_x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_x.XFlush.argtypes = [ctypes.c_void_p]
_x.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]

CLIENT_MESSAGE, SELECTION_REQUEST, SELECTION_NOTIFY = 33, 30, 31


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class _SelectionRequest(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("owner", ctypes.c_ulong), ("requestor", ctypes.c_ulong),
                ("selection", ctypes.c_ulong), ("target", ctypes.c_ulong), ("property", ctypes.c_ulong),
                ("time", ctypes.c_ulong)]


class _SelectionNotify(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("requestor", ctypes.c_ulong), ("selection", ctypes.c_ulong),
                ("target", ctypes.c_ulong), ("property", ctypes.c_ulong), ("time", ctypes.c_ulong)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", _ClientMessage), ("request", _SelectionRequest),
                ("notify", _SelectionNotify), ("pad", ctypes.c_long * 24)]


def drop_files(display_name, target, paths, timeout=5.0):
    """Drops the files (absolute paths) on the window; True once the target said it finished."""
    display = _x.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError("cannot open display " + display_name)
    atom = lambda name: _x.XInternAtom(display, name.encode(), 0)  # noqa: E731
    source = _x.XCreateSimpleWindow(display, _x.XDefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0)
    uri_list = atom("text/uri-list")
    uris = "".join("file://" + urllib.parse.quote(p) + "\r\n" for p in paths).encode()
    _x.XSetSelectionOwner(display, atom("XdndSelection"), source, 0)

    def send(kind, *data):
        event = _Event()
        event.client.type = CLIENT_MESSAGE
        event.client.window = target
        event.client.message_type = atom(kind)
        event.client.format = 32
        event.client.l[0] = source
        for i, value in enumerate(data, start=1):
            event.client.l[i] = value
        _x.XSendEvent(display, target, 0, 0, ctypes.byref(event))
        _x.XFlush(display)

    send("XdndEnter", 5 << 24, uri_list, 0, 0)
    send("XdndPosition", 0, (10 << 16) | 10, 0, atom("XdndActionCopy"))
    finished = False
    dropped = False
    deadline = time.monotonic() + timeout
    event = _Event()
    while time.monotonic() < deadline and not finished:
        if not _x.XPending(display):
            time.sleep(0.01)
            continue
        _x.XNextEvent(display, ctypes.byref(event))
        if event.type == CLIENT_MESSAGE and event.client.message_type == atom("XdndStatus") and not dropped:
            dropped = True
            send("XdndDrop", 0, 0)
        elif event.type == CLIENT_MESSAGE and event.client.message_type == atom("XdndFinished"):
            finished = True
        elif event.type == SELECTION_REQUEST:
            request = event.request
            _x.XChangeProperty(display, request.requestor, request.property, uri_list, 8, 0, uris, len(uris))
            reply = _Event()
            reply.notify.type = SELECTION_NOTIFY
            reply.notify.requestor = request.requestor
            reply.notify.selection = request.selection
            reply.notify.target = request.target
            reply.notify.property = request.property
            reply.notify.time = request.time
            _x.XSendEvent(display, request.requestor, 0, 0, ctypes.byref(reply))
            _x.XFlush(display)
    _x.XDestroyWindow(display, source)
    _x.XCloseDisplay(display)
    return finished
