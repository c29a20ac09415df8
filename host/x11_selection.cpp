// An X11 selection owner: an unmapped window on a connection of its own, answering
// TARGETS, the text types and image/png with the whole data in one property.
#include "host/x11_selection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <vector>

#include "services/wake.h"

namespace {

// The state behind the selection: one connection of its own, the window that owns on it, the atoms
// looked up there, and the data offered. The X server keeps no copy of that data, so the strings
// stay here to be written out at each request. The display stays null until an offer first
// connects, and owning says whether the data still counts.
struct Owner {
    Display* display = nullptr;
    Window window = 0;
    Atom clipboard = 0, targets = 0, utf8 = 0, text = 0, plain = 0, plain_utf8 = 0, png = 0;
    std::string text_data, png_data;
    bool owning = false;
};

Owner& owner() {
    static Owner o;
    return o;
}

// Connects once and keeps the connection: later offers return at the first line. A failed open
// leaves the display null, so the next offer tries again.
bool connect(Owner& o) {
    if (o.display != nullptr) return true;
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || name[0] == '\0') return false;
    o.display = XOpenDisplay(nullptr);
    if (o.display == nullptr) return false;
    // The window is never mapped. It exists to be named as owner, and selection events reach it
    // without an event mask being selected.
    o.window = XCreateSimpleWindow(o.display, DefaultRootWindow(o.display), 0, 0, 1, 1, 0, 0, 0);
    o.clipboard = XInternAtom(o.display, "CLIPBOARD", False);
    o.targets = XInternAtom(o.display, "TARGETS", False);
    o.utf8 = XInternAtom(o.display, "UTF8_STRING", False);
    o.text = XInternAtom(o.display, "TEXT", False);
    o.plain = XInternAtom(o.display, "text/plain", False);
    o.plain_utf8 = XInternAtom(o.display, "text/plain;charset=utf-8", False);
    o.png = XInternAtom(o.display, "image/png", False);
    return true;
}

// Puts what the target asks for on the requestor's property: false for a target not offered.
bool answer(Owner& o, const XSelectionRequestEvent& request, Atom property) {
    Display* d = o.display;
    if (request.target == o.targets) {
        // Xlib takes format 32 data as an array of long, which is what Atom is, so the vector goes
        // out as it stands and its length is counted in atoms, not bytes.
        std::vector<Atom> offered = {o.targets, o.utf8, XA_STRING, o.text, o.plain, o.plain_utf8};
        if (!o.png_data.empty()) offered.push_back(o.png);
        XChangeProperty(d, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(offered.data()), static_cast<int>(offered.size()));
        return true;
    }
    const std::string* data = nullptr;
    Atom type = request.target;
    if (request.target == o.utf8 || request.target == o.plain_utf8 || request.target == o.plain) {
        data = &o.text_data;
    } else if (request.target == XA_STRING || request.target == o.text) {
        data = &o.text_data;  // a GROB is ASCII, so Latin-1 and UTF-8 alike
        // TEXT leaves the encoding to the owner, so the property's type has to name the one used;
        // the other targets answer with their own name as type.
        type = XA_STRING;
    } else if (request.target == o.png && !o.png_data.empty()) {
        data = &o.png_data;
    }
    if (data == nullptr) return false;
    XChangeProperty(d, request.requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data->data()), static_cast<int>(data->size()));
    return true;
}

}  // namespace

bool x11_selection_offer(const std::string& text, const std::string& png) {
    Owner& o = owner();
    if (!connect(o)) return false;
    o.text_data = text;
    o.png_data = png;
    XSetSelectionOwner(o.display, o.clipboard, o.window, CurrentTime);
    // XSetSelectionOwner reports no failure, so the server is asked who owns the selection now.
    o.owning = XGetSelectionOwner(o.display, o.clipboard) == o.window;
    XFlush(o.display);
    wake_watch_fd(ConnectionNumber(o.display), POLLIN);
    return o.owning;
}

// XPending is asked before each XNextEvent because XNextEvent blocks on an empty queue, which
// would stop the host.
void x11_selection_serve() {
    Owner& o = owner();
    if (o.display == nullptr) return;
    while (XPending(o.display) > 0) {
        XEvent event;
        XNextEvent(o.display, &event);
        if (event.type == SelectionClear) {
            o.owning = false;
            o.text_data.clear();
            o.png_data.clear();
        } else if (event.type == SelectionRequest) {
            const XSelectionRequestEvent& request = event.xselectionrequest;
            // Older clients may send None as the property; by convention the target's atom then
            // serves as the property's name.
            Atom property = request.property != None ? request.property : request.target;
            XSelectionEvent reply = {};
            reply.type = SelectionNotify;
            reply.display = request.display;
            reply.requestor = request.requestor;
            reply.selection = request.selection;
            reply.target = request.target;
            reply.time = request.time;
            // The data is written before the reply goes out, since the requestor reads the
            // property once notified. None tells it that the request was refused.
            reply.property = o.owning && answer(o, request, property) ? property : None;
            XSendEvent(o.display, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        }
    }
    XFlush(o.display);
}

// The pointer leads into the owner's own string, so it holds what was offered just until a later
// offer or a served SelectionClear changes it.
const std::string* x11_selection_own_text() {
    x11_selection_serve();  // a SelectionClear that came says another program took it
    return owner().owning ? &owner().text_data : nullptr;
}

// Also nullptr when the current offer has text but no picture.
const std::string* x11_selection_own_png() {
    x11_selection_serve();
    return owner().owning && !owner().png_data.empty() ? &owner().png_data : nullptr;
}
