#include "plugin/ZPluginState.h"

#include <algorithm>
#include <vector>
#include <zlib.h>

#include "core/ZException.h"
#include "core/ZString.h"
#include "gui/ZGuiLock.h"
#include "io/ZMemoryStream.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "plugin/ZAudioPlugin.h"

namespace {

[[noreturn]] void Refuse() {
    ZThrow("Invalid plugin state.", ZException::InvalidData);
}

enum class Inflated { Done, NotCompressed, TooLarge };

// The whole zlib stream, or why not.
Inflated Inflate(const uint8_t* data, int64_t size, int64_t limit, std::vector<uint8_t>& out) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return Inflated::NotCompressed;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(size);
    uint8_t chunk[16384];
    Inflated result = Inflated::NotCompressed;
    for (;;) {
        z.next_out = chunk;
        z.avail_out = sizeof(chunk);
        const int status = inflate(&z, Z_NO_FLUSH);
        const size_t produced = sizeof(chunk) - z.avail_out;
        if (int64_t(out.size() + produced) > limit) {
            result = Inflated::TooLarge;
            break;
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (status == Z_STREAM_END) {
            result = Inflated::Done;
            break;
        }
        // A broken, foreign or cut stream.
        if (status != Z_OK) break;
        if (z.avail_in == 0 && produced == 0) break;
    }
    inflateEnd(&z);
    return result;
}

// Parses XML text; true when it held a root element.
bool ParseText(const uint8_t* data, int64_t size, ZXmlItem& root) {
    ZMemoryStream stream;
    if (size > 0) stream.Attach(const_cast<uint8_t*>(data), int32_t(size)); // only read
    return root.LoadFromStream(stream);
}

} // namespace

ZBuffer ZPluginState::Save(ZAudioPlugin& plugin, int32_t& size) {
    ZXmlItem root;
    root.SetName("settings");
    ZStoreArchive archive(ZStoreArchive::Save, &root);
    {
        // On a host thread the save waits for the GUI's pass under way, as the load does.
        ZGuiLockGuard gui;
        plugin.Store(archive);
    }
    ZMemoryStream stream;
    root.WriteCompressedToStream(stream, "utf-8");
    size = int32_t(stream.GetSize());
    return stream.ShareBuffer();
}

void ZPluginState::Parse(const void* data, int64_t size, ZXmlItem& root, int64_t limit) {
    // Streams hold at most 2 GiB, whatever limit a caller sets.
    limit = std::min<int64_t>(limit, 0x7FFFFFFF);
    if (!data || size <= 0 || size > limit) Refuse();
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> text;
    bool parsed = false;
    switch (Inflate(bytes, size, limit, text)) {
    case Inflated::TooLarge:
        Refuse();
    case Inflated::Done:
        try {
            parsed = ParseText(text.data(), int64_t(text.size()), root);
        } catch (const ZException&) {
            parsed = false;
        }
        if (parsed) break;
        [[fallthrough]];
    case Inflated::NotCompressed:
        parsed = ParseText(bytes, size, root);
        break;
    }
    if (!parsed || ZString::CompareNoCase(root.Name(), ZString("settings")) != 0) Refuse();
}

void ZPluginState::Load(ZAudioPlugin& plugin, const void* data, int64_t size, int64_t limit) {
    ZXmlItem root;
    Parse(data, size, root, limit);
    ZStoreArchive archive(ZStoreArchive::Load, &root);
    // The editor reads what the load writes while it paints and handles input: a load on one of
    // the host's threads waits until the GUI's pass under way is over (never the other way round:
    // the GUI thread takes this lock before any of the plug-in's).
    ZGuiLockGuard gui;
    plugin.Store(archive);
}
