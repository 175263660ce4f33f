#include "rom/rom_crc.h"
#include "model/plain_files.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "model/prompts.h"
#include "rom/backups.h"
#include "rom/game_paths.h"

namespace {

// Blocks in which a file is read for its CRC.
constexpr size_t kCrcBlock = 1u << 20;

// Characters of one alert line: the alert must fit the smallest screen.
constexpr size_t kNoticeLineLength = 36;

struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};

}  // namespace

// libdeflate's CRC32 folds with the processor's carry-less multiply where
// there is one, several times faster than a table: the patches take the
// CRC32 of whole ROM files.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc) { return libdeflate_crc32(crc, data, size); }

std::optional<uint32_t> FileCrc32(const std::string& path, int64_t* length) {
    if (!IsRegularFile(path)) return std::nullopt;
    std::unique_ptr<FILE, FileCloser> file(fopen(path.c_str(), "rb"));
    if (!file) return std::nullopt;
    std::unique_ptr<uint8_t[]> block(new uint8_t[kCrcBlock]);
    uint32_t crc = 0;
    int64_t total = 0;
    for (;;) {
        size_t got = fread(block.get(), 1, kCrcBlock, file.get());
        crc = Crc32(block.get(), got, crc);
        total += static_cast<int64_t>(got);
        if (got < kCrcBlock) break;
    }
    if (ferror(file.get())) return std::nullopt;
    if (length) *length = total;
    return crc;
}

std::optional<RomFileFacts> OriginalRomFacts(const GameDriverRecord& game, const std::string& name) {
    const std::string backup = BackupFilePath(game, name);
    const std::string file = GameRomPath(game, name);
    const GfxRomMember* member = LoadedMember(game, name);
    if (member && !IsRegularFile(backup) && !IsRegularFile(file)) return RomFileFacts{member->crc, member->size};
    RomFileFacts facts;
    std::optional<uint32_t> crc = FileCrc32(IsRegularFile(backup) ? backup : file, &facts.size);
    if (!crc) return std::nullopt;
    facts.crc = *crc;
    return facts;
}

std::vector<std::string> RomFilesThatDiffer(const GameDriverRecord& game,
                                            const std::vector<RomCrc>& expected) {
    // A file listed twice (loaded at two offsets) is read once.
    std::map<std::string, std::optional<uint32_t>> crcOf;
    std::vector<std::string> differ;
    for (const RomCrc& rom : expected) {
        auto found = crcOf.find(rom.name);
        if (found == crcOf.end()) {
            std::optional<RomFileFacts> facts = OriginalRomFacts(game, rom.name);
            found = crcOf.emplace(rom.name, facts ? std::optional<uint32_t>(facts->crc) : std::nullopt).first;
        }
        if (found->second == rom.crc) continue;
        bool listed = false;
        for (const std::string& name : differ) listed = listed || name == rom.name;
        if (!listed) differ.push_back(rom.name);
    }
    return differ;
}

RomCheckNotice RomFilesThatDifferNotice(const std::vector<std::string>& names, const std::string& belongsTo) {
    RomCheckNotice notice;
    notice.line1 = names.size() == 1 ? "This ROM file fails the CRC check:"
                                     : "These ROM files fail the CRC check:";
    // Names fill two lines, or one above the game the files belong to; what
    // does not fit is counted at the end.
    std::string lines[2];
    const int lineCount = belongsTo.empty() ? 2 : 1;
    size_t shown = 0;
    for (int line = 0; line < lineCount && shown < names.size(); ++line) {
        while (shown < names.size()) {
            std::string next = lines[line].empty() ? names[shown] : lines[line] + " " + names[shown];
            if (next.size() > kNoticeLineLength && !lines[line].empty()) break;
            lines[line] = next.substr(0, kNoticeLineLength);
            ++shown;
        }
    }
    if (shown < names.size()) {
        // Make room on the last line for the count of the rest.
        std::string& last = lines[lineCount - 1];
        for (;;) {
            std::string more = " and " + std::to_string(names.size() - shown) + " more";
            if (last.size() + more.size() <= kNoticeLineLength) {
                last += more;
                break;
            }
            size_t cut = last.rfind(' ');
            if (cut == std::string::npos) {
                --shown;
                last = "and " + std::to_string(names.size() - shown) + " more";
                break;
            }
            last.erase(cut);
            --shown;
        }
    }
    notice.line2 = lines[0];
    notice.line3 = belongsTo.empty() ? lines[1] : "These files are for " + belongsTo;
    return notice;
}

void ReportRomFilesThatDiffer(const std::vector<std::string>& names, const std::string& belongsTo) {
    if (names.empty()) return;
    RomCheckNotice notice = RomFilesThatDifferNotice(names, belongsTo);
    // The message box gets the drawing mode's pointer back, as an error does.
    if (PromptResponder* responder = GetPromptResponder()) responder->BeforeError();
    ShowAlert(notice.line1.c_str(), notice.line2.c_str(),
              notice.line3.empty() ? nullptr : notice.line3.c_str(), "&Okay", nullptr, 'o', 0);
}
