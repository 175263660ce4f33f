/*
 * Routes each question through one global responder pointer, tested anew at every call; the error
 * boxes build on ShowAlert and so share its fallback to standard error.
 */
#include "model/prompts.h"

#include <cstdarg>
#include <cstdio>

namespace {
PromptResponder* g_responder = nullptr;

// Building a std::string from a null pointer is undefined, so null becomes an empty text.
std::string Text(const char* s) { return s ? std::string(s) : std::string(); }
}  // namespace

void SetPromptResponder(PromptResponder* responder) { g_responder = responder; }
PromptResponder* GetPromptResponder() { return g_responder; }

int ShowAlert(const char* line1, const char* line2, const char* line3, const char* button1,
              const char* button2, int c1, int c2) {
    if (g_responder)
        return g_responder->AlertWithKeys(Text(line1), Text(line2), Text(line3), Text(button1),
                                          Text(button2), c1, c2);
    // Null and empty lines are skipped, and the button texts and keys go unused.
    for (const char* line : {line1, line2, line3})
        if (line && *line) std::fprintf(stderr, "%s\n", line);
    return 1;
}

int ShowAlert3(const char* line1, const char* line2, const char* line3, const char* button1,
               const char* button2, const char* button3, int c1, int c2, int c3) {
    if (g_responder)
        return g_responder->Alert3(Text(line1), Text(line2), Text(line3), Text(button1), Text(button2),
                                   Text(button3), c1, c2, c3);
    for (const char* line : {line1, line2, line3})
        if (line && *line) std::fprintf(stderr, "%s\n", line);
    return 1;
}

bool SelectFile(const char* message, std::string& path, const char* extensions, int size) {
    // The starting path is left as it was.
    if (!g_responder) return false;
    return g_responder->SelectFileSized(Text(message), path, Text(extensions), size);
}

void ShowError(const char* format, ...) {
    // One more for the terminating zero; vsnprintf cuts the rest, so a 150-character message keeps
    // its first 99.
    char message[kErrorMessageLength + 1];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof message, format, args);
    va_end(args);
    if (g_responder) g_responder->BeforeError();
    ShowAlert("Error", message, nullptr, "Continue", nullptr, 0, 0);
}

void ShowErrorDetail(const std::string& message, const std::string& detail) {
    if (g_responder) g_responder->BeforeError();
    // The copy made by substr lives until the whole call ends, so its c_str stays valid; detail is
    // passed uncut.
    ShowAlert("Error", message.substr(0, kErrorMessageLength).c_str(), detail.empty() ? nullptr : detail.c_str(),
              "Continue", nullptr, 0, 0);
}
