// The library entry's pieces as a program sees them: module file names, attach and detach.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <string>

#include "core/ZStartup.h"
#include "core/ZThread.h"

namespace {

std::string Utf8(const ZString& text) {
    ZBuffer bytes = text.ToUTF8(true);
    return reinterpret_cast<const char*>(bytes.GetData());
}

std::string ProgramPath() {
    char buffer[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}

int MarkerInProgram() {
    return 1;
}

TEST(LibraryEntry, ModuleFileNames) {
    std::string program = ProgramPath();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(Utf8(ZGetModuleFileName(nullptr)), program);
    EXPECT_EQ(Utf8(ZGetModuleFileName(reinterpret_cast<const void*>(&MarkerInProgram))), program);

    // A shared object reports its own file.
    std::string libc = Utf8(ZGetModuleFileName(reinterpret_cast<const void*>(&dladdr)));
    EXPECT_NE(libc.find("libc"), std::string::npos) << libc;
    EXPECT_EQ(libc[0], '/');

    // An address that belongs to no loaded object has no file.
    EXPECT_EQ(Utf8(ZGetModuleFileName(reinterpret_cast<const void*>(intptr_t(16)))), "");
}

int detached = 0;

TEST(LibraryEntry, AttachRemembersTheHandleAndDetachEndsTheModule) {
    ASSERT_EQ(ZGetLibraryInstanceHandle(), nullptr);
    EXPECT_TRUE(ZLibraryAttach(reinterpret_cast<const void*>(&MarkerInProgram)));
    Dl_info info;
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(&MarkerInProgram), &info), 0);
    EXPECT_EQ(ZGetLibraryInstanceHandle(), info.dli_fbase);
    EXPECT_EQ(Utf8(ZGetModuleFileName(ZGetLibraryInstanceHandle())), ProgramPath());

    ZSetLibraryDetachHandler([] { detached = ZLibraryUnloading.load() ? 1 : -1; });
    ZLibraryDetach();
    EXPECT_EQ(detached, 1); // the flag is set before the module goes
    EXPECT_EQ(ZLibraryUnloading.load(), 1);
    ZSetLibraryDetachHandler(nullptr); // the detach registered by the attach runs again at exit
}

} // namespace
