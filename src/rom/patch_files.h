// The patch files of a game: how each ROM file as last saved differs from
// its backup, written into the game's patch directory as an IPS file (the
// ROM's own name) and a BPS file (the name and ".bps"), and the ROM files
// rebuilt from their backups and those patches.
//
// Both directions work on the files on disk and return what they did; only
// the backup copy shows an error box, through model/prompts.h.
#pragma once

#include <cstdint>
#include <string>

#include "model/game_model.h"
#include "rom/patch_result.h"

// Which formats generation writes: a set of these bits.
enum PatchFormat : unsigned {
    kIpsPatch = 1,
    kBpsPatch = 2,
    kBothPatchFormats = kIpsPatch | kBpsPatch,
};

// "ips", "bps", "both" and back; 0 for any other text.
unsigned ParsePatchFormats(const std::string& text);
const char* PatchFormatsName(unsigned formats);

// The IPS and the BPS patch file of ROM file `name`.
std::string PatchFilePath(const GameDriverRecord& game, const std::string& name);
std::string BpsPatchFilePath(const GameDriverRecord& game, const std::string& name);

// Creates the patch directory (0700) and makes the patches of every ROM in
// the given formats.
PatchResult GeneratePatches(const GameDriverRecord& game, unsigned formats);

// Compares the first `size` bytes of ROM file `name` with its backup (a
// byte past the end of either reads as 0xFF) and writes its patch files
// when they differ, or removes older ones when they do not. A format not
// written for it loses its older file, so the directory always says one
// thing; a ROM of more than 16 MiB gets no IPS file. Nothing happens when
// the ROM has no backup.
void MakeRomPatch(const GameDriverRecord& game, const std::string& name, int64_t size, unsigned formats,
                  PatchResult& result);

// Rebuilds every ROM file from its backup and its patch file.
PatchResult ApplyPatches(const GameDriverRecord& game);

// Rebuilds ROM file `name` as its backup turned by its BPS file where there
// is one, else by its IPS file, `size` bytes long. A missing backup is first
// copied from the ROM file, inside an existing backup directory only;
// without a patch file the ROM becomes a copy of its backup. A patch that is
// not one, is cut short or damaged, is made for another file, or would make
// a ROM of another size, leaves the ROM file as it was, with its reason.
void ApplyRomPatch(const GameDriverRecord& game, const std::string& name, int64_t size, PatchResult& result);
