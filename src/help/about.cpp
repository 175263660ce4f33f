/*
 * Builds the about box's first line from the program constants and shows it in an alert with the
 * authors.
 */
#include "help/about.h"

#include "model/program_info.h"
#include "model/prompts.h"

std::string AboutTitleLine() {
    return std::string(ProgramTitle) + " [" + ReleaseDate + "] by";
}

void ShowAbout() {
    const std::string title = AboutTitleLine();
    ShowAlert(title.c_str(), "The Duzuva developers", "developers@duzuva.example.org", "Okay", nullptr, 0,
              0);
}
