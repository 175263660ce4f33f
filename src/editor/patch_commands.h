// What the patch commands show besides their alerts: the problem lines of a
// run, in the help viewer's scrolling text box, before the final alert.
#pragma once

#include <string>

// Shows `text` under `title` until the user closes it.
using ProblemViewer = void (*)(const std::string& title, const std::string& text);
// nullptr puts back the help viewer; tests install a recorder.
void SetProblemViewer(ProblemViewer viewer);
