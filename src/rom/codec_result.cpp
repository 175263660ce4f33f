/*
 * Maps each codec failure to a fixed text that the caller need not free. A value outside the
 * enumeration matches no case and gets the final return's text.
 */
#include "rom/decode.h"

const char* CodecResult::Reason() const {
    switch (failure) {
        case CodecFailure::None: return "";
        case CodecFailure::NoLayout: return "no such layout";
        case CodecFailure::SpriteSize: return "sprite size out of range";
        case CodecFailure::Planes: return "plane count out of range";
        case CodecFailure::NoBitmap: return "no bank bitmap";
        case CodecFailure::BitmapShape: return "bank bitmap too small";
        case CodecFailure::OutOfMemory: return "out of memory";
    }
    return "unknown failure";
}
