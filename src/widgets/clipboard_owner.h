// The side of the desktop clipboard that owns the selection: a connection
// and a thread of its own answer other programs' requests for the data this
// program offered, whatever the interface is doing meanwhile.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "widgets/desktop_clipboard.h"

class ClipboardOwner {
public:
    ClipboardOwner() = default;
    ClipboardOwner(const ClipboardOwner&) = delete;
    ClipboardOwner& operator=(const ClipboardOwner&) = delete;
    ~ClipboardOwner() { Stop(); }

    // False without an X server; true when already running.
    bool Start();
    // Hands the data to a clipboard manager where one runs (so it outlives
    // the program), gives the selection up and ends the thread; nothing when
    // not running.
    void Stop();
    bool Running() const { return display_ != nullptr; }

    // The thread takes CLIPBOARD for the data; true once it holds it.
    bool Offer(ClipboardData data);
    // The window that owns the selection while this program holds it.
    Window window() const { return window_; }

private:
    using Clock = std::chrono::steady_clock;
    using Data = std::shared_ptr<const ClipboardData>;

    // One INCR transfer: the piece after `offset` goes out when the
    // requestor deletes the last one.
    struct Transfer {
        Window requestor;
        Atom property;
        Atom type;
        Data data;
        size_t offset;
        Clock::time_point lastMove;
    };

    void Run();
    void Dispatch(XEvent& event);
    void TakePendingOffer();
    void Answer(const XSelectionRequestEvent& request);
    bool Send(const XSelectionRequestEvent& request, Atom property);
    bool SendEach(const XSelectionRequestEvent& request);
    void NextPiece(const XPropertyEvent& event);
    void DropStaleTransfers();
    void HandOver();
    void Release();
    Time ServerTime();
    Atom Intern(const char* name) const { return XInternAtom(display_, name, False); }

    Display* display_ = nullptr;
    Window window_ = 0;
    int wake_[2] = {-1, -1};
    std::thread thread_;

    std::mutex mutex_;
    std::condition_variable answered_;
    Data pending_;
    bool havePending_ = false;
    bool quit_ = false;
    unsigned asked_ = 0, done_ = 0;
    bool offered_ = false;

    // The thread's own.
    Data current_;
    Atom currentType_ = None;
    Time ownedSince_ = CurrentTime;
    std::vector<Transfer> transfers_;
};
