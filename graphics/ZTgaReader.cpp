// TGA images into bitmaps: true colour (16, 24, 32 bits), grey (8 bits) and colour-mapped
// (8-bit indices, 24- or 32-bit entries), raw or run-length encoded.

#include <cstring>

#include "core/ZException.h"
#include "core/ZStream.h"
#include "core/ZTranslate.h"
#include "core/module/ZStyleResources.h"
#include "graphics/ZBitmap.h"
#include "graphics/ZSysBitmap.h"

namespace {

ZColor DecodePixel(const uint8_t* p, int32_t depth) {
    switch (depth) {
    case 32:
        return ZColor(p[2], p[1], p[0], p[3]);
    case 24:
        return ZColor(p[2], p[1], p[0], 255);
    case 16: {
        const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
        return ZColor(uint8_t(((v >> 10) & 31) * 8), uint8_t(((v >> 5) & 31) * 8), uint8_t((v & 31) * 8),
                      (v & 0x8000) ? 128 : 0);
    }
    default:
        return ZColor(p[0], p[0], p[0], 255);
    }
}

// Fewest bytes that can hold count pixels of bytesPerPixel each: raw, or run-length packets
// of at most 128 pixels.
int64_t LeastBytes(int64_t count, int32_t bytesPerPixel, bool runLength) {
    if (!runLength) return count * bytesPerPixel;
    return (count + 127) / 128 * (1 + bytesPerPixel);
}

// Decodes count values of size bytes each into out (size bytes apiece) from run-length
// packets; a packet that runs past the end of the image is cut there.
void DecodeRunLength(ZStream& stream, uint8_t* out, int64_t count, int32_t size) {
    int64_t done = 0;
    uint8_t value[4];
    while (done < count) {
        uint8_t packet;
        ZReadRequired(stream, &packet, 1);
        int64_t n = (packet & 127) + 1;
        if (n > count - done) n = count - done;
        if (packet & 0x80) {
            ZReadRequired(stream, value, size);
            for (int64_t i = 0; i < n; ++i, out += size)
                std::memcpy(out, value, size_t(size));
        } else {
            ZReadRequired(stream, out, int32_t(n * size));
            out += n * size;
        }
        done += n;
    }
}

} // namespace

void ZBitmap::LoadTGA(ZStream& stream, bool system) {
    Release();
    uint8_t h[18];
    if (ZReadFully(stream, h, 18) < 18) ZThrowInvalidFileContents("No TGA header present.");
    if (h[0]) stream.Seek(h[0], ZStream::FromCurrent);

    const bool mapped = h[1] != 0;
    const bool runLength = (h[2] & 8) != 0;
    const int32_t mapLength = int16_t(uint16_t(h[5] | h[6] << 8));
    const int32_t entrySize = int8_t(h[7]);
    const int32_t width = int16_t(uint16_t(h[12] | h[13] << 8));
    const int32_t height = int16_t(uint16_t(h[14] | h[15] << 8));
    const int32_t depth = h[16];
    if (mapped) {
        if (mapLength > 256 || entrySize < 24) ZThrowInvalidFileContents("Invalid TGA header.");
        if (depth != 8) ZThrowInvalidFileContents("Invalid TGA header.");
    } else if (depth != 8 && depth != 16 && depth != 24 && depth != 32) {
        ZThrowInvalidFileContents("Invalid TGA header.");
    }
    if (width <= 0 || height <= 0) return;

    const int64_t count = int64_t(width) * height;
    const int32_t entryBytes = (entrySize + 7) / 8;
    const int32_t entries = mapLength > 0 ? mapLength : 0;
    const int32_t pixelBytes = mapped ? 1 : depth / 8;
    // Refuse an image that the rest of a stream of known size cannot hold, before sizing.
    const int64_t left = ZStreamBytesLeft(stream);
    if (left >= 0 &&
        (mapped ? int64_t(entries) * entryBytes : 0) + LeastBytes(count, pixelBytes, runLength) > left)
        ZThrowStreamReadError();

    if (mapped) {
        // Entries the file does not supply are opaque black.
        ZColor palette[256];
        for (ZColor& c : palette)
            c = ZColor(0, 0, 0, 255);
        uint8_t entry[8];
        for (int32_t i = 0; i < entries; ++i) {
            ZReadRequired(stream, entry, entryBytes > 8 ? 8 : entryBytes);
            if (entryBytes > 8) stream.Seek(entryBytes - 8, ZStream::FromCurrent);
            if (entrySize == 24)
                palette[i] = ZColor(entry[2], entry[1], entry[0], 255);
            else if (entrySize == 32)
                palette[i] = ZColor(entry[2], entry[1], entry[0], entry[3]);
        }
        SetSizeIndexed(width, height, palette);
        uint8_t* indices = GetIndices();
        if (runLength)
            DecodeRunLength(stream, indices, count, 1);
        else
            ZReadRequired(stream, indices, int32_t(count));
    } else {
        SetSize(width, height, system);
        ZColor* pixels = GetPixels();
        if (runLength) {
            // Decode the stored bytes into the pixel memory from its end, then widen in place
            // from the front: each stored pixel is at most four bytes.
            uint8_t* raw = reinterpret_cast<uint8_t*>(pixels) + count * (4 - pixelBytes);
            DecodeRunLength(stream, raw, count, pixelBytes);
            for (int64_t i = 0; i < count; ++i)
                pixels[i] = DecodePixel(raw + i * pixelBytes, depth);
        } else {
            uint8_t row[4 * 1024];
            const int32_t perPiece = int32_t(sizeof(row)) / pixelBytes;
            for (int64_t i = 0; i < count;) {
                const int32_t n = count - i < perPiece ? int32_t(count - i) : perPiece;
                ZReadRequired(stream, row, n * pixelBytes);
                for (int32_t j = 0; j < n; ++j)
                    pixels[i + j] = DecodePixel(row + j * pixelBytes, depth);
                i += n;
            }
        }
    }
    if (!(h[17] & 0x20)) FlipVertical();
    ResetClipRect();
}

void ZBitmap::LoadTGAResource(ZResource& resource, bool system) {
    LoadTGA(resource.OpenReadStream(), system);
}
