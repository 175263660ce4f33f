#include "widgets/clipboard_owner.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "widgets/x_selection.h"

namespace {

// X errors are reported to one handler for the whole process. Those of the
// owner's connection come from requestors that went away mid-transfer and
// are of no consequence; all others go where they went before.
Display* g_ownerDisplay = nullptr;
XErrorHandler g_previousHandler = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
    if (display == g_ownerDisplay) return 0;
    return g_previousHandler ? g_previousHandler(display, error) : 0;
}

// A requestor silent for this long has gone; its transfer is dropped.
constexpr auto kStaleTransfer = std::chrono::milliseconds(kClipboardTransferMs);
// How long the program waits at exit for a clipboard manager to take the data.
constexpr auto kHandOverTime = std::chrono::milliseconds(3000);

}  // namespace

bool ClipboardOwner::Start() {
    if (display_) return true;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        XCloseDisplay(display);
        return false;
    }
    display_ = display;
    window_ = MakeSelectionWindow(display_);
    g_ownerDisplay = display_;
    XErrorHandler previous = XSetErrorHandler(OnXError);
    if (previous != OnXError) g_previousHandler = previous;
    XFlush(display_);
    quit_ = false;
    thread_ = std::thread([this] { Run(); });
    return true;
}

void ClipboardOwner::Stop() {
    if (!display_) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    const char byte = 0;
    [[maybe_unused]] ssize_t n = write(wake_[1], &byte, 1);
    thread_.join();
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
    g_ownerDisplay = nullptr;
    display_ = nullptr;
    window_ = 0;
    close(wake_[0]);
    close(wake_[1]);
    wake_[0] = wake_[1] = -1;
    current_.reset();
    transfers_.clear();
}

bool ClipboardOwner::Offer(ClipboardData data) {
    if (!display_) return false;
    std::unique_lock<std::mutex> lock(mutex_);
    pending_ = std::make_shared<const ClipboardData>(std::move(data));
    havePending_ = true;
    const unsigned mine = ++asked_;
    const char byte = 0;
    [[maybe_unused]] ssize_t n = write(wake_[1], &byte, 1);
    // Taking the selection is one round trip to the server.
    answered_.wait_for(lock, std::chrono::milliseconds(kClipboardAnswerMs),
                       [&] { return done_ >= mine; });
    return done_ >= mine && offered_;
}

void ClipboardOwner::Run() {
    const int xfd = ConnectionNumber(display_);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (quit_) break;
        }
        TakePendingOffer();
        DropStaleTransfers();
        // XPending flushes and takes what the socket holds. It comes last
        // before the poll: any other Xlib call may read events into Xlib's
        // own queue, where the poll of the socket would never see them.
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            Dispatch(event);
        }
        pollfd fds[2] = {{xfd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
        poll(fds, 2, transfers_.empty() ? -1 : 200);
        char drain[64];
        while (read(wake_[0], drain, sizeof drain) > 0) {
        }
    }
    HandOver();
    Release();
}

Time ClipboardOwner::ServerTime() {
    // A property change of zero bytes comes back with the server's time.
    const Atom stamp = Intern("DUZUVA_TIME");
    XChangeProperty(display_, window_, stamp, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    struct Wanted {
        Window window;
        Atom atom;
    } wanted{window_, stamp};
    XIfEvent(
        display_, &event,
        [](Display*, XEvent* e, XPointer arg) -> Bool {
            const auto* w = reinterpret_cast<const Wanted*>(arg);
            return e->type == PropertyNotify && e->xproperty.window == w->window &&
                   e->xproperty.atom == w->atom;
        },
        reinterpret_cast<XPointer>(&wanted));
    return event.xproperty.time;
}

void ClipboardOwner::TakePendingOffer() {
    Data offer;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!havePending_) return;
        offer = std::move(pending_);
        havePending_ = false;
    }
    const Atom clipboard = Intern("CLIPBOARD");
    const Time now = ServerTime();
    XSetSelectionOwner(display_, clipboard, window_, now);
    const bool owned = XGetSelectionOwner(display_, clipboard) == window_;
    if (owned) {
        current_ = std::move(offer);
        currentType_ = Intern(current_->target.c_str());
        ownedSince_ = now;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    offered_ = owned;
    done_ = asked_;
    answered_.notify_all();
}

void ClipboardOwner::Dispatch(XEvent& event) {
    switch (event.type) {
        case SelectionRequest:
            Answer(event.xselectionrequest);
            break;
        case SelectionClear:
            // Another program took the clipboard; transfers already under way
            // go on with the data they hold.
            if (event.xselectionclear.selection == Intern("CLIPBOARD")) current_.reset();
            break;
        case PropertyNotify:
            if (event.xproperty.state == PropertyDelete) NextPiece(event.xproperty);
            break;
        default:
            break;
    }
}

void ClipboardOwner::Answer(const XSelectionRequestEvent& request) {
    // Requestors that predate the current conventions name no property.
    const Atom property = request.property == None ? request.target : request.property;
    const bool current = current_ && request.selection == Intern("CLIPBOARD") &&
                         (request.time == CurrentTime || request.time >= ownedSince_);
    bool sent = false;
    if (current && request.target == Intern("MULTIPLE") && request.property != None)
        sent = SendEach(request);
    else if (current)
        sent = Send(request, property);
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display_;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.property = sent ? property : None;
    reply.time = request.time;
    XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(display_);
}

bool ClipboardOwner::Send(const XSelectionRequestEvent& request, Atom property) {
    const Window to = request.requestor;
    if (request.target == Intern("TARGETS")) {
        const Atom targets[] = {Intern("TARGETS"), Intern("TIMESTAMP"), Intern("MULTIPLE"), currentType_};
        XChangeProperty(display_, to, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(targets), 4);
        return true;
    }
    if (request.target == Intern("TIMESTAMP")) {
        const long time = static_cast<long>(ownedSince_);
        XChangeProperty(display_, to, property, XA_INTEGER, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&time), 1);
        return true;
    }
    if (request.target != currentType_) return false;
    const std::vector<uint8_t>& bytes = current_->bytes;
    if (bytes.size() <= kClipboardChunk) {
        XChangeProperty(display_, to, property, currentType_, 8, PropModeReplace, bytes.data(),
                        static_cast<int>(bytes.size()));
        return true;
    }
    // Too large for one request: the requestor is told the size, and each
    // deletion of the property it reads asks for the next piece.
    XSelectInput(display_, to, PropertyChangeMask);
    const long size = static_cast<long>(bytes.size());
    XChangeProperty(display_, to, property, Intern("INCR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&size), 1);
    transfers_.push_back({to, property, currentType_, current_, 0, Clock::now()});
    return true;
}

bool ClipboardOwner::SendEach(const XSelectionRequestEvent& request) {
    // The property lists pairs of a target and the property to put it in; a
    // pair that cannot be met gets None as its property.
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    constexpr long kMostPairs = 64;
    if (XGetWindowProperty(display_, request.requestor, request.property, 0, 2 * kMostPairs, False,
                           AnyPropertyType, &type, &format, &count, &after, &data) != Success)
        return false;
    if (!data || format != 32) {
        if (data) XFree(data);
        return false;
    }
    std::vector<Atom> pairs(reinterpret_cast<const Atom*>(data), reinterpret_cast<const Atom*>(data) + count);
    XFree(data);
    for (size_t i = 0; i + 1 < pairs.size(); i += 2) {
        XSelectionRequestEvent one = request;
        one.target = pairs[i];
        one.property = pairs[i + 1];
        if (one.target == Intern("MULTIPLE") || one.property == None || !Send(one, one.property))
            pairs[i + 1] = None;
    }
    XChangeProperty(display_, request.requestor, request.property, type, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(pairs.data()), static_cast<int>(pairs.size()));
    return true;
}

void ClipboardOwner::NextPiece(const XPropertyEvent& event) {
    auto it = std::find_if(transfers_.begin(), transfers_.end(), [&](const Transfer& t) {
        return t.requestor == event.window && t.property == event.atom;
    });
    if (it == transfers_.end()) return;
    const std::vector<uint8_t>& bytes = it->data->bytes;
    const size_t n = std::min(kClipboardChunk, bytes.size() - std::min(it->offset, bytes.size()));
    // The last piece is empty: it tells the requestor the data is whole.
    XChangeProperty(display_, it->requestor, it->property, it->type, 8, PropModeReplace,
                    n ? bytes.data() + it->offset : nullptr, static_cast<int>(n));
    it->lastMove = Clock::now();
    if (n > 0) {
        it->offset += n;
        return;
    }
    const Window requestor = it->requestor;
    transfers_.erase(it);
    if (std::none_of(transfers_.begin(), transfers_.end(),
                     [&](const Transfer& t) { return t.requestor == requestor; }))
        XSelectInput(display_, requestor, NoEventMask);
}

void ClipboardOwner::DropStaleTransfers() {
    const auto now = Clock::now();
    std::erase_if(transfers_, [&](const Transfer& t) { return now - t.lastMove > kStaleTransfer; });
}

void ClipboardOwner::HandOver() {
    const Atom manager = Intern("CLIPBOARD_MANAGER");
    if (!current_ || XGetSelectionOwner(display_, manager) == None) return;
    // The manager asks for the listed targets as any requestor would, and
    // says it is done by answering the SAVE_TARGETS conversion.
    const Atom saveTargets = Intern("SAVE_TARGETS"), list = Intern("DUZUVA_SAVE");
    XChangeProperty(display_, window_, list, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&currentType_), 1);
    XConvertSelection(display_, manager, saveTargets, list, window_, ServerTime());
    XFlush(display_);
    const auto end = Clock::now() + kHandOverTime;
    const int xfd = ConnectionNumber(display_);
    while (Clock::now() < end) {
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == SelectionNotify && event.xselection.selection == manager) return;
            Dispatch(event);
        }
        pollfd fd{xfd, POLLIN, 0};
        poll(&fd, 1, 50);
    }
}

void ClipboardOwner::Release() {
    const Atom clipboard = Intern("CLIPBOARD");
    if (XGetSelectionOwner(display_, clipboard) == window_)
        XSetSelectionOwner(display_, clipboard, None, ServerTime());
    XSync(display_, False);
}
