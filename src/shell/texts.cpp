/*
 * Builds the program's console texts and hands them back as strings; nothing is printed here. The
 * usage texts are plain literals, while the version and credits texts pass their variable lines
 * through Format and append the rest as they are. No state is kept between calls, so they can be
 * called in any order.
 */
#include "shell/texts.h"

#include <allegro.h>

#include <cstdarg>
#include <cstdio>

#include "widgets/widgets.h"

namespace {

// The attribute has the compiler check the arguments from the second on against the format; it
// sits on a separate declaration because GCC rejects it there on a definition.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    // Output is cut to 511 characters plus the terminator, so a longer line loses its end rather
    // than overrunning the buffer.
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

}  // namespace

std::string UsageText() {
    return "\nUsage:\n"
           "    DUZUVA.EXE [ game | -help | -v ]\n"
           "\t game     \tload the specified game\n"
           "\t -help    \tdisplay this information\n"
           "\t -v       \tdisplay version information\n"
           "\n"
           "    DUZUVA.EXE [ -list | -listhtml | -listfull | -listroms ]\n"
           "\t -list    \tlist all of the available drivers\n"
           "\t -listhtml\tlist all of the available drivers in html format\n"
           "\t -listfull\tlist all of the drivers with extra info\n"
           "\t -listroms\tlist all of the drivers' required roms\n";
}

std::string IdentifyUsageText() {
    return "Usage: duzuva -identify PATH...\n"
           "\tname the game and ROM of each file, each file of a folder and each\n"
           "\tmember of a zip file, and tell which sets are complete\n";
}

std::string VersionText() {
    std::string text = "\n";
    text += Format("%s  (%s)\n", ProgramTitle, ReleaseDate);
    // The date and time are those of compiling this source file, so a build that does not
    // recompile it keeps the old ones.
    text += Format("\tBuilt: %s, %s using:\n", __DATE__, __TIME__);
    text += Format("\t       Allegro v%s (%s)\n", ALLEGRO_VERSION_STR, ALLEGRO_DATE_STR);
    text += Format("\t       Duzuva widgets v%s (%d)\n", WidgetKitVersion, WidgetKitDate);
#if defined(__clang__)
    text += Format("\t       clang v%s\n", __clang_version__);
#elif defined(__GNUC__)
    text += Format("\t       gcc v%d.%d.%d\n", __GNUC__, __GNUC_MINOR__, __GNUC_PATCHLEVEL__);
#endif
    return text;
}

std::string CreditsText() {
    std::string text = Format("%s  (%s)\n\n", ProgramTitle, ReleaseDate);
    text += "Duzuva is a rewrite of the Zeriri sprite editor for DOS.\n\n";
    text += "Written by:\n";
    text += "\tThe Duzuva developers <developers@duzuva.example.org>\n";
    text += "\nSpecial thanks to:\n";
    text += "\tMira Halvorsen, Teodor Vasquez and Ines Okafor\n";
    text += "\tEveryone who has worked on the arcade emulators\n";
    text += "\tAll of those who wrote the original games.\n";
    text += "\n\t\t\t   THANKS!\n";
    text += "\n";
    text += "Need help?  Have suggestions?  Want the latest version?  Want\n";
    text += "to ask us something?  Go to the message board, and homepage at:\n";
    text += "\n";
    text += "\thttps://duzuva.example.org/\n";
    text += "\n";
    return text;
}
