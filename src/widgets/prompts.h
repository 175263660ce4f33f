// The one place that asks the user something: alert boxes, the error box and
// the file selector. The program shows Allegro's dialogs; tests install a
// responder that records every question and answers as the test chose.
#pragma once

#include <string>

// Answers the questions that the program would otherwise show on screen.
class PromptResponder {
public:
    virtual ~PromptResponder() = default;
    // Returns 1 for the first button, 2 for the second.
    virtual int Alert(const std::string& line1, const std::string& line2, const std::string& line3,
                      const std::string& button1, const std::string& button2) = 0;
    // Returns true with `path` set to the chosen file, false when cancelled.
    virtual bool SelectFile(const std::string& message, std::string& path,
                            const std::string& extensions) = 0;
};

// nullptr puts the real dialogs back.
void SetPromptResponder(PromptResponder* responder);
PromptResponder* GetPromptResponder();

// Allegro's alert(): up to three lines (nullptr for none), one or two buttons
// with shortcut keys c1 and c2 (0 for none). Returns 1 or 2.
int ShowAlert(const char* line1, const char* line2, const char* line3, const char* button1,
              const char* button2, int c1, int c2);

// Allegro's file_select_ex(). `path` is the starting path on entry and the
// chosen file on return; `size` is the largest path the caller accepts.
bool SelectFile(const char* message, std::string& path, const char* extensions, int size = 512);

// The error box of all loading and saving code: printf-style message of at
// most kErrorMessageLength characters, titled "Error", one button "Continue".
constexpr int kErrorMessageLength = 99;
void ShowError(const char* format, ...) __attribute__((format(printf, 1, 2)));
