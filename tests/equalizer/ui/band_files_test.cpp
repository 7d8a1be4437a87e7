// Band files: a band saved by one engine and loaded into the other engine instance (the
// side-chain equalizer's), the file dialogs' names, captions and filter, the load and save
// caption buttons, and files that cannot be read whole or written; a band cut short on the
// clipboard is refused like a cut file.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "dialogs/ZDialogScript.h"
#include "equalizer/engine/TorvaneProcessor.h"
#include "equalizer/filters/ZAudioFilters.h"
#include "equalizer/ui/ZBandWindow.h"
#include "io/ZClipboard.h"
#include "tests/controls/ControlWindowKit.h"

namespace fs = std::filesystem;

namespace {

using Band = TorvaneBase::BandPoint;
using Manager = ZClipboardManagerT<Band>;

// A tolerance of 0 demands exact equality throughout. With a nonzero one, x and y use it while q
// gets a fixed 1e-6; the remaining fields are compared exactly in both cases.
void ExpectSameBand(const Band& a, const Band& b, double tolerance) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.q, b.q, tolerance ? 1e-6 : 0);
    EXPECT_EQ(a.enabled, b.enabled);
    EXPECT_EQ(a.type, b.type);
    EXPECT_EQ(a.order, b.order);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    EXPECT_EQ(a.harmonicsDepth, b.harmonicsDepth);
    EXPECT_EQ(a.harmonicsMaximum, b.harmonicsMaximum);
    EXPECT_EQ(a.harmonicsSemitones, b.harmonicsSemitones);
    EXPECT_EQ(a.harmonicsLinear, b.harmonicsLinear);
    for (int i = 0; i < TorvaneBase::HarmonicCount; ++i)
        EXPECT_EQ(a.harmonicFlags[i], b.harmonicFlags[i]) << "harmonic " << i + 1;
}

// A file that cannot be opened gives an empty string, the same as an empty file. Binary mode keeps
// the bytes as they are on disk.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// caller goes on.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Two managers on two engines: one edits band 1 of the main engine and has caption buttons, the
// other edits band 4 of the side-chain engine and is called directly.
class BandFilesTest : public ControlWindowTest {
protected:
    void SetUp() override {
        // The base class comes first because its window is needed for the buttons and as the owner
        // below.
        ControlWindowTest::SetUp();
        ZDialogScript::Reset();
        // The process id keeps test processes running side by side out of each other's folder; a
        // leftover folder with the same id is cleared before use.
        dir = fs::temp_directory_path() / ("vandrel-band-files-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        manager.Setup(&engine.GetBand(1), ZString("EqBand"), ZString("Equalizer band"), "zeqb", ZString(),
                      ZString(), true);
        // The address of the graph's own lock, not a lock of the manager's own.
        manager.dataLock = &engine.bandGraph.dataLock;
        manager.AddCaptionButtons(window, true, true);
        other.Setup(&sideChain.GetBand(4), ZString("EqBand"), ZString("Equalizer band"), "zeqb", ZString(),
                    ZString(), false);
        other.owner = window;
    }
    void TearDown() override {
        ZDialogScript::Reset();
        fs::remove_all(dir);
        ControlWindowTest::TearDown();
    }
    ZString Path(const char* name) const { return ZString::Copy8Bit((dir / name).c_str()); }
    // The error boxes shown since the last call.
    std::vector<std::string> Errors() {
        // Taking the record empties it, so boxes of other kinds are dropped here as well.
        std::vector<std::string> out;
        for (const ZDialogScript::Shown& s : ZDialogScript::TakeShown())
            if (s.kind == ZDialogScript::ErrorBox) out.push_back(Ascii(s.message));
        return out;
    }
    // Calls the button's handler directly with the button as the item; no mouse event or window
    // position is involved.
    static void Click(ZCaptionButton* button) {
        ZOnItemParams<ZCaptionButton*> params;
        params.item = button;
        button->onClick.Call(params);
    }

    fs::path dir;
    TorvaneProcessor engine{true};
    TorvaneProcessor sideChain{false};
    // Declared after the engines, so both managers are destroyed before the bands they point to.
    Manager manager;
    Manager other;
};

TEST_F(BandFilesTest, ABandSavedLoadsIntoTheOtherEngineInstanceEqual) {
    Band& band = engine.GetBand(1);
    // x is log10 Hz, so 2.75 stands for about 562 Hz.
    band.x = 2.75;
    band.y = -7.5;
    band.enabled = 0;
    band.q = 0.2;
    band.type = ZAudioFilters::BandPass;
    band.order = 3;
    band.left = 0;
    band.harmonicsDepth = 0.25;
    band.harmonicsMaximum = 5;
    band.harmonicsSemitones = 7;
    band.harmonicsLinear = 1;
    band.harmonicFlags[3] = 0;
    band.harmonicFlags[15] = 0;

    const ZString path = Path("band.zeqb");
    // The answer has to be in place before the click, because the dialog is opened and answered
    // within it.
    ZDialogScript::AnswerFileDialog(path);
    Click(manager.saveButton);
    const std::string saved = ReadBytes(dir / "band.zeqb");
    // Searching backwards from position 0 can match only at the start, which makes this a "begins
    // with" test.
    EXPECT_EQ(saved.rfind("<?xml", 0), 0u);
    EXPECT_NE(saved.find("<EqBand "), std::string::npos);

    ZDialogScript::AnswerFileDialog(path);
    ASSERT_TRUE(other.LoadFromFile());
    // The numbers went through text, so x and y may differ from the originals in the last digits.
    ExpectSameBand(sideChain.GetBand(4), band, 1e-9);
    EXPECT_TRUE(Errors().empty());

    // Both dialogs: window state "EqBandio", the one filter, the standard captions.
    const auto dialogs = ZDialogScript::TakeFileDialogs();
    ASSERT_EQ(dialogs.size(), 2u);
    // The record keeps the order of the calls: the save comes first, then the load.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Ascii(dialogs[i].name), "EqBandio");
        EXPECT_EQ(dialogs[i].save, i == 0);
        EXPECT_EQ(Ascii(dialogs[i].caption), i == 0 ? "Save" : "Load");
        ASSERT_EQ(dialogs[i].filters.size(), 1u);
        EXPECT_EQ(Ascii(dialogs[i].filters[0].first), "Equalizer band");
        EXPECT_EQ(Ascii(dialogs[i].filters[0].second), "zeqb");
    }

    // The load button; the captions given at set-up; a second load of the same file, over
    // changed settings, gives the same band again.
    manager.texts[0] = ZString("Open a band");
    // Back to defaults, so the equality below can come only from the file.
    engine.GetBand(1) = Band();
    ZDialogScript::AnswerFileDialog(path);
    Click(manager.loadButton);
    // Both bands were read from the same text, so they have to match exactly, unlike the first
    // load against its original.
    ExpectSameBand(engine.GetBand(1), sideChain.GetBand(4), 0);
    // The earlier record was taken above, so entry 0 is the dialog of this click.
    EXPECT_EQ(Ascii(ZDialogScript::TakeFileDialogs().at(0).caption), "Open a band");

    // A cancelled dialog does nothing.
    ZDialogScript::CancelFileDialog();
    EXPECT_FALSE(other.LoadFromFile());
    ZDialogScript::CancelFileDialog();
    EXPECT_FALSE(other.SaveToFile());
    // The cancelled save has left the earlier file byte for byte.
    EXPECT_EQ(ReadBytes(dir / "band.zeqb"), saved);
}

TEST_F(BandFilesTest, AFileThatCannotBeReadWholeLeavesTheBandAndSaysWhichFile) {
    const std::string valid = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<EqBand y=\"9\" type=\"Notch\"/>";
    // Spaces after the root element are still well-formed XML, so the padded cases differ in
    // length alone: 1048576 bytes load, 1048577 do not. The size must be no smaller than the text,
    // or the unsigned subtraction wraps.
    const auto padded = [&](size_t size) { return valid + std::string(size - valid.size(), ' '); };
    struct Case {
        const char* name;
        std::string bytes; // written unless the name is "missing"
        bool loads;
    };
    const Case cases[] = {
        {"missing", "", false},
        {"empty", "", false},
        {"cut", "<?xml version=\"1.0\"?>\n<EqBand y=\"9\" type=\"Notch\"><Harmonics Item3=\"0\">", false},
        {"cut in an attribute", "<EqBand y=\"9\" type=\"No", false},
        {"not XML", "y=9 type=Notch", false},
        {"over the limit", padded(1024 * 1024 + 1), false},
        {"exactly the limit", padded(1024 * 1024), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string(c.name) + ".zeqb";
        if (std::string(c.name) != "missing") WriteBytes(dir / name, c.bytes);
        // The starting values differ from what the files hold (y 9, Notch, Item3 0), so a load
        // that stopped half way would show in the comparison with the copy.
        Band& band = engine.GetBand(1);
        band.y = -3;
        band.type = ZAudioFilters::LowPass;
        band.harmonicFlags[3] = 1;
        const Band before = band;
        const ZString path = Path(name.c_str());
        ZDialogScript::AnswerFileDialog(path);
        EXPECT_EQ(manager.LoadFromFile(), c.loads);
        // Fetched on every pass, so the next case starts with an empty record.
        const auto errors = Errors();
        if (c.loads) {
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(band.y, 9);
            EXPECT_EQ(band.type, ZAudioFilters::Notch);
            continue;
        }
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "Error loading file \"" + Ascii(path) + "\".");
        ExpectSameBand(band, before, 0);
    }
    // A folder is no band file either.
    ZDialogScript::AnswerFileDialog(ZString::Copy8Bit(dir.c_str()));
    EXPECT_FALSE(manager.LoadFromFile());
    EXPECT_EQ(Errors().size(), 1u);
}

// What is no plain file of its own (a pipe nobody writes, a link to a large file) is refused
// without waiting on it; only a load that took the file announces a change.
TEST_F(BandFilesTest, OnlyAWholePlainFileLoadsAndAnnouncesAChange) {
    EventCounter changes;
    changes.Watch(manager.onChange);
    const fs::path fifo = dir / "pipe.zeqb";
    // Opening a pipe for reading normally blocks until a writer appears. The assertion makes sure
    // the pipe exists, as a missing file would be refused for another reason.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path large = dir / "large.xml";
    // The text is well-formed and its 2 MiB of spaces are what rules it out. The link itself is
    // tiny, so the size that counts is the target's.
    WriteBytes(large, "<EqBand y=\"9\">" + std::string(2 * 1024 * 1024, ' ') + "</EqBand>");
    fs::create_symlink(large, dir / "link.zeqb");
    const Band before = engine.GetBand(1);
    for (const char* name : {"pipe.zeqb", "link.zeqb"}) {
        SCOPED_TRACE(name);
        ZDialogScript::AnswerFileDialog(Path(name));
        EXPECT_FALSE(manager.LoadFromFile());
        EXPECT_EQ(Errors().size(), 1u);
        ZGlobalEventProcessor.ExecuteEvents();
        EXPECT_EQ(changes.notifies, 0);
        ExpectSameBand(engine.GetBand(1), before, 0);
    }
    // A link to a band file loads it.
    WriteBytes(dir / "band.xml", "<EqBand y=\"9\"/>");
    fs::create_symlink(dir / "band.xml", dir / "good.zeqb");
    ZDialogScript::AnswerFileDialog(Path("good.zeqb"));
    EXPECT_TRUE(manager.LoadFromFile());
    ZGlobalEventProcessor.ExecuteEvents();
    // The counter has run since the start of the test, so 1 also means that neither refused file
    // added a change.
    EXPECT_EQ(changes.notifies, 1);
    EXPECT_EQ(engine.GetBand(1).y, 9);
}

TEST_F(BandFilesTest, AFailedSaveLeavesTheFileThatWasThere) {
    const fs::path file = dir / "kept.zeqb";
    WriteBytes(file, "<EqBand y=\"1\"/>");
    // The process may write no file larger than a few bytes: the replacement fails part way.
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // The signal's default action ends the process; when it is ignored, the write fails with an
    // error that the save can report.
    auto* previous = std::signal(SIGXFSZ, SIG_IGN);
    // Copying the old limits leaves the hard limit alone, so the soft one can be raised again
    // afterwards.
    rlimit small = old;
    // Too short even for the XML declaration that a saved band begins with.
    small.rlim_cur = 16;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    ZDialogScript::AnswerFileDialog(Path("kept.zeqb"));
    // The result is checked after the limit is back, because the limit holds for the whole
    // process, the test's own output files included.
    const bool saved = manager.SaveToFile();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadBytes(file), "<EqBand y=\"1\"/>");
    EXPECT_EQ(Errors(), std::vector<std::string>{"Error saving file \"" + Ascii(Path("kept.zeqb")) + "\"."});
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << "no file left over";

    // A folder that does not exist.
    const ZString nowhere = Path("no/such/folder.zeqb");
    ZDialogScript::AnswerFileDialog(nowhere);
    EXPECT_FALSE(manager.SaveToFile());
    EXPECT_EQ(Errors(), std::vector<std::string>{"Error saving file \"" + Ascii(nowhere) + "\"."});
}

TEST_F(BandFilesTest, ABandCutShortOnTheClipboardChangesNothing) {
    const std::string cut = "<EqBand y=\"9\" type=\"Notch\"><Harmonics Item3=\"0\">";
    ZBuffer data;
    // Sized to the text alone, without a terminating zero.
    data.Resize(int32_t(cut.size()));
    std::copy(cut.begin(), cut.end(), reinterpret_cast<char*>(data.GetData()));
    // Stored under the manager's own format, the one its Paste looks for.
    ZClipboard::SetData(manager.GetFormat(), data);
    const Band before = engine.GetBand(1);
    EventCounter changes;
    changes.Watch(manager.onChange);
    // Paste reports a damaged band by throwing, where LoadFromFile returns false and shows an
    // error box.
    EXPECT_THROW(manager.Paste(), ZException);
    ExpectSameBand(engine.GetBand(1), before, 0);
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(changes.notifies, 0);

    // The same band whole is taken.
    const std::string whole = cut + "</Harmonics></EqBand>";
    // The same opening text with its two closing tags added, so completeness is the one difference
    // from the refused data.
    data.Resize(int32_t(whole.size()));
    std::copy(whole.begin(), whole.end(), reinterpret_cast<char*>(data.GetData()));
    ZClipboard::SetData(manager.GetFormat(), data);
    EXPECT_TRUE(manager.Paste());
    ZGlobalEventProcessor.ExecuteEvents();
    EXPECT_EQ(changes.notifies, 1);
    EXPECT_EQ(engine.GetBand(1).type, ZAudioFilters::Notch);
    // Item numbers in the XML count from 0, like the array: Item3="0" clears harmonicFlags[3].
    EXPECT_EQ(engine.GetBand(1).harmonicFlags[3], 0);
}

} // namespace
