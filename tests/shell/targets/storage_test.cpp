// The stored form of target rows, byte for byte: a fresh modulator row, a row with every
// attribute set, multiparameter rows in the "Banks" mode and in another mode, and what loading
// clamps or keeps.

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "shell/targets/ZShellTargetTypes.h"
#include "tests/shell/targets/TargetTestPlugin.h"

namespace {

using targettest::Parse;
using targettest::Written;
using LFORow = ZShellTargetTypes::ZLFOParameter;
using MultiRow = ZShellTargetTypes::ZMultiParameterParameter;

// Runs rows through a save or a load against one small plugin, so that names can be resolved to
// indices and the XML compared as text.
class TargetStorage : public ::testing::Test {
protected:
    // The order fixes the indices the tests rely on: Gain is 0, Frequency 1 and Q 2.
    TargetStorage() {
        plugin.AddParameter("Gain");
        plugin.AddParameter("Frequency");
        plugin.AddParameter("Q");
    }
    // The extra arguments go straight to the row's Store: none for a modulator row, the mode and
    // the bank count for a multiparameter row.
    template <class Row, class... Args>
    std::string Saved(Row& row, Args... args) {
        ZXmlItem item;
        item.SetName("Parameter");
        row.Store(ZStoreArchive(ZStoreArchive::Save, &item), plugin, args...);
        return Written(item);
    }
    // Loads into the row as it stands, so a test can fill fields first and see which ones the load
    // overwrites and which it leaves.
    template <class Row, class... Args>
    void Load(Row& row, const std::string& xml, Args... args) {
        ZXmlItem item;
        Parse(item, xml);
        row.Store(ZStoreArchive(ZStoreArchive::Load, &item), plugin, args...);
    }
    targettest::TestPlugin plugin;
};

TEST_F(TargetStorage, FreshModulatorRow) {
    LFORow row;
    // MaxValue appears although nobody set it, because a new row holds 0.5 while the default
    // assumed for a missing attribute is 1.0. Value is also 0.5, but that is its stored default,
    // so it is left out. Point coordinates of 0 are omitted too.
    EXPECT_EQ(Saved(row), "<Parameter FullRange=\"0\" MaxValue=\"0.5\" ParameterName=\"\">\n"
                          "\t<Shape>\n"
                          "\t\t<Point Flags=\"13\"/>\n"
                          "\t\t<Point Flags=\"13\" x=\"1\" y=\"1\"/>\n"
                          "\t</Shape>\n"
                          "</Parameter>\n");
    // Loading it back gives the construction values, "MaxValue" 0.5 included.
    LFORow back;
    // Moved off their initial numbers so that the checks below prove the load sets them: MaxValue
    // from its attribute, the backup to -1 because its attribute is missing.
    back.maxValue.v.real.value = 0.9;
    back.valueBackup = 0.3;
    Load(back, Saved(row));
    EXPECT_EQ(back.GetMaxValue(), 0.5);
    EXPECT_EQ(back.GetValue(), 0.5);
    EXPECT_EQ(back.GetRange(), 1.0);
    EXPECT_EQ(back.valueBackup, -1);
    EXPECT_TRUE(back.parameterEnabled);
    EXPECT_EQ(back.shape.GetPointCount(), 2);
}

TEST_F(TargetStorage, RowWithEveryAttribute) {
    LFORow row;
    // Binding sets both the index and the name; the file carries only the name, and the index is
    // found again on loading.
    row.Bind(1, plugin);
    row.parameterEnabled = false;
    row.value.v.real.value = 0.25;
    row.maxValue.v.real.value = 0.875;
    // More digits than the file keeps: the text has twelve after the point, so the reloaded range
    // is 0.123456789012 and not the original number.
    row.range.v.real.value = 0.123456789012345;
    row.rangeMode = ZRangeModeInterval;
    row.invert = true;
    row.useFirstRange = true;
    row.shapeEnabled = true;
    row.valueBackup = 0.75;
    const std::string xml = Saved(row);
    // The attributes come out in alphabetical order, whatever order the fields were set in. The
    // range mode is stored as a number under FullRange, here 4 for the interval.
    EXPECT_EQ(xml, "<Parameter FullRange=\"4\" Invert=\"1\" MaxValue=\"0.875\" ParameterEnabled=\"0\" "
                   "ParameterName=\"Frequency\" "
                   "Range=\"0.123456789012\" ShapeEnabled=\"1\" UseFirstRange=\"1\" Value=\"0.25\" "
                   "ValueBackup=\"0.75\">\n"
                   "\t<Shape>\n"
                   "\t\t<Point Flags=\"13\"/>\n"
                   "\t\t<Point Flags=\"13\" x=\"1\" y=\"1\"/>\n"
                   "\t</Shape>\n"
                   "</Parameter>\n");

    LFORow back;
    Load(back, xml);
    EXPECT_EQ(back.parameterIndex, 1);
    EXPECT_EQ(targettest::Utf8(back.parameterName), "Frequency");
    EXPECT_FALSE(back.parameterEnabled);
    EXPECT_EQ(back.GetValue(), 0.25);
    EXPECT_EQ(back.GetMaxValue(), 0.875);
    EXPECT_EQ(back.GetRange(), 0.123456789012);
    EXPECT_EQ(back.rangeMode, ZRangeModeInterval);
    EXPECT_TRUE(back.invert && back.useFirstRange && back.shapeEnabled);
    EXPECT_EQ(back.valueBackup, 0.75);
    // A second save gives the same text, so the rounding of the range happens once and does not
    // drift with repeated saving.
    EXPECT_EQ(Saved(back), xml);

    // Values at their stored defaults are left out: "Value" 0.5, "MaxValue" and "Range" 1.0.
    back.value.v.real.value = 0.5;
    back.maxValue.v.real.value = 1.0;
    back.range.v.real.value = 1.0;
    back.valueBackup = -1;
    const std::string defaults = Saved(back);
    // The leading space in the search matters: without it, Value= would also be found inside
    // MaxValue=, and Range= inside FullRange=, which is still written.
    for (const char* name : {"Value=", "MaxValue=", "Range=", "ValueBackup="})
        EXPECT_EQ(defaults.find(std::string(" ") + name), std::string::npos) << name;
}

TEST_F(TargetStorage, MultiParameterRowInBanksMode) {
    MultiRow row;
    row.interpolate = false;
    // Each bank takes eight hex digits, a single with its low byte first: 0.5 is 0x3F000000 and is
    // written 0000003F. Four banks make 32 digits.
    EXPECT_EQ(Saved(row, ZMultiParameterModeBanks, 4),
              "<Parameter FullRange=\"0\" Interpolate=\"0\" MaxValue=\"0.5\" "
              "ParameterName=\"\">\n"
              "\t0000003F0000003F0000003F0000003F\n"
              "\t<Shape>\n"
              "\t\t<Point Flags=\"13\"/>\n"
              "\t\t<Point Flags=\"13\" x=\"1\" y=\"1\"/>\n"
              "\t</Shape>\n"
              "</Parameter>\n");
    // Interpolating (the default) is not written; the bank text follows the bank count.
    row.interpolate = true;
    // 1.0 is 0x3F800000, written 0000803F, so two banks give the 0.5 of the first followed by this
    // one.
    row.bankValues[1] = 1.0f;
    const std::string two = Saved(row, ZMultiParameterModeBanks, 2);
    EXPECT_EQ(two.find("Interpolate"), std::string::npos);
    EXPECT_NE(two.find("\t0000003F0000803F\n"), std::string::npos);
}

TEST_F(TargetStorage, MultiParameterRowInOtherModesHasNeitherBanksNorInterpolate) {
    MultiRow row;
    // Set to the value that Banks mode would write, so its absence below comes from the mode and
    // not from a default.
    row.interpolate = false;
    for (int32_t mode : {ZMultiParameterModeNormal, ZMultiParameterModeSwitch, ZMultiParameterModeTrigger}) {
        EXPECT_EQ(Saved(row, mode, 4), "<Parameter FullRange=\"0\" MaxValue=\"0.5\" ParameterName=\"\">\n"
                                       "\t<Shape>\n"
                                       "\t\t<Point Flags=\"13\"/>\n"
                                       "\t\t<Point Flags=\"13\" x=\"1\" y=\"1\"/>\n"
                                       "\t</Shape>\n"
                                       "</Parameter>\n")
            << mode;
    }
    // Loading in another mode reads neither.
    MultiRow back;
    back.bankValues[0] = 0.25f;
    // Both the attribute and the text differ from what the row holds, so reading either one would
    // show: interpolate would turn false and the first bank 1.0.
    Load(back, "<Parameter Interpolate=\"0\">0000803F</Parameter>", ZMultiParameterModeNormal, 4);
    EXPECT_TRUE(back.interpolate);
    EXPECT_EQ(back.bankValues[0], 0.25f);
}

TEST_F(TargetStorage, LoadingClampsRealsAndBankValues) {
    LFORow row;
    // Each real lies outside 0 to 1 and lands on the nearer limit: 1.5 becomes 1, -2 becomes 0 and
    // 7 becomes 1. The mode number gets no such clamp.
    Load(row, "<Parameter ParameterName=\"Q\" Value=\"1.5\" MaxValue=\"-2\" Range=\"7\" FullRange=\"9\"/>");
    EXPECT_EQ(row.GetValue(), 1.0);
    EXPECT_EQ(row.GetMaxValue(), 0.0);
    EXPECT_EQ(row.GetRange(), 1.0);
    EXPECT_EQ(row.rangeMode, 9); // kept as stored; maps every position to the value
    EXPECT_EQ(row.Map(0.0, row), 1.0);
    EXPECT_EQ(row.parameterIndex, 2);

    // Banks: 2.0, -1.0, 0.25 and 0.5 read as little-endian singles, then clamped.
    MultiRow banks;
    Load(banks, "<Parameter>00000040000080BF0000803E0000003F</Parameter>", ZMultiParameterModeBanks, 4);
    EXPECT_EQ(banks.bankValues[0], 1.0f);
    EXPECT_EQ(banks.bankValues[1], 0.0f);
    EXPECT_EQ(banks.bankValues[2], 0.25f);
    EXPECT_EQ(banks.bankValues[3], 0.5f);
    // A missing Interpolate attribute reads as true in Banks mode.
    EXPECT_TRUE(banks.interpolate);
}

TEST_F(TargetStorage, BankCountIsLimitedAndShortTextsKeepTheRest) {
    MultiRow row;
    // A marker that differs from both the loaded 0.25 and the initial 0.5, so a slot the load did
    // not touch can be told apart.
    for (float& x : row.bankValues)
        x = 0.75f;
    // A count above 20 reads and writes 20 values, never the 21st.
    std::string text;
    // 21 values of eight digits make 168 characters, one value more than may be used.
    for (int k = 0; k < 21; ++k)
        text += "0000803E";
    Load(row, "<Parameter>" + text + "</Parameter>", ZMultiParameterModeBanks, 1000);
    EXPECT_EQ(row.bankValues[19], 0.25f);
    EXPECT_EQ(row.bankValues[20], 0.75f);
    const std::string saved = Saved(row, ZMultiParameterModeBanks, 1000);
    // 160 characters are 20 values; the line break right after them shows that the 21st is not
    // written.
    EXPECT_NE(saved.find("\t" + text.substr(0, 160) + "\n"), std::string::npos);
    // A count below 1 counts as 1.
    EXPECT_NE(Saved(row, ZMultiParameterModeBanks, -3).find("\t0000803E\n"), std::string::npos);
    // A short plain text fills what it holds and leaves the rest.
    MultiRow shorter;
    // The text holds one value for four banks, so the second bank keeps the 0.5 it was constructed
    // with.
    Load(shorter, "<Parameter>0000803E</Parameter>", ZMultiParameterModeBanks, 4);
    EXPECT_EQ(shorter.bankValues[0], 0.25f);
    EXPECT_EQ(shorter.bankValues[1], 0.5f);
}

TEST_F(TargetStorage, MissingShapeKeepsTheShapeSettings) {
    LFORow row;
    row.shapeEnabled = true;
    row.shape.points[1].y = 0.5;
    row.UpdateShape();
    // Without a Shape item the ShapeEnabled attribute is ignored as well: the 0 given here does
    // not switch the shape off.
    Load(row, "<Parameter ParameterName=\"Gain\" ShapeEnabled=\"0\"/>");
    EXPECT_TRUE(row.shapeEnabled);
    EXPECT_EQ(row.shape.points[1].y, 0.5);
    // Read just below the end at 1, where the line rising to the edited 0.5 has practically
    // reached it. This shows that the evaluator, not only the points, survived the load.
    EXPECT_NEAR(row.shapeComputer.GetValue(1.0 - 1e-9), 0.5, 1e-6);
    // With a "Shape" item both are read and the evaluator follows the shape.
    Load(row, "<Parameter ParameterName=\"Gain\"><Shape><Point Flags=\"13\" y=\"1\"/>"
              "<Point Flags=\"13\" x=\"1\"/></Shape></Parameter>");
    // The attribute is missing this time, and with a Shape item present that reads as off.
    EXPECT_FALSE(row.shapeEnabled);
    EXPECT_EQ(row.shape.points[0].y, 1.0);
    // The evaluator keeps a position, and the earlier read was close to 1, so it is moved back
    // before asking for 0.25. The new line falls from 1 to 0 and gives 0.75 there.
    row.shapeComputer.Seek(0);
    EXPECT_NEAR(row.shapeComputer.GetValue(0.25), 0.75, 1e-12);
}

TEST_F(TargetStorage, UnknownNamesKeepTheirName) {
    LFORow row;
    Load(row, "<Parameter ParameterName=\"Vanished\"/>");
    EXPECT_EQ(targettest::Utf8(row.parameterName), "Vanished");
    // Compared with the plugin's own answer for an unknown name, so the test does not fix which
    // index means not found.
    EXPECT_EQ(row.parameterIndex, plugin.FindParameterByName(ZString("Vanished")));
    // The name is written back even though no parameter has it, so saving does not lose the
    // assignment.
    EXPECT_NE(Saved(row).find("ParameterName=\"Vanished\""), std::string::npos);
}

} // namespace
