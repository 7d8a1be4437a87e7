// Loading framework libraries as a host program does: the library receives the caller's memory
// functions, global lock and path, and its module's services are called by name.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "core/ZGlobalLock.h"
#include "core/ZLock.h"
#include "core/ZMemory.h"
#include "core/module/ZLibrary.h"
#include "core/module/ZModule.h"
#include "core/module/ZWindowsModule.h"
#include "io/ZStdFileStream.h"
#include "tests/support/TempPattern.h"

namespace {

// TestGetFacts in the plug-in library writes through a pointer to this struct, and that library
// declares the same six pointers in the same order on its own. A field added, moved or retyped
// here has to change there as well, or the values land in the wrong members.
struct TestLibraryFacts {
    void* alloc;
    void* free;
    void* realloc;
    void* globalLock;
    void* windows;
    void* module;
};

// The bytes are copied into the returned string, up to the first zero byte, before the buffer goes
// out of scope.
std::string Utf8(const ZString& text) {
    ZBuffer bytes = text.ToUTF8(true);
    return reinterpret_cast<const char*>(bytes.GetData());
}

class LibraryTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable string
        // that lives as long as folder is used.
        std::string folderPattern = TempPattern("vandrel-library-XXXXXX");
        char* folder = folderPattern.data();
        ASSERT_NE(mkdtemp(folder), nullptr);
        root_ = folder;
        setenv("HOME", root_.c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ + "/data").c_str(), 1);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // A copy of a test library under another name, so that it loads as a library of its own.
    std::string CopyLibrary(const char* built, const std::string& name) {
        std::string path = root_ + "/" + name;
        // copy_file fails when the target exists, so a name can be used once per test folder.
        std::filesystem::copy_file(built, path);
        return path;
    }

    std::string root_;
};

TEST_F(LibraryTest, DLLLoadedHandsOverMemoryLockAndPathAndFindsTheServices) {
    ZWindowsModule host;
    // A made-up address: it is stored and compared, never dereferenced.
    ZWindows* const hostRoot = reinterpret_cast<ZWindows*>(intptr_t(0x5000));
    // Set before DLLLoaded, because that call passes the host's current root on to the library.
    ZGlobalWindows = hostRoot;

    ZLibrary library;
    library.Load(VANDREL_TEST_PLUGIN);
    host.DLLLoaded(library);
    // Clears the host's variable only. The library keeps its own ZGlobalWindows, so TestGetFacts
    // still reports 0x5000 further down.
    ZGlobalWindows = nullptr;
    ZModule* module = library.GetModule();
    ASSERT_NE(module, nullptr);

    // The lookup returns an untyped pointer and the compiler checks nothing here, so the cast must
    // repeat the signature of the exported function.
    auto getFacts = reinterpret_cast<void (*)(TestLibraryFacts*)>(library.GetFunction("TestGetFacts"));
    ASSERT_NE(getFacts, nullptr);
    TestLibraryFacts facts;
    getFacts(&facts);
    EXPECT_EQ(facts.module, module);
    EXPECT_EQ(facts.alloc, reinterpret_cast<void*>(ZMemoryFunctions.Alloc));
    EXPECT_EQ(facts.free, reinterpret_cast<void*>(ZMemoryFunctions.Free));
    EXPECT_EQ(facts.realloc, reinterpret_cast<void*>(ZMemoryFunctions.Realloc));
    EXPECT_EQ(facts.globalLock, ZGlobalLock::Get());
    EXPECT_EQ(facts.windows, hostRoot); // handed over by "ZWindowsConfiguration"

    EXPECT_EQ(Utf8(module->GetModuleFilePath()), VANDREL_TEST_PLUGIN);
    EXPECT_EQ(Utf8(module->GetProductName()), "Vandrel");
    EXPECT_TRUE(module->GetResources().Contains("Eqpeak")); // the built-in block

    // The library takes the caller's lock: held here, the library cannot take it.
    auto tryLock = reinterpret_cast<int (*)()>(library.GetFunction("TestTryGlobalLock"));
    ASSERT_NE(tryLock, nullptr);
    // A result of 0 also means that the lock was released again, so the next attempt starts from a
    // free lock.
    EXPECT_EQ(tryLock(), 0);
    // Starts at a value that the checked result cannot be mistaken for, should the thread never
    // store one.
    std::atomic<int> seen{-1};
    {
        // The attempt comes from a second thread, since 1 stands for a lock held by another
        // thread. The join is inside the block, so the lock is still held while the attempt runs.
        ZGlobalLocker held;
        std::thread other([&] { seen = tryLock(); });
        other.join();
    }
    EXPECT_EQ(seen.load(), 1);

    ZServiceParams params;
    EXPECT_EQ(library.CallService("zregisterallplugins", params), 0);
    ZWindows* const otherRoot = reinterpret_cast<ZWindows*>(intptr_t(0x6000));
    // The root travels as an integer in the first pair, with kind 1. After the call the library's
    // root has changed from 0x5000 to 0x6000.
    params.pairs[0] = {1, reinterpret_cast<intptr_t>(otherRoot)};
    EXPECT_EQ(library.CallService("zwindowsconfiguration", params), 0);
    getFacts(&facts);
    EXPECT_EQ(facts.windows, otherRoot);
    // An unknown name is an ordinary result of -1; the exception is kept for a library that has no
    // module or is not loaded.
    EXPECT_EQ(library.CallService("ZNoSuchService", params), -1);

    // From here on module, getFacts and tryLock point into an unloaded library and must not be
    // used; the library object itself can still be asked.
    library.Unload();
    EXPECT_EQ(library.GetModule(), nullptr);
    EXPECT_THROW(library.CallService("zregisterallplugins", params), ZException);
}

TEST_F(LibraryTest, ALibraryWithoutModuleRefusesServiceAccess) {
    ZModule host;
    ZLibrary library;
    // This library exports the entry function, but the function returns null. Load and DLLLoaded
    // therefore both finish, and the lack of a module shows at the service call.
    library.Load(VANDREL_TEST_NULLINIT);
    host.DLLLoaded(library);
    EXPECT_EQ(library.GetModule(), nullptr);
    ZServiceParams params;
    try {
        library.CallService("ZRegisterAllPlugins", params);
        ADD_FAILURE() << "a library without module answered";
    } catch (const ZException& e) {
        EXPECT_EQ(Utf8(e.GetMessage()), "The library does not support Orvanel service access.");
        EXPECT_EQ(e.GetCode(), 0);
    }
    // On a loaded library a missing export gives null and does not throw.
    EXPECT_EQ(library.GetFunction("NoSuchExport"), nullptr);
}

TEST_F(LibraryTest, AResourceFileBesideALibraryWithoutBuiltinBlockIsRead) {
    // Both copies come from the same built file. The different paths give each one its own
    // globals, and the file name decides the product name and the resource file that is looked
    // for.
    std::string withFile = CopyLibrary(VANDREL_TEST_PLAIN, "Effect.so");
    std::string without = CopyLibrary(VANDREL_TEST_PLAIN, "Bare.so");
    {
        ZStyleResources resources;
        ZXmlItem& index = resources.GetIndex();
        index.SetName("solution");
        ZXmlItem* item = index.AddSubItem("resources")->AddSubItem("resource");
        item->SetAttribute("id", "fromfile");
        // Offset and size count bytes in the data block, so this resource covers both characters
        // of "hi".
        item->SetAttribute("offset", int32_t(0));
        item->SetAttribute("size", int32_t(2));
        resources.SetData("hi", 2);
        ZStdFileStream file(ZString((root_ + "/Effect.zrf").c_str()),
                            ZStdFileStream::OpenWrite | ZStdFileStream::OpenCreate);
        resources.WriteToStream(file);
        // Closed before the library is loaded, so that the whole container is on disk when the
        // module looks for it.
        file.Close();
    }

    ZModule host;
    ZLibrary effect;
    effect.Load(ZString(withFile.c_str()));
    host.DLLLoaded(effect);
    ASSERT_NE(effect.GetModule(), nullptr);
    EXPECT_EQ(Utf8(effect.GetModule()->GetProductName()), "Effect");
    EXPECT_TRUE(effect.GetModule()->GetResources().Contains("fromfile"));

    ZLibrary bare;
    bare.Load(ZString(without.c_str()));
    host.DLLLoaded(bare);
    ASSERT_NE(bare.GetModule(), nullptr);
    EXPECT_NE(bare.GetModule(), effect.GetModule()); // each library has its own module
    EXPECT_EQ(Utf8(bare.GetModule()->GetProductName()), "Bare");
    // Effect.zrf lies in the same folder but is not picked up, because the file must carry the
    // library's own base name. Without one the container stays empty and nothing is thrown.
    EXPECT_EQ(bare.GetModule()->GetResources().GetResourceCount(), 0);
    EXPECT_TRUE(bare.GetModule()->GetResources().IsIndexEmpty());
}

} // namespace
