// The registry stand-in and the uninstall entry, on the sandbox's hive.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "core/ZException.h"
#include "installer/system/ZRegistryKey.h"
#include "installer/system/ZUninstallEntry.h"
#include "io/ZXmlItem.h"
#include "tests/installer/InstallerSandbox.h"

namespace {

using sandbox::Text;
using sandbox::Z;
namespace fs = std::filesystem;

// Writes keys, values and uninstall entries through the library, then checks them by reading them
// back and by comparing the text of the hive file. Message turns a thrown ZException into its
// text, so that a refusal can be checked in one line. InChild repeats look-ups in a forked
// process, and SetRaw stores value types that need the Win32 call. The fixture prepares an install
// definition for the entry functions; its installationname names the key, or its name when the
// former is not set.
std::string Message(const std::function<void()>& body) {
    try {
        body();
    } catch (const ZException& e) {
        return Text(e.GetMessage());
    }
    // Matches none of the expected messages, so a call that succeeds where it should throw fails
    // the comparison.
    return "(no exception)";
}

std::string ReadFile(const fs::path& path) {
    // Binary mode leaves the line ends as they are in the file; a missing file reads as empty.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs body in a child process; its exit code (the body's result).
int InChild(const std::function<int()>& body) {
    // The child gets a copy of the output buffers, so text still pending in them could appear
    // twice.
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int result = 1;
        try {
            result = body();
        } catch (...) {
            // An exception must not leave this block, or the child would go on running the
            // parent's tests. 99 stays apart from the small numbers the bodies return for a failed
            // check.
            result = 99;
        }
        // Ends the child without the exit handlers and static destructors, which belong to the
        // parent's test run.
        _exit(result);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Calls RegSetValueExW directly, because the tests choose the type, the size in bytes and whether
// a terminating NUL is stored. The key is made below software if it is not there yet.
void SetRaw(const char* path, const char* name, DWORD type, const void* data, DWORD size) {
    ZRegistryKey key;
    key.Open(HKEY_LOCAL_MACHINE, "software");
    // The handle held so far serves as the parent and is then replaced by that of the new key.
    key.Create(key.GetHandle(), path);
    ZBuffer units = ZString(name).ToUTF16(true);
    ASSERT_EQ(RegSetValueExW(key.GetHandle(), reinterpret_cast<const char16_t*>(units.GetData()), 0, type,
                             static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
}

class Registry : public sandbox::InstallerSandbox {
protected:
    void SetUp() override {
        InstallerSandbox::SetUp();
        // No hive yet: the uninstall key exists all the same, as on every system.
        definition.SetName("install");
        // Without an installationname this also names the uninstall key.
        definition.SetAttribute("name", "Vandrel 1.0");
    }
    std::string Setup() const { return (Root() / "inst/Orvanel/Vandrel/setup").string(); }

    ZXmlItem definition;
};

TEST_F(Registry, TheEntryHoldsItsEightValuesInOrderAndAnotherProcessReadsThem) {
    definition.SetAttribute("installationname", "Vandrel");
    ZWriteUninstallEntry(definition, Z(Setup()));

    std::string hive = ReadFile(HivePath());
    const std::string header =
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vandrel]\n";
    ASSERT_NE(hive.find(header), std::string::npos) << hive;
    // Starts at the entry's own header, so the sections before it do not matter; the comparison
    // below stops at the expected length, so others may follow.
    std::string section = hive.substr(hive.find(header));
    std::string folder = (Root() / "inst/Orvanel/Vandrel").string();
    // InstallLocation is the setup path without its last part, while UninstallString and
    // DisplayIcon both hold the whole path.
    std::string expected = header +
                           "\"DisplayName\"=sz:\"Vandrel 1.0\"\n"
                           "\"InstallLocation\"=sz:\"" +
                           folder + "\"\n\"UninstallString\"=sz:\"" + Setup() + "\"\n\"DisplayIcon\"=sz:\"" +
                           Setup() +
                           "\"\n"
                           "\"Publisher\"=sz:\"Orvanel\"\n"
                           "\"URLInfoAbout\"=sz:\"http://www.orvanel.invalid\"\n"
                           "\"NoModify\"=dword:1\n"
                           "\"NoRepair\"=dword:1\n";
    EXPECT_EQ(section.substr(0, expected.size()), expected);

    // A second process finds it, read-only, under the installation name (not "name").
    std::string setup = Setup();
    EXPECT_EQ(InChild([&] {
                  // Asks in lower case for a key written as Vandrel. Each failed check returns its
                  // own number, which the parent's message then shows.
                  if (Text(ZReadUninstallString("vandrel")) != setup) return 1;
                  ZRegistryKey key;
                  key.Open(HKEY_LOCAL_MACHINE, ZString(ZUninstallKeyPath) + "\\Vandrel", KEY_READ);
                  if (Text(key.GetValue("DisplayName")) != "Vandrel 1.0") return 2;
                  if (Text(key.GetValue("nomodify")) != "1") return 3;
                  // The 6 characters cut off are those of /setup.
                  if (Text(key.GetValue("InstallLocation")) != setup.substr(0, setup.size() - 6)) return 4;
                  return 0;
              }),
              0);
    EXPECT_EQ(Message([&] { ZReadUninstallString("Vandrel 1.0"); }), "Cannot open registry key Vandrel 1.0.");
}

TEST_F(Registry, InstallingTwiceReplacesEveryValueOfTheOneKey) {
    definition.SetAttribute("installationname", "Vandrel");
    ZWriteUninstallEntry(definition, Z(Setup()));
    // Just the displayed name changes. The installationname stays, so the second write goes to the
    // same key.
    definition.SetAttribute("name", "Vandrel 1.1");
    std::string moved = (Root() / "other/setup").string();
    ZWriteUninstallEntry(definition, Z(moved));
    std::string hive = ReadFile(HivePath());
    EXPECT_EQ(hive.find("Vandrel 1.1]"), std::string::npos); // "name" does not name the key
    // The closing bracket is part of the search, so a key whose name merely begins with Vandrel
    // does not match.
    size_t at = hive.find("Uninstall\\Vandrel]\n");
    ASSERT_NE(at, std::string::npos);
    std::string section = hive.substr(at);
    // The replaced values keep their places: DisplayName still comes before InstallLocation and
    // UninstallString.
    EXPECT_NE(section.find("\"DisplayName\"=sz:\"Vandrel 1.1\"\n\"InstallLocation\"=sz:\"" +
                           (Root() / "other").string() + "\"\n\"UninstallString\"=sz:\"" + moved + "\"\n"),
              std::string::npos);
    // Counts the last value of the entry from its header to the end of the file; a second one
    // would mean that values were appended and not replaced.
    size_t count = 0;
    for (size_t p = section.find("\"NoRepair\""); p != std::string::npos;
         p = section.find("\"NoRepair\"", p + 1))
        count++;
    EXPECT_EQ(count, 1u);

    ZDeleteUninstallEntry(definition);
    EXPECT_EQ(Message([&] { ZReadUninstallString("Vandrel"); }), "Cannot open registry key Vandrel.");
    // A second uninstall finds no entry.
    EXPECT_EQ(Message([&] { ZDeleteUninstallEntry(definition); }), "Cannot delete registry key Vandrel.");
}

TEST_F(Registry, ValuesReadAsTextByType) {
    uint32_t one = 1;
    uint64_t big = 12345678901234ull;
    const char16_t expand[] = u"%HOME%/x";
    // The second written NUL ends the word second, and the one the compiler adds to the literal
    // ends the list.
    const char16_t multi[] = u"first\0second\0";
    const uint8_t binary[] = {1, 2, 3};
    SetRaw("types", "dword", REG_DWORD, &one, 4);
    SetRaw("types", "qword", REG_QWORD, &big, 8);
    SetRaw("types", "expand", REG_EXPAND_SZ, expand, sizeof(expand));
    SetRaw("types", "multi", REG_MULTI_SZ, multi, sizeof(multi));
    SetRaw("types", "binary", REG_BINARY, binary, 3);
    // 6 bytes are the three UTF-16 units of abc, so reading has to rely on the stored size and not
    // on a terminator.
    SetRaw("types", "unterminated", REG_SZ, u"abc", 6); // no NUL stored
    // Nine characters and the NUL make 10 units, or 20 bytes.
    SetRaw("types", "escapes", REG_SZ, u"a\"b\\c\nd]\r", 20);

    ZRegistryKey key;
    key.Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Types", KEY_READ);
    // Numbers come back in decimal, an expandable string keeps its percent signs, a list gives its
    // first string, and binary data gives empty text without an error.
    const std::map<std::string, std::string> expected = {
        {"dword", "1"}, {"qword", "12345678901234"}, {"expand", "%HOME%/x"},       {"multi", "first"},
        {"binary", ""}, {"unterminated", "abc"},     {"escapes", "a\"b\\c\nd]\r"},
    };
    for (auto& [name, text] : expected)
        EXPECT_EQ(Text(key.GetValue(Z(name))), text) << name;
    EXPECT_EQ(Message([&] { key.GetValue("missing"); }), "Cannot get registry value missing.");

    // The hive reads back the same in a new process, and its text shows the types.
    EXPECT_EQ(InChild([] {
                  ZRegistryKey again;
                  again.Open(HKEY_LOCAL_MACHINE, "software\\types", KEY_READ);
                  return Text(again.GetValue("Escapes")) == "a\"b\\c\nd]\r" &&
                                 Text(again.GetValue("multi")) == "first"
                             ? 0
                             : 1;
              }),
              0);
    std::string hive = ReadFile(HivePath());
    EXPECT_NE(hive.find("\"qword\"=qword:12345678901234\n"), std::string::npos);
    EXPECT_NE(hive.find("\"multi\"=multi_sz:\"first\",\"second\"\n"), std::string::npos);
    // The number in brackets is the value's type; REG_BINARY is 3.
    EXPECT_NE(hive.find("\"binary\"=hex(3):01,02,03\n"), std::string::npos);
    // Quotes, backslashes, line feeds and carriage returns are escaped, so a value stays on one
    // line. The bracket needs no escape inside the quotes.
    EXPECT_NE(hive.find("\"escapes\"=sz:\"a\\\"b\\\\c\\nd]\\r\"\n"), std::string::npos);
}

TEST_F(Registry, NamesCompareWithoutCaseAndKeepTheirFirstSpelling) {
    ZRegistryKey key;
    key.Create(HKEY_LOCAL_MACHINE, "software\\microsoft\\Test");
    key.SetStringValue("Value", "one");
    // The same value in another case: the data is replaced, the name stays as first written.
    key.SetStringValue("VALUE", "two");
    key.Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\TEST");
    EXPECT_EQ(Text(key.GetValue("value")), "two");
    std::string hive = ReadFile(HivePath());
    // SOFTWARE and Microsoft were there before and keep their spelling, although Create named them
    // in lower case. Test is new and takes the spelling it was created with.
    EXPECT_NE(hive.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Test]\n\"Value\"=sz:\"two\"\n"),
              std::string::npos);
    // Opening relative to the held key.
    key.Open(HKEY_LOCAL_MACHINE, "software");
    // The held handle is the parent of the look-up and also what Open replaces, so it has to stay
    // valid until the new key is found.
    key.Open(key.GetHandle(), "MICROSOFT\\test");
    EXPECT_EQ(Text(key.GetValue("VaLuE")), "two");
    // Brackets in a key name survive the section headers.
    key.Create(HKEY_LOCAL_MACHINE, "software\\Vandrel [beta]]");
    key.SetStringValue("x", "y");
    EXPECT_EQ(InChild([] {
                  ZRegistryKey again;
                  again.Open(HKEY_LOCAL_MACHINE, "software\\vandrel [BETA]]", KEY_READ);
                  return Text(again.GetValue("x")) == "y" ? 0 : 1;
              }),
              0);
}

TEST_F(Registry, AKeyWithASubKeyIsNotDeleted) {
    ZRegistryKey key;
    // Creating Extra also creates Vandrel 1.0 above it, so the key to delete exists without an
    // entry ever being written.
    key.Create(HKEY_LOCAL_MACHINE, ZString(ZUninstallKeyPath) + "\\Vandrel 1.0\\Extra");
    EXPECT_EQ(Message([&] { ZDeleteUninstallEntry(definition); }), "Cannot delete registry key Vandrel 1.0.");
    // Open throws when the key is gone, which would fail the test.
    key.Open(HKEY_LOCAL_MACHINE, ZString(ZUninstallKeyPath) + "\\Vandrel 1.0", KEY_READ); // still there
    // A sibling whose name sorts between the key and its sub-key does not hide the sub-key.
    ZRegistryKey sibling;
    // A blank sorts before a backslash, so as text Vandrel 1.0 beta falls between Vandrel 1.0 and
    // Vandrel 1.0\Extra. Looking just at the next key in order would miss the sub-key.
    sibling.Create(HKEY_LOCAL_MACHINE, ZString(ZUninstallKeyPath) + "\\Vandrel 1.0 beta");
    EXPECT_EQ(Message([&] { ZDeleteUninstallEntry(definition); }), "Cannot delete registry key Vandrel 1.0.");
}

TEST_F(Registry, InstallationNamesThatAreNotOneKeyNameTouchNothing) {
    // Puts a valid entry in the hive first, so that the comparison at the end has something to
    // protect.
    ZWriteUninstallEntry(definition, Z(Setup()));
    std::string before = ReadFile(HivePath());
    for (const char* name : {"", ".", "..", "a\\b", "..\\..\\Run", "a/b", "line\nbreak"}) {
        ZXmlItem root;
        root.SetName("install");
        root.SetAttribute("name", "Vandrel 1.0");
        // An installationname that is set is judged as it stands; the valid name beside it is not
        // used in its place.
        root.SetAttribute("installationname", name);
        EXPECT_EQ(Message([&] { ZWriteUninstallEntry(root, Z(Setup())); }),
                  "Invalid installation name " + std::string(name) + ".")
            << name;
        EXPECT_EQ(Message([&] { ZDeleteUninstallEntry(root); }),
                  "Invalid installation name " + std::string(name) + ".");
    }
    EXPECT_EQ(ReadFile(HivePath()), before);
}

TEST_F(Registry, AReadOnlyHiveRefusesWritesYetAnswersReads) {
    ZWriteUninstallEntry(definition, Z(Setup()));
    std::string before = ReadFile(HivePath());
    // Takes away the right to write and keeps the right to read.
    chmod(HivePath().c_str(), 0444);

    ZXmlItem other;
    other.SetName("install");
    other.SetAttribute("name", "Other");
    // Without an access argument Open asks for write access too, so it fails here although the key
    // exists.
    EXPECT_EQ(Message([&] {
                  ZRegistryKey key;
                  key.Open(HKEY_LOCAL_MACHINE, ZUninstallKeyPath);
              }),
              "Cannot open registry key software\\microsoft\\windows\\currentversion\\uninstall.");
    EXPECT_EQ(Message([&] {
                  ZRegistryKey key;
                  key.Create(HKEY_LOCAL_MACHINE, "software\\Other");
              }),
              "Cannot create registry key software\\Other.");
    EXPECT_EQ(Message([&] {
                  ZRegistryKey key;
                  key.Create(HKEY_LOCAL_MACHINE, ZUninstallKeyPath); // exists, but not writable
              }),
              "Cannot create registry key software\\microsoft\\windows\\currentversion\\uninstall.");
    // The write stops at opening the uninstall key, before a key or value of the new entry is
    // made.
    EXPECT_EQ(Message([&] { ZWriteUninstallEntry(other, Z(Setup())); }),
              "Cannot open registry key software\\microsoft\\windows\\currentversion\\uninstall.");
    // Look-ups open for reading and still find the installation.
    EXPECT_EQ(Text(ZReadUninstallString("Vandrel 1.0")), Setup());
    EXPECT_EQ(ReadFile(HivePath()), before);
}

TEST_F(Registry, AHiveThatCannotBeParsedIsNeverRewritten) {
    // No library call has written a hive in this test, so its folder is made by hand.
    fs::create_directories(HivePath().parent_path());
    // The header is well formed; it is the dword without a number that makes the file unreadable.
    const std::string broken = "[HKEY_LOCAL_MACHINE\\software]\n\"a\"=dword:not a number\n";
    std::ofstream(HivePath(), std::ios::binary) << broken;
    // A look-up names the installation in its message, while the write below names the uninstall
    // key it failed to open.
    EXPECT_EQ(Message([&] { ZReadUninstallString("Vandrel 1.0"); }), "Cannot open registry key Vandrel 1.0.");
    EXPECT_EQ(Message([&] { ZWriteUninstallEntry(definition, Z(Setup())); }),
              "Cannot open registry key software\\microsoft\\windows\\currentversion\\uninstall.");
    EXPECT_EQ(Message([&] {
                  ZRegistryKey key;
                  key.Create(HKEY_LOCAL_MACHINE, "software\\New");
              }),
              "Cannot create registry key software\\New.");
    // Going on from an empty hive after the failed read would have replaced this text and lost
    // what the file held.
    EXPECT_EQ(ReadFile(HivePath()), broken);
}

TEST_F(Registry, TwoProcessesWritingAtOnceBothKeepTheirKeys) {
    auto writer = [](const char* prefix) {
        // The prefix is captured by value, because the inner function outlives the call that makes
        // it.
        return [prefix] {
            for (int i = 0; i < 25; i++) {
                ZRegistryKey key;
                // Both processes change the same hive file. If one wrote back what it had read
                // before the other's change, a key of the other would be missing below.
                key.Create(HKEY_LOCAL_MACHINE, ZString("software\\") + prefix + ZString::FromInt64(i));
                key.SetDWordValue("index", uint32_t(i));
            }
            return 0;
        };
    };
    fflush(nullptr);
    pid_t a = fork();
    // The child leaves here, so it neither starts the second writer nor runs the checks.
    if (a == 0) _exit(writer("A")());
    pid_t b = fork();
    if (b == 0) _exit(writer("B")());
    int sa = 0, sb = 0;
    // Both children are waited for before the first assertion, which could leave the test while
    // one was still writing.
    waitpid(a, &sa, 0);
    waitpid(b, &sb, 0);
    ASSERT_TRUE(WIFEXITED(sa) && WEXITSTATUS(sa) == 0);
    ASSERT_TRUE(WIFEXITED(sb) && WEXITSTATUS(sb) == 0);
    for (const char* prefix : {"A", "B"})
        for (int i = 0; i < 25; i++) {
            ZRegistryKey key;
            // Looks for all 50 keys, A0 to A24 and B0 to B24, each with its own number as the
            // value.
            key.Open(HKEY_LOCAL_MACHINE, ZString("software\\") + prefix + ZString::FromInt64(i), KEY_READ);
            EXPECT_EQ(Text(key.GetValue("index")), std::to_string(i)) << prefix << i;
        }
    // No temporary file is left beside the hive.
    for (auto& entry : fs::directory_iterator(HivePath().parent_path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp."), std::string::npos) << entry.path();
}

TEST_F(Registry, TheStandardKeysCannotBeDeleted) {
    ZRegistryKey key;
    key.Open(HKEY_LOCAL_MACHINE, "software\\microsoft\\windows\\currentversion");
    // Uninstall has no sub-key in this test, so the refusal is not the one given for a key with
    // children.
    EXPECT_EQ(Message([&] { key.DeleteSubKey(key.GetHandle(), "Uninstall"); }),
              "Cannot delete registry key Uninstall.");
    key.Open(key.GetHandle(), "uninstall", KEY_READ); // still there
}

TEST(RegistryHandles, UnknownAndClosedHandlesAreRefused) {
    // A value that no open call returned. It has to be refused with an error code, without being
    // followed as a pointer.
    HKEY bogus = reinterpret_cast<HKEY>(uintptr_t(0x12345));
    HKEY result = nullptr;
    EXPECT_EQ(RegOpenKeyExW(bogus, u"x", 0, KEY_READ, &result), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(bogus), ERROR_INVALID_HANDLE);
    DWORD size = 0;
    // Asks just for the size, with no buffer; the null handle is refused all the same.
    EXPECT_EQ(RegQueryValueExW(nullptr, u"x", nullptr, nullptr, nullptr, &size), ERROR_INVALID_HANDLE);
}

} // namespace
