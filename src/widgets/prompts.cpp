/*
 * Sends each question to the installed responder, or to Allegro's own dialog when there is none.
 * ShowError goes through ShowAlert, so a responder receives error boxes as alerts too.
 */
#include "widgets/prompts.h"

#include <allegro.h>

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "editor/pointers.h"

namespace {
// Not owned: the responder must outlive its installation.
PromptResponder* g_responder = nullptr;
}

void SetPromptResponder(PromptResponder* responder) { g_responder = responder; }
PromptResponder* GetPromptResponder() { return g_responder; }

int ShowAlert(const char* line1, const char* line2, const char* line3, const char* button1,
              const char* button2, int c1, int c2) {
    if (g_responder) {
        auto text = [](const char* s) { return s ? std::string(s) : std::string(); };
        return g_responder->Alert(text(line1), text(line2), text(line3), text(button1),
                                  text(button2));
    }
    return alert(line1, line2, line3, button1, button2, c1, c2);
}

bool SelectFile(const char* message, std::string& path, const char* extensions, int size) {
    if (g_responder) return g_responder->SelectFile(message, path, extensions ? extensions : "");
    if (size < 2) return false;
    std::vector<char> buffer(static_cast<size_t>(size) * 6 + 1, '\0');  // UTF-8 worst case
    // Leaves room for the terminator, which the zeroed buffer supplies: with size 512, at most 511
    // bytes are copied. A cancelled dialog leaves path unchanged.
    path.copy(buffer.data(), std::min(path.size(), static_cast<size_t>(size - 1)));
    if (!file_select_ex(message, buffer.data(), extensions, size, 0, 0)) return false;
    path = buffer.data();
    return true;
}

void ShowError(const char* format, ...) {
    char message[kErrorMessageLength + 1];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    // Replaces a busy pointer before the box waits for the user.
    ShowModePointer();
    ShowAlert("Error", message, nullptr, "Continue", nullptr, 0, 0);
}
