// The recovery journal: every change to the ROM image of the game being
// edited, appended as it is made to a file in the game's backup directory,
// so that edits not yet saved survive a crash, a kill or a lost display and
// are offered back when the game is next opened.
//
// The file is a header (the image size, and the length and CRC32 of every
// ROM file as read, so that a journal is only replayed over the files it was
// written against) and then records, each the image offset and the bytes
// written there, with a CRC32 of its own, so that a record cut by a crash is
// told from a whole one. It is written through one append-only descriptor
// and made durable with fdatasync at most every kJournalSyncSeconds, and at
// once when the program is told to end.
#pragma once

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

#include "model/game_model.h"

inline constexpr const char* kJournalFileName = ".duzuva-journal";
inline constexpr double kJournalSyncSeconds = 0.5;

// The journal file of a game: in its backup directory.
std::string JournalPath(const GameDriverRecord& game);
bool JournalExists(const GameDriverRecord& game);

// ---- Writing: the one journal of the game being edited ---------------------

// Appends a record of `bytes` written at image `offset`; the journal is
// created (with its directory, private to the user) on the first record after
// it was opened fresh or removed. Failing to write it is said once, in an
// error box; editing goes on.
void JournalImageWrite(const GameDriverRecord& game, uint64_t offset, std::span<const uint8_t> bytes);
// Makes what was appended durable when the last fdatasync is at least
// kJournalSyncSeconds old; the main loop calls it when idle.
void SyncJournalWhenDue();
// Makes it durable now.
void SyncJournal();
// For a signal handler or an X I/O error handler: fdatasync and nothing
// else (both are async-signal-safe).
void SyncJournalFromSignal();
// Closes the journal, durable; the file stays for the next opening.
void CloseJournal();
// Closes and deletes the journal of `game` (and any left from before).
void RemoveJournal(const GameDriverRecord& game);
// Writes a fresh journal for `game`: a header for its files as they are now
// and a record for each run of image bytes that differ from them. Used after
// a recovery, so the journal matches the files again.
bool RewriteJournal(const GameDriverRecord& game);
// Whether the journal of the game being edited is open for writing.
bool JournalOpen();

// ---- Reading and replaying ------------------------------------------------

struct JournalRom {
    std::string name;
    int64_t size = -1;
    uint32_t crc = 0;
};
struct JournalRecord {
    uint64_t offset = 0;
    std::vector<uint8_t> bytes;
};
struct JournalContents {
    bool readable = false;  // the header is whole and its CRC right
    uint64_t imageSize = 0;
    int64_t created = 0;    // seconds since the epoch
    std::vector<JournalRom> roms;
    std::vector<JournalRecord> records;  // the whole ones, in order
    bool cut = false;  // the file ends in a part of a record, or a damaged one
};

// The header and the records of a journal file's bytes.
std::vector<uint8_t> JournalHeaderBytes(const GameDriverRecord& game, int64_t created);
std::vector<uint8_t> JournalRecordBytes(uint64_t offset, std::span<const uint8_t> bytes);
JournalContents ParseJournal(std::span<const uint8_t> file);
JournalContents ReadJournal(const std::string& path);

// What a replay did.
struct ReplayResult {
    size_t records = 0;   // whole records in the journal
    size_t replayed = 0;  // of them written into the image
    // ROM files whose length or CRC32 differ from the journal's header: the
    // records that touch their bytes were left out.
    std::vector<std::string> changedFiles;
    bool cut = false;  // a cut record at the end was left out
    bool unreadable = false;
};
// Replays the records of `journal` into the image of `game` (noting the
// unsaved changes, journaling nothing). Records over bytes of a ROM file that
// is not the one the journal was written against, or outside the image, are
// left out. Never touches a ROM file.
ReplayResult ReplayJournal(GameDriverRecord& game, const JournalContents& journal);

// What a recovery tells the user when it left something out: empty lines
// when everything came back.
struct RecoveryNotice {
    std::string line1, line2, line3;
};
RecoveryNotice RecoveryNoticeFor(const ReplayResult& result);

// The time of the journal's last change, for the recovery question.
std::string JournalTimeText(const std::string& path);
