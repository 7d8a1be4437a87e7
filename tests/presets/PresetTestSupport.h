/*
 * Gives each preset test its own data folder and the tools to prepare and inspect what lies there.
 * PresetTest points XDG_DATA_HOME at a fresh folder before a test, its path helpers and
 * WritePresets/ReadPresets work below that folder, and TearDown removes it. Managed plays the
 * plug-in: it owns the manager, writes its state item into a preset on a save and notes what a
 * load hands it. The string, XML, zlib and hex helpers build stored preset bodies and take them
 * apart again, so a test can compare results with plain text.
 */
#pragma once
// Shared pieces of the preset engine tests: a private application-data folder, a managed kind
// that records what the manager asks of it, and file helpers that read bytes as they are.

#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/ZEncoding.h"
#include "core/ZEvent.h"
#include "core/ZException.h"
#include "core/ZRandomState.h"
#include "core/ZString.h"
#include "dialogs/ZDialogScript.h"
#include "dialogs/ZProgressWindow.h"
#include "gui/ZControl.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "presets/ZPresetManagerT.h"
#include "tests/support/TempPattern.h"

namespace presettest {

namespace fs = std::filesystem;

inline std::string Str(const ZString& text) {
    ZBuffer utf8 = text.ToUTF8();
    return std::string(reinterpret_cast<const char*>(utf8.GetData()), size_t(utf8.GetSize()));
}

inline ZString Z(const std::string& text) {
    return ZEncoding::UTF8Codec::Instance.Decode(ZBuffer::Borrowed(text.data(), int32_t(text.size())));
}

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    // A missing file and an empty one both come back as an empty string; a test that must tell
    // them apart asks fs::exists.
    bytes << in.rdbuf();
    return bytes.str();
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the bytes are in the file
    // before the caller goes on. Earlier content is replaced.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The item parsed from XML text.
inline void Parse(ZXmlItem& item, const std::string& xml) {
    ZMemoryStream stream;
    stream.Write(xml.data(), int32_t(xml.size()));
    // Loading reads from the current position, which the write left behind the text.
    stream.Seek(0, ZStream::FromStart);
    item.LoadFromStream(stream);
}

// Compact XML of an item (no declaration), for comparisons.
inline std::string Compact(const ZXmlItem& item) {
    ZMemoryStream stream;
    item.WriteToStream(stream, true, "utf-8");
    std::string text(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
    // Needs the declaration to be there: the text kept starts two characters after the "?>"
    // begins.
    size_t end = text.find("?>");
    text = text.substr(end + 2);
    std::string out;
    for (char c : text)
        if (c != '\n' && c != '\r') out += c;
    return out;
}

// Bytes inflated by zlib itself.
inline std::string Inflate(const std::string& packed) {
    z_stream z{};
    inflateInit(&z);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = uInt(packed.size());
    std::string out;
    char buffer[4096];
    int rc;
    // Each round offers the whole buffer again and appends only the part zlib filled. The loop
    // ends at the stream's end or at an error; input that is cut short gives Z_BUF_ERROR and so
    // fails the check below.
    do {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    } while (rc == Z_OK);
    inflateEnd(&z);
    EXPECT_EQ(rc, Z_STREAM_END);
    return out;
}

inline std::string Deflate(const std::string& plain) {
    // The bound is the worst case; compress2 puts the real length into size, and the resize cuts
    // the rest off.
    uLongf size = compressBound(uLong(plain.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(plain.data()),
              uLong(plain.size()), 9);
    out.resize(size);
    return out;
}

inline std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    // The unsigned type keeps the index in range: byte 0xC3 gives digits 12 and 3, "C3", where a
    // signed char could shift to a negative index.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

inline std::string Unhex(const std::string& hex) {
    std::string out;
    // A last digit without a partner is left out: "4A5" gives the single byte 0x4A.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

// A managed kind: its state is an XML item whose attributes and sub-items a save copies into the
// preset and a load records.
class Managed : public ZObject {
public:
    explicit Managed(const char* name = "Vandrel") {
        presets.name = ZString::Copy8Bit(name);
        presets.SetOwner(this);
        state.SetName("state");
    }

    // Counts refused and throwing saves too. The failure is raised before any of the state is
    // copied, but after the prompt may have changed the item.
    bool SavePreset(ZXmlItem& item, int32_t count, ZControl* parent, bool noPrompt) {
        ++saves;
        if (prompt && !presets.AddPresetWithPrompt(item, count, parent, noPrompt)) return false;
        if (throwOnSave) ZThrow("The state could not be written.");
        for (const ZAttribute* a : state.GetAttributes())
            item.SetAttribute(a->name, a->value);
        for (const ZXmlItem* sub : state.GetSubItems())
            item.AddSubItem(sub->Name())->CopyFrom(*sub);
        return true;
    }
    // A throwing load records nothing, while one that returns false is still listed.
    bool LoadPreset(ZXmlItem& item, ZControl* context) {
        if (throwOnLoad) ZThrow("The preset could not be applied.");
        loaded.push_back(Compact(item));
        contexts.push_back(context);
        return loadResult;
    }

    ZPresetManagerT<Managed> presets;
    ZXmlItem state;
    bool prompt = true;
    bool throwOnSave = false;
    bool throwOnLoad = false;
    bool loadResult = true;
    int32_t saves = 0;
    std::vector<std::string> loaded;
    std::vector<ZControl*> contexts;
};

// Counts the change events delivered through the global processor.
class ChangeCounter : public ZEventTarget {
public:
    void OnChange(ZOnNotifyParams* params) {
        ++count;
        sender = params->sender;
    }
    int32_t count = 0;
    ZObject* sender = nullptr;
};

// Each test gets its own application-data folder; the presets file of "Vandrel" lies in
// <data>/Orvanel/Vandrelpresets.xml, the incoming one in <data>/Vandrelpresets.xml.
class PresetTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string patternPattern = TempPattern("vandrel-presets-XXXXXX");
        char* pattern = patternPattern.data();
        // mkdtemp fills in the X characters in place, so the pattern must be a writable buffer.
        data_ = mkdtemp(pattern);
        setenv("XDG_DATA_HOME", data_.c_str(), 1);
        ZDialogScript::Reset();
        ZRandomState::Set(12345);
    }
    void TearDown() override {
        // Queued events are delivered while the fixture's members still exist and before the
        // folder goes.
        ZGlobalEventProcessor.ExecuteEvents();
        ZDialogScript::Reset();
        std::error_code ignored;
        fs::remove_all(data_, ignored);
    }
    fs::path PresetsPath(const char* name = "Vandrel") const {
        return data_ / "Orvanel" / (std::string(name) + "presets.xml");
    }
    fs::path IncomingPath(const char* name = "Vandrel") const {
        return data_ / (std::string(name) + "presets.xml");
    }
    void WritePresets(const std::string& xml, const char* name = "Vandrel") {
        WriteFile(PresetsPath(name), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + xml);
    }
    // The presets file parsed.
    void ReadPresets(ZXmlItem& root, const char* name = "Vandrel") {
        Parse(root, ReadFile(PresetsPath(name)));
    }

    fs::path data_;
};

} // namespace presettest
