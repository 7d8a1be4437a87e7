// The host parameter list of the built Vandrel.so as VST 2.4 and VST 3 hosts read it, compared
// with the committed list (tests/host/data/parameters.golden: index, identifier, type, default).
// VST 3 carries the whole identifier, the default and whether a parameter is a switch; VST 2.4
// the index and the identifier in its short text buffer; both the current values, which agree.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/host/HostLibrary.h"
#include "tests/host/Vst2HostKit.h"
#include "tests/host/Vst3HostKit.h"

namespace {

struct Line {
    std::string identifier;
    int type = 0;
    std::string defaultValue;
};

std::vector<Line> Golden() {
    std::ifstream in(std::string(VANDREL_SOURCE_DIR) + "/tests/host/data/parameters.golden");
    std::vector<Line> lines;
    std::string text;
    while (std::getline(in, text)) {
        std::stringstream fields(text);
        std::string index, identifier, type, value;
        std::getline(fields, index, '\t');
        std::getline(fields, identifier, '\t');
        std::getline(fields, type, '\t');
        std::getline(fields, value, '\t');
        EXPECT_EQ(std::stoi(index), int(lines.size())) << text;
        lines.push_back({identifier, std::stoi(type), value});
    }
    return lines;
}

std::string Utf8(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else if (c < 0x800) {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        } else {
            out.push_back(char(0xE0 | (c >> 12)));
            out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

void* Library() {
    static void* library = [] {
        void* l = hostlib::Open(VANDREL_PLUGIN_PATH);
        if (l) hostlib::Find<bool (*)(void*)>(l, "ModuleEntry")(l);
        return l;
    }();
    return library;
}

TEST(HostParameters, Vst3ListIsTheGoldenList) {
    using namespace host3;
    const std::vector<Line> golden = Golden();
    ASSERT_EQ(golden.size(), 46u + 874u);
    ASSERT_NE(Library(), nullptr) << dlerror();
    IPluginFactory* factory = hostlib::Find<IPluginFactory* (*)()>(Library(), "GetPluginFactory")();
    ASSERT_NE(factory, nullptr);
    PClassInfo info{};
    factory->getClassInfo(0, &info);
    IComponent* component = nullptr;
    ASSERT_EQ(factory->createInstance(info.cid, IComponent::iid.bytes, reinterpret_cast<void**>(&component)),
              kResultOk);
    Application application;
    ASSERT_EQ(component->initialize(&application), kResultOk);
    IEditController* controller = nullptr;
    component->queryInterface(IEditController::iid.bytes, reinterpret_cast<void**>(&controller));
    ASSERT_NE(controller, nullptr);

    // The plug-in's parameters, then "Bypass" and the 130 "Controller " parameters.
    ASSERT_EQ(controller->getParameterCount(), int32(golden.size()) + 131);
    for (int32 i = 0; i < int32(golden.size()); ++i) {
        ParameterInfo p{};
        ASSERT_EQ(controller->getParameterInfo(i, p), kResultTrue) << i;
        EXPECT_EQ(int32(p.id), i);
        EXPECT_EQ(Utf8(p.title), golden[size_t(i)].identifier) << i;
        // The adapter hands the default on in single precision.
        EXPECT_EQ(float(p.defaultNormalizedValue), float(std::stod(golden[size_t(i)].defaultValue))) << i;
        EXPECT_EQ(p.stepCount, golden[size_t(i)].type == 4 ? 1 : 0) << i;
    }
    ParameterInfo bypass{};
    controller->getParameterInfo(int32(golden.size()), bypass);
    EXPECT_EQ(Text(bypass.title), u"Bypass");

    // VST 2.4: the same indexes and identifiers (cut to its text buffer), the same values.
    using namespace host2;
    auto main = hostlib::Find<AEffect* (*)(audioMasterCallback)>(Library(), "VSTPluginMain");
    ASSERT_NE(main, nullptr);
    AEffect* e = main(Callback);
    ASSERT_NE(e, nullptr);
    Start(e);
    ASSERT_EQ(e->numParams, int32_t(golden.size()));
    for (int32_t i = 0; i < e->numParams; ++i) {
        char name[256] = {};
        Call(e, effGetParamName, i, 0, name);
        EXPECT_EQ(std::string(name), golden[size_t(i)].identifier.substr(0, 24)) << i;
        EXPECT_FLOAT_EQ(e->getParameter(e, i), float(controller->getParamNormalized(ParamID(i)))) << i;
    }
    Stop(e);

    controller->release();
    component->terminate();
    component->release();
    factory->release();
}

} // namespace
