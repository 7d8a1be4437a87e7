// Strings and numbers: digits, reals, parsing, and independence from the host's locale.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "core/ZException.h"
#include "core/ZString.h"

namespace {

// Units outside ASCII turn into '?', so a stray one shows up in the comparison instead of being
// narrowed to some other character.
std::string A(const ZString& s) {
    std::string out;
    for (int32_t i = 0; i < s.GetLength(); ++i) {
        const char16_t c = s.GetChar(i);
        out += c < 128 ? char(c) : '?';
    }
    return out;
}

// Every case of the number table; run once in the C locale and once under a host locale
// whose decimal separator is a comma.
void CheckNumberTable() {
    const struct {
        int64_t value;
        int base, width;
        char pad;
        const char* expected;
    } ints[] = {
        {255, 16, 4, '0', "00FF"},
        {0, 10, 0, ' ', "0"},
        {-5, 10, 3, '0', "-005"},
        {42, 10, 5, ' ', "   42"},
        {-255, 16, 0, ' ', "-FF"},
        {std::numeric_limits<int64_t>::min(), 10, 0, ' ', "-9223372036854775808"},
        {std::numeric_limits<int64_t>::min(), 16, 0, ' ', "-8000000000000000"},
        {std::numeric_limits<int64_t>::max(), 10, 0, ' ', "9223372036854775807"},
    };
    // The width counts digits without the sign: -5 with width 3 gives "-005". The smallest int64
    // has no positive counterpart in its own type, so its two rows check that the magnitude is
    // still formed correctly.
    for (const auto& c : ints)
        EXPECT_EQ(A(ZString::FromInt64(c.value, c.base, c.width, char16_t(c.pad))), c.expected) << c.value;

    // Widths beyond the digit buffer are honoured, never overrun.
    for (int width : {60, 61, 62, 63, 64, 99, 200}) {
        const ZString wide = ZString::FromInt64(-7, 10, width, '0');
        // The padding fills the full width and the sign comes on top, so width 60 gives 61 units,
        // with the 7 last.
        EXPECT_EQ(wide.GetLength(), width + 1);
        EXPECT_EQ(wide.GetChar(0), '-');
        EXPECT_EQ(wide.GetChar(width), '7');
    }
    EXPECT_EQ(A(ZString::FromUInt64(UINT64_MAX)), "18446744073709551615");
    EXPECT_EQ(A(ZString::FromUInt64(UINT64_MAX, 16)), "FFFFFFFFFFFFFFFF");
    // The argument is the int32 value -1, printed as a sign and a magnitude, not as its bit
    // pattern.
    EXPECT_EQ(A(ZString::ToHex8(int32_t(0xFFFFFFFF))), "-00000001");
    EXPECT_EQ(A(ZString::ToHex8(0x1A2B)), "00001A2B");

    const struct {
        double value;
        int precision;
        const char* expected;
    } reals[] = {
        {1.5, 4, "1.5000"},  {0.1, 12, "0.1"}, {2.345, 2, "2.35"},     {-0.5, 0, "-0"},
        {1e20, 12, "1e+20"}, {3.25, 1, "3.2"}, {1234.5, 10, "1234.5"}, {0.125, 3, "0.125"},
    };
    // Small precisions count decimals, so 1.5 with 4 gives "1.5000"; 10 and 12 count significant
    // digits and drop trailing zeros. Exact ties go to the even digit, which turns 3.25 into "3.2"
    // and -0.5 into "-0", while 2.345 is stored slightly above the tie and gives "2.35".
    for (const auto& c : reals)
        EXPECT_EQ(A(ZString::FromDouble(c.value, c.precision)), c.expected) << c.value;
    EXPECT_EQ(A(ZString::PrintF("%.2f|%d|%s", 3.5, -4, "x")), "3.50|-4|x");
    const std::string huge(10000, 'q');
    EXPECT_EQ(ZString::PrintF("%s", huge.c_str()).GetLength(), 8191); // cut, not overrun

    const struct {
        const char* text;
        int base;
        int64_t value;
        int32_t count;
    } parses[] = {
        {"ff", 16, 255, 2},  {"1G", 16, 1, 1}, {" 5", 10, 0, 0},       {"-", 10, 0, 1}, {"12ab", 10, 12, 2},
        {"-12", 10, -12, 3}, {"+5", 10, 0, 0}, {"7FfZ", 16, 0x7FF, 3}, {"19", 8, 1, 1}, {"", 10, 0, 0},
    };
    // The count tells how many units were consumed. A lone "-" consumes one and yields 0; a
    // leading blank or plus is not accepted and consumes none; "19" in base 8 stops before the 9.
    for (const auto& c : parses) {
        // Starts at -1, a value no parse gives, so a count that was never written is noticed.
        int32_t count = -1;
        EXPECT_EQ(ZString::ToInt64(c.text, c.base, &count), c.value) << c.text;
        EXPECT_EQ(count, c.count) << c.text;
    }
    // The text is 2^64 + 1, which leaves 1.
    EXPECT_EQ(ZString::ToInt64("18446744073709551617"), 1); // wraps, as documented

    const struct {
        const char* text;
        double value;
    } doubles[] = {
        {"3.5", 3.5}, {"  -2.25e2x", -225}, {"1,5", 1}, {".5", 0.5}, {"abc", 0},
        {"0x10", 0},  {"inf", 0},           {"nan", 0}, {"7e", 7},   {"+1.5 dB", 1.5},
    };
    for (const auto& c : doubles)
        EXPECT_DOUBLE_EQ(ZString::ToDouble(c.text), c.value) << c.text;
    EXPECT_DOUBLE_EQ(ZString::ToDouble(ZString(u"12.5\u00A0dB")), 12.5);
}

TEST(StringNumbers, TableInTheCLocale) {
    CheckNumberTable();
}

// Builds de_DE.UTF-8 with localedef into folder; true on success.
bool BuildGermanLocale(const std::string& folder) {
    const std::string target = folder + "/de_DE.UTF-8";
    // The argument list must end in a null pointer for posix_spawnp.
    const char* argv[] = {"localedef", "-i", "de_DE", "-f", "UTF-8", target.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the tool's output and errors to /dev/null, away from the test log.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned =
        posix_spawnp(&pid, "localedef", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns an error number instead of setting errno; if it fails, there is no
    // child to wait for.
    if (spawned != 0) return false;
    int status = 0;
    // Waits until the tool has finished, since the folder is examined next.
    waitpid(pid, &status, 0);
    // Success is judged by the result on disk, because localedef can exit with a non-zero status
    // for mere warnings.
    return std::filesystem::exists(target);
}

TEST(StringNumbers, TableUnderADecimalCommaLocale) {
    std::string folder = (std::filesystem::temp_directory_path() / "locales-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so folder holds the real name afterwards.
    ASSERT_NE(mkdtemp(folder.data()), nullptr);
    if (!BuildGermanLocale(folder)) {
        std::filesystem::remove_all(folder);
        // The locale sources come with the "locales" package, which tools/install-deps.sh
        // installs: where they are, the locale must be made.
        if (!std::filesystem::exists("/usr/share/i18n/locales/de_DE"))
            GTEST_SKIP() << "no locale sources (the locales package is missing)";
        FAIL() << "localedef could not build de_DE.UTF-8 from the installed locale sources";
    }
    // glibc looks for locales in LOCPATH, so it has to be set before setlocale is called.
    setenv("LOCPATH", folder.c_str(), 1);
    // Copied into a string, because the next setlocale call may overwrite the returned buffer.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const bool switched = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
    if (switched) {
        // Confirms that the comma is in force; otherwise the table would pass without testing
        // anything new.
        EXPECT_STREQ(std::localeconv()->decimal_point, ",");
        CheckNumberTable();
    }
    // The locale and the environment belong to the whole process, so both are put back for the
    // tests that follow.
    std::setlocale(LC_ALL, previous.c_str());
    unsetenv("LOCPATH");
    std::filesystem::remove_all(folder);
    // Checked last, so that the cleanup also happens when the switch failed.
    EXPECT_TRUE(switched) << "the host locale could not be set";
}

TEST(StringNumbers, HexDigitValue) {
    const char* digits = "0123456789ABCDEFabcdef";
    const int values[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 10, 11, 12, 13, 14, 15};
    // Both arrays run in step, 22 entries each, until the string's terminating zero.
    for (int i = 0; digits[i]; ++i)
        EXPECT_EQ(ZString::HexDigitValue(char16_t(digits[i])), values[i]);
    // 0xFF10 is the full-width digit zero: a digit in Unicode, but not one accepted here.
    for (char16_t bad : {u'g', u'G', u' ', u'-', char16_t(0xFF10)}) {
        try {
            ZString::HexDigitValue(bad);
            ADD_FAILURE() << "no throw for " << int(bad);
        } catch (const ZException& e) {
            EXPECT_EQ(A(e.GetMessage()), "Invalid character to be converted to a number.");
            EXPECT_EQ(e.GetCode(), 0);
        }
    }
}

} // namespace
