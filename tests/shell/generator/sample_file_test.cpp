// The analysed sample's file: a chosen file loads and becomes the stored path, a damaged one
// changes nothing; the stored path reopens only as an absolute regular file of bounded size.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/ZException.h"
#include "shell/ZSignalGenerator.h"
#include "shell/ZSignalGeneratorSampleFile.h"
#include "tests/shell/generator/GeneratorTestSupport.h"

using namespace generatortest;
namespace fs = std::filesystem;

namespace {

// Gives each test its own scratch directory. The process id in the name keeps test processes that
// run at once apart, while tests within one process reuse the same name, so TearDown has to remove
// the whole tree.
class SampleFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("generator-sample-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    ZString Z(const fs::path& p) { return ZString::Copy8Bit(p.string().c_str()); }
    fs::path dir;
};

} // namespace

TEST_F(SampleFileTest, ChosenFileLoadsAndADamagedOneChangesNothing) {
    ZSignalGenerator g;
    const ZString tone = ZString::Copy8Bit(Fixture("tone220.flac").c_str());
    ZLoadAnalysedSampleFile(g, tone);
    EXPECT_EQ(Str(g.harmonics.SampleFilePath), Str(tone));
    auto loaded = g.GetAnalysedSample();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetFrameCount(), 17640);

    // A good sample is loaded first so that there is a state to lose: the failed load must leave
    // both the stored path and the sample as they were.
    const fs::path damaged = dir / "damaged.wav";
    // The stream is a temporary and closes at the end of this statement, so the bytes are written
    // out before the loader opens the file.
    std::ofstream(damaged) << "RIFF....WAVEfmt garbage";
    EXPECT_THROW(ZLoadAnalysedSampleFile(g, Z(damaged)), ZException);
    EXPECT_EQ(Str(g.harmonics.SampleFilePath), Str(tone));
    // Compares the shared pointers, not the contents, so even an equal sample loaded again would
    // fail here.
    EXPECT_EQ(g.GetAnalysedSample(), loaded);
}

TEST_F(SampleFileTest, StoredPathReopensOnlyAsABoundedRegularFile) {
    const fs::path copy = dir / "tone.wav";
    fs::copy_file(Fixture("tone1000.wav"), copy);
    const fs::path fifo = dir / "pipe.wav";
    // Nothing opens the pipe for writing, so a plain open for reading would hang the test rather
    // than fail it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path huge = dir / "huge.wav";
    std::ofstream(huge).put('R');
    // One byte over the limit. The put above creates the file first, since resize_file needs an
    // existing one.
    fs::resize_file(huge, uintmax_t(ZMaxStoredSampleFileSize) + 1); // sparse, takes no room
    struct Case {
        std::string path;
        bool loads;
    };
    const Case cases[] = {
        {copy.string(), true},
        {"", false},
        {"tests/shell/generator/fixtures/tone220.wav", false}, // relative
        {dir.string(), false},                                 // a directory
        {fifo.string(), false},                                // would block a reader
        {(dir / "missing.wav").string(), false},
        {huge.string(), false},
        {"/dev/zero", false},
    };
    for (const Case& c : cases) {
        // A new generator per case, so the sample loaded by the first case cannot make a later one
        // look loaded.
        ZSignalGenerator g;
        g.harmonics.SampleFilePath = ZString::Copy8Bit(c.path.c_str());
        EXPECT_EQ(ZReloadStoredSampleFile(g), c.loads) << c.path;
        EXPECT_EQ(bool(g.GetAnalysedSample()), c.loads) << c.path;
        EXPECT_EQ(Str(g.harmonics.SampleFilePath), c.path); // kept either way
    }
}
