// The desktop's CLIPBOARD selection for data other than text: pictures
// offered to other programs and taken from them. The service has an X
// connection of its own, served by a thread that never touches the library,
// so requests are answered (TARGETS, TIMESTAMP, MULTIPLE, the offered type,
// and INCR transfers for large data) while the interface runs or waits in a dialog.
// Nothing here knows what the bytes mean: callers check them as they would
// a file's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One format of clipboard data: a target such as "image/png" and its bytes.
struct ClipboardData {
    std::string target;
    std::vector<uint8_t> bytes;
};

enum class ClipboardReadStatus {
    Nothing,   // no owner, no X server, or none of the wanted types offered
    Ours,      // this program holds the selection: its own clipboard is current
    TimedOut,  // the owner did not answer, or not fast enough
    TooLarge,  // the owner announced or sent more than the limit; nothing kept
    Ok,
};

struct ClipboardRead {
    ClipboardReadStatus status = ClipboardReadStatus::Nothing;
    ClipboardData data;
};

// Data up to this size goes in one property; larger data in INCR pieces of
// this size, which every server takes in one request.
constexpr size_t kClipboardChunk = 64 * 1024;
// How long the reader waits for each answer of the owner (the conversion,
// each INCR piece) and for a whole transfer, in milliseconds.
constexpr int kClipboardAnswerMs = 1000;
constexpr int kClipboardTransferMs = 10000;

// Opens the service's connection and starts its thread (an editor run does
// so once it has a screen). Before that, and when no X server answers,
// offers are refused and reads find nothing. False without an X server.
bool StartDesktopClipboard();
// Gives up the selection (handing the data to a clipboard manager where one
// runs, so it outlives the program), ends the thread, closes the connection.
void StopDesktopClipboard();

// Takes CLIPBOARD with `data` as its one type besides TARGETS and TIMESTAMP;
// true once this program owns the selection.
bool OfferToClipboard(ClipboardData data);

// The first of `targets` that the clipboard's owner offers, at most
// `maxBytes` long.
ClipboardRead ReadFromClipboard(const std::vector<std::string>& targets, size_t maxBytes);

// Tests put functions of their own in the place of the X server; nullptr puts
// it back.
using ClipboardOfferHook = std::function<bool(const ClipboardData&)>;
using ClipboardReadHook = std::function<ClipboardRead(const std::vector<std::string>&, size_t)>;
void SetClipboardHooks(ClipboardOfferHook offer, ClipboardReadHook read);
