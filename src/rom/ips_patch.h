// IPS patch files: how each ROM file as last saved differs from its backup,
// written into the game's patch directory, and the ROM files rebuilt from
// their backups and those patches.
//
// A patch file is "PATCH", then records of a 3-byte offset, a 2-byte length
// and that many bytes (all numbers most significant byte first), then
// "EOF". Reading also takes what other tools write: run-length records
// (length 0, then a 2-byte count and the byte to repeat), records that
// overlap or go backwards (laid over the rebuilt file in file order), and a
// 3-byte length after "EOF" that cuts the rebuilt file.
//
// Both directions work on the files on disk and report their problems as
// lines on `report` (standard output in the program); only the backup copy
// shows an error box, through model/prompts.h.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "model/game_model.h"
#include "model/safe_file.h"

// Offsets have 3 bytes: a ROM of more than this many bytes gets no patch.
constexpr int64_t kMaxPatchedRomSize = int64_t{1} << 24;
// The offset that reads back as the trailer "EOF"; no record starts there.
constexpr uint32_t kPatchEofOffset = 0x454F46;
constexpr uint32_t kMaxPatchRecordLength = 0xFFFF;

// The patch file of ROM file `name`.
std::string PatchFilePath(const GameDriverRecord& game, const std::string& name);

// Creates the patch directory (0700) and makes the patch of every ROM.
void GeneratePatches(const GameDriverRecord& game, std::FILE* report);
void GeneratePatches();  // of the current game, reporting on standard output

// Compares the first `size` bytes of ROM file `name` with its backup (a
// byte past the end of either reads as 0xFF) and writes its patch file when
// they differ, or removes an older patch file when they do not. Nothing
// happens when the ROM has no backup.
void MakeRomPatch(const GameDriverRecord& game, const std::string& name, int64_t size, std::FILE* report);

// Writes one record: the offset, the length of `data` (1 to 65535 bytes),
// and `data`, the ROM file's bytes from `offset` on.
bool WritePatchRecord(uint32_t offset, std::span<const uint8_t> data, SafeFileWriter& patch);

// Rebuilds every ROM file from its backup and its patch file.
void ApplyPatches(const GameDriverRecord& game, std::FILE* report);
void ApplyPatches();  // of the current game, reporting on standard output; clears the edit history

// Rebuilds ROM file `name` as its backup with the records of its patch file
// laid over it, `size` bytes long (shorter when the patch cuts it). A
// missing backup is first copied from the ROM file (or the zip member a
// game read from its zip has it from), inside an existing
// backup directory only; without a patch file the ROM becomes a copy of its
// backup. A patch that is not one, or is cut short, leaves the ROM file as
// it was.
void ApplyRomPatch(const GameDriverRecord& game, const std::string& name, int64_t size, std::FILE* report);
