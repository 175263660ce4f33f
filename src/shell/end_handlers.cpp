#include "shell/end_handlers.h"

#include <X11/Xlib.h>
#include <allegro.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "model/end_request.h"
#include "rom/recovery_journal.h"

namespace {

void Say(const char* text) {
    // write() is safe where a signal or an X error handler runs.
    [[maybe_unused]] const ssize_t n = ::write(STDERR_FILENO, text, std::strlen(text));
}

// The grace period ran out: the journal is durable, the process ends.
void OnGraceOver(int) {
    SyncJournalFromSignal();
    _exit(EndStatus());
}

void OnEndSignal(int sig) {
    SyncJournalFromSignal();
    // Asked twice: no more waiting for the interface.
    if (EndRequested()) _exit(EndStatus());
    RequestEnd(128 + sig);
    ::alarm(kEndGraceSeconds);
}

void OnCloseButton() {
    SyncJournalFromSignal();
    RequestEnd(0);
}

// Xlib ends the process itself when this returns, from whichever thread met
// the broken connection, running the exit handlers and the destructors of
// globals while other threads still draw: so it never returns.
int OnDisplayLost(Display*) {
    SyncJournalFromSignal();
    Say("duzuva: the connection to the display was lost; unsaved changes are kept for recovery\n");
    _exit(kDisplayLostStatus);
}

void Handle(int sig, void (*handler)(int)) {
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(sig, &action, nullptr);
}

}  // namespace

void InstallEndHandlers() {
    Handle(SIGTERM, OnEndSignal);
    Handle(SIGHUP, OnEndSignal);
    Handle(SIGINT, OnEndSignal);
    Handle(SIGALRM, OnGraceOver);
    XSetIOErrorHandler(OnDisplayLost);
}

void InstallCloseButtonHandler() { set_close_button_callback(OnCloseButton); }
