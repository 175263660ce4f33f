// Pasting the desktop's clipboard into edit fields: the text made fit for
// one line, put in at the cursor within the field's room, and the layout
// explorer's notation field taking source of several lines with comments.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rom/layout_notation.h"
#include "main_screen_fixture.h"
#include "test_support.h"
#include "widgets/clipboard.h"
#include "widgets/widgets.h"

namespace {

struct ClipboardScope {
    explicit ClipboardScope(std::string text) {
        SetClipboardSource([text] { return text; });
    }
    ~ClipboardScope() { SetClipboardSource(nullptr); }
};

DIALOG Field(char* text, int maxChars, int cursor) {
    DIALOG d{};
    d.proc = EditProc;
    d.x = 0;
    d.y = 0;
    d.w = 200;
    d.h = 16;
    d.fg = 1;
    d.bg = 3;
    d.d1 = maxChars;
    d.d2 = cursor;
    d.dp = text;
    return d;
}

constexpr int kCtrlV = KEY_V << 8 | 22;

}  // namespace

TEST(ClipboardText, FlattenedForOneLine) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"abc", "abc"},
        {"a\nb", "a b"},
        {"a\r\nb", "a b"},
        {"a\rb\tc", "a b c"},
        {"a\x01\x7f\xc3\xa9z", "az"},  // control bytes and non-ASCII dropped
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FlattenPastedText(c.in), c.out) << c.in;
}

TEST(ClipboardText, LineCommentsDroppedBlockCommentsKept) {
    EXPECT_EQ(WithoutLineComments("{ 8,8, // size\n 256 }"), "{ 8,8, \n 256 }");
    EXPECT_EQ(WithoutLineComments("a /* x // y */ b"), "a /* x // y */ b");
    EXPECT_EQ(WithoutLineComments("a // last"), "a ");
    EXPECT_EQ(WithoutLineComments("/* open // never closed"), "/* open // never closed");
}

class PasteTest : public test::ScreenTest {
protected:
    test::MemoryScreen screen_;
};

TEST_F(PasteTest, CtrlVPastesAtTheCursor) {
    char text[32] = "abef";
    DIALOG d = Field(text, 31, 2);
    ClipboardScope clip("cd");
    EXPECT_EQ(object_message(&d, MSG_CHAR, kCtrlV), D_USED_CHAR);
    EXPECT_STREQ(text, "abcdef");
    EXPECT_EQ(d.d2, 4);  // the cursor after the pasted text
    // A plain v is no paste: the field leaves it to the library's typing.
    EXPECT_FALSE(IsPasteKey(KEY_V << 8 | 'v'));
    EXPECT_FALSE(IsPasteKey(KEY_INSERT << 8));
}

TEST_F(PasteTest, APasteIsCutToTheRoomLeft) {
    char text[8] = "abc";
    DIALOG d = Field(text, 5, 3);
    ClipboardScope clip("12345");
    object_message(&d, MSG_CHAR, kCtrlV);
    EXPECT_STREQ(text, "abc12");
    object_message(&d, MSG_CHAR, kCtrlV);  // full: nothing more goes in
    EXPECT_STREQ(text, "abc12");
}

TEST_F(PasteTest, AnEmptyClipboardChangesNothing) {
    char text[8] = "abc";
    DIALOG d = Field(text, 7, 1);
    ClipboardScope clip("");
    EXPECT_EQ(object_message(&d, MSG_CHAR, kCtrlV), D_USED_CHAR);
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(d.d2, 1);
}

TEST_F(PasteTest, NoXServerMeansAnEmptyClipboard) {
    // Tests run without DISPLAY pointing anywhere useful; the real source
    // must then give nothing rather than hang or fail.
    const char* saved = getenv("DISPLAY");
    std::string keep = saved ? saved : "";
    setenv("DISPLAY", ":65000", 1);
    EXPECT_EQ(ReadClipboardText(), "");
    if (saved) setenv("DISPLAY", keep.c_str(), 1); else unsetenv("DISPLAY");
}
