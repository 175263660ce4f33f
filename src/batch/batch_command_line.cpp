/*
 * Turns the words of the command line into a BatchCommandLine and holds that against a table of
 * commands. ParseBatchArguments only sorts words into options, command and operands; BatchShapeOf
 * then finds the command's row and checks operand count, options and numbers. A mistake found in
 * either step is thrown as a BatchUsageError, so a caller gets a line that fits or an exception.
 * The help text is written apart from the table, so a change to a command has to be made in both.
 */
#include "batch/batch_command_line.h"

#include <cstdint>

#include "batch/batch.h"
#include "batch/batch_arrangements.h"
#include "batch/batch_layouts.h"
#include "rom/patch_files.h"

std::optional<int> PositiveNumber(const std::string& text) {
    // Nine digits end at 999999999, which a 32-bit int holds, so the sum below cannot overflow.
    // Leading zeros count towards the nine: "0000000008" is refused although its value is 8.
    if (text.empty() || text.size() > 9) return std::nullopt;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // "128" grows as 1, 12, 128.
        value = value * 10 + (c - '0');
    }
    // Only zero gets here below 1, as "0" or "000", since a minus sign has already failed the
    // digit test.
    if (value < 1) return std::nullopt;
    return value;
}

int NumberArgument(const std::string& what, const std::string& text) {
    std::optional<int> n = PositiveNumber(text);
    if (!n) throw BatchUsageError{what + " must be a number from 1 up, not '" + text + "'"};
    return *n;
}

BatchCommandLine ParseBatchArguments(const std::vector<std::string>& args) {
    BatchCommandLine line;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            // Parsing goes on after the flag is set, so an unknown option later in the line still
            // throws.
            line.help = true;
        } else if (a == "--discard-recovery") {
            line.discardRecovery = true;
        } else if (a == "--dir" || a == "--per-row" || a == "--palette" || a == "--format") {
            // The next word is the value whatever it looks like. A repeated option keeps its last
            // value. --dir goes to its own field, so the per-command option checks in BatchShapeOf
            // never meet it.
            if (i + 1 >= args.size()) throw BatchUsageError{a + " needs a value"};
            if (a == "--dir")
                line.dir = args[++i];
            else
                line.options[a] = args[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            // A lone "-" is too short for this branch and counts as a command or operand, while
            // "-5" ends here as an unknown option.
            throw BatchUsageError{"unknown option '" + a + "'"};
        } else if (line.command.empty()) {
            line.command = a;
        } else {
            line.operands.push_back(a);
        }
    }
    return line;
}

namespace {

// The operand text is more than a usage line: BatchShapeOf searches it for BANK and then reads the
// second operand as a number. A row that names BANK must therefore keep it in second place, and
// the count must agree with the words.
const BatchCommandShape kCommands[] = {
    {"export", "GAME BANK FILE", 3, true, true},
    {"import", "GAME BANK FILE", 3, true, false},
    {"patch", "GAME", 1, false, false},
    {"apply", "GAME", 1, false, false},
    {"csource", "GAME BANK FILE", 3, false, false},
    {"check", "GAME", 1, false, false},
    {"info", "GAME", 1, false, false},
    {"arrangements", "GAME", 1, false, false},
    {"export-arrangement", "GAME NAME FILE", 3, false, false},
    {"import-arrangement", "GAME NAME FILE", 3, false, false},
    {"identify", "PATH...", kOneOrMore, false, false},
    {"add-layout", "GAME START LAYOUT", 3, false, false},
};

}  // namespace

const BatchCommandShape& BatchShapeOf(const BatchCommandLine& line) {
    for (const BatchCommandShape& shape : kCommands) {
        if (line.command != shape.name) continue;
        // kOneOrMore asks only for a list that is not empty; other counts must match exactly, so
        // "export GAME 2" with two operands of three gets the usage line. This has to come before
        // the BANK check, which reads operands[1] without looking at the size.
        if (shape.count == kOneOrMore ? line.operands.empty() : line.operands.size() != shape.count)
            throw BatchUsageError{std::string("usage: ") + kBatchProgram + " " + shape.name + " " + shape.operands};
        if (line.options.count("--per-row") && !shape.perRow)
            throw BatchUsageError{std::string(shape.name) + " takes no --per-row"};
        if (line.options.count("--palette") && !shape.palette)
            throw BatchUsageError{std::string(shape.name) + " takes no --palette"};
        if (auto format = line.options.find("--format"); format != line.options.end()) {
            if (line.command != "patch") throw BatchUsageError{std::string(shape.name) + " takes no --format"};
            // The parsed formats are dropped here; the call serves only to refuse a bad word
            // early.
            if (!ParsePatchFormats(format->second))
                throw BatchUsageError{"--format must be ips, bps or both, not '" + format->second + "'"};
        }
        // Numbers are checked before any game is read; their range after.
        if (std::string(shape.operands).find("BANK") != std::string::npos) NumberArgument("BANK", line.operands[1]);
        // Options the command does not take have thrown by now, and of those left only --format
        // has a value that is no number. "--per-row 0" is refused here.
        for (const auto& [option, value] : line.options)
            if (option != "--format") NumberArgument(option, value);
        // The reference points into the static table, so it outlives the line it was found for.
        return shape;
    }
    // A line holding only --help has an empty command and would end here too, so `help` has to be
    // looked at before this function is called.
    throw BatchUsageError{line.command.empty() ? "no command given" : "unknown command '" + line.command + "'"};
}

std::string BatchHelpText() {
    // The arrangement and layout modules supply the lines of their own commands, which are spliced
    // in after "identify" and have to end in a line break for the text that follows.
    return std::string("Usage: ") + kBatchProgram +
           " [--dir DIR] COMMAND ARGUMENTS\n"
           "\n"
           "Works on the games of the editor: drivers in expdriv/ and drivers/, ROM files\n"
           "found along the ROM path of duzuva.ini, all in the current directory or in\n"
           "DIR; where that holds no drivers/, in your own ~/.local/share/duzuva, with\n"
           "the installed driver pack behind its drivers/ (files named on the command\n"
           "line stay where you are). Banks and palettes are counted from 1.\n"
           "\n"
           "  export GAME BANK FILE [--per-row N] [--palette K]\n"
           "        the bank as a picture, as \"Save Bank PCX\" writes it: PCX, or indexed\n"
           "        PNG when FILE ends in .png; N sprites to a row (default: NumPerRow of\n"
           "        duzuva.ini, or 32), colours of palette K of the bank's plane count\n"
           "  import GAME BANK FILE [--per-row N]\n"
           "        every sprite of the bank from a picture laid out that way, saved into\n"
           "        the ROM files (after their backups) as \"Save Graphics\" does\n"
           "  patch GAME [--format ips|bps|both]\n"
           "        the patches of the ROM files against their backups: IPS files, BPS\n"
           "        files (NAME.bps) or both (the default); a ROM over 16 MiB gets BPS only\n"
           "  apply GAME     the ROM files rebuilt from their backups and patches, each\n"
           "        from its BPS file where there is one, else from its IPS file\n"
           "  csource GAME BANK FILE\n"
           "        the ROM bytes of the bank as C source\n"
           "  check GAME     the ROM files against the CRC32s of the driver; lists the\n"
           "        files that differ\n"
           "  info GAME      the banks and palettes of the game\n"
           "  identify PATH...\n"
           "        the game and ROM name of each file, each file of a folder and each\n"
           "        member of a zip file, by CRC32 and size; then whether each game's set\n"
           "        is complete (1 when a file matches no game)\n" +
           ArrangementCommandsHelp() + LayoutCommandsHelp() +
           "\n"
           "import and apply refuse to write the ROM files of a game whose unsaved\n"
           "changes the editor keeps in its recovery journal, and of a game whose ROM\n"
           "files changed on disk while the command ran; --discard-recovery gives the\n"
           "journal up (it is removed) and writes all the same.\n"
           "\n"
           "Exit status: 0 done, 1 the work failed, 2 the command line is wrong.\n";
}
