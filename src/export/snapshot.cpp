/*
 * Saves the screen as a numbered picture file. TakeScreenSnapshot copies the screen into an 8-bit
 * bitmap, the depth the picture writer accepts, and passes it with the current palette to
 * SaveSnapshot. That makes the directory if needed, picks the lowest free number and writes the
 * file. The result comes back as a code, and only TakeScreenSnapshot turns a failure into an
 * alert.
 */
#include "export/snapshot.h"

#include <sys/stat.h>

#include <cstdio>

#include "export/picture_file.h"
#include "model/game_model.h"
#include "model/prompts.h"

std::string SnapshotName(int i) {
    char name[64];
    std::snprintf(name, sizeof name, "%s/snap%04d.pcx", kSnapshotDir, i);
    return name;
}

std::string NextSnapshotName() {
    for (int i = 0; i <= kLastSnapshot; ++i) {
        std::string name = SnapshotName(i);
        // Any entry of that name counts as taken, also one that cannot be
        // read: it is never written over.
        struct stat st;
        // lstat does not follow links, so a link to a missing file still counts as taken. In a
        // missing directory the first name counts as free.
        if (lstat(name.c_str(), &st) != 0) return name;
    }
    return {};
}

SnapshotResult SaveSnapshot(BITMAP* picture, const RGB* palette, std::string* written) {
    // Stays empty when no name is free.
    if (written) written->clear();
    struct stat st;
    // A failed mkdir is not reported here; the write below then fails and gives WriteFailed.
    if (stat(kSnapshotDir, &st) != 0) mkdir(kSnapshotDir, 0700);
    const std::string name = NextSnapshotName();
    if (name.empty()) return SnapshotResult::NoFreeName;
    if (written) *written = name;
    return WritePicture(name, picture, palette) == PictureWriteResult::Ok ? SnapshotResult::Ok
                                                                          : SnapshotResult::WriteFailed;
}

void TakeScreenSnapshot() {
    BITMAP* shown = gui_get_screen();
    if (!shown) return;
    BitmapPtr copy(create_bitmap_ex(8, shown->w, shown->h));
    if (!copy) return;
    // The pointer is drawn into the screen: it is taken off for the copy.
    scare_mouse();
    blit(shown, copy.get(), 0, 0, 0, 0, shown->w, shown->h);
    unscare_mouse();
    PALETTE palette;
    get_palette(palette);
    std::string name;
    switch (SaveSnapshot(copy.get(), palette, &name)) {
        case SnapshotResult::Ok:
            break;
        case SnapshotResult::NoFreeName:
            ShowAlert("Cannot save snapshot!", "Every name from snap0000.pcx",
                      "to snap9999.pcx is taken.", "&Okay", nullptr, 'o', 0);
            break;
        case SnapshotResult::WriteFailed:
            ShowAlert("Sorry, file error:", name.c_str(), "Snapshot not saved", "&Okay", nullptr, 'o', 0);
            break;
    }
}
