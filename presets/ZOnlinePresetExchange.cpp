// The online preset exchange: the server's new presets are merged into the presets file and the
// user's own presets not yet exchanged are sent, over plain HTTP/1.0 (the exchange server speaks
// nothing else).

#include <memory>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZTranslate.h"
#include "dialogs/ZProgressWindow.h"
#include "io/ZHTTPStream.h"
#include "io/ZURL.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPluginConfiguration.h"
#include "presets/ZPresetData.h"
#include "presets/ZPresetDocument.h"
#include "presets/ZPresetManagerBase.h"

namespace {

constexpr int32_t Redirects = 5;

[[noreturn]] void ThrowNoServer() {
    ZThrow(ZTranslate("Could not access the preset exchange server."));
}

int64_t Clamp(int64_t value, int64_t low, int64_t high) {
    return value < low ? low : value > high ? high : value;
}

// A host name or IPv4 address, optionally followed by ":" and a port: nothing that could change
// the path or the scheme of the address built from it.
bool IsUsableHost(const ZString& host) {
    const int32_t length = host.GetLength();
    int32_t colon = host.Find(char16_t(':'));
    const int32_t nameEnd = colon < 0 ? length : colon;
    if (nameEnd == 0 || nameEnd > 253) return false;
    for (int32_t i = 0; i < nameEnd; ++i) {
        const char16_t c = host[i];
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '-';
        if (!ok) return false;
    }
    if (colon < 0) return true;
    const int32_t digits = length - colon - 1;
    if (digits < 1 || digits > 5) return false;
    for (int32_t i = colon + 1; i < length; ++i)
        if (host[i] < '0' || host[i] > '9') return false;
    const int64_t port = ZString::ToInt64(host.Mid(colon + 1));
    return port >= 1 && port <= 65535;
}

// A received "ExchangeIndex": decimal digits with an optional "-", within the limit. False for any
// other text and for a round past the limit (which the preset is not trusted with).
bool ReadReceivedIndex(const ZString& text, int64_t& index) {
    const int32_t length = text.GetLength();
    const int32_t first = length > 0 && text[0] == '-' ? 1 : 0;
    if (length - first < 1 || length - first > 10) return false;
    for (int32_t i = first; i < length; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    index = ZString::ToInt64(text);
    return index <= ZPresetManagerBase::ExchangeIndexLimit;
}

void ReadConfiguration(ZXmlItem& root) {
    try {
        ZPluginConfigurationFile(ZAudioPlugin::GetPluginConfigurationFolder(), "ZPluginConfiguration.xml")
            .Load(root);
    } catch (const ZException&) {
        root.ClearContent();
    }
}

// The reply body of a request, at most the data limit.
void ReadBody(ZHTTPStream& http, ZMemoryStream& body) {
    uint8_t chunk[4096];
    for (;;) {
        const int32_t got = http.Read(chunk, int32_t(sizeof chunk));
        if (got <= 0) break;
        body.Write(chunk, got);
    }
}

// Depth of the deepest element below item (item itself is level 1).
bool WithinLevels(const ZXmlItem& item, int32_t levelsLeft) {
    if (levelsLeft < 1) return false;
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i)
        if (!WithinLevels(*item.GetSubItemAt(i), levelsLeft - 1)) return false;
    return true;
}

void PostForm(ZHTTPStream& http, const ZString& host, const ZString& path, uint16_t port,
              const ZHTTPStream::FieldList& fields) {
    http.SetMaxBodySize(ZPresetManagerBase::MaxDataBytes);
    http.Post(host, path, fields, port);
}

struct HideOnExit {
    ZProgressWindow& window;
    ~HideOnExit() { window.HideWindow(); }
};

} // namespace

bool ZPresetManagerBase::IsOnlineExchangeDue(ZXmlItem& root, int32_t periodDays, const ZDateTime& now) {
    if (!root.HasAttribute("LastOnlineExchange")) return true;
    ZDateTime last;
    try {
        last = ZDateTime::Parse(root.GetAttribute());
    } catch (const ZException&) {
        return true;
    }
    return now.ToSeconds() - last.ToSeconds() > int64_t(periodDays) * 86400;
}

ZString ZPresetManagerBase::GetConfiguredExchangeAddress() {
    ZXmlItem root;
    ReadConfiguration(root);
    ZString host = root.GetAttribute("OnlinePresetExchangeHost", ZString());
    host.Trim();
    if (!IsUsableHost(host)) return ZString();
    return ZString("http://") + host + "/zonlinepresetexchange.php";
}

bool ZPresetManagerBase::IsOnlineExchangeEnabled() {
    ZXmlItem root;
    ReadConfiguration(root);
    return ZString::ToInt64(root.GetAttribute("OnlinePresetExchange", "0")) != 0;
}

int32_t ZPresetManagerBase::PerformOnlineExchange(const ZString& address, ZControl* parent) {
    if (address.IsEmpty()) ThrowNoServer();
    // An unreadable presets file stops the exchange here, before any network access.
    ZPresetFile file(GetPresetsFileName(), "presets");
    ZXmlItem local;
    local.CopyFrom(file.GetRoot());
    const ZString attempt = ZDateTime::Now().ToText();
    local.SetAttribute("LastOnlineExchange", attempt);

    ZProgressWindow progress(
        ZContentRef(ZTranslate("Searching for internet connection for online preset exchange"), 24), parent, 0,
        5, 0, 1, 1, ZString());
    progress.ShowNonBlockingNow();
    HideOnExit hide{progress};

    // Receive.
    ZString host, path;
    uint16_t port = 80;
    ZXmlItem received;
    try {
        ZParseURL(address, host, path, port);
        ZHTTPStream http;
        PostForm(http, host, path, port, {{ZString("id"), name}, {ZString("cmd"), ZString("receive")}});
        progress.AddProgress(1);
        progress.SetInfo(ZContentRef(ZTranslate("Performing online preset exchange"), 24), 0);
        if (!http.SendRequest(Redirects)) ThrowNoServer();
        ZMemoryStream body;
        ReadBody(http, body);
        ZLoadPresetXml(body, received, MaxDataBytes);
        if (!WithinLevels(received, MaxReceivedLevels)) received.ClearContent();
    } catch (const ZException&) {
        received.ClearContent();
    }
    if (received.GetAttributeCount() == 0 && received.GetSubItemCount() == 0) {
        // The attempt counts for the period: only its time is saved.
        file.GetRoot().SetAttribute("LastOnlineExchange", attempt);
        file.Save(false);
        ThrowNoServer();
    }
    progress.AddProgress(1);

    // Keep what is new: presets of this round or later, with sound indexes and bodies.
    const int64_t localIndex =
        Clamp(ZString::ToInt64(local.GetAttribute("ExchangeIndex", "0")), 0, ExchangeIndexLimit);
    int64_t highest = 0;
    ZXmlItemWalker walker;
    walker.Begin(&received);
    for (ZXmlItem* item = walker.Next(); item; item = walker.Next()) {
        if (!ZIsPresetItem(*item)) continue;
        if (!item->HasAttribute("name")) return 0; // nothing of this exchange is saved
        int64_t index = -1;
        if (item->HasAttribute("ExchangeIndex") && !ReadReceivedIndex(item->GetAttribute(), index)) {
            walker.DeleteCurrent();
            continue;
        }
        if (index > highest) highest = index;
        if (index < localIndex ||
            (item->HasAttribute("compressed") && !ZIsValidPresetBody(item->GetText(), MaxDataBytes)))
            walker.DeleteCurrent();
    }
    const int64_t newIndex = highest + 1;
    const int32_t added = ZMergePresetItems(local, received, int32_t(newIndex));
    progress.AddProgress(1);

    // What to send: named presets that never took part in an exchange and whose name is not a
    // default one.
    ZXmlItem send;
    send.CopyFrom(local);
    int32_t toSend = 0;
    walker.Begin(&send);
    for (ZXmlItem* item = walker.Next(); item; item = walker.Next()) {
        if (ZIsPresetItem(*item)) {
            ZString round;
            if (ZFindExchangeIndex(*item, round)) {
                walker.DeleteCurrent();
                continue;
            }
            // A nameless preset (left by an older version) is not shared, as an empty name is not.
            const ZString presetName = item->GetAttribute("name", ZString());
            if (presetName.IsEmpty() || presetName.FindNoCase(ZString("preset")) >= 0)
                walker.DeleteCurrent();
            else
                ++toSend;
        } else if (ZIsDirectoryItem(*item) && item->GetAttributeCount() == 0 &&
                   item->GetSubItemCount() == 0) {
            walker.DeleteCurrent();
        }
    }
    progress.AddProgress(1);

    if (toSend > 0) {
        NumberPresetsForExchange(local, false, "0");
        ZMemoryStream packed;
        send.WriteCompressedToStream(packed, "utf-8");
        const ZString data = packed.ReadAllAsHex(true);
        try {
            ZHTTPStream http;
            PostForm(http, host, path, port,
                     {{ZString("id"), name}, {ZString("cmd"), ZString("send")}, {ZString("data"), data}});
            if (!http.SendRequest(Redirects)) ThrowNoServer();
            ZString line;
            if (!http.ReadLine(line)) ThrowNoServer();
            line.Trim();
            if (ZString::CompareNoCase(line, ZString("OK")) != 0) ThrowNoServer();
        } catch (const ZException&) {
            ThrowNoServer();
        }
    }
    progress.AddProgress(1);

    local.SetAttribute("ExchangeIndex", int32_t(Clamp(newIndex, 0, ExchangeIndexLimit)));
    file.Replace(local);
    progress.AddProgress(1);
    return added;
}
