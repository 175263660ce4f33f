/*
 * Looks the paths up in the ROM catalogue and maps result zero to kBatchOk, others to
 * kBatchFailed.
 */
#include "batch/batch_identify.h"

#include "batch/batch.h"
#include "drivers/rom_identify.h"

int BatchIdentify(const std::vector<std::string>& paths, std::ostream& out, std::ostream& err) {
    return RunIdentify(paths, ReadRomCatalogue(), out, err) == 0 ? kBatchOk : kBatchFailed;
}
