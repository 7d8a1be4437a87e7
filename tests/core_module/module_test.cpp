// The module object: data paths, documentation texts, the service dispatch, the one module of
// the process, and the plug-in's module class.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "apps/plugin/Module.h"
#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/module/ZLibrary.h"
#include "core/module/ZModule.h"
#include "core/module/ZWindowsModule.h"
#include "tests/support/TempPattern.h"

namespace {

// Reads the converted text as a zero-terminated string and copies it before the buffer is
// released.
std::string Utf8(const ZString& text) {
    ZBuffer bytes = text.ToUTF8(true);
    return reinterpret_cast<const char*>(bytes.GetData());
}

// A path that does not exist and a path that is a plain file both give false.
bool IsFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Points the user's folders at a fresh temporary folder.
class ModuleTest : public testing::Test {
protected:
    void SetUp() override {
        std::string folderPattern = TempPattern("vandrel-module-XXXXXX");
        char* folder = folderPattern.data();
        ASSERT_NE(mkdtemp(folder), nullptr);
        root_ = folder;
        // Both variables are set because the data path uses XDG_DATA_HOME when it is there and
        // falls back to a folder under HOME when it is not. With one of them left alone, a test
        // could write into the real user's folders.
        setenv("HOME", root_.c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    }
    void TearDown() override { ZFile::DeleteTree(ZString(root_.c_str()), false); }

    std::string root_;
};

TEST_F(ModuleTest, DataPathsAreCreatedUnderTheMakerFolder) {
    // Asking for the path also creates the folder, which is why the folder is checked after the
    // call and not prepared before it.
    EXPECT_EQ(Utf8(ZModule::GetDataPath("Vandrel")), root_ + "/data/Orvanel/Vandrel");
    EXPECT_TRUE(IsFolder(root_ + "/data/Orvanel/Vandrel"));
    EXPECT_EQ(Utf8(ZModule::GetGlobalDataPath()), root_ + "/data/Orvanel/Data");
    EXPECT_TRUE(IsFolder(root_ + "/data/Orvanel/Data"));

    ZModule module;
    module.SetProductName("Other");
    // The member form takes the last part from the product name of the object instead of an
    // argument.
    EXPECT_EQ(Utf8(module.GetDataPath()), root_ + "/data/Orvanel/Other");

    // Without XDG_DATA_HOME the folder is ~/.local/share.
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Utf8(ZModule::GetDataPath("Vandrel")), root_ + "/.local/share/Orvanel/Vandrel");
    EXPECT_TRUE(IsFolder(root_ + "/.local/share/Orvanel/Vandrel"));

    // A folder that cannot be made is still the answer; nothing is thrown.
    std::ofstream(root_ + "/blocked") << "a file";
    // The data home is now a plain file, so no folder can be made below it, whatever rights the
    // test runs with.
    setenv("XDG_DATA_HOME", (root_ + "/blocked").c_str(), 1);
    EXPECT_EQ(Utf8(ZModule::GetDataPath("Vandrel")), root_ + "/blocked/Orvanel/Vandrel");
    EXPECT_EQ(Utf8(ZModule::GetGlobalDataPath()), root_ + "/blocked/Orvanel/Data");
}

TEST_F(ModuleTest, DocumentationTextsComeFromTheDocumentationFolder) {
    ZModule module;
    EXPECT_EQ(Utf8(module.GetDocumentationFolder()), "Doc");
    // Neither the folder nor the text exists yet; the answer is an empty text, not an exception.
    EXPECT_EQ(Utf8(module.LoadDocumentation("Equalizer")), "");

    module.SetDocumentationFolder("DocEffects");
    // The folder name is resolved below the global data path, and the topic name gets ".txt"
    // appended: "Equalizer" becomes Data/DocEffects/Equalizer.txt.
    std::string folder = root_ + "/data/Orvanel/Data/DocEffects";
    ZFile::CreatePath(ZString(folder.c_str()));
    std::ofstream(folder + "/Equalizer.txt") << "Six bands.\nEach one a filter.\n";
    EXPECT_EQ(Utf8(module.LoadDocumentation("Equalizer")), "Six bands.\nEach one a filter.\n");
    EXPECT_EQ(Utf8(module.LoadDocumentation("Missing")), "");

    // A help file that cannot be read gives the empty text too.
    mkdir((folder + "/Folder.txt").c_str(), 0777);
    EXPECT_EQ(Utf8(module.LoadDocumentation("Folder")), "");
}

// Records what reaches it through the dispatch.
class RecordingModule : public ZWindowsModule {
public:
    void RegisterAllPlugins(const ZString& path) override {
        ++registered;
        lastPath = Utf8(path);
    }
    int32_t CreateStyle(const ZString& name) override {
        lastStyle = Utf8(name);
        // A value other than 0 shows that the dispatch returns the result of CreateStyle
        // unchanged.
        return 17;
    }
    void RegisterStyle(bool on) override { registeredStyle = on ? 1 : 0; }

    int registered = 0;
    std::string lastPath;
    std::string lastStyle;
    // Starts at -1, so that a call with false, which stores 0, can be told from no call at all.
    int registeredStyle = -1;
};

TEST_F(ModuleTest, ServicesAreFoundByNameInAnyCase) {
    RecordingModule module;
    module.Initialize();
    // Four different service names are answered below, so this count is not the number of names
    // that CallService knows.
    EXPECT_EQ(module.GetServiceCount(), 3);

    ZServiceParams params;
    std::u16string plugins = u"/plugins";
    // The pair holds nothing but the address, as an integer. The UTF-16 string must stay alive and
    // unchanged until the call has returned.
    params.pairs[0] = {1, reinterpret_cast<intptr_t>(plugins.c_str())};
    EXPECT_EQ(module.CallService("zregisterallplugins", params), 0);
    EXPECT_EQ(module.registered, 1);
    EXPECT_EQ(module.lastPath, "/plugins");
    // Without a path in the pairs the module is still called, with an empty text: lastPath goes
    // from "/plugins" to "".
    ZServiceParams none;
    EXPECT_EQ(module.CallService("ZREGISTERALLPLUGINS", none), 0);
    EXPECT_EQ(module.lastPath, "");

    ZWindows* const fakeRoot = reinterpret_cast<ZWindows*>(intptr_t(0x1234));
    ZServiceParams configuration;
    configuration.pairs[0] = {1, reinterpret_cast<intptr_t>(fakeRoot)};
    EXPECT_EQ(module.CallService("zWindowsCONFIGURATION", configuration), 0);
    EXPECT_EQ(ZGlobalWindows, fakeRoot);
    // The variable belongs to the process, not to this module. Left set, it would look like a root
    // handed over by a host to later tests.
    ZGlobalWindows = nullptr;

    std::u16string style = u"Dark";
    ZServiceParams styleParams;
    styleParams.pairs[0] = {1, reinterpret_cast<intptr_t>(style.c_str())};
    EXPECT_EQ(module.CallService("ZWindowsCreateStyle", styleParams), 17);
    EXPECT_EQ(module.lastStyle, "Dark");
    EXPECT_EQ(module.CallService("zwindowscreatestyle", none), 17);
    EXPECT_EQ(module.lastStyle, "");
    // The same pair serves as a switch here: its value is a non-zero address, so the style is
    // registered as on, while the empty parameters below mean off.
    EXPECT_EQ(module.CallService("ZWindowsRegisterStyle", styleParams), 0);
    EXPECT_EQ(module.registeredStyle, 1);
    EXPECT_EQ(module.CallService("ZWindowsRegisterStyle", none), 0);
    EXPECT_EQ(module.registeredStyle, 0);

    // Only the whole name matches: one letter too many, a bare prefix, an empty name and one
    // letter too few all give -1.
    for (const char* unknown : {"ZWindowsConfigurationX", "ZWindows", "", "ZRegisterAllPlugin"})
        EXPECT_EQ(module.CallService(unknown, none), -1) << unknown;
}

TEST_F(ModuleTest, TheServiceTableHoldsSixtyFourEntries) {
    ZModule module;
    // Returns the kind of the first pair, so that the 5 put in below must come back if this
    // service was found and got the caller's parameters.
    auto service = [](ZModule*, ZServiceParams& params) -> int32_t { return int32_t(params.pairs[0].kind); };
    // The first 63 entries share a name and still take one slot each. "Last" goes into slot 63, so
    // finding it shows that the lookup reaches the end of the table.
    for (int i = 0; i < ZModule::MaxServices; ++i)
        module.AddService(i == 63 ? "Last" : "Same", service);
    ZServiceParams params;
    params.pairs[0].kind = 5;
    EXPECT_EQ(module.CallService("last", params), 5);
    // The 65th entry is refused with an exception and the count stays at 64.
    EXPECT_THROW(module.AddService("More", service), ZException);
    EXPECT_EQ(module.GetServiceCount(), 64);
}

// The factory lambda captures nothing, so it counts through a variable outside the test. It is
// atomic because both threads could reach the factory.
std::atomic<int> created{0};

TEST_F(ModuleTest, TwoThreadsEnsuringTheModuleMakeOne) {
    // A module left over from an earlier test would keep the factory from running, so the test
    // stops here if there is one.
    ASSERT_EQ(ZModuleInstance, nullptr);
    ZSetModuleFactory([]() -> ZModule* {
        ++created;
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // widen the window of a race
        return new RecordingModule;
    });
    std::vector<ZModule*> seen(2);
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            // Both threads spin until go is set, so that they reach ZEnsureModuleInstance at
            // nearly the same moment.
            while (!go)
                std::this_thread::yield();
            ZEnsureModuleInstance();
            // Each thread writes its own element, and the vector is read after both joins, so seen
            // needs no lock.
            seen[i] = ZModuleInstance;
        });
    go = true;
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(created.load(), 1);
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    // Initialised once, through the virtual slot: the window services are there.
    EXPECT_EQ(seen[0]->GetServiceCount(), 3);
    // Named after the program that holds it (no library entry ran in a test program).
    EXPECT_EQ(Utf8(seen[0]->GetProductName()), "core_module_module_test");

    ZDestroyModuleInstance();
    EXPECT_EQ(ZModuleInstance, nullptr);
    ZDestroyModuleInstance(); // nothing left: nothing happens
    // Removes the test's factory, so that a module made later in this process is not a
    // RecordingModule.
    ZSetModuleFactory(nullptr);
}

TEST_F(ModuleTest, ThePluginModuleNamesItsDocumentation) {
    ZControlDefaultFlag = 0;
    // The list is shared by the process and may already hold entries, so the four new ones are
    // counted from here.
    int32_t before = ZDocumentationInserts.GetCount();
    Module module;
    module.Initialize();
    EXPECT_EQ(Utf8(module.GetDocumentationFolder()), "DocEffects");
    EXPECT_EQ(ZControlDefaultFlag, 1);
    EXPECT_EQ(module.GetServiceCount(), 3);
    ASSERT_EQ(ZDocumentationInserts.GetCount(), before + 4);
    std::string folder = root_ + "/data/Orvanel/Data/DocEffects/";
    const char* files[] = {"InsertEqualizer.txt", "InsertLFO.txt", "InsertMultiParameter.txt",
                           "InsertMIDI.txt"};
    // The entries must come in this order and with their full path; with before at 0 they are
    // entries 0 to 3.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(Utf8(ZDocumentationInserts[before + i]), folder + files[i]);
    ZDocumentationInserts.Clear();
    ZControlDefaultFlag = 0;
}

// Holds the counters for the two hooks. They are static because the hook lambdas capture nothing;
// no object of this type is made.
struct FakeWindows {
    static inline int made = 0;
    static inline int deleted = 0;
};

TEST_F(ModuleTest, TheModuleDeletesOnlyTheWindowsRootItMade) {
    ZWindowsHooks hooks;
    hooks.create = [](ZWindowsModule*, ZStyle*, ZWindowSystemMSWindows*) -> ZWindows* {
        ++FakeWindows::made;
        // The root is really an int on the heap, so the destroy hook has to cast it back to int*
        // before deleting it.
        return reinterpret_cast<ZWindows*>(new int(7));
    };
    hooks.destroy = [](ZWindows* windows) {
        ++FakeWindows::deleted;
        delete reinterpret_cast<int*>(windows);
    };
    // Installed before the first EnsureWindows, which makes its root through the create hook.
    ZSetWindowsHooks(hooks);
    {
        ZWindowsModule module;
        module.EnsureWindows(nullptr, nullptr);
        // The second call finds the root that is already there and makes nothing, so made stays at
        // 1.
        module.EnsureWindows(nullptr, nullptr);
        EXPECT_EQ(FakeWindows::made, 1);
        EXPECT_TRUE(module.CreatedWindows());
        EXPECT_NE(ZGlobalWindows, nullptr);
    }
    // The end of the block destroyed the module, which passed its root to the destroy hook and
    // cleared the global variable.
    EXPECT_EQ(FakeWindows::deleted, 1);
    EXPECT_EQ(ZGlobalWindows, nullptr);

    // A root handed over by a host program belongs to the host.
    int hostRoot = 0;
    // This root is a local variable. Passing it to the destroy hook would delete memory that never
    // came from new.
    ZGlobalWindows = reinterpret_cast<ZWindows*>(&hostRoot);
    {
        ZWindowsModule module;
        module.EnsureWindows(nullptr, nullptr);
        EXPECT_FALSE(module.CreatedWindows());
    }
    // Still the one deletion from the first half: the second module found a root in place, so it
    // neither made nor destroyed one.
    EXPECT_EQ(FakeWindows::deleted, 1);
    EXPECT_EQ(ZGlobalWindows, reinterpret_cast<ZWindows*>(&hostRoot));
    ZGlobalWindows = nullptr;
    ZSetWindowsHooks(ZWindowsHooks());
}

TEST(Library, UnloadedLibraryRefusesEveryCall) {
    ZLibrary library;
    ZServiceParams params;
    // Takes any callable, so that one set of checks on text and code covers each function that
    // needs a loaded library.
    auto expectNotLoaded = [](auto call) {
        try {
            call();
            ADD_FAILURE() << "an unloaded library answered";
        } catch (const ZException& e) {
            EXPECT_EQ(Utf8(e.GetMessage()), "Dynamic link library has not been loaded.");
            EXPECT_EQ(e.GetCode(), 0);
        }
    };
    expectNotLoaded([&] { library.EnsureLoaded(); });
    expectNotLoaded([&] { library.GetFunction("ZLibraryDLLInitialize"); });
    expectNotLoaded([&] { library.CallService("ZRegisterAllPlugins", params); });

    try {
        library.Load("/nonexistent/Effect.so");
        ADD_FAILURE() << "a missing library was loaded";
    } catch (const ZException& e) {
        // rfind with position 0 tests the start of the text alone; whatever follows the path in
        // the message is left open.
        EXPECT_EQ(
            Utf8(e.GetMessage()).rfind("Could not load dynamic link library \"/nonexistent/Effect.so\".", 0),
            0u);
    }
    // A failed Load leaves the object in the same state as one that was never loaded.
    expectNotLoaded([&] { library.EnsureLoaded(); });

    // The export refuses a call without its record.
    EXPECT_EQ(ZLibraryDLLInitialize(nullptr), nullptr);
}

TEST(HostCallback, CallsTheFunctionWithItsUserData) {
    ZHostCallback callback;
    // Without a function nothing is called and the answer is -1.
    EXPECT_EQ(callback.Call(3, nullptr), -1);
    callback.function = [](intptr_t user, int32_t message, void* pointer) -> intptr_t {
        // Each argument lands in its own decimal place, so a lost or swapped one shows: 4 * 100 +
        // 7 + 1 for the non-null pointer is 408.
        return user * 100 + message + (pointer ? 1 : 0);
    };
    callback.userData = 4;
    int x = 0;
    EXPECT_EQ(callback.Call(7, &x), 408);
}

} // namespace
