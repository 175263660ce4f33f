// The reader of the emulator's layout notation. The input's first 4 bytes
// give the image size, the rest is the text. What must hold:
// - a refused text changes nothing and says why;
// - an accepted layout respects every limit of the model (sizes, planes,
//   offset counts, a bank's pixels, the image), so the explorer's fields and
//   the model take it as it is.
#include <string>

#include "rom/layout_fields.h"
#include "rom/layout_notation.h"
#include "support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Init();
    if (size < 4) return 0;
    const int64_t image = (int64_t{data[0]} << 16 | int64_t{data[1]} << 8 | data[2]) << (data[3] % 8);
    const std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);
    NotationLayout out;
    out.width = -5;
    std::string error;
    if (!ReadLayoutNotation(text, image, out, error)) {
        fuzz::Check(out.width == -5, "a refused notation changed the layout");
        fuzz::Check(!error.empty(), "a refused notation without a reason");
        return 0;
    }
    fuzz::Check(out.width >= 1 && out.width <= kMaxSpriteSide && out.height >= 1 && out.height <= kMaxSpriteSide,
                "a sprite size outside 1..64");
    fuzz::Check(out.decode.planes >= 1 && out.decode.planes <= kMaxPlanes, "planes outside 1..7");
    fuzz::Check(out.total >= 1 && out.total <= MaxBankTotal(out.width, out.height), "a bank past its pixels");
    fuzz::Check(out.decode.charincrement >= 1, "an increment below one bit");
    if (image > 0)
        fuzz::Check(out.total <= SpritesInImage(0, out.decode.charincrement, image), "a total past the image");
    ExplorerLayout layout;
    SetShapeFromNotation(out, layout.layout);
    fuzz::Check(LayoutProblem(layout.layout).empty(), "the model refuses an accepted layout");
    if (image > 0) {
        ExplorerLayout again;
        fuzz::Check(ReadExplorerFields(ExplorerFieldsOf(layout), image, again, error), "the fields refuse it");
        fuzz::Check(again.layout.xoffsets == layout.layout.xoffsets, "the fields read other offsets");
    }
    return 0;
}
