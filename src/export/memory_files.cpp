/*
 * Connects libpng and Allegro's packfile routines to memory through their callbacks. The reading
 * position lives in the caller's own object: PngMemory::at for libpng, the shrinking span for a
 * packfile. That object must therefore stay in place while the reader is in use, and a span is
 * used up by reading.
 */
#include "export/memory_files.h"

#include <algorithm>
#include <cstring>

namespace {

void ReadPngBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* source = static_cast<PngMemory*>(png_get_io_ptr(png));
    // at never passes size, so the subtraction cannot wrap, while at + n could. png_error does not
    // return, so the copy is not reached.
    if (n > source->size - source->at) png_error(png, "the data ends early");
    std::memcpy(out, source->data + source->at, n);
    source->at += n;
}

// Jumps to the caller's setjmp, which must be set before any libpng call that can fail.
// Destructors of C++ objects in the frames skipped would not run.
[[noreturn]] void PngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWarning(png_structp, png_const_charp) {}

// Reading: the span shrinks from the front as bytes are taken.
struct ByteSource {
    // The user pointer is the caller's span itself, not a copy, so taking bytes here changes the
    // caller's variable.
    static std::span<const uint8_t>& Of(void* user) { return *static_cast<std::span<const uint8_t>*>(user); }
    static int Close(void*) { return 0; }
    static int Getc(void* user) {
        auto& s = Of(user);
        if (s.empty()) return EOF;
        const int c = s.front();
        s = s.subspan(1);
        return c;
    }
    static int Ungetc(int, void*) { return EOF; }
    static long Read(void* p, long n, void* user) {
        auto& s = Of(user);
        // A negative count reads nothing, and a count beyond the end is cut: asking for 10 bytes
        // with 4 left returns 4.
        const size_t k = std::min(static_cast<size_t>(std::max(n, 0L)), s.size());
        std::memcpy(p, s.data(), k);
        s = s.subspan(k);
        return static_cast<long>(k);
    }
    static int Putc(int, void*) { return EOF; }
    static long Write(const void*, long, void*) { return 0; }
    // The offset counts forward from the current position, because bytes already taken are gone
    // from the span. Going back is refused.
    static int Seek(void* user, int offset) {
        auto& s = Of(user);
        if (offset < 0 || static_cast<size_t>(offset) > s.size()) return -1;
        s = s.subspan(static_cast<size_t>(offset));
        return 0;
    }
    static int Eof(void* user) { return Of(user).empty(); }
    static int Error(void*) { return 0; }
};

// Writing: everything written is appended to the vector.
struct ByteSink {
    static int Close(void*) { return 0; }
    static int Getc(void*) { return EOF; }
    static int Ungetc(int, void*) { return EOF; }
    static long Read(void*, long, void*) { return 0; }
    static int Putc(int c, void* user) {
        static_cast<std::vector<uint8_t>*>(user)->push_back(static_cast<uint8_t>(c));
        return c;
    }
    // Appends after whatever the vector already holds; growing it may move its storage, so
    // pointers into it do not last across writes.
    static long Write(const void* p, long n, void* user) {
        auto* out = static_cast<std::vector<uint8_t>*>(user);
        const auto* bytes = static_cast<const uint8_t*>(p);
        out->insert(out->end(), bytes, bytes + n);
        return n;
    }
    static int Seek(void*, int) { return -1; }
    static int Eof(void*) { return 0; }
    static int Error(void*) { return 0; }
};

// The entries are positional and must follow the member order of PACKFILE_VTABLE. An open PACKFILE
// keeps a pointer to its table, which is why the tables are static rather than local.
template <typename T>
constexpr PACKFILE_VTABLE kVtable = {T::Close, T::Getc, T::Ungetc, T::Read, T::Putc,
                                     T::Write, T::Seek, T::Eof,    T::Error};

}  // namespace

png_structp NewPngMemoryReader(PngMemory* source) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngWarning);
    // libpng keeps the source pointer and passes it to ReadPngBytes on each read, so the PngMemory
    // must outlive the reader.
    if (png) png_set_read_fn(png, source, ReadPngBytes);
    return png;
}

PACKFILE* OpenBytesForReading(std::span<const uint8_t>* bytes) {
    return pack_fopen_vtable(&kVtable<ByteSource>, bytes);
}

PACKFILE* OpenBytesForWriting(std::vector<uint8_t>* bytes) {
    return pack_fopen_vtable(&kVtable<ByteSink>, bytes);
}
