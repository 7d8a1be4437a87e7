// The plug-in's configuration files: exact texts, defaults, the size rules, the default settings,
// and that a file that cannot be used is never overwritten.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/ZException.h"
#include "core/ZFile.h"
#include "gui/ZWindowSystemHooks.h"
#include "io/ZStoreArchive.h"
#include "plugin/ZAudioPlugin.h"
#include "plugin/ZPluginConfiguration.h"
#include "tests/plugin/ParamTestSupport.h"
#include "tests/support/TempPattern.h"

namespace {

// Reads the raw bytes, so the comparisons cover line ends as well. A file that can't be opened
// gives an empty string.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so the plug-in can read the
    // whole text straight afterwards. It replaces the file's old content but creates no folder,
    // which is why the tests call CreateFolder first.
    std::ofstream(path, std::ios::binary) << text;
}

// A plug-in whose whole state is two values.
class StoringPlugin : public ZAudioPlugin {
public:
    StoringPlugin() { productName = "Vandrel"; }
    // One method serves both directions: IsSaving() decides whether the two members go out as
    // attributes or come back from them. The attribute names must match on both sides.
    void Store(ZStoreArchive& archive) override {
        if (archive.IsSaving()) {
            archive.item->SetAttribute("Gain", gain);
            archive.item->SetAttribute("Name", name);
        } else {
            gain = ZString::ToDouble(archive.GetAttribute("Gain"));
            name = archive.GetAttribute("Name");
        }
    }
    double gain = 0.0;
    ZString name;
};

void CreateFolder(const std::string& path) {
    ZFile::CreatePath(ZString(path.c_str()));
}

bool WorkArea1920(ZRect& area) {
    // The far corner is inclusive: columns 0 to 1919 make a width of 1920.
    area = {0, 0, 1919, 1039};
    return true;
}

class Configuration : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's in place, so the pattern has to be a mutable
        // string that lives until root_ has copied it.
        std::string folderPattern = TempPattern("vandrel-config-XXXXXX");
        char* folder = folderPattern.data();
        ASSERT_NE(mkdtemp(folder), nullptr);
        root_ = folder;
        // Must be set before a test uses its plug-in, since both paths below are expected to lie
        // under this folder.
        setenv("XDG_DATA_HOME", root_.c_str(), 1);
        pluginFile_ = root_ + "/Orvanel/ZPluginConfiguration.xml";
        globalFile_ = root_ + "/Orvanel/Vandrel/GlobalConfiguration.xml";
        ZTabletMode = 0;
    }
    void TearDown() override {
        // The hook and ZTabletMode are global and would otherwise carry over into the next test.
        ZSetWorkAreaHook(nullptr);
        ZTabletMode = 0;
        ZFile::DeleteTree(ZString(root_.c_str()), false);
    }

    std::string root_;
    std::string pluginFile_;
    std::string globalFile_;
};

TEST_F(Configuration, DefaultsWithoutFiles) {
    StoringPlugin plugin;
    plugin.defaultEditorMode = 1;
    // With nothing stored, GetTabletMode() has to report this global as it stands. The odd value 3
    // shows that no default replaces it.
    ZTabletMode = 3;
    EXPECT_FALSE(plugin.GetSurroundSetting());
    EXPECT_TRUE(plugin.GetConfirmationEnabled());
    EXPECT_EQ(plugin.GetTabletMode(), 3); // unchanged
    EXPECT_EQ(plugin.GetEditorMode(), 1);
    ZIntPair size = plugin.GetDefaultEditorSize();
    EXPECT_EQ(size.first, 0);
    EXPECT_EQ(size.second, 0);
    EXPECT_FALSE(plugin.LoadDefaultSettings());
    // Reading alone must not create the file.
    EXPECT_FALSE(ZFile::Exists(ZString(pluginFile_.c_str())));
}

TEST_F(Configuration, SettersWriteTheExpectedTextsAndGettersReadThemBack) {
    StoringPlugin plugin;
    plugin.SetSurroundSetting(true);
    plugin.SetConfirmationEnabled(false);
    plugin.SetTabletMode(1);
    plugin.SetEditorMode(2);
    plugin.SetDefaultEditorSize(600, 580);

    // The attributes stand in alphabetical order, not in the order of the calls: Surround was set
    // first but follows ConfirmationEnabled.
    EXPECT_EQ(ReadFile(pluginFile_),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Configuration ConfirmationEnabled=\"0\" Surround=\"1\" TabletMode=\"1\"/>\n");
    EXPECT_EQ(ReadFile(globalFile_),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Configuration DefaultSizeVandrel=\"600,580\" EditorMode=\"Buttons\"/>\n");

    // Cleared so that the 1 expected in the global below shows GetTabletMode() itself copying the
    // stored value there.
    ZTabletMode = 0;
    StoringPlugin other;
    EXPECT_TRUE(other.GetSurroundSetting());
    EXPECT_FALSE(other.GetConfirmationEnabled());
    EXPECT_EQ(other.GetTabletMode(), 1);
    EXPECT_EQ(ZTabletMode, 1);
    EXPECT_EQ(other.GetEditorMode(), 2);
    ZIntPair size = other.GetDefaultEditorSize();
    EXPECT_EQ(size.first, 600);
    EXPECT_EQ(size.second, 580);
}

TEST_F(Configuration, ReadingRules) {
    StoringPlugin plugin;
    plugin.productName = "Van drel"; // the key drops the space (the folder keeps it)
    CreateFolder(root_ + "/Orvanel/Van drel");
    const std::string file = root_ + "/Orvanel/Van drel/GlobalConfiguration.xml";
    // The separator may be a comma or a semicolon, and "knobs" matches in lower case. With a work
    // area 1920 wide, a stored width of 2000 comes down to 1888, which is 32 less than the area;
    // the height of 600 fits and stays. Without a hook there is no limit, so 3000 stays 3000.
    struct Case {
        const char* attributes;
        int32_t mode, width, height;
        bool workArea;
    } cases[] = {
        {"EditorMode=\"knobs\" DefaultSizeVandrel=\"800;500\"", 1, 800, 500, false},
        {"EditorMode=\"Dials\" DefaultSizeVandrel=\"2000,600\"", 0, 1888, 600, true},
        {"EditorMode=\"SLIDERS\" DefaultSizeVandrel=\"3000,600\"", 0, 3000, 600, false},
    };
    // One plug-in object reads all the cases, so its getters have to look at the file again on
    // each call.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        WriteFile(file, std::string("<Configuration ") + c.attributes + "/>");
        // Set for each case, also to null, so that the second case's work area doesn't limit the
        // third.
        ZSetWorkAreaHook(c.workArea ? WorkArea1920 : nullptr);
        EXPECT_EQ(plugin.GetEditorMode(), c.mode);
        ZIntPair size = plugin.GetDefaultEditorSize();
        EXPECT_EQ(size.first, c.width);
        EXPECT_EQ(size.second, c.height);
    }
}

TEST_F(Configuration, ResetDefaultEditorSizeRemovesOnlyItsAttribute) {
    CreateFolder(root_ + "/Orvanel/Vandrel");
    // DefaultSizeOther differs only in its suffix and must survive. The input has no XML
    // declaration; saving adds one.
    WriteFile(
        globalFile_,
        "<Configuration DefaultSizeOther=\"1,2\" DefaultSizeVandrel=\"600,580\" EditorMode=\"Knobs\"/>");
    StoringPlugin plugin;
    plugin.ResetDefaultEditorSize();
    EXPECT_EQ(ReadFile(globalFile_), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                                     "<Configuration DefaultSizeOther=\"1,2\" EditorMode=\"Knobs\"/>\n");
}

TEST_F(Configuration, DefaultSettingsRestoreTheStoredState) {
    StoringPlugin plugin;
    // Twelve decimals survive the text form, so 0.123456789012345 comes back as 0.123456789012.
    plugin.gain = 0.123456789012345;
    // These characters have a meaning in XML, so they must be escaped when written and restored
    // when read.
    plugin.name = "Warm <lows> & \"air\"";
    // Puts an attribute into the file first, to show that storing the settings keeps what is
    // already there.
    plugin.SetEditorMode(1);
    plugin.SetDefaultSettingsToCurrent();
    EXPECT_NE(ReadFile(globalFile_).find("EditorMode=\"Knobs\""), std::string::npos);

    StoringPlugin fresh;
    ASSERT_TRUE(fresh.LoadDefaultSettings());
    EXPECT_DOUBLE_EQ(fresh.gain, 0.123456789012);
    EXPECT_EQ(Utf8(fresh.name), "Warm <lows> & \"air\"");

    // Stored again: the one "DefaultSettings" element is replaced, not repeated.
    plugin.gain = 2;
    plugin.SetDefaultSettingsToCurrent();
    std::string text = ReadFile(globalFile_);
    // The first and last match coincide when there is one element. They would also be equal if
    // there were none, which the load below rules out.
    EXPECT_EQ(text.find("<DefaultSettings"), text.rfind("<DefaultSettings"));
    ASSERT_TRUE(fresh.LoadDefaultSettings());
    EXPECT_EQ(fresh.gain, 2.0);
}

TEST_F(Configuration, AFileThatCannotBeUsedIsNeverOverwritten) {
    CreateFolder(root_ + "/Orvanel/Vandrel");
    // The second text breaks off after a readable Surround="1", yet GetSurroundSetting() must
    // still give false: nothing is taken from a file that fails to parse.
    const std::string broken[] = {"", "<Configuration Surround=\"1\" DefaultSettings", "not xml at all"};
    for (const std::string& text : broken) {
        SCOPED_TRACE(text);
        WriteFile(pluginFile_, text);
        WriteFile(globalFile_, text);
        StoringPlugin plugin;
        plugin.defaultEditorMode = 2;
        // Getters still give their defaults...
        EXPECT_FALSE(plugin.GetSurroundSetting());
        EXPECT_TRUE(plugin.GetConfirmationEnabled());
        EXPECT_EQ(plugin.GetEditorMode(), 2);
        EXPECT_FALSE(plugin.LoadDefaultSettings());
        // ...but no change is written over the file.
        EXPECT_THROW(plugin.SetSurroundSetting(true), ZException);
        EXPECT_THROW(plugin.SetTabletMode(1), ZException);
        EXPECT_THROW(plugin.SetEditorMode(1), ZException);
        EXPECT_THROW(plugin.SetDefaultEditorSize(1, 2), ZException);
        EXPECT_THROW(plugin.ResetDefaultEditorSize(), ZException);
        plugin.SetDefaultSettingsToCurrent(); // reported, not thrown
        EXPECT_EQ(ReadFile(pluginFile_), text);
        EXPECT_EQ(ReadFile(globalFile_), text);
    }
}

TEST_F(Configuration, AChangeWaitsForTheLockOfAnotherInstance) {
    StoringPlugin plugin;
    // Creates the file, so the holder below has something to load, and supplies the Surround="0"
    // of the final text.
    plugin.SetSurroundSetting(false);
    std::atomic<bool> done{false};
    // Declared outside the block because the thread can finish only once the lock is released at
    // the block's end. Joining it inside would wait forever.
    std::thread writer;
    {
        const std::string folderText = root_ + "/Orvanel"; // ZString keeps a char pointer as a literal
        ZString folder(folderText.c_str());
        ZPluginConfigurationLock held(folder, ZString(pluginFile_.c_str()));
        writer = std::thread([&] {
            StoringPlugin other;
            other.SetConfirmationEnabled(false);
            done = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_FALSE(done.load());
        // What the holder writes meanwhile is not lost by the waiting writer.
        ZXmlItem root;
        ZPluginConfigurationFile file(folder, "ZPluginConfiguration.xml");
        // The holder loads, changes and saves under its lock. The waiting writer must load only
        // after it gets the lock, or its save would drop TabletMode.
        EXPECT_TRUE(file.Load(root));
        root.SetAttribute("TabletMode", int32_t(1));
        file.Save(root);
    }
    writer.join();
    EXPECT_TRUE(done.load());
    // One attribute from each change: Surround from the first call, TabletMode from the lock
    // holder and ConfirmationEnabled from the thread.
    EXPECT_EQ(ReadFile(pluginFile_),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "<Configuration ConfirmationEnabled=\"0\" Surround=\"0\" TabletMode=\"1\"/>\n");
}

} // namespace
