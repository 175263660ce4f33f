// The desktop clipboard service on a real X server (a private Xvfb started
// by the test, skipped where none is installed) with xclip as the other
// program: a 512x512 picture offered goes out in INCR pieces and comes back
// byte for byte (while another requestor stalls in its own transfer), data
// larger than one request comes in from xclip, a limit
// refuses too much, a silent owner gives up within the time limit, and
// stopping gives the selection up.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "export/picture_clipboard.h"
#include "export/picture_file.h"
#include "test_support.h"
#include "widgets/desktop_clipboard.h"

// Last: its None would stand for gtest's own.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <thread>

#include "widgets/x_selection.h"

namespace {

// The shell's own lookup answers with exit status 0 when it finds the program on PATH. Both output
// streams are discarded, so the status is the whole result.
bool Installed(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// Xvfb on a display number it picks itself, for the life of the object. It
// must not reset when its last client goes, or a connection made at that
// moment is refused.
class PrivateX {
public:
    PrivateX() {
        int fds[2];
        // Leaving here keeps pid_ at -1 and display_ empty: Up() is then false and the destructor
        // has no process to end.
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // The child keeps just the write end. Its number goes to Xvfb as text, and the
            // descriptor survives the exec because pipe() sets no close-on-exec flag.
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            freopen("/dev/null", "w", stderr);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "64x64x24", "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            // Reached when execlp fails. _exit skips the exit handlers and the stdio buffers
            // copied from the test process, which would otherwise run or be written twice.
            _exit(127);
        }
        // The parent's copy of the write end has to go before the wait. If it stayed open, a child
        // that died early would cause no hang-up on the pipe and poll would sit out its full 20
        // seconds.
        close(fds[1]);
        pollfd p{fds[0], POLLIN, 0};
        char text[32] = {};
        // Reading one byte less than the buffer keeps a closing zero for atoi. A text of "7" and a
        // line end gives the display name ":7". A pipe closed without a number makes read return
        // 0, and display_ stays empty.
        if (poll(&p, 1, 20000) == 1 && read(fds[0], text, sizeof text - 1) > 0) {
            const std::string name = std::string(":") + std::to_string(std::atoi(text));
            // Set in the environment so that both XOpenDisplay(nullptr) in this process and the
            // xclip programs started later reach the private server.
            setenv("DISPLAY", name.c_str(), 1);
            // The number comes a moment before the server takes connections.
            for (int i = 0; i < 200 && display_.empty(); ++i) {
                // Up to 200 tries 25 ms apart, about 5 seconds. display_ is filled in after a
                // connection has succeeded, so Up() means a server that answers and not merely one
                // that was started.
                if (Display* d = XOpenDisplay(nullptr)) {
                    XCloseDisplay(d);
                    display_ = name;
                } else {
                    usleep(25000);
                }
            }
        }
        close(fds[0]);
    }
    ~PrivateX() {
        // The test for a positive number matters: kill with -1, the value after a failed fork,
        // would signal every process the user may signal. The wait afterwards leaves no zombie and
        // makes sure the server is gone.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    bool Up() const { return !display_.empty(); }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Collects raw bytes, zeros included, so a PNG can be compared whole. The command's exit status is
// dropped: a failure shows as empty or short output, which the comparison with the expected bytes
// then catches.
std::vector<uint8_t> Output(const std::string& command) {
    std::vector<uint8_t> out;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return out;
    uint8_t buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.insert(out.end(), buffer, buffer + n);
    pclose(p);
    return out;
}

class DesktopClipboardX : public test::TempDirTest {
protected:
    // The order is fixed: the PrivateX constructor sets DISPLAY, so the clipboard service has to
    // start after it. GoogleTest still runs TearDown after a skip, so that must cope with a
    // service that was not started and an empty x_.
    void SetUp() override {
        test::TempDirTest::SetUp();
        if (!Installed("Xvfb") || !Installed("xclip")) GTEST_SKIP() << "Xvfb and xclip are needed";
        x_ = std::make_unique<PrivateX>();
        ASSERT_TRUE(x_->Up()) << "no X server could be started";
        ASSERT_TRUE(StartDesktopClipboard());
    }
    void TearDown() override {
        // The service stops while its server still runs. Xlib's default answer to a lost
        // connection is to end the process, which would take the whole test program with it.
        StopDesktopClipboard();
        x_.reset();
        test::TempDirTest::TearDown();
    }
    // Waits until xclip has taken the clipboard (it goes to the background
    // first).
    bool Offered(const std::vector<uint8_t>& bytes, const char* type) {
        test::WriteBytes("offer.bin", bytes);
        // The file name is relative: WriteBytes and xclip share the test's working directory. With
        // -t, xclip offers the bytes under the given type without looking at what they hold.
        if (std::system((std::string("xclip -selection clipboard -t ") + type + " -i offer.bin 2>/dev/null").c_str()) != 0)
            return false;
        for (int i = 0; i < 100; ++i) {
            // Two conditions must hold: the service no longer counts the clipboard as its own, and
            // the server names an owner. The first alone would not show that xclip has taken over.
            // With 100 rounds and 20 ms pauses, the pauses add up to 2 seconds before the offer
            // counts as failed.
            if (ReadFromClipboard({"nothing/wanted"}, 16).status != ClipboardReadStatus::Ours) {
                Display* d = XOpenDisplay(nullptr);
                const bool owned = d && XGetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False)) != None;
                if (d) XCloseDisplay(d);
                if (owned) return true;
            }
            usleep(20000);
        }
        return false;
    }
    // Held by pointer so that SetUp can skip before a server is started and TearDown can end the
    // server before the directory is cleaned up.
    std::unique_ptr<PrivateX> x_;
};

// The fixed seed gives the same pixels in each run. Values are 0 to 15 and random, so they hardly
// compress: 512 x 512 pixels at 4 bits each are about 131072 bytes, which keeps the PNG large. The
// values are stored without kColorBase.
BitmapPtr Noise(int w, int h) {
    BitmapPtr picture(create_bitmap_ex(8, w, h));
    std::mt19937 random(27);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) picture->line[y][x] = static_cast<uint8_t>(random() % 16);
    return picture;
}

TEST_F(DesktopClipboardX, A512PictureGoesOutInPiecesWhole) {
    BitmapPtr picture = Noise(512, 512);
    PALETTE palette;
    // Allegro's colour components run from 0 to 63, hence the remainder: entry 70 gets red 6. The
    // 16 entries the picture uses stay distinct.
    for (int i = 0; i < PAL_SIZE; ++i) palette[i] = RGB{static_cast<unsigned char>(i % 64), 7, 9, 0};
    const std::vector<uint8_t> png = EncodePng(picture.get(), palette);
    // Guards the purpose of the test: a PNG that fitted in one piece would pass the comparisons
    // below without the piecewise transfer having run.
    ASSERT_GT(png.size(), kClipboardChunk) << "small enough for one property: no INCR";
    ASSERT_TRUE(OfferPictureToClipboard(picture.get(), palette));

    const std::vector<uint8_t> targets = Output("xclip -selection clipboard -o -t TARGETS 2>/dev/null");
    const std::string names(targets.begin(), targets.end());
    EXPECT_NE(names.find("image/png"), std::string::npos) << names;
    EXPECT_NE(names.find("TIMESTAMP"), std::string::npos) << names;
    // This thread is blocked reading xclip's output while the transfer goes on, so the service has
    // to answer without any help from it.
    EXPECT_EQ(Output("xclip -selection clipboard -o -t image/png 2>/dev/null"), png);
    EXPECT_EQ(Output("xclip -selection clipboard -o -t image/png 2>/dev/null"), png) << "served again";
    EXPECT_EQ(ReadFromClipboard({"image/png"}, kMaxClipboardPicture).status, ClipboardReadStatus::Ours);
}

TEST_F(DesktopClipboardX, ARequestorThatStallsMidTransferHoldsUpNoOtherOne) {
    BitmapPtr picture = Noise(512, 512);
    PALETTE palette{};
    // An all-black palette is enough here, since the test compares encoded bytes and not colours.
    const std::vector<uint8_t> png = EncodePng(picture.get(), palette);
    ASSERT_TRUE(OfferPictureToClipboard(picture.get(), palette));
    // A requestor that is told INCR and never asks for the first piece.
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window w = MakeSelectionWindow(d);
    // The request is made by hand so that its second half can be left out. Under INCR the
    // requestor deletes the property to ask for the next piece, and nothing here deletes STALLED.
    XConvertSelection(d, XInternAtom(d, "CLIPBOARD", False), XInternAtom(d, "image/png", False),
                      XInternAtom(d, "STALLED", False), w, CurrentTime);
    XEvent e;
    bool answered = false;
    // Polls for at most 500 x 10 ms, 5 seconds, so a missing answer fails the test and does not
    // hang it.
    for (int i = 0; i < 500 && !answered; ++i)
        if (!(answered = XCheckTypedWindowEvent(d, w, SelectionNotify, &e))) usleep(10000);
    ASSERT_TRUE(answered);
    // The first transfer is still open at this point. A service that handled one transfer to its
    // end before the next would leave xclip waiting.
    EXPECT_EQ(Output("xclip -selection clipboard -o -t image/png 2>/dev/null"), png);
    XCloseDisplay(d);
}

TEST_F(DesktopClipboardX, LargeDataComesInFromAnotherProgramWithinTheLimit) {
    // 3145728 bytes, three times the 1048576 that the last read allows. The content is random and
    // no real picture: reading carries bytes and a type name, and all byte values can occur, zero
    // among them.
    std::vector<uint8_t> bytes(3 << 20);
    std::mt19937 random(5);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random());
    ASSERT_TRUE(Offered(bytes, "image/png"));
    // Two types are acceptable here, and target tells which one was delivered. xclip offers
    // image/png alone, which is also why the later request for image/gif finds Nothing.
    const ClipboardRead read = ReadFromClipboard({"image/png", "image/bmp"}, kMaxClipboardPicture);
    ASSERT_EQ(read.status, ClipboardReadStatus::Ok);
    EXPECT_EQ(read.data.target, "image/png");
    EXPECT_EQ(read.data.bytes, bytes);
    EXPECT_EQ(ReadFromClipboard({"image/gif"}, 1 << 20).status, ClipboardReadStatus::Nothing);
    // Last: xclip waits for the refused transfer to go on and answers no one.
    EXPECT_EQ(ReadFromClipboard({"image/png"}, 1 << 20).status, ClipboardReadStatus::TooLarge);
}

TEST_F(DesktopClipboardX, APictureFromAnotherProgramIsMappedToThePalette) {
    BitmapPtr picture = Noise(40, 30);
    PALETTE palette{};
    // Steps of 4 give reds 0, 4, 8 up to 60, all different and within 0 to 63, so each of the 16
    // colours has an exact match. The entries from 16 on stay black like entry 0, and the check
    // below still expects black to come back as number 0.
    for (int i = 0; i < 16; ++i) palette[i] = RGB{static_cast<unsigned char>(4 * i), 0, 0, 0};
    ASSERT_TRUE(Offered(EncodePng(picture.get(), palette), "image/png"));
    // The 40 x 30 picture is larger than the 16 x 16 asked for. The loop below expects its top
    // left corner, with kColorBase added to each pixel.
    const ClipboardPicture taken = TakeClipboardPicture(16, 16, palette, 16);
    ASSERT_EQ(taken.status, ClipboardPictureStatus::Ok);
    EXPECT_EQ(taken.inexact, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_EQ(taken.pixels->line[y][x], picture->line[y][x] + kColorBase);
}

TEST_F(DesktopClipboardX, ASilentOwnerIsGivenUpOnWithinTheTimeLimit) {
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    // This window takes the selection, but the test reads no events on its connection, so the
    // request for the data stays unanswered.
    XSetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False), w, CurrentTime);
    // Xlib merely queues the ownership request. Without waiting for the server here, the read
    // below could arrive first and find no owner instead of a silent one.
    XSync(d, False);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ReadFromClipboard({"image/png"}, 1 << 20).status, ClipboardReadStatus::TimedOut);
    const auto took = std::chrono::steady_clock::now() - start;
    // Three times the answer limit leaves room for a busy machine while still catching a wait that
    // does not end.
    EXPECT_LT(took, std::chrono::milliseconds(3 * kClipboardAnswerMs));
    XCloseDisplay(d);
}

TEST_F(DesktopClipboardX, StoppingGivesTheSelectionUp) {
    BitmapPtr picture = Noise(8, 8);
    PALETTE palette{};
    ASSERT_TRUE(OfferPictureToClipboard(picture.get(), palette));
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    // Ownership is asked over a connection of the test's own, so the answer is the server's view
    // and not the service's.
    const Atom clipboard = XInternAtom(d, "CLIPBOARD", False);
    EXPECT_NE(XGetSelectionOwner(d, clipboard), static_cast<Window>(None));
    // TearDown stops the service again later, so a second stop has to be harmless. The owner is
    // checked at once, so the selection must be given up before this call returns.
    StopDesktopClipboard();
    EXPECT_EQ(XGetSelectionOwner(d, clipboard), static_cast<Window>(None));
    XCloseDisplay(d);
    EXPECT_FALSE(OfferPictureToClipboard(picture.get(), palette)) << "no service, no offer";
}

TEST_F(DesktopClipboardX, MultipleAnswersEachPairAndRefusesWhatItLacks) {
    BitmapPtr picture = Noise(512, 512);
    PALETTE palette{};
    ASSERT_GT(EncodePng(picture.get(), palette).size(), kClipboardChunk);
    ASSERT_TRUE(OfferPictureToClipboard(picture.get(), palette));
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window w = MakeSelectionWindow(d);
    auto atom = [&](const char* name) { return XInternAtom(d, name, False); };
    // Targets stand at even places, the property for each answer right after it. image/png and
    // TARGETS can be served; text/plain cannot.
    const Atom pairs[] = {atom("image/png"), atom("P1"), atom("text/plain"), atom("P2"), atom("TARGETS"), atom("P3")};
    // Xlib takes format 32 data as an array of longs, which is what Atom is, and the 6 counts
    // elements, not bytes.
    XChangeProperty(d, w, atom("DUZUVA_MULTIPLE"), atom("ATOM_PAIR"), 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(pairs), 6);
    XConvertSelection(d, atom("CLIPBOARD"), atom("MULTIPLE"), atom("DUZUVA_MULTIPLE"), w, CurrentTime);
    XEvent e;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < end) {
        answered = XCheckTypedWindowEvent(d, w, SelectionNotify, &e);
        if (!answered) usleep(10000);
    }
    ASSERT_TRUE(answered);
    // A property of None here would mean that the whole request was refused and not just one pair.
    ASSERT_EQ(e.xselection.property, atom("DUZUVA_MULTIPLE"));
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, w, atom("DUZUVA_MULTIPLE"), 0, 16, False, AnyPropertyType, &type, &format, &count,
                       &after, &data);
    // An assertion, because got points into data and the checks below index up to 5. A refused
    // pair is marked by None in its property place, here index 3.
    ASSERT_EQ(count, 6u);
    const Atom* got = reinterpret_cast<const Atom*>(data);
    EXPECT_EQ(got[1], atom("P1"));
    EXPECT_EQ(got[3], static_cast<Atom>(None)) << "no text to give";
    EXPECT_EQ(got[5], atom("P3"));
    XFree(data);
    data = nullptr;
    // Reading one unit is enough to learn the type. The delete argument stays False, as deleting
    // P1 would ask the service for the first piece of the picture.
    XGetWindowProperty(d, w, atom("P1"), 0, 1, False, AnyPropertyType, &type, &format, &count, &after, &data);
    EXPECT_EQ(type, atom("INCR")) << "a picture larger than one piece";
    if (data) XFree(data);
    XDestroyWindow(d, w);
    XCloseDisplay(d);
}

TEST_F(DesktopClipboardX, AClipboardManagerTakesTheDataAtExit) {
    // A manager of the test's own: it owns CLIPBOARD_MANAGER and, asked to
    // save, reads the clipboard's picture like any program and says done.
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const Window w = MakeSelectionWindow(d);
    const Atom manager = XInternAtom(d, "CLIPBOARD_MANAGER", False);
    XSetSelectionOwner(d, manager, w, CurrentTime);
    // The manager must be known to the server before the service is stopped, or the service could
    // find nobody to hand its data to.
    XSync(d, False);
    std::vector<uint8_t> saved;
    // From here until the join the connection d and the vector saved belong to this thread; the
    // test thread touches neither. The 8 second end makes sure the join returns even when no
    // request comes.
    std::thread managing([&] {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (std::chrono::steady_clock::now() < end) {
            XEvent e;
            if (!XCheckTypedWindowEvent(d, w, SelectionRequest, &e)) {
                usleep(10000);
                continue;
            }
            const XSelectionRequestEvent request = e.xselectionrequest;
            // Reading the clipboard uses a second connection, so its events do not mix with those
            // of the manager window.
            Display* reader = XOpenDisplay(nullptr);
            const Window rw = MakeSelectionWindow(reader);
            saved = ReadSelection(reader, rw, XInternAtom(reader, "CLIPBOARD", False),
                                  XInternAtom(reader, "image/png", False), 1 << 24)
                        .data.bytes;
            XCloseDisplay(reader);
            // The answer repeats the request's fields. Returning the property as it was given, and
            // not None, is what reports success.
            XSelectionEvent reply{};
            reply.type = SelectionNotify;
            reply.requestor = request.requestor;
            reply.selection = request.selection;
            reply.target = request.target;
            reply.property = request.property;
            reply.time = request.time;
            XSendEvent(d, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
            // XSendEvent only queues the answer, and the thread makes no further Xlib call that
            // would send it.
            XFlush(d);
            return;
        }
    });
    BitmapPtr picture = Noise(400, 400);
    PALETTE palette{};
    const std::vector<uint8_t> png = EncodePng(picture.get(), palette);
    ASSERT_TRUE(OfferPictureToClipboard(picture.get(), palette));
    const auto start = std::chrono::steady_clock::now();
    // The service has to go on serving the picture while it waits for the manager. If it gave the
    // selection up first, saved would stay empty.
    StopDesktopClipboard();
    managing.join();
    // The time covers the stop and the join. A manager that was not asked would run to its 8
    // seconds and fail this check too.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3)) << "done when the manager was";
    // Read after the join, so the thread has finished writing it.
    EXPECT_EQ(saved, png);
    XCloseDisplay(d);
}

}  // namespace
