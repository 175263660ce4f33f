// Text from the desktop's clipboard, for pasting into edit fields. The
// library has no clipboard of its own on X11, so the text is asked for over
// a connection of our own to the X server: the CLIPBOARD selection first
// (what Ctrl+C copied elsewhere), then PRIMARY (the last text selected).
#pragma once

#include <functional>
#include <string>

// The clipboard's text, or "" when there is none, no X server, or the owner
// does not answer within a second.
std::string ReadClipboardText();

// Tests replace the X server with a function of their own; nullptr puts the
// X server back.
void SetClipboardSource(std::function<std::string()> source);

// Pasted text made fit for a one-line field: line ends and tabs become
// blanks (a CR LF pair one blank) and other control characters and bytes
// outside printable ASCII are dropped.
std::string FlattenPastedText(const std::string& text);
