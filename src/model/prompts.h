// The one place that asks the user something: alert boxes, the error box and
// the file selector. Core code of every level reports through here and never
// touches the screen; the program installs a responder that shows Allegro's
// dialogs (widgets/allegro_prompts.h), and tests install one that records
// every question and answers as the test chose.
#pragma once

#include <string>

// Answers the questions that the program would otherwise show on screen.
class PromptResponder {
public:
    virtual ~PromptResponder() = default;
    // Returns 1 for the first button, 2 for the second (an empty button2
    // means there is only one). The shortcut keys come to AlertWithKeys.
    virtual int Alert(const std::string& line1, const std::string& line2, const std::string& line3,
                      const std::string& button1, const std::string& button2) = 0;
    // Returns true with `path` set to the chosen file, false when cancelled;
    // `path` holds the starting path on entry. The largest path the caller
    // accepts comes to SelectFileSized.
    virtual bool SelectFile(const std::string& message, std::string& path,
                            const std::string& extensions) = 0;
    // Called before an error box, so a screen front end can put the drawing
    // mode's pointer back over a busy pointer. Nothing by default.
    virtual void BeforeError() {}
    // The Allegro front end needs the shortcut keys; others ignore them.
    virtual int AlertWithKeys(const std::string& line1, const std::string& line2,
                              const std::string& line3, const std::string& button1,
                              const std::string& button2, int /*c1*/, int /*c2*/) {
        return Alert(line1, line2, line3, button1, button2);
    }
    // Three buttons: returns 1, 2 or 3. Without one of its own a responder
    // answers it as the two-button alert of the first two buttons.
    virtual int Alert3(const std::string& line1, const std::string& line2, const std::string& line3,
                       const std::string& button1, const std::string& button2, const std::string& /*button3*/,
                       int c1, int c2, int /*c3*/) {
        return AlertWithKeys(line1, line2, line3, button1, button2, c1, c2);
    }
    // The file selector with `size`, the largest path the caller accepts;
    // only a screen front end needs it.
    virtual bool SelectFileSized(const std::string& message, std::string& path,
                                 const std::string& extensions, int /*size*/) {
        return SelectFile(message, path, extensions);
    }
};

// nullptr leaves no responder: alerts then go to standard error and answer
// with the first button, and file selection is cancelled.
void SetPromptResponder(PromptResponder* responder);
PromptResponder* GetPromptResponder();

// An alert: up to three lines (nullptr for none), one or two buttons with
// shortcut keys c1 and c2 (0 for none). Returns 1 or 2.
int ShowAlert(const char* line1, const char* line2, const char* line3, const char* button1,
              const char* button2, int c1, int c2);

// The same with three buttons; returns 1, 2 or 3. Enter picks the first.
int ShowAlert3(const char* line1, const char* line2, const char* line3, const char* button1,
               const char* button2, const char* button3, int c1, int c2, int c3);

// The file selector. `path` is the starting path on entry and the chosen file
// on return; `size` is the largest path the caller accepts.
bool SelectFile(const char* message, std::string& path, const char* extensions, int size = 512);

// The error box of all loading and saving code: printf-style message of at
// most kErrorMessageLength characters, titled "Error", one button "Continue".
constexpr int kErrorMessageLength = 99;
void ShowError(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The same box with a second line under the message that says what the user
// needs to mend it (a file name, the places searched, a line of a driver
// file); the screen front end wraps a long one.
void ShowErrorDetail(const std::string& message, const std::string& detail);
