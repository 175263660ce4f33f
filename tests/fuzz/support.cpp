#include "support.h"

#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "model/prompts.h"

namespace fuzz {
namespace {

std::string g_lastError;

class Recorder : public PromptResponder {
public:
    int Alert(const std::string& line1, const std::string& line2, const std::string&,
              const std::string&, const std::string&) override {
        if (line1 == "Error") g_lastError = line2;
        return 1;
    }
    bool SelectFile(const std::string&, std::string&, const std::string&) override { return false; }
};

}  // namespace

void Init() {
    static bool done = false;
    if (done) return;
    done = true;
    set_uformat(U_ASCII);
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(8);
    static Recorder recorder;
    SetPromptResponder(&recorder);
    // Files in memory where there is such a place: the targets write and
    // rename files on every run, and some flush them to disk.
    char shm[] = "/dev/shm/duzuva-fuzz.XXXXXX";
    char tmp[] = "/tmp/duzuva-fuzz.XXXXXX";
    const char* dir = mkdtemp(shm);
    if (!dir) dir = mkdtemp(tmp);
    if (!dir || chdir(dir) != 0) Violated("no working directory");
    // dir points into a local array, and the exit handler captures nothing, so the path needs a
    // static copy. Built before the handler is registered, it is destroyed only after the handler
    // has run.
    static std::string made = dir;
    atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(made, ec);
    });
    // The listings and the newer-version warning print; the runs need not.
    if (!freopen("/dev/null", "w", stdout)) Violated("no /dev/null");
}

const std::string& LastError() { return g_lastError; }
void ResetPrompts() { g_lastError.clear(); }

void WriteFile(const std::string& path, std::string_view bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) Violated("cannot write a fixture file");
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A file that cannot be opened reads as empty, just like an empty one.
std::string ReadFile(const std::string& path) {
    std::string bytes;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        fclose(f);
    }
    return bytes;
}

// The parts are views into data, valid only as long as it is. Without a separator all of it is the
// driver; a third separator stays inside rom2.
DriverInput SplitDriverInput(const uint8_t* data, size_t size) {
    std::string_view all(reinterpret_cast<const char*>(data), size);
    DriverInput in;
    size_t cut = all.find(kSeparator);
    in.driver = all.substr(0, cut);
    if (cut == std::string_view::npos) return in;
    std::string_view roms = all.substr(cut + kSeparator.size());
    cut = roms.find(kSeparator);
    in.rom1 = roms.substr(0, cut);
    if (cut != std::string_view::npos) in.rom2 = roms.substr(cut + kSeparator.size());
    return in;
}

void Violated(const char* what) {
    fprintf(stderr, "property violated: %s\n", what);
    // abort skips the exit handlers, so a failed run leaves its directory behind.
    abort();
}

}  // namespace fuzz
