// The program's name with its version, and its release date: printed by the
// text runs and shown by the about box.
#pragma once

extern const char* const ProgramTitle;
extern const char* const ReleaseDate;
