// The command line of duzuva-batch: options and operands, the shape each
// command takes, the numbers it gives, and the text of --help.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kBatchProgram = "duzuva-batch";

// Thrown for a wrong command line; RunBatch turns it into status 2.
struct BatchUsageError {
    std::string message;
};

// A positive decimal number, digits only.
std::optional<int> PositiveNumber(const std::string& text);
// The same for `what` on the command line; a BatchUsageError when it is none.
int NumberArgument(const std::string& what, const std::string& text);

struct BatchCommandLine {
    std::string command;
    std::vector<std::string> operands;
    std::map<std::string, std::string> options;  // "--per-row" -> "8"
    std::string dir;
    bool help = false;
    bool discardRecovery = false;  // --discard-recovery
};

// The words of a command line (without the program name); a BatchUsageError for
// an unknown option or one without its value.
BatchCommandLine ParseBatchArguments(const std::vector<std::string>& args);

// What each command takes: its operands and the options it knows.
struct BatchCommandShape {
    const char* name;
    const char* operands;
    size_t count;
    bool perRow, palette;
};
// The operand count of a command that takes one operand or more.
constexpr size_t kOneOrMore = SIZE_MAX;

// The shape of the line's command, once its operands, options and numbers
// are checked against it; a BatchUsageError when they do not fit.
const BatchCommandShape& BatchShapeOf(const BatchCommandLine& line);
