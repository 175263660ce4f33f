// The driver scan as the user sees it: the busy pointer, a panel with a
// progress bar and the directory and file being read, and any key to cut
// the scan short.
#pragma once

#include "drivers/catalogue.h"

class CataloguePanel : public CatalogueProgress {
public:
    void Begin() override;
    void Counting() override;
    void Scanning(int total) override;
    bool KeyWaiting() override;
    void DiscardKey() override;
    void FileDone(const CatalogueEntry& entry, int done, int total, bool skipped) override;
    void End() override;
};

// The one panel the shell installs for an editor run.
CataloguePanel& ScreenCataloguePanel();
