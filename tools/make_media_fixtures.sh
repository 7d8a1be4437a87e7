#!/usr/bin/env bash
# Remakes the audio and image fixtures of tests/io/fixtures and tests/graphics/fixtures from
# known sample and pixel values, with the real encoders (sox, flac, lame, ImageMagick).
# The tests hold the same values; CI never runs this script.
#
# Usage: tools/make_media_fixtures.sh            (CONVERT=path picks the ImageMagick convert)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
audio=$root/tests/io/fixtures
images=$root/tests/graphics/fixtures
convert=${CONVERT:-convert}
mkdir -p "$audio" "$images"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# ---- known sample values as raw files -----------------------------------------------------
python3 - "$work" <<'PY'
import math, struct, sys
w = sys.argv[1]
u8 = [127, 0, 255, 128, 1, 200, 50, 127]
s16 = [0, 1, -1, 32767, -32768, 1000, -1000, 12345]
s24 = [0, 1, -1, 8388607, -8388608, 100000, -100000, 4660]
s32 = [0, 1, -1, 2147483647, -2147483648, 1000, -1000, 123456789]
f32 = [0.0, 0.5, -0.5, 1.0, -1.0, 0.25, 0.125, -0.75]
open(f"{w}/u8.raw", "wb").write(bytes(u8))
open(f"{w}/s16.raw", "wb").write(struct.pack("<8h", *s16))
open(f"{w}/s24.raw", "wb").write(b"".join(struct.pack("<i", v)[:3] for v in s24))
open(f"{w}/s32.raw", "wb").write(struct.pack("<8i", *s32))
open(f"{w}/f32.raw", "wb").write(struct.pack("<8f", *f32))
# 1000 frames for FLAC: the eight values above, then a slow ramp.
def ramp(first, top, n=1000):
    return first + [((i * top // 500) % (2 * top)) - top for i in range(len(first), n)]
open(f"{w}/flac16.raw", "wb").write(struct.pack("<2000h", *[v for v in ramp(s16, 32768) for _ in (0, 1)]))
open(f"{w}/flac24.raw", "wb").write(b"".join(struct.pack("<i", v)[:3] for v in ramp(s24, 8388608)))
# 20 valid bits in a 24-bit WAVE_FORMAT_EXTENSIBLE container, left-justified.
v20 = ramp([0, 16, -16, (1 << 19) - 1, -(1 << 19), 4096, -4096, 77], 1 << 19)
data = b"".join(struct.pack("<i", v << 4)[:3] for v in v20)
fmt = struct.pack("<HHIIHH", 0xFFFE, 1, 44100, 44100 * 3, 3, 24) + struct.pack("<HHI", 22, 20, 4) \
    + bytes.fromhex("0100000000001000800000aa00389b71")
riff = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
open(f"{w}/w20.wav", "wb").write(b"RIFF" + struct.pack("<I", len(riff)) + riff)
PY

raw() { # raw FILE ENCODING BITS CHANNELS RATE OUT [TYPE]
    # No comment: sox would store one with a time stamp in AIFF files.
    sox -D -t raw -r "$5" -e "$2" -b "$3" -c "$4" "$work/$1" --comment "" -t "${7:-wavpcm}" "$6"
}
for ch in 1 2; do
    name=$([ $ch = 1 ] && echo mono || echo stereo)
    raw u8.raw unsigned 8 $ch 44100 "$audio/wav_u8_$name.wav"
    raw s16.raw signed 16 $ch 44100 "$audio/wav_s16_$name.wav"
    raw s24.raw signed 24 $ch 44100 "$audio/wav_s24_$name.wav"
    raw s32.raw signed 32 $ch 44100 "$audio/wav_s32_$name.wav"
    raw f32.raw floating-point 32 $ch 44100 "$audio/wav_f32_$name.wav"
done
# sox's own format for 32 bits without "wavpcm": WAVE_FORMAT_EXTENSIBLE.
raw s32.raw signed 32 1 44100 "$audio/wav_s32_extensible.wav" wav
raw s16.raw signed 16 2 44100 "$audio/aiff_s16_stereo.aiff" aiff
raw s24.raw signed 24 1 44100 "$audio/aiff_s24_mono.aiff" aiff

flac_raw() { # flac_raw FILE BITS CHANNELS RATE OUT
    flac -s -f --no-padding --force-raw-format --endian=little --sign=signed --bps="$2" --channels="$3" \
        --sample-rate="$4" -o "$5" "$work/$1"
}
flac_raw flac16.raw 16 2 44100 "$audio/flac_s16_stereo.flac"
flac_raw flac24.raw 24 1 44100 "$audio/flac_s24_mono.flac"
flac_raw flac24.raw 24 1 8000 "$audio/flac_8000.flac"
flac_raw flac24.raw 24 1 11025 "$audio/flac_11025.flac"
flac -s -f --no-padding -o "$audio/flac_s20_mono.flac" "$work/w20.wav"
# Encoded to a pipe, flac cannot go back to store the total sample count: it stays 0.
flac -s --no-padding --force-raw-format --endian=little --sign=signed --bps=16 --channels=2 --sample-rate=44100 \
    -c - < "$work/flac16.raw" > "$audio/flac_no_total.flac"

# MPEG audio: a 1 kHz sine at half scale, stereo 44100 Hz, 128 kbit/s, no tags.
sox -D -n -r 44100 -c 2 -b 16 "$work/sine.wav" synth 1 sine 1000 vol 0.5
lame --quiet --noreplaygain -t -b 128 "$work/sine.wav" "$audio/mpeg_sine_stereo.mp3"
# Mono 22050 Hz: MPEG-2 layer III.
sox -D -n -r 22050 -c 1 -b 16 "$work/mono.wav" synth 0.5 sine 440 vol 0.5
lame --quiet --noreplaygain -t -m m -b 32 "$work/mono.wav" "$audio/mpeg_mono_22050.mp3"
# 60 s at a constant 8 kbit/s (8000 Hz mono), to show that long files keep their end.
sox -D -n -r 8000 -c 1 -b 16 "$work/long.wav" synth 60 sine 300 vol 0.5
lame --quiet --noreplaygain -t -m m -b 8 "$work/long.wav" "$audio/mpeg_cbr_60s.mp3"

# ---- images -------------------------------------------------------------------------------
python3 - "$work" "$images" <<'PY'
import struct, sys
w, images = sys.argv[1], sys.argv[2]
def pam(name, width, height, pixels, alpha=True):
    depth = 4 if alpha else 3
    tupl = "RGB_ALPHA" if alpha else "RGB"
    head = f"P7\nWIDTH {width}\nHEIGHT {height}\nDEPTH {depth}\nMAXVAL 255\nTUPLTYPE {tupl}\nENDHDR\n"
    body = bytes(c for p in pixels for c in (p if alpha else p[:3]))
    open(f"{w}/{name}", "wb").write(head.encode() + body)
# 6 x 4 RGBA: colour bars with an alpha ramp (the tests hold the same formula).
def rgba(x, y):
    return ((x * 51) & 255, (y * 85) & 255, (255 - x * 40) & 255, 255 if y < 2 else 60 + x * 30)
pam("rgba.pam", 6, 4, [rgba(x, y) for y in range(4) for x in range(6)])
pam("rgb.pam", 6, 4, [rgba(x, y) for y in range(4) for x in range(6)], alpha=False)
# 5 x 3 with six colours, three of them transparent: a palette with a 3-entry tRNS.
pal = [(255, 0, 0, 0), (0, 255, 0, 100), (0, 0, 255, 200), (255, 255, 0, 255), (0, 255, 255, 255), (40, 40, 40, 255)]
pam("pal.pam", 5, 3, [pal[(x + y * 5) % 6] for y in range(3) for x in range(5)])
# 8 x 2 with four opaque colours: a 2-bit palette.
four = [(0, 0, 0, 255), (255, 0, 0, 255), (0, 255, 0, 255), (255, 255, 255, 255)]
pam("four.pam", 8, 2, [four[(x + y) % 4] for y in range(2) for x in range(8)])
# A mask of 20 x 18 in the framework's tiled format: 2 x 2 tiles, a diagonal edge drawn in the
# full tiles and uniform values in the others.
def tile_value(x, y):
    return 255 if x + y < 20 else 0
recs = b""
for ty in range(2):
    for tx in range(2):
        if tx == 1 and ty == 1:
            recs += struct.pack("<ii", 0, 0)
            continue
        block = bytes(tile_value(tx * 16 + i % 16, ty * 16 + i // 16) if (tx * 16 + i % 16) < 20 and (ty * 16 + i // 16) < 18 else 0 for i in range(256))
        recs += struct.pack("<i", 1) + block
open(f"{images}/mask_diagonal.mask", "wb").write(struct.pack("<iiHHii", 20, 18, 0, 0, 0, 0) + recs + b"MASK")
PY
# PNGs without time chunks, so that the files only change when their pixels do.
im() { "$convert" "$@"; }
png() { "$convert" "${@:1:$#-1}" -define png:exclude-chunks=date,time "${@: -1}"; }
# ImageMagick marks this one bottom-up (descriptor 0); the others top-down (0x20).
im "$work/rgb.pam" -compress None -type TrueColor "$images/tga_rgb24.tga"
top=(-define tga:image-origin=TopLeft)
im "$work/rgba.pam" "${top[@]}" -compress RLE -type TrueColorAlpha "$images/tga_rgba32_rle.tga"
im "$work/rgb.pam" "${top[@]}" -colorspace Gray -compress None -type Grayscale "$images/tga_grey8.tga"
im "$work/pal.pam" "${top[@]}" -alpha off -compress None -type Palette "$images/tga_mapped.tga"
png "$work/rgb.pam" PNG24:"$images/png_rgb.png"
png "$work/rgba.pam" PNG32:"$images/png_rgba.png"
png "$work/pal.pam" -type PaletteAlpha -define png:bit-depth=8 "$images/png_palette_trns.png"
png "$work/rgba.pam" -depth 16 PNG64:"$images/png_rgba16.png"
png "$work/rgba.pam" -colorspace Gray -type GrayscaleAlpha "$images/png_grey_alpha.png"
png "$work/four.pam" -colors 4 -define png:bit-depth=2 -define png:color-type=3 "$images/png_palette2bit.png"
png "$work/rgba.pam" -interlace PNG PNG32:"$images/png_interlaced.png"
echo "fixtures written to $audio and $images"
# The contact sheet (tests/graphics/data/contact_sheet.png) is drawn by the framework itself
# from these fixtures and the built-in resources: after a change, rewrite it with
#   VANDREL_UPDATE_GOLDEN=1 <build>/tests/graphics/graphics_contact_sheet_test
# and look at it before committing.
