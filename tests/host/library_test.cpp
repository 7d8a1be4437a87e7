// Loads Vandrel.so with dlopen and drives it only through its exports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/vst2/ZVst2Interface.h"
#include "platform/vst3/ZVst3Interface.h"

namespace {

using namespace Vst3;

// A writable array, since mkdtemp replaces the X characters in place. Library() and the clean-up
// both read the resulting name from here.
char dataFolder[] = "/tmp/vandrel-host-XXXXXX";

// The library's data folders go to a temporary folder, removed after the tests.
class DataFolder : public testing::Environment {
public:
    void TearDown() override { std::filesystem::remove_all(dataFolder); }
};
// Registered during static initialisation, before the tests run. GoogleTest takes ownership of the
// object and deletes it.
const auto* const dataFolderEnvironment = testing::AddGlobalTestEnvironment(new DataFolder);

// Opens the library on the first call and returns the same handle afterwards, or null if dlopen
// failed, which the tests report through dlerror. The data folder is set before dlopen, so code
// that runs while loading already sees it. RTLD_LOCAL keeps the symbols out of the global scope,
// so they are reached through this handle.
void* Library() {
    static void* handle = [] {
        if (mkdtemp(dataFolder)) setenv("XDG_DATA_HOME", dataFolder, 1);
        return dlopen(VANDREL_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);
    }();
    return handle;
}

// The caller names the function type and nothing checks it against the real signature. A name that
// is not exported gives null.
template <class F>
F Find(const char* name) {
    return reinterpret_cast<F>(dlsym(Library(), name));
}

using MainFunction = AEffect* (*)(audioMasterCallback);
using FactoryFunction = IPluginFactory* (*)();
using BoolFunction = bool (*)();

// Records the opcodes in call order, so a test can see what the plug-in asked and when.
std::vector<int32_t> hostOpcodes;
intptr_t hostVersion = 2400;

intptr_t Host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    hostOpcodes.push_back(opcode);
    return opcode == audioMasterVersion ? hostVersion : 0;
}

TEST(Library, ExportsItsEntryPoints) {
    ASSERT_NE(Library(), nullptr) << dlerror();
    for (const char* name :
         {"VSTPluginMain", "main", "GetPluginFactory", "InitDll", "ExitDll",
          "TorvaneAudioEffectPluginInterface", "ZLibraryDLLInitialize", "ModuleEntry", "ModuleExit"})
        EXPECT_NE(dlsym(Library(), name), nullptr) << name;
    // Two names for one function, so a host gets the same behaviour through either.
    EXPECT_EQ(dlsym(Library(), "main"), dlsym(Library(), "VSTPluginMain"));
    EXPECT_EQ(dlsym(Library(), "ExitDll"), dlsym(Library(), "InitDll"));
    // Nothing of the framework is visible.
    for (const char* name : {"ZAlloc", "ZModuleInstance", "ZCreateOrvanelPlugin", "_ZN7ZStringD1Ev"})
        EXPECT_EQ(dlsym(Library(), name), nullptr) << name;
    EXPECT_TRUE(Find<BoolFunction>("InitDll")());
    EXPECT_TRUE(Find<BoolFunction>("ExitDll")());
    EXPECT_TRUE(reinterpret_cast<bool (*)(void*)>(dlsym(Library(), "ModuleEntry"))(Library()));
    EXPECT_TRUE(Find<BoolFunction>("ModuleExit")());
}

TEST(Library, Vst2EntryAsksTheHostVersionFirst) {
    ASSERT_NE(Library(), nullptr) << dlerror();
    for (const char* entry : {"VSTPluginMain", "main"}) {
        SCOPED_TRACE(entry);
        auto main = Find<MainFunction>(entry);
        hostOpcodes.clear();
        hostVersion = 0; // a host without a VST version gets nothing
        EXPECT_EQ(main(Host), nullptr);
        // Exactly one call is expected: the entry asks for the version, gets 0 and gives up
        // without asking more.
        EXPECT_EQ(hostOpcodes, std::vector<int32_t>{audioMasterVersion});

        hostVersion = 2400;
        AEffect* effect = main(Host);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->magic, kEffectMagic);
        EXPECT_NE(effect->object, nullptr);
        EXPECT_EQ(effect->dispatcher(effect, effGetVstVersion, 0, 0, nullptr, 0), 2400);
        float left[4] = {1, 2, 3, 4}, right[4] = {5, 6, 7, 8}, outLeft[4], outRight[4];
        float* in[2] = {left, right};
        float* out[2] = {outLeft, outRight};
        effect->processReplacing(effect, in, out, 4);
        // A new plug-in at its defaults passes the signal unchanged, so the last right sample, 8,
        // comes out as it went in.
        EXPECT_EQ(outRight[3], 8.0f);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0); // the effect is gone after this
    }
}

TEST(Library, Vst3FactoryAndItsOneClass) {
    ASSERT_NE(Library(), nullptr) << dlerror();
    auto getFactory = Find<FactoryFunction>("GetPluginFactory");
    IPluginFactory* factory = getFactory();
    ASSERT_NE(factory, nullptr);
    uint32 references = factory->addRef();
    factory->release();
    EXPECT_EQ(getFactory(), factory);
    // addRef returns the new count. If the factory starts with one reference, the first addRef
    // gives 2 and the release returns to 1; the second getFactory call makes 2 and this addRef 3,
    // which is references + 1. The shared factory therefore gains a reference for each caller.
    EXPECT_EQ(factory->addRef(), references + 1);
    factory->release();
    factory->release(); // the second caller's reference

    PFactoryInfo info{};
    ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
    EXPECT_STREQ(info.vendor, "Orvanel");
    EXPECT_STREQ(info.url, "http://www.orvanel.example");
    EXPECT_STREQ(info.email, "mailto:info@orvanel.example");
    EXPECT_EQ(info.flags, 16);

    ASSERT_EQ(factory->countClasses(), 1);
    IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ(factory->queryInterface(IPluginFactory2::iid.bytes, reinterpret_cast<void**>(&factory2)),
              kResultOk);
    PClassInfo2 cls{};
    ASSERT_EQ(factory2->getClassInfo2(0, &cls), kResultOk);
    factory2->release();
    // The class identifier is 16 bytes without a terminator, so the length is given.
    EXPECT_EQ(std::string(cls.cid, 16), "avrOenplZAefZAef");
    EXPECT_EQ(cls.cardinality, 0x7FFFFFFF);
    EXPECT_STREQ(cls.category, "Audio Module Class");
    EXPECT_STREQ(cls.name, "Vandrel");
    EXPECT_EQ(cls.classFlags, 0u);
    EXPECT_STREQ(cls.subCategories, "Fx|Filter");
    EXPECT_STREQ(cls.vendor, "");
    EXPECT_STREQ(cls.version, "7.08");
    EXPECT_STREQ(cls.sdkVersion, "VST 3.5.2");
    PClassInfo plain{};
    // There is one class, so index 1 is the first invalid one.
    EXPECT_EQ(factory->getClassInfo(1, &plain), kInvalidArgument);

    IComponent* component = nullptr;
    ASSERT_EQ(factory->createInstance(cls.cid, IComponent::iid.bytes, reinterpret_cast<void**>(&component)),
              kResultOk);
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->initialize(nullptr), kResultOk);
    IAudioProcessor* processor = nullptr;
    ASSERT_EQ(component->queryInterface(IAudioProcessor::iid.bytes, reinterpret_cast<void**>(&processor)),
              kResultOk);
    // Component and processor share one count: createInstance gives 1, the query makes 2, and this
    // release returns to 1. The component's own release below then reaches 0 and ends the object.
    EXPECT_EQ(processor->release(), 1u);
    EXPECT_EQ(component->terminate(), kResultOk);
    EXPECT_EQ(component->release(), 0u);

    char otherClass[16] = {};
    // Starts as a non-null value, so the null seen afterwards must have been written by the
    // failing createInstance.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(factory->createInstance(otherClass, IComponent::iid.bytes, &none), kNoInterface);
    EXPECT_EQ(none, nullptr);
    factory->release();
}

TEST(Library, EffectInterfaceFunctionMakesEffects) {
    ASSERT_NE(Library(), nullptr) << dlerror();
    using Interface = intptr_t (*)(intptr_t, int32_t, void*);
    auto effectInterface = Find<Interface>("TorvaneAudioEffectPluginInterface");
    intptr_t a = effectInterface(0, 7, nullptr);
    intptr_t b = effectInterface(0, 7, nullptr);
    EXPECT_NE(a, 0);
    EXPECT_NE(a, b);
    // Message 7 makes an effect on a zero handle but returns an existing handle unchanged.
    EXPECT_EQ(effectInterface(a, 7, nullptr), a);
    EXPECT_NE(effectInterface(a, 2, nullptr), 0); // its description
    // An unknown message is answered with -1, which differs from the 0 of a successful delete.
    EXPECT_EQ(effectInterface(a, 17, nullptr), -1);
    EXPECT_EQ(effectInterface(a, 1, nullptr), 0); // deleted
    // The second effect is independent of the first and still has to be deleted through its own
    // handle.
    EXPECT_EQ(effectInterface(b, 1, nullptr), 0);
}

} // namespace
