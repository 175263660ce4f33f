// The program's start-up, command line and shut-down.
#pragma once

enum class RunKind { Editor, Usage, Version, List, ListFull, ListHtml, ListRoms, Identify };

#include <string>
#include <vector>

// What the command line asks for: the kind of run and, for an editor run,
// the game to open (at most kMaxStartupGame characters, empty for none);
// for -identify the paths after it.
struct CommandLine {
    RunKind kind = RunKind::Editor;
    std::string game;
    std::vector<std::string> paths;
};
CommandLine ParseArguments(int argc, char** argv);

// The same, with the game put into StartupGame.
RunKind ParseCommandLine(int argc, char** argv);

void PrintUsage();
void PrintVersion();
void PrintCredits();

// 0 when a graphics mode is set, 1 when none could be.
int SetScreenMode();
// Loads the interface palette: entries 0 to 16.
void SetGuiColors();

// The whole program; the exit status is 0, except for -identify (0 when
// every file was identified, 1 when not, 2 without paths).
int RunDuzuva(int argc, char** argv);
