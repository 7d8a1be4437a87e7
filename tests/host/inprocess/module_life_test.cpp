// The module object's life under the instance counts, the library road and the detach, and the
// instance creation with a failing effect. All in the test process, observing ZModuleInstance.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

#include "apps/plugin/Module.h"
#include "apps/plugin/entries/ZPluginEntries.h"
#include "core/ZFile.h"
#include "core/ZGlobalLock.h"
#include "core/ZMemory.h"
#include "core/ZStartup.h"
#include "core/ZThread.h"
#include "core/module/ZModule.h"
#include "equalizer/torvane/TorvaneAudioEffectPlugin.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlItem.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZAudioPluginVST3Adapter.h"
#include "plugin/ZAudioPluginVSTAdapter.h"
#include "plugin/ZPluginInstances.h"
#include "shell/effect/ZOrvanelAudioEffectPlugin.h"
#include "tests/support/TempPattern.h"

namespace {

using Kind = ZPluginInstanceKind;

// The length is passed explicitly and the bytes are copied into the returned string, so the result
// stays valid after the local buffer is gone.
std::string Text(const ZString& s) {
    ZBuffer b = s.ToUTF8();
    return std::string(reinterpret_cast<const char*>(b.GetData()), size_t(b.GetSize()));
}

// Answers the version question with 2400 and all else with 0. The version must not be 0, because
// the VST 2.4 entry gives no effect to a host that answers so.
intptr_t Host(AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Atomic because the factory may run on either of two creating threads.
std::atomic<int32_t> modulesMade{0};
// Stands in for the product's factory so that the tests can tell a reused module from a new one:
// the count rises by one per module made, while the module itself is the real one.
ZModule* CountingFactory() {
    ++modulesMade;
    return ZCreatePluginModule();
}

// An effect that refuses to attach.
intptr_t RefusingInterface(intptr_t, int32_t, ZServiceParams*) {
    // Zero is also the answer to the message that asks for a new effect, so the plug-in gets no
    // effect handle.
    return 0;
}

// Gives each test a process without a module, a count of zero and a data folder of its own. The
// module, lock, memory functions and effect interface are process-wide, so a value left behind
// would reach the next test.
class ModuleLife : public testing::Test {
protected:
    void SetUp() override {
        std::string folderPattern = TempPattern("vandrel-life-XXXXXX");
        char* folder = folderPattern.data();
        ASSERT_NE(mkdtemp(folder), nullptr);
        root_ = folder;
        setenv("XDG_DATA_HOME", root_.c_str(), 1);
        // A module left by an earlier test would be reused and never counted. It goes before the
        // counting factory is set, so the first creation in the test has to call that factory.
        ZDestroyModuleInstance();
        ZSetModuleFactory(CountingFactory);
        modulesMade = 0;
    }
    // Puts the globals back even when a failed assertion ended the test early. The lock and memory
    // functions return to their defaults before the module is destroyed, because the library road
    // test points the lock at a local variable.
    void TearDown() override {
        ZOrvanelEffectInterface = TorvaneAudioEffectPluginInterface;
        ZGlobalLock::SetHostLock(&ZGlobalLock::GetDefaultLock());
        ZSetMemoryFunctions(ZDefaultMemoryFunctions());
        ZDestroyModuleInstance();
        ZFile::DeleteTree(ZString(root_.c_str()), false);
    }
    static AEffect* NewVst2() { return ZVst2PluginMain(Host); }
    // The effect deletes itself on effClose, so the pointer must not be used afterwards.
    static void Close(AEffect* effect) { effect->dispatcher(effect, effClose, 0, 0, nullptr, 0); }
    // Returns an instance whose one reference belongs to the caller, so a single release destroys
    // it. Without initialize it exists but does not count as a user of the module. The creation
    // must succeed, since the result is used at once; refused creations are tested by calling
    // ZCreateVst3Instance directly.
    static Vst3::FUnknown* NewVst3(bool initialize) {
        Vst3::FUnknown* unknown = ZCreateVst3Instance(nullptr);
        Vst3::IComponent* component = nullptr;
        unknown->queryInterface(Vst3::IComponent::iid.bytes, reinterpret_cast<void**>(&component));
        if (initialize) {
            EXPECT_EQ(component->initialize(nullptr), Vst3::kResultOk);
        }
        // Gives back the reference that queryInterface added; otherwise the caller's release would
        // leave the instance alive and counted.
        component->release();
        return unknown;
    }

    std::string root_;
};

TEST_F(ModuleLife, TheLastInstanceTakesTheModule) {
    // Steps: 2 = new VST 2.4, 3 = new initialised VST 3, 0.. = destroy instance n; after each
    // destruction whether the module is still there.
    struct Case {
        const char* name;
        std::vector<int> create;
        // Each pair is an index into create and whether the module must remain. "First" in the
        // case names means destroyed first: "VST 3 first" creates {2, 3} and begins with {1,
        // true}, so instance 1, the VST 3 one, goes while the VST 2.4 one still holds the module.
        std::vector<std::pair<int, bool>> destroy;
    } cases[] = {
        {"two VST 2.4", {2, 2}, {{0, true}, {1, false}}},
        {"VST 2.4 first", {2, 3}, {{0, true}, {1, false}}},
        {"VST 3 first", {2, 3}, {{1, true}, {0, false}}},
        {"two VST 3", {3, 3}, {{1, true}, {0, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<void*> instances;
        for (int kind : c.create) {
            instances.push_back(kind == 2 ? static_cast<void*>(NewVst2())
                                          : static_cast<void*>(NewVst3(true)));
            ASSERT_NE(instances.back(), nullptr);
        }
        // The second instance has to find the module of the first, whichever format each one has.
        EXPECT_EQ(modulesMade.load(), 1);
        for (auto [index, stays] : c.destroy) {
            // The pointers are stored as void*, so the kind in create decides both the cast and
            // the way to destroy: effClose for VST 2.4, release for VST 3.
            if (c.create[size_t(index)] == 2)
                Close(static_cast<AEffect*>(instances[size_t(index)]));
            else
                static_cast<Vst3::FUnknown*>(instances[size_t(index)])->release();
            EXPECT_EQ(ZModuleInstance != nullptr, stays);
        }
        EXPECT_EQ(ZGetPluginInstanceCount(Kind::Vst2), 0);
        EXPECT_EQ(ZGetPluginInstanceCount(Kind::Vst3), 0);
        modulesMade = 0; // the next case makes a new module
    }
}

TEST_F(ModuleLife, AnUninitialisedVst3InstanceIsNotCounted) {
    // Holds the module through the whole test, so its presence after each VST 3 release does not
    // depend on the VST 3 count.
    AEffect* keep = NewVst2();
    Vst3::FUnknown* idle = NewVst3(false);
    EXPECT_EQ(ZGetPluginInstanceCount(Kind::Vst3), 0);
    idle->release();
    EXPECT_EQ(ZGetPluginInstanceCount(Kind::Vst3), 0);
    EXPECT_NE(ZModuleInstance, nullptr);
    // Initialised twice, counted once.
    Vst3::FUnknown* twice = NewVst3(true);
    Vst3::IComponent* component = nullptr;
    twice->queryInterface(Vst3::IComponent::iid.bytes, reinterpret_cast<void**>(&component));
    // The instance is already initialised by NewVst3(true). Were this call counted too, the single
    // release below would leave the count at 1 and the module would outlive its last user.
    component->initialize(nullptr);
    component->release();
    EXPECT_EQ(ZGetPluginInstanceCount(Kind::Vst3), 1);
    twice->release();
    EXPECT_NE(ZModuleInstance, nullptr);
    Close(keep);
    EXPECT_EQ(ZModuleInstance, nullptr);
}

TEST_F(ModuleLife, ANewModuleAfterTheLastOneWent) {
    Close(NewVst2());
    EXPECT_EQ(ZModuleInstance, nullptr);
    AEffect* effect = NewVst2();
    EXPECT_NE(ZModuleInstance, nullptr);
    // One module for the instance closed at the top and one for this effect: nothing is kept from
    // the first.
    EXPECT_EQ(modulesMade.load(), 2);
    // The plug-in's module answers the registration service and nothing unknown.
    ZServiceParams params;
    EXPECT_EQ(ZModuleInstance->CallService("zregisterallplugins", params), 0);
    EXPECT_EQ(ZModuleInstance->CallService("NoSuchService", params), -1);
    Close(effect);
}

TEST_F(ModuleLife, TwoThreadsCreatingAtOnceMakeOneModule) {
    for (int round = 0; round < 5; ++round) {
        modulesMade = 0;
        AEffect* effects[2] = {};
        std::atomic<int> ready{0};
        // Each thread reports itself and spins until both have arrived, so the two creations start
        // as close together as possible and compete for the missing module.
        auto make = [&](int i) {
            ++ready;
            while (ready.load() < 2) {
            }
            effects[i] = NewVst2();
        };
        std::thread a(make, 0), b(make, 1);
        a.join();
        b.join();
        ASSERT_NE(effects[0], nullptr);
        ASSERT_NE(effects[1], nullptr);
        EXPECT_EQ(modulesMade.load(), 1);
        // The closes compete as well. Whichever comes second must see that it is the last and take
        // the module with it.
        std::thread c(Close, effects[0]), d(Close, effects[1]);
        c.join();
        d.join();
        EXPECT_EQ(ZModuleInstance, nullptr);
    }
}

TEST_F(ModuleLife, ACreationBesideTheLastClosingKeepsAModule) {
    // One thread closes the last instance while another creates the next: the new instance must
    // never be left without a module.
    for (int round = 0; round < 20; ++round) {
        AEffect* last = NewVst2();
        ASSERT_NE(last, nullptr);
        AEffect* next = nullptr;
        std::atomic<int> ready{0};
        std::thread closer([&] {
            ++ready;
            while (ready.load() < 2) {
            }
            Close(last);
        });
        std::thread creator([&] {
            ++ready;
            while (ready.load() < 2) {
            }
            // Written on the creator's thread and read after join, which makes the plain pointer
            // enough.
            next = NewVst2();
        });
        closer.join();
        creator.join();
        ASSERT_NE(next, nullptr);
        // Both orders must end here. If the close wins, the old module goes and the creation makes
        // another; if the creation wins, the count goes from 1 to 2 and back to 1, and the module
        // stays.
        EXPECT_NE(ZModuleInstance, nullptr) << round;
        EXPECT_EQ(ZGetPluginInstanceCount(Kind::Vst2), 1);
        Close(next);
        EXPECT_EQ(ZModuleInstance, nullptr);
    }
}

TEST_F(ModuleLife, AVst3InstanceInitialisedAfterTheModuleWentBringsItBack) {
    AEffect* only = NewVst2();
    Vst3::FUnknown* idle = NewVst3(false);
    Close(only); // the uninitialised instance does not hold the module
    EXPECT_EQ(ZModuleInstance, nullptr);
    Vst3::IComponent* component = nullptr;
    idle->queryInterface(Vst3::IComponent::iid.bytes, reinterpret_cast<void**>(&component));
    // The instance was created while a module existed, but that one is gone by now, so initialize
    // itself has to make one before it counts the instance.
    EXPECT_EQ(component->initialize(nullptr), Vst3::kResultOk);
    component->release();
    EXPECT_NE(ZModuleInstance, nullptr);
    EXPECT_EQ(ZGetPluginInstanceCount(Kind::Vst3), 1);
    idle->release();
    EXPECT_EQ(ZModuleInstance, nullptr);
}

TEST_F(ModuleLife, FailedCreationReachesNoHost) {
    ZOrvanelEffectInterface = RefusingInterface;
    EXPECT_EQ(ZCreateOrvanelPlugin(), nullptr);
    EXPECT_EQ(NewVst2(), nullptr);
    EXPECT_EQ(ZCreateVst3Instance(nullptr), nullptr);
    // A refused creation must leave no count behind, or a later last instance would not take the
    // module with it.
    EXPECT_EQ(ZGetPluginInstanceCount(Kind::Vst2), 0);
    EXPECT_EQ(ZGetPluginInstanceCount(Kind::Vst3), 0);
    ZOrvanelEffectInterface = nullptr; // no function at all
    EXPECT_EQ(NewVst2(), nullptr);
    ZOrvanelEffectInterface = TorvaneAudioEffectPluginInterface;

    // After a failed attach every entry answers null.
    ZPluginAttachFailed = true;
    EXPECT_EQ(NewVst2(), nullptr);
    EXPECT_EQ(GetPluginFactory(), nullptr);
    EXPECT_EQ(TorvaneAudioEffectPluginInterface(0, 7, nullptr), 0);
    ZPluginAttachFailed = false;
    EXPECT_EQ(ZGetPluginInstanceCount(Kind::Vst2), 0);
}

TEST_F(ModuleLife, TheCreatedPluginIsInitialised) {
    AEffect* effect = NewVst2();
    ASSERT_NE(effect, nullptr);
    // The effect's object field holds the adapter, and the adapter leads to the plug-in. Both
    // casts are unchecked and rely on what the entry creates.
    auto* adapter = static_cast<Vst2::ZAudioPluginVSTAdapter*>(effect->object);
    auto* plugin = static_cast<ZOrvanelAudioEffectPlugin*>(adapter->GetPlugin());
    EXPECT_EQ(Text(plugin->productName), "Vandrel");
    EXPECT_EQ(Text(plugin->makerName), "Orvanel");
    EXPECT_EQ(plugin->defaultEditorSize[0], 600);
    EXPECT_EQ(plugin->defaultEditorSize[1], 580);
    EXPECT_EQ(plugin->presetManager.GetOwner(), plugin);
    EXPECT_EQ(plugin->presetManager.window, nullptr);
    ASSERT_NE(plugin->effectHost, nullptr);
    EXPECT_NE(plugin->effect, nullptr);
    EXPECT_EQ(plugin->GetHostAdapter(), adapter);
    EXPECT_TRUE(plugin->GetAutomationCompatibilityMode());
    EXPECT_EQ(plugin->GetEditorMode(), 1);

    // Store hands the item to the effect: saving, then loading a changed value.
    ZXmlItem item;
    item.SetName("Settings");
    ZStoreArchive save(ZStoreArchive::Save, &item);
    plugin->Store(save);
    // The fallback "none" differs from the expected "0", so an attribute that was never written
    // fails the check.
    EXPECT_EQ(Text(item.GetAttribute("parameterGain", "none")), "0");
    item.SetAttribute("parameterGain", "-6.5");
    ZStoreArchive load(ZStoreArchive::Load, &item);
    plugin->Store(load);
    // Index 1 is the gain, after dry/wet. The value -6.5 is exact in binary, so the comparison
    // needs no tolerance.
    EXPECT_EQ(plugin->effect->description.parameters[1].v.real.value, -6.5);

    // The next instance reads the compatibility mode from the product's configuration.
    ZXmlItem root;
    root.SetName("Configuration");
    root.SetAttribute("AutomationCompatibilityMode", "0");
    // Written while the first instance still holds the module, which supplies the path. That
    // instance started without this file and has the mode on; the one created next must read "0"
    // and have it off.
    root.SaveToFile(ZModuleInstance->GetDataPath() + "/GlobalConfiguration.xml", false);
    AEffect* second = NewVst2();
    auto* other = static_cast<ZOrvanelAudioEffectPlugin*>(
        static_cast<Vst2::ZAudioPluginVSTAdapter*>(second->object)->GetPlugin());
    EXPECT_FALSE(other->GetAutomationCompatibilityMode());
    Close(second);
    Close(effect);
}

TEST_F(ModuleLife, EffectInterfaceOnANullHandle) {
    // Message 7 gives a new effect; any other message makes one and handles it.
    const intptr_t made = TorvaneAudioEffectPluginInterface(0, 7, nullptr);
    ASSERT_NE(made, 0);
    EXPECT_NE(dynamic_cast<TorvaneAudioEffectPlugin*>(reinterpret_cast<ZPlugin*>(made)), nullptr);
    ZServiceParams attach;
    // The value of this pair must come out as the new effect's hostHandle, which shows that the
    // message was handled and not just answered with a fresh effect.
    attach.pairs[0] = {1, 99};
    const intptr_t handled = TorvaneAudioEffectPluginInterface(0, 0, &attach);
    ASSERT_NE(handled, 0);
    EXPECT_NE(handled, made);
    EXPECT_EQ(reinterpret_cast<ZPlugin*>(handled)->hostHandle, 99);
    // The effect's four global descriptions: dry/wet, gain, saturation and the mode list.
    std::vector<int32_t> kinds;
    for (const ZPluginParameterInfo& d : reinterpret_cast<ZPlugin*>(made)->description.parameters)
        kinds.push_back(d.kind);
    EXPECT_EQ(kinds, (std::vector<int32_t>{1, 1, 1, 3}));
    // Message 1 deletes the effect, so both handles are last used here, after their descriptions
    // have been read.
    EXPECT_EQ(TorvaneAudioEffectPluginInterface(made, 1, nullptr), 0);
    EXPECT_EQ(TorvaneAudioEffectPluginInterface(handled, 1, nullptr), 0);
}

// A host program on the framework takes the library's module through ZLibraryDLLInitialize.
void* HostAlloc(uint32_t size) {
    // Plain malloc and free; what matters is that the functions have addresses of their own, by
    // which the test recognises the installed table.
    return std::malloc(size);
}
void HostFree(void* block) {
    std::free(block);
}

TEST_F(ModuleLife, TheLibraryRoadHoldsTheModule) {
    AEffect* effect = NewVst2();
    ZModule* existing = ZModuleInstance;
    const std::string path = Text(existing->GetModuleFilePath());
    ZLock hostLock;
    ZMemoryFunctionTable hostTable = {HostAlloc, HostFree, ZRealloc, ZMemoryReservedFunction,
                                      ZMemoryReservedFunction};
    ZLibraryInitData data;
    data.memoryFunctions = &hostTable;
    data.globalLock = &hostLock;
    data.path = "/elsewhere/Vandrel.so";
    // With a module already present the call must return that one, not make another.
    EXPECT_EQ(ZLibraryDLLInitialize(&data), existing);
    EXPECT_EQ(ZMemoryFunctions.Alloc, &HostAlloc);
    EXPECT_EQ(ZGlobalLock::Get(), &hostLock);
    EXPECT_EQ(Text(ZModuleInstance->GetModuleFilePath()), path); // only the functions and the lock change
    // The host program still holds the module when the last adapter goes.
    Close(effect);
    EXPECT_EQ(ZModuleInstance, existing);
    // The lock and the table are local to this test, so the defaults have to return before it
    // ends.
    ZGlobalLock::SetHostLock(&ZGlobalLock::GetDefaultLock());
    ZSetMemoryFunctions(ZDefaultMemoryFunctions());
}

// Last: the detach leaves the library unloading.
TEST_F(ModuleLife, DetachDeletesTheModuleWhateverTheCounts) {
    AEffect* effect = NewVst2();
    ASSERT_NE(ZModuleInstance, nullptr);
    // One instance is still open and counted at this point, and the module must go all the same.
    ZLibraryDetach();
    EXPECT_EQ(ZLibraryUnloading.load(), 1);
    EXPECT_EQ(ZModuleInstance, nullptr);
    Close(effect); // the adapter still goes cleanly
    EXPECT_EQ(ZModuleInstance, nullptr);
    // Clears the mark again so that later code in this process does not take the library for one
    // that is unloading.
    ZLibraryUnloading = 0;
}

} // namespace
