// Numbered pictures of the screen in the directory "snapshot":
// snapshot/snap0000.pcx, snapshot/snap0001.pcx, ... The first free number is
// taken every time, so a deleted snapshot's number is used again.
#pragma once

#include <allegro.h>

#include <string>

constexpr const char* kSnapshotDir = "snapshot";
constexpr int kLastSnapshot = 9999;

// The path of snapshot i: snapshot/snap%04d.pcx.
std::string SnapshotName(int i);
// The first snapshot name under which no file exists, or "" when all of
// them are taken.
std::string NextSnapshotName();

enum class SnapshotResult { Ok, NoFreeName, WriteFailed };

// Writes `picture` with `palette` under the next free snapshot name, making
// the directory (for its owner only) when it is missing. `written` receives
// the path tried.
SnapshotResult SaveSnapshot(BITMAP* picture, const RGB* palette, std::string* written = nullptr);

// A copy of what the screen shows (gui_get_screen()) saved as the next
// snapshot with the current hardware palette; a failure is reported.
void TakeScreenSnapshot();
