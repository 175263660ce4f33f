// The screen front end of the prompts: Allegro's alert() and file_select_ex()
// drawn by our widget kit. The shell installs it for an editor run.
#pragma once

#include "model/prompts.h"

class AllegroPrompts : public PromptResponder {
public:
    int Alert(const std::string& line1, const std::string& line2, const std::string& line3,
              const std::string& button1, const std::string& button2) override;
    int AlertWithKeys(const std::string& line1, const std::string& line2, const std::string& line3,
                      const std::string& button1, const std::string& button2, int c1,
                      int c2) override;
    int Alert3(const std::string& line1, const std::string& line2, const std::string& line3,
               const std::string& button1, const std::string& button2, const std::string& button3, int c1,
               int c2, int c3) override;
    bool SelectFile(const std::string& message, std::string& path,
                    const std::string& extensions) override;
    bool SelectFileSized(const std::string& message, std::string& path,
                         const std::string& extensions, int size) override;
    void BeforeError() override;
};

// The one instance the shell installs.
AllegroPrompts& ScreenPrompts();
