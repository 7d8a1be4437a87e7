// The host parameter list of the built Vandrel.so as VST 2.4 and VST 3 hosts read it, compared
// with the committed list (tests/host/data/parameters.golden: index, identifier, type, default).
// VST 3 carries the whole identifier, the default and whether a parameter is a switch; VST 2.4
// the index and the identifier in its short text buffer; both the current values, which agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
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

// A fixed, changing signal: the same in every instance.
std::vector<float> Signal(int32_t frames, int32_t block) {
    std::vector<float> x(static_cast<size_t>(frames), 0.0f);
    for (int32_t i = 0; i < frames; ++i) {
        const double t = double(block) * frames + i;
        x[size_t(i)] = float(0.3 * std::sin(0.031 * t) + 0.2 * std::sin(0.0047 * t * (1 + 0.001 * t)));
    }
    return x;
}

// A host that resets every parameter to the default it was told (or stores those defaults and
// applies them over a fresh instance) leaves the instance as it began: the output of such an
// instance is bit-identical to that of one left alone, through both interfaces.
TEST(HostParameters, ResettingEveryParameterToItsDefaultKeepsTheSound) {
    ASSERT_NE(Library(), nullptr) << dlerror();
    const int32_t frames = 512;
    const int blocks = 8;
    {
        using namespace host3;
        PluginInstance alone(Library()), reset(Library());
        ASSERT_TRUE(alone.Ready() && reset.Ready());
        alone.Start(44100, frames);
        reset.Start(44100, frames);
        // The defaults as the host reads them, handed to the controller and, in the first block,
        // to the processor, as a host's "reset to default" does.
        Changes changes;
        const int32 count = reset.controller->getParameterCount();
        for (int32 i = 0; i < count; ++i) {
            ParameterInfo p{};
            ASSERT_EQ(reset.controller->getParameterInfo(i, p), kResultTrue);
            // Every parameter's default is where the fresh instance stands (in single precision).
            EXPECT_EQ(float(p.defaultNormalizedValue), float(reset.controller->getParamNormalized(p.id)))
                << Utf8(p.title);
            if (p.flags & ParameterInfo::kIsBypass) continue;
            if (!(p.flags & ParameterInfo::kCanAutomate)) continue; // not a host parameter
            reset.controller->setParamNormalized(p.id, p.defaultNormalizedValue);
            changes.Add(p.id, {{0, p.defaultNormalizedValue}});
        }
        ASSERT_GE(changes.queues.size(), size_t(46 + 874));
        for (int b = 0; b < blocks; ++b) {
            std::vector<float> outputs[2];
            int which = 0;
            for (PluginInstance* instance : {&alone, &reset}) {
                StereoBlock block(frames);
                // Into the block's own buffers: its records point at them.
                const std::vector<float> left = Signal(frames, b), right = Signal(frames, b + 100);
                std::copy(left.begin(), left.end(), block.in[0].begin());
                std::copy(right.begin(), right.end(), block.in[1].begin());
                if (instance == &reset && b == 0) block.data.inputParameterChanges = &changes;
                ASSERT_EQ(instance->processor->process(block.data), kResultOk);
                outputs[which] = block.out[0];
                outputs[which].insert(outputs[which].end(), block.out[1].begin(), block.out[1].end());
                ++which;
            }
            ASSERT_EQ(outputs[0].size(), outputs[1].size());
            size_t differ = 0;
            for (size_t k = 0; k < outputs[0].size(); ++k)
                if (std::memcmp(&outputs[0][k], &outputs[1][k], sizeof(float)) != 0) ++differ;
            EXPECT_EQ(differ, 0u) << "VST 3, block " << b;
        }
    }
    {
        // VST 2.4 hosts cannot ask for a default; they apply the list's (in single precision).
        using namespace host2;
        const std::vector<Line> golden = Golden();
        auto main = hostlib::Find<AEffect* (*)(audioMasterCallback)>(Library(), "VSTPluginMain");
        ASSERT_NE(main, nullptr);
        AEffect* alone = main(Callback);
        AEffect* reset = main(Callback);
        ASSERT_TRUE(alone && reset);
        Start(alone, 44100, frames);
        Start(reset, 44100, frames);
        for (int32_t i = 0; i < reset->numParams; ++i)
            reset->setParameter(reset, i, float(std::stod(golden[size_t(i)].defaultValue)));
        for (int b = 0; b < blocks; ++b) {
            std::vector<float> outputs[2];
            int which = 0;
            for (AEffect* e : {alone, reset}) {
                std::vector<float> in[2] = {Signal(frames, b), Signal(frames, b + 100)};
                std::vector<float> out[2] = {std::vector<float>(size_t(frames)),
                                             std::vector<float>(size_t(frames))};
                float* inPointers[2] = {in[0].data(), in[1].data()};
                float* outPointers[2] = {out[0].data(), out[1].data()};
                e->processReplacing(e, inPointers, outPointers, frames);
                outputs[which] = out[0];
                outputs[which].insert(outputs[which].end(), out[1].begin(), out[1].end());
                ++which;
            }
            size_t differ = 0;
            for (size_t k = 0; k < outputs[0].size(); ++k)
                if (std::memcmp(&outputs[0][k], &outputs[1][k], sizeof(float)) != 0) ++differ;
            EXPECT_EQ(differ, 0u) << "VST 2.4, block " << b;
        }
        Stop(alone); // closing also deletes the instance
        Stop(reset);
    }
}

} // namespace
