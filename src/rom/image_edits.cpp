#include "rom/image_edits.h"

#include <algorithm>
#include <limits>

#include "rom/bank_switch.h"
#include "rom/encode.h"
#include "rom/recovery_journal.h"
#include "rom/rom_stamps.h"

namespace {

// Runs of changed bytes closer than this are journaled as one record: the
// unchanged bytes between them cost less than a record's own 16 bytes.
constexpr uint64_t kJoinGap = 16;

// Equal blocks of this many bytes are passed over with one comparison.
constexpr uint64_t kCompareBlock = 64;

// The bytes of `ranges` as they were before a write, `before` holding them
// one range after another.
struct Before {
    const std::vector<ByteRange>& ranges;
    const std::vector<uint8_t>& bytes;
};

// The files' bytes of page p, which is not kept yet: a page not kept equals
// the files, so they are the image's bytes as they were before this write.
std::vector<uint8_t> PageAsFiles(const GameDriverRecord& game, uint64_t p, const Before& was) {
    const std::vector<uint8_t>& image = game.GfxRomData;
    const uint64_t from = p * kSavedPageBytes;
    const uint64_t to = std::min<uint64_t>(from + kSavedPageBytes, image.size());
    std::vector<uint8_t> page(image.begin() + static_cast<std::ptrdiff_t>(from),
                              image.begin() + static_cast<std::ptrdiff_t>(to));
    size_t at = 0;
    for (const ByteRange& r : was.ranges) {
        const uint64_t lo = std::max(r.begin, from), hi = std::min(r.end, to);
        if (lo < hi)
            std::copy_n(was.bytes.begin() + static_cast<std::ptrdiff_t>(at + (lo - r.begin)), hi - lo,
                        page.begin() + static_cast<std::ptrdiff_t>(lo - from));
        at += r.end - r.begin;
    }
    return page;
}

// Byte `offset` of the image changed from `old` to what it holds now.
// Returns the page it lies in, which is kept from now on.
uint64_t Note(GameDriverRecord& game, uint64_t offset, uint8_t old, const Before& was) {
    const uint64_t p = offset / kSavedPageBytes;
    auto [it, made] = game.GfxRomDataSaved.pages.try_emplace(p);
    SavedImagePage& page = it->second;
    if (made) page.bytes = PageAsFiles(game, p, was);
    const uint8_t saved = page.bytes[offset % kSavedPageBytes];
    const bool before = old != saved, after = game.GfxRomData[offset] != saved;
    if (before != after) {
        if (after) {
            ++page.differing;
            ++game.GfxRomDataSaved.differing;
        } else {
            --page.differing;
            --game.GfxRomDataSaved.differing;
        }
    }
    return p;
}

// After image bytes of `ranges` were written, `before` holding them as they
// were: notes every changed byte and journals the runs of them. Pages that
// equal the files again are not kept.
void NoteWrites(GameDriverRecord& game, const std::vector<ByteRange>& ranges, const std::vector<uint8_t>& before,
                bool journal) {
    const std::vector<uint8_t>& image = game.GfxRomData;
    const Before was{ranges, before};
    std::vector<uint64_t> touched;
    size_t at = 0;
    for (const ByteRange& r : ranges) {
        const uint8_t* old = before.data() + at;
        uint64_t runBegin = 0, runEnd = 0;
        bool inRun = false;
        auto flush = [&] {
            if (inRun && journal)
                JournalImageWrite(game, runBegin,
                                  std::span<const uint8_t>(image.data() + runBegin, runEnd - runBegin));
            inRun = false;
        };
        for (uint64_t block = r.begin; block < r.end; block += kCompareBlock) {
            const uint64_t n = std::min(kCompareBlock, r.end - block);
            if (std::equal(old + (block - r.begin), old + (block - r.begin) + n, image.data() + block)) continue;
            for (uint64_t o = block; o < block + n; ++o) {
                const uint8_t was_ = old[o - r.begin];
                if (was_ == image[o]) continue;
                const uint64_t p = Note(game, o, was_, was);
                if (touched.empty() || touched.back() != p) touched.push_back(p);
                if (inRun && o - runEnd < kJoinGap) {
                    runEnd = o + 1;
                    continue;
                }
                flush();
                inRun = true;
                runBegin = o;
                runEnd = o + 1;
            }
        }
        flush();
        at += r.end - r.begin;
    }
    auto& pages = game.GfxRomDataSaved.pages;
    for (uint64_t p : touched) {
        auto it = pages.find(p);
        if (it != pages.end() && it->second.differing == 0) pages.erase(it);
    }
}

std::vector<uint8_t> Snapshot(const GameDriverRecord& game, const std::vector<ByteRange>& ranges) {
    std::vector<uint8_t> before;
    for (const ByteRange& r : ranges)
        before.insert(before.end(), game.GfxRomData.begin() + static_cast<std::ptrdiff_t>(r.begin),
                      game.GfxRomData.begin() + static_cast<std::ptrdiff_t>(r.end));
    return before;
}

bool g_journalEdits = false;

// A store into a bank of the game being edited reaches the image at once. A
// sprite that cannot be encoded stays in the bank, which is stored again
// (and says why) when it is left.
void SpritesChanged(GfxBank& bank, int first, int count) {
    auto& banks = GameDriver.GfxBanks;
    if (&bank < banks.data() || &bank >= banks.data() + banks.size()) return;
    [[maybe_unused]] const CodecResult stored =
        EncodeSpritesIntoImage(GameDriver, static_cast<int>(&bank - banks.data()), first, count);
}

}  // namespace

bool HasUnsavedChanges(const GameDriverRecord& game) { return game.GfxRomDataSaved.differing > 0; }
bool HasUnsavedChanges() { return HasUnsavedChanges(GameDriver); }

void MarkImageSaved(GameDriverRecord& game) {
    game.GfxRomDataSaved = SavedImage{};
    StampRomFiles(game);
    RemoveJournal(game);
}
void MarkImageSaved() { MarkImageSaved(GameDriver); }

void WriteImageBytes(GameDriverRecord& game, uint64_t offset, std::span<const uint8_t> bytes, bool journal) {
    const uint64_t size = game.GfxRomData.size();
    if (offset >= size) return;
    const uint64_t n = std::min<uint64_t>(bytes.size(), size - offset);
    const std::vector<ByteRange> ranges{{offset, offset + n}};
    const std::vector<uint8_t> before = Snapshot(game, ranges);
    std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n),
              game.GfxRomData.begin() + static_cast<std::ptrdiff_t>(offset));
    NoteWrites(game, ranges, before, journal && g_journalEdits);
}

std::vector<ByteRange> SpriteFootprint(const DecodeJob& job, int first, int count, uint64_t imageSize) {
    std::vector<ByteRange> ranges;
    const GfxDecode* layout = job.layout;
    if (!layout || count <= 0 || job.width < 1 || job.height < 1 || job.width > kMaxSpriteSide ||
        job.height > kMaxSpriteSide || layout->planes < 1 || layout->planes > kMaxPlanes)
        return ranges;
    const auto [xlo, xhi] = std::minmax_element(layout->xoffsets, layout->xoffsets + job.width);
    const auto [ylo, yhi] = std::minmax_element(layout->yoffsets, layout->yoffsets + job.height);
    const int64_t b0 = int64_t{layout->start} * 8 + int64_t{first} * layout->charincrement;
    const int64_t b1 = b0 + int64_t{count - 1} * layout->charincrement;
    for (int p = 0; p < layout->planes; ++p) {
        const int64_t lo = std::min(b0, b1) + *xlo + *ylo + layout->planeoffsets[p];
        const int64_t hi = std::max(b0, b1) + *xhi + *yhi + layout->planeoffsets[p];
        const int64_t begin = std::max<int64_t>(lo >> 3, 0);
        const int64_t end = std::min<int64_t>((hi >> 3) + 1, static_cast<int64_t>(imageSize));
        if (begin < end) ranges.push_back({static_cast<uint64_t>(begin), static_cast<uint64_t>(end)});
    }
    std::sort(ranges.begin(), ranges.end(), [](const ByteRange& a, const ByteRange& b) { return a.begin < b.begin; });
    std::vector<ByteRange> merged;
    for (const ByteRange& r : ranges) {
        if (!merged.empty() && r.begin <= merged.back().end)
            merged.back().end = std::max(merged.back().end, r.end);
        else
            merged.push_back(r);
    }
    return merged;
}

CodecResult EncodeSpritesIntoImage(GameDriverRecord& game, int bank, int first, int count) {
    GfxBank* b = BankRecord(game, bank);
    if (!b) return {CodecFailure::NoLayout};
    if (!b->bitmap) return {CodecFailure::NoBitmap};
    first = std::max(first, 0);
    count = std::min(count, b->total - first);
    if (count <= 0) return {};
    DecodeJob job = BankJob(game, bank);
    if (!job.layout) return {CodecFailure::NoLayout};
    // Some sprites alone: a layout whose start is the byte of the first
    // sprite's base, the base's bit phase added to every plane offset. Where
    // that does not fit the layout's numbers, the whole bank goes.
    GfxDecode shifted = *job.layout;
    const int64_t base = int64_t{shifted.start} * 8 + int64_t{first} * shifted.charincrement;
    const int64_t phase = base & 7;
    bool alone = count < b->total && base >= 0 && (base >> 3) <= std::numeric_limits<int32_t>::max();
    for (int p = 0; p < kMaxPlaneOffsets; ++p)
        alone = alone && shifted.planeoffsets[p] <= std::numeric_limits<int32_t>::max() - phase;
    if (!alone) {
        first = 0;
        count = b->total;
    }
    const std::vector<ByteRange> ranges = SpriteFootprint(job, first, count, game.GfxRomData.size());
    const std::vector<uint8_t> before = Snapshot(game, ranges);
    CodecResult result;
    if (!alone) {
        result = EncodeBankFast(job, b->bitmap.get(), game.GfxRomData);
    } else {
        shifted.start = static_cast<int32_t>(base >> 3);
        for (int p = 0; p < kMaxPlaneOffsets; ++p) shifted.planeoffsets[p] += static_cast<int32_t>(phase);
        job.layout = &shifted;
        job.total = count;
        BITMAP* part = create_sub_bitmap(b->bitmap.get(), first * b->width, 0, count * b->width, b->height);
        if (!part) return {CodecFailure::OutOfMemory};
        result = EncodeBankFast(job, part, game.GfxRomData);
        destroy_bitmap(part);
    }
    NoteWrites(game, ranges, before, g_journalEdits);
    return result;
}

void JournalEdits(bool on) {
    g_journalEdits = on;
    SetSpritesChangedHook(on ? SpritesChanged : nullptr);
}
