#include "drivers/new_game.h"

#include <sstream>

#include "drivers/driver_layout_append.h"

std::string NewDriverText(const std::string& description, const DriverLayout& layout, int orientation,
                          const std::vector<PlainRomEntry>& roms) {
    std::ostringstream s;
    s << "[General]\nDescription = " << description << "\n\n[Layout]\nGfxDecodes = 1\nOrientation = "
      << orientation << "\n\n[Decode1]\n";
    for (const auto& [key, value] : LayoutSectionKeys(layout)) s << key << " = " << value << "\n";
    s << "\n[GraphicsRoms]\n";
    int64_t offset = 0;
    for (size_t i = 0; i < roms.size(); ++i) {
        s << "Rom" << i + 1 << " = " << offset << " " << roms[i].size << " " << roms[i].name << "\n";
        offset += roms[i].size;
    }
    return s.str();
}
