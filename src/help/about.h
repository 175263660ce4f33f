// The about box of the Help menu.
#pragma once

#include <string>

// "Duzuva v1.1.2 [24 Mar 1999] by", the first line of the about box.
std::string AboutTitleLine();

// The alert with the program's name, version, date and authors.
void ShowAbout();
