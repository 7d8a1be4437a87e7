#pragma once
// A plug-in with a few plain parameters for the target-row tests: each parameter is an adapter of
// its own with an identifier, a value, a randomizable mark and a dB text (-24..24 dB over 0..1).

#include <string>
#include <vector>

#include "core/ZBuffer.h"
#include "core/ZFormat.h"
#include "core/ZString.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "plugin/ZAudioPlugin.h"

namespace targettest {

inline std::string Utf8(const ZString& s) {
    const ZBuffer b = s.ToUTF8();
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
}

class TestParameter : public ZAudioPlugin::AutomationAdapter {
public:
    TestParameter(const ZString& id, double x, bool canRandomize) : value(x), randomizable(canRandomize) {
        name = id;
    }
    void SetValue(int32_t, double x, bool) override {
        value = x;
        writes.push_back(x);
    }
    double GetValue(int32_t) override { return value; }
    ZString GetValueNameFrom01(int32_t, double x) override {
        return ZFormat("{0;.2} dB").Arg(x * 48 - 24).ToString();
    }
    double ParseValueName(int32_t, const ZString& text) override {
        return (ZString::ToDouble(text) + 24) / 48;
    }
    bool IsRandomizable() override { return randomizable; }

    double value;
    bool randomizable;
    std::vector<double> writes;
};

class TestPlugin : public ZAudioPlugin {
public:
    // Parameters in index order.
    TestParameter* AddParameter(const char* id, double x = 0.5, bool randomizable = true) {
        auto* p = new TestParameter(ZString(id), x, randomizable);
        AddAutomationAdapter(p);
        RebuildParameterIndex();
        parameters.push_back(p);
        return p;
    }
    std::vector<TestParameter*> parameters; // owned by the plug-in
};

// The item as the indented document writes it, without the declaration line.
inline std::string Written(const ZXmlItem& item) {
    ZMemoryStream stream;
    item.WriteToStream(stream, false, "utf-8");
    std::string text(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
    const size_t end = text.find("?>");
    if (end != std::string::npos) text.erase(0, text.find_first_not_of("\r\n", end + 2));
    return text;
}

inline void Parse(ZXmlItem& item, const std::string& xml) {
    ZMemoryStream stream;
    stream.Write(xml.data(), int32_t(xml.size()));
    stream.Seek(0, ZStream::FromStart);
    item.LoadFromStream(stream);
}

} // namespace targettest
