// PNG streams to and from bitmaps through libpng. Palette and grey images load as indexed
// bitmaps, all others as 32-bit bitmaps in a system bitmap; 16-bit samples, packed pixels,
// grey with alpha and interlaced images are converted by libpng's transforms.

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "core/ZException.h"
#include "core/ZStream.h"
#include "core/ZTranslate.h"
#include "graphics/ZBitmap.h"
#include "io/ZStdFileStream.h"

namespace {

struct IoState {
    ZStream* stream;
    bool failed;
};

void ReadCallback(png_structp png, png_bytep data, png_size_t length) {
    auto* io = static_cast<IoState*>(png_get_io_ptr(png));
    size_t done = 0;
    bool failed = false;
    try {
        while (done < length) {
            const size_t piece = length - done > 0x40000000u ? 0x40000000u : length - done;
            const int32_t n = io->stream->Read(data + done, int32_t(piece));
            if (n <= 0) break;
            done += size_t(n);
        }
    } catch (const ZException&) {
        failed = true;
    }
    // Leave the handler before jumping out through libpng.
    if (failed || done < length) png_error(png, "read error");
}

void WriteCallback(png_structp png, png_bytep data, png_size_t length) {
    auto* io = static_cast<IoState*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        for (size_t done = 0; done < length;) {
            const size_t piece = length - done > 0x40000000u ? 0x40000000u : length - done;
            io->stream->Write(data + done, int32_t(piece));
            done += piece;
        }
    } catch (const ZException&) {
        failed = true;
    }
    if (failed) png_error(png, "write error");
}

void FlushCallback(png_structp png) {
    auto* io = static_cast<IoState*>(png_get_io_ptr(png));
    bool failed = false;
    try {
        io->stream->Flush();
    } catch (const ZException&) {
        failed = true;
    }
    if (failed) png_error(png, "flush error");
}

// libpng's messages go nowhere: a plug-in must not write into its host's terminal. An error
// leaves through the jump buffer and becomes the coder's own exception; warnings are dropped.
void SilentError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void SilentWarning(png_structp, png_const_charp) {}

// The largest image a decode sizes a bitmap for: each side at most 32768 pixels and at most
// 256 MiB of 32-bit pixels. A header beyond it is refused before any row is allocated.
constexpr png_uint_32 MaxPngSide = 32768;
constexpr uint64_t MaxPngBytes = uint64_t(256) * 1024 * 1024;

enum LoadResult { Loaded, LibraryError, PaletteError, SizeError };

// Everything between setjmp and the end lives in plain data, so that a jump out of libpng
// skips no destructor. A ZException from sizing the bitmap leaves by unwinding instead.
LoadResult ReadImage(png_structp png, png_infop info, ZBitmap& bitmap) {
    if (setjmp(png_jmpbuf(png))) return LibraryError;

    png_read_info(png, info);
    png_uint_32 width = 0, height = 0;
    int depth = 0, type = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &type, &interlace, nullptr, nullptr);
    if (width == 0 || height == 0) return LibraryError;
    if (width > MaxPngSide || height > MaxPngSide || uint64_t(width) * height * 4 > MaxPngBytes)
        return SizeError;

    if (depth == 16) png_set_strip_16(png);
    if (depth < 8) {
        if (type == PNG_COLOR_TYPE_GRAY)
            png_set_expand_gray_1_2_4_to_8(png);
        else
            png_set_packing(png);
    }
    if (type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    if (type == PNG_COLOR_TYPE_RGB) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    const bool indexed = type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_PALETTE;
    if (!indexed) png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);

    // Rows are read straight into the bitmap: they must be exactly its row size.
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (rowBytes != size_t(width) * (indexed ? 1 : 4)) return LibraryError;

    if (indexed) {
        ZColor palette[256];
        if (type == PNG_COLOR_TYPE_GRAY) {
            for (int i = 0; i < 256; ++i)
                palette[i] = ZColor(uint8_t(i), uint8_t(i), uint8_t(i), 255);
        } else {
            for (ZColor& c : palette)
                c = ZColor(0, 0, 0, 255);
            png_colorp entries = nullptr;
            int count = 0;
            if (png_get_PLTE(png, info, &entries, &count) && entries) {
                if (count > 256) return PaletteError;
                for (int i = 0; i < count; ++i)
                    palette[i] = ZColor(entries[i].red, entries[i].green, entries[i].blue, 255);
            }
            png_bytep alphas = nullptr;
            int alphaCount = 0;
            if (png_get_tRNS(png, info, &alphas, &alphaCount, nullptr) && alphas && alphaCount >= 1) {
                if (alphaCount > 256) alphaCount = 256;
                for (int i = 0; i < alphaCount; ++i)
                    palette[i].a = alphas[i];
            }
        }
        bitmap.SetSizeIndexed(int32_t(width), int32_t(height), palette);
    } else {
        bitmap.SetSize(int32_t(width), int32_t(height), true);
    }
    uint8_t* base = indexed ? bitmap.GetIndices() : reinterpret_cast<uint8_t*>(bitmap.GetPixels());
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y)
            png_read_row(png, base + size_t(y) * rowBytes, nullptr);
    // Up to IEND, so that a file cut after its image data is not taken for a whole one.
    png_read_end(png, nullptr);
    return Loaded;
}

bool WriteImage(png_structp png, png_infop info, const ZBitmap& bitmap) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_compression_level(png, 9);
    const bool indexed = bitmap.IsIndexed();
    const png_uint_32 width = png_uint_32(bitmap.GetWidth());
    const png_uint_32 height = png_uint_32(bitmap.GetHeight());
    png_set_IHDR(png, info, width, height, 8, indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color entries[256];
    png_byte alphas[256];
    if (indexed) {
        const ZColor* palette = bitmap.GetPalette();
        bool opaque = true;
        for (int i = 0; i < 256; ++i) {
            entries[i].red = palette[i].r;
            entries[i].green = palette[i].g;
            entries[i].blue = palette[i].b;
            alphas[i] = palette[i].a;
            if (alphas[i] != 255) opaque = false;
        }
        png_set_PLTE(png, info, entries, 256);
        if (!opaque) png_set_tRNS(png, info, alphas, 256, nullptr);
    } else {
        png_set_bgr(png);
    }
    png_write_info(png, info);
    const uint8_t* base =
        indexed ? bitmap.GetIndices() : reinterpret_cast<const uint8_t*>(bitmap.GetPixels());
    const size_t rowBytes = size_t(width) * (indexed ? 1 : 4);
    for (png_uint_32 y = 0; y < height; ++y)
        png_write_row(png, const_cast<uint8_t*>(base + size_t(y) * rowBytes));
    png_write_end(png, info);
    return true;
}

struct ReadStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~ReadStructs() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    }
};

struct WriteStructs {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~WriteStructs() {
        if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

} // namespace

void ZBitmap::LoadPNG(ZStream& stream) {
    Release();
    LoadResult result;
    {
        ReadStructs structs;
        structs.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning);
        if (!structs.png) ZThrow(ZTranslate("Could not initialize libpng."));
        structs.info = png_create_info_struct(structs.png);
        if (!structs.info) ZThrow(ZTranslate("Could not initialize libpng info structure."));
        IoState io{&stream, false};
        png_set_read_fn(structs.png, &io, ReadCallback);
        // The size limits are the coder's own (ReadImage): libpng's default limit would give
        // large headers its own error instead.
        png_set_user_limits(structs.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
        result = ReadImage(structs.png, structs.info, *this);
    }
    if (result == PaletteError) ZThrow(ZTranslate("Error loading PNG palette."));
    if (result == SizeError) ZThrow(ZTranslate("Invalid file contents."));
    if (result != Loaded) ZThrow(ZTranslate("Error loading a PNG file."));
}

void ZBitmap::SaveToPng(ZStream& stream) {
    if (width_ < 1 || height_ < 1 || !pixels_) ZThrow(ZTranslate("Empty image cannot be saved to PNG."));
    bool written;
    {
        WriteStructs structs;
        structs.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, SilentError, SilentWarning);
        if (!structs.png) ZThrow(ZTranslate("Could not initialize libpng."));
        structs.info = png_create_info_struct(structs.png);
        if (!structs.info) ZThrow(ZTranslate("Could not initialize libpng info structure."));
        IoState io{&stream, false};
        png_set_write_fn(structs.png, &io, WriteCallback, FlushCallback);
        written = WriteImage(structs.png, structs.info, *this);
    }
    if (!written) ZThrow(ZTranslate("Error loading a PNG file."));
}

void ZBitmap::LoadPNGFile(const ZString& path) {
    ZStdFileStream file(path, ZStdFileStream::OpenRead);
    LoadPNG(file);
    file.Close();
}

void ZBitmap::SavePNGFile(const ZString& path) {
    ZStdFileStream file(path, ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
    SaveToPng(file);
    file.Close();
}
