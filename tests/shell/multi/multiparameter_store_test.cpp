// A multiparameter's stored form, clipboard, target-list clean-ups and the editor's commands.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/ZRandomState.h"
#include "io/ZClipboard.h"
#include "io/ZMemoryStream.h"
#include "tests/shell/multi/MultiFixture.h"

using namespace multitest;
using Link = ZShellTargetTypes::ZParameterLink;

namespace {

const char* const Header = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
const char* const DefaultShape = "<Shape><Point Flags=\"13\"/><Point Flags=\"13\" x=\"1\" y=\"1\"/></Shape>";

std::string Saved(ZMultiParameter& mp) {
    ZXmlItem item;
    item.SetName("MultiParameter0");
    mp.Store(ZStoreArchive(ZStoreArchive::Save, &item));
    return MultiShell::Text(item);
}

// Loads the multiparameter from an item built by the caller.
void Load(ZMultiParameter& mp, ZXmlItem& item) {
    mp.Store(ZStoreArchive(ZStoreArchive::Load, &item));
}

} // namespace

TEST(MultiParameterStore, SavedForms) {
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[0];
    // A new multiparameter in "Normal": its default name, no bank count, no interpolation, no bank
    // data; a cleared name is not written (the form older states have).
    EXPECT_EQ(Saved(mp),
              std::string(Header) +
                  "<MultiParameter0 Mode=\"Normal\" Name=\"MultiParameter 1\" Value=\"0.5\" "
                  "ValueMode=\"Percents\">"
                  "<Parameter FullRange=\"0\" MaxValue=\"0.5\" ParameterEnabled=\"0\" ParameterName=\"\">" +
                  DefaultShape + "</Parameter>\n</MultiParameter0>\n");
    mp.name = ZString();
    EXPECT_EQ(Saved(mp).find(" Name=\""), std::string::npos);
    mp.bankCount = 5;
    mp.rows[0]->interpolate = false;
    EXPECT_EQ(Saved(mp).find("BankCount"), std::string::npos);
    EXPECT_EQ(Saved(mp).find("Interpolate"), std::string::npos);

    // "Banks" with 5 banks: the count, the switch and the first five bank values.
    f.Target(0, 0, "B");
    mp.mode = ZMultiParameterModeBanks;
    mp.name = "Sweep";
    mp.value.v.real.value = 0.25;
    mp.rows[0]->bankValues[1] = 1.0f;
    EXPECT_EQ(Saved(mp),
              std::string(Header) +
                  "<MultiParameter0 BankCount=\"5\" Mode=\"Banks\" Name=\"Sweep\" Value=\"0.25\" "
                  "ValueMode=\"Percents\"><Parameter FullRange=\"0\" Interpolate=\"0\" MaxValue=\"0.5\" "
                  "ParameterName=\"B\">0000003F0000803F0000003F0000003F0000003F" +
                  DefaultShape + "</Parameter>\n</MultiParameter0>\n");

    // Every other setting, and four banks (the default count) again.
    mp.bankCount = 4;
    mp.group = "G";
    mp.info = "I";
    mp.enabled.v.boolean.value = 1;
    mp.switchTime.v.real.value = 0.25;
    mp.value.v.real.defaultValue = 0.75;
    mp.valueMode = ZMultiParameterValueByFirstParameter;
    const std::string all = Saved(mp);
    for (const char* part : {"Enabled=\"1\"", "Group=\"G\"", "Info=\"I\"", "SwitchTime=\"0.25\"",
                             "DefaultValue=\"0.75\"", "ValueMode=\"By first parameter\""})
        EXPECT_NE(all.find(part), std::string::npos) << part;
    EXPECT_EQ(all.find("BankCount"), std::string::npos);
}

TEST(MultiParameterStore, LoadsWhatItSaved) {
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[1];
    f.Target(1, 0, "A");
    f.Target(1, 1, "C");
    mp.mode = ZMultiParameterModeBanks;
    mp.bankCount = 7;
    mp.name = "Two";
    mp.value.v.real.value = 0.7;
    mp.rows[1]->bankValues[6] = 0.125f;
    ZXmlItem item;
    mp.Store(ZStoreArchive(ZStoreArchive::Save, &item));

    MultiShell g;
    ZMultiParameter& copy = g.shell.multiParameters[1];
    ZMultiParameter::Row* first = copy.rows[0];
    copy.learning = true;
    copy.inTransition = true;
    Load(copy, item);
    EXPECT_EQ(copy.rows[0], first); // the first row object carries host parameters
    ASSERT_EQ(copy.rows.GetCount(), 2);
    EXPECT_EQ(Utf8(copy.rows[0]->parameterName), "A");
    EXPECT_EQ(copy.rows[1]->parameterIndex, g.Index("C"));
    EXPECT_EQ(copy.rows[1]->bankValues[6], 0.125f);
    EXPECT_EQ(copy.bankCount, 7);
    EXPECT_EQ(Utf8(copy.name), "Two");
    EXPECT_FALSE(copy.learning);
    EXPECT_FALSE(copy.inTransition);
    EXPECT_EQ(copy.position, 1.0); // the value is 0.5 or more
    EXPECT_EQ(Saved(copy), Saved(mp));
}

TEST(MultiParameterStore, LoadedValuesAreLimited) {
    struct Case {
        const char* mode;
        const char* bankCount;
        const char* value;
        int32_t expectedMode;
        int32_t expectedBanks;
        double expectedValue;
        double expectedPosition;
    } cases[] = {
        {"Banks", "0", "0.3", ZMultiParameterModeBanks, 1, 0.3, 0.0},
        {"Banks", "-3", "0.3", ZMultiParameterModeBanks, 1, 0.3, 0.0},
        {"Banks", "25", "5", ZMultiParameterModeBanks, 20, 1.0, 1.0},
        {"banks", "7", "-2", ZMultiParameterModeBanks, 7, 0.0, 0.0},
        {"Banks", nullptr, "0.5", ZMultiParameterModeBanks, 4, 0.5, 1.0},
        {"Normal", "9", "0.5", ZMultiParameterModeNormal, 4, 0.5, 1.0}, // read only in "Banks"
        {"Sideways", nullptr, "0.2", ZMultiParameterModeNormal, 4, 0.2, 0.0},
        {"Trigger", nullptr, nullptr, ZMultiParameterModeTrigger, 4, 0.5, 1.0}, // value unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + (c.bankCount ? c.bankCount : "-"));
        MultiShell f;
        ZMultiParameter& mp = f.shell.multiParameters[0];
        ZXmlItem item;
        item.SetAttribute("Mode", c.mode);
        item.SetAttribute("ValueMode", "Nonsense");
        if (c.bankCount) item.SetAttribute("BankCount", c.bankCount);
        if (c.value) item.SetAttribute("Value", c.value);
        mp.valueMode = ZMultiParameterValueByFirstParameter;
        Load(mp, item);
        EXPECT_EQ(mp.mode, c.expectedMode);
        EXPECT_EQ(mp.valueMode, ZMultiParameterValuePercents);
        EXPECT_EQ(mp.bankCount, c.expectedBanks);
        EXPECT_EQ(mp.value.v.real.value, c.expectedValue);
        EXPECT_EQ(mp.position, c.expectedPosition);
        mp.Apply(false); // picks a bank inside the 21 whatever was stored
    }
}

TEST(MultiParameterStore, OlderFormAndConstructionBanks) {
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[0];
    f.Target(0, 1, "D");
    ZXmlItem item;
    item.SetAttribute("Mode", "Normal");
    item.SetAttribute("ParameterName", "B");
    item.SetAttribute("Value", "0.25");
    Load(mp, item);
    ASSERT_EQ(mp.rows.GetCount(), 1);
    EXPECT_EQ(mp.rows[0]->parameterIndex, f.Index("B"));
    EXPECT_EQ(mp.rows[0]->GetValue(), 0.25);
    // Switched to "Banks" after a "Normal" load: the banks of a new row.
    mp.mode = ZMultiParameterModeBanks;
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(mp.rows[0]->bankValues[k], 0.5f);
}

TEST(MultiParameterStore, Clipboard) {
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[2];
    f.Target(2, 0, "C");
    mp.name = "Clip";
    mp.mode = ZMultiParameterModeSwitch;
    mp.CopyToClipboard();
    ZMemoryStream stream;
    ZClipboard::GetStream(ZClipboard::RegisterFormat(ZString("OrvanelMultiParameter")), stream);
    const std::string text(reinterpret_cast<const char*>(stream.GetData()), size_t(stream.GetSize()));
    EXPECT_NE(text.find("<MultiParameter "), std::string::npos);
    EXPECT_NE(text.find("Name=\"Clip\""), std::string::npos);

    ZMultiParameter& other = f.shell.multiParameters[0];
    other.PasteFromClipboard();
    EXPECT_EQ(Utf8(other.name), "Clip");
    EXPECT_EQ(other.mode, ZMultiParameterModeSwitch);
    EXPECT_EQ(other.rows[0]->parameterIndex, f.Index("C"));
}

TEST(MultiParameterStore, InvalidRowsGo) {
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[0];
    // The only row names a parameter that is gone: it stays, disabled, on parameter 0.
    f.Target(0, 0, "A").parameterName = "Gone";
    ZMultiParameter::Row* first = mp.rows[0];
    mp.RemoveInvalidParameters();
    ASSERT_EQ(mp.rows.GetCount(), 1);
    EXPECT_FALSE(first->parameterEnabled);
    EXPECT_EQ(first->parameterIndex, 0);
    EXPECT_EQ(Utf8(first->parameterName), Utf8(f.shell.GetParameterID(0)));

    // An invalid first row takes the next valid row's settings; invalid rows after it go.
    f.Target(0, 0, "A").parameterName = "Gone";
    f.Target(0, 1, "B").parameterName = "Lost";
    f.Target(0, 2, "C").bankValues[3] = 0.75f;
    f.Target(0, 3, "Missing too").parameterName = "Missing too";
    f.Target(0, 4, "D");
    mp.ResolveTargets();
    ASSERT_EQ(mp.rows.GetCount(), 2);
    EXPECT_EQ(mp.rows[0], first);
    EXPECT_EQ(Utf8(first->parameterName), "C");
    EXPECT_EQ(first->bankValues[3], 0.75f);
    EXPECT_EQ(Utf8(mp.rows[1]->parameterName), "D");
    EXPECT_EQ(mp.resolveCalls, 1);
}

TEST(MultiParameterStore, EndOfALearnPass) {
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[0];
    f.Target(0, 0, "A");
    f.Target(0, 1, "B");
    mp.StartLearn(false);
    EXPECT_TRUE(mp.learning);
    EXPECT_EQ(Utf8(mp.GetButtonCaption()), "REC");
    mp.EndLearn(); // nothing moved: every row stays
    EXPECT_FALSE(mp.learning);
    EXPECT_EQ(mp.rows.GetCount(), 2);

    // Clear & Learn: the placeholder goes unless it was moved; a moved parameter stays.
    mp.StartLearn(true);
    ASSERT_EQ(mp.rows.GetCount(), 1);
    f.shell.SendAutomationToHost(f.Index("C"), 0.2);
    f.shell.SendAutomationToHost(f.Index("C"), 0.6);
    mp.EndLearn();
    ASSERT_EQ(mp.rows.GetCount(), 1);
    EXPECT_EQ(Utf8(mp.rows[0]->parameterName), "C");
    EXPECT_TRUE(mp.rows[0]->parameterEnabled);
}

TEST(MultiParameterStore, ButtonsAndMenuCommands) {
    MultiShell f;
    static std::vector<std::string> captions;
    static std::vector<int32_t> fonts;
    captions.clear();
    fonts.clear();
    ZGetMultiParameterUIHooks().multiParameterButton = [](ZAudioEffectPluginToAudioPluginAdapter&, int32_t,
                                                          const ZString& caption, int32_t font, bool, bool) {
        captions.push_back(Utf8(caption));
        fonts.push_back(font);
    };
    const char* names[4] = {"a", "b", "", "d"};
    for (int i = 0; i < 4; ++i)
        f.shell.multiParameters[i].name = names[i];
    f.shell.multiParameters[3].learning = true;
    f.shell.UpdateMultiParameterButtons();
    EXPECT_EQ(captions, (std::vector<std::string>{"a", "b", "Multiparameter 3", "REC"}));
    EXPECT_EQ(fonts, (std::vector<int32_t>{0, 0, 0, 1}));

    // Command 20 + k moves the multiparameter to position k, the others shifting.
    f.shell.multiParameters[3].learning = false;
    f.shell.multiParameters[0].OnMenuCommand(ZMultiParameter::CommandMoveToPosition + 2);
    std::vector<std::string> order;
    for (ZMultiParameter& mp : f.shell.multiParameters)
        order.push_back(Utf8(mp.name));
    EXPECT_EQ(order, (std::vector<std::string>{"b", "", "a", "d"}));
    f.shell.multiParameters[3].OnMenuCommand(ZMultiParameter::CommandMoveToPosition + 9); // clamped: stays
    f.shell.multiParameters[3].OnMenuCommand(ZMultiParameter::CommandMoveToPosition + 0);
    EXPECT_EQ(Utf8(f.shell.multiParameters[0].name), "d");
    EXPECT_EQ(Utf8(f.shell.multiParameters[3].name), "a");
    EXPECT_EQ(f.shell.multiParameters[3].index, 3);
}

TEST(MultiParameterStore, RowCommands) {
    MultiShell f;
    static int32_t answer = -1;
    static int32_t asked = -2;
    ZGetMultiParameterUIHooks().selectParameter = [](ZAudioEffectPluginToAudioPluginAdapter&, int32_t start) {
        asked = start;
        return answer;
    };
    ZMultiParameter& mp = f.shell.multiParameters[0];
    f.Target(0, 0, "A");
    f.Target(0, 1, "B");
    mp.enabled.v.boolean.value = 1;
    answer = -1;
    EXPECT_EQ(mp.AddParameterAfter(0), -1); // cancelled
    EXPECT_EQ(mp.rows.GetCount(), 2);
    answer = f.Index("C");
    EXPECT_EQ(mp.AddParameterAfter(0), 1); // right after the selected row
    ASSERT_EQ(mp.rows.GetCount(), 3);
    EXPECT_EQ(Utf8(mp.rows[1]->parameterName), "C");
    EXPECT_EQ(Utf8(mp.rows[2]->parameterName), "B");
    EXPECT_EQ(mp.enabled.v.boolean.value, 1);

    answer = f.Index("D");
    EXPECT_TRUE(mp.SelectRowParameter(2));
    EXPECT_EQ(asked, f.Index("B"));
    EXPECT_EQ(Utf8(mp.rows[2]->parameterName), "D");
    answer = -1;
    EXPECT_FALSE(mp.SelectRowParameter(2));
    EXPECT_EQ(Utf8(mp.rows[2]->parameterName), "D");
}

TEST(MultiParameterStore, BankCommands) {
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[0];
    ZMultiParameter::Row& a = f.Target(0, 0, "A");
    ZMultiParameter::Row& b = f.Target(0, 1, "B");
    mp.mode = ZMultiParameterModeBanks;
    const float initial[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    auto reset = [&] {
        for (int k = 0; k < 4; ++k) {
            a.bankValues[k] = initial[k];
            b.bankValues[k] = 1.0f - initial[k];
        }
        a.bankValues[4] = b.bankValues[4] = 0.5f;
    };
    auto banks = [](const ZMultiParameter::Row& r, int n) {
        return std::vector<float>(r.bankValues, r.bankValues + n);
    };

    // Store bank k from the parameters as they are.
    reset();
    f.shell.SetParameter(f.Index("A"), 0.875, false);
    mp.StoreBankColumn(2);
    EXPECT_EQ(a.bankValues[2], 0.875f);
    EXPECT_EQ(b.bankValues[2], 0.5f);

    // Moving bank 0 to position 2: A, B, C, D become B, C, A, D; the value selects the new place.
    reset();
    mp.MoveBank(0, 2);
    EXPECT_EQ(banks(a, 5), (std::vector<float>{0.2f, 0.3f, 0.1f, 0.4f, 0.5f}));
    EXPECT_EQ(banks(b, 4), (std::vector<float>{0.8f, 0.7f, 0.9f, 0.6f}));
    EXPECT_NEAR(mp.value.v.real.value, 2.0 / 3.0, 1e-12);
    EXPECT_NEAR(f.effect.Value(0), 0.1, 1e-6);
    mp.MoveBank(2, 0);
    EXPECT_EQ(banks(a, 4), (std::vector<float>(initial, initial + 4)));

    // Reversing touches only the banks in use.
    reset();
    mp.ReverseBanks();
    EXPECT_EQ(banks(a, 5), (std::vector<float>{0.4f, 0.3f, 0.2f, 0.1f, 0.5f}));

    // Sorting by a row moves whole columns.
    reset();
    mp.SortBanks(1, true); // by B ascending: columns 3, 2, 1, 0
    EXPECT_EQ(banks(a, 4), (std::vector<float>{0.4f, 0.3f, 0.2f, 0.1f}));
    mp.SortBanks(0, true);
    EXPECT_EQ(banks(a, 4), (std::vector<float>(initial, initial + 4)));
    mp.SortBanks(0, false);
    EXPECT_EQ(banks(b, 4), (std::vector<float>{0.6f, 0.7f, 0.8f, 0.9f}));

    // One bank: selecting it gives the value 0, never a division by zero.
    mp.bankCount = 1;
    mp.SelectBank(0);
    EXPECT_EQ(mp.value.v.real.value, 0.0);
    mp.MoveBank(3, 5);
    EXPECT_EQ(mp.value.v.real.value, 0.0);
}

TEST(MultiParameterStore, RandomizeBankFromAFixedSeed) {
    // What the full random settings give from the seed, on a twin.
    MultiShell twin;
    ZRandomState::Set(12345);
    twin.shell.GenerateRandomSettings(1.0);
    const double expectedA = twin.shell.GetParameter(twin.Index("A"));
    const double expectedC = twin.shell.GetParameter(twin.Index("C"));

    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[0];
    f.Target(0, 0, "A");
    f.Target(0, 1, "C");
    mp.mode = ZMultiParameterModeBanks;
    mp.name = "Kept";
    ZRandomState::Set(12345);
    mp.RandomizeBank(3);
    // Rows after the first are new objects after the restores.
    ASSERT_EQ(mp.rows.GetCount(), 2);
    const ZMultiParameter::Row& a = *mp.rows[0];
    const ZMultiParameter::Row& c = *mp.rows[1];
    EXPECT_EQ(a.bankValues[3], float(expectedA));
    EXPECT_EQ(c.bankValues[3], float(expectedC));
    EXPECT_EQ(a.bankValues[2], 0.5f);
    EXPECT_EQ(Utf8(mp.name), "Kept");
    EXPECT_EQ(mp.value.v.real.value, 1.0);
    // Everything else is back; the targets then follow the selected bank.
    EXPECT_EQ(f.effect.Value(1), 0.5);
    EXPECT_NEAR(f.effect.Value(0), float(expectedA), 1e-7);
}

TEST(MultiParameterStore, RandomizeBankDrawsTheFullSettingsOnceInThePoolSize) {
    // The blended settings answer with their pool size; the full settings run when it is 0, or
    // when the next draw (the state shifted right by 16, all 16 bits) is divisible by it.
    struct PoolShell : ZAudioEffectPluginToAudioPluginAdapter {
        int32_t GenerateRandomSettingsSmart() override { return pool; }
        void GenerateRandomSettings(double) override { ++fullRuns; }
        int32_t pool = 0;
        int32_t fullRuns = 0;
    };
    struct Case {
        int32_t pool;
        uint32_t seed;
        int32_t fullRuns;
    } cases[] = {
        {0, 10023, 1},
        {3, 10023, 1}, // draw 32769: divisible by 3, its low 15 bits are not
        {3, 10029, 0}, // draw 32789: its low 15 bits are divisible by 3, the draw is not
        {1, 10029, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pool << " " << c.seed);
        MultiShellT<PoolShell> f;
        f.shell.pool = c.pool;
        f.Target(0, 0, "A");
        f.shell.multiParameters[0].mode = ZMultiParameterModeBanks;
        ZRandomState::Set(c.seed);
        f.shell.multiParameters[0].RandomizeBank(1);
        EXPECT_EQ(f.shell.fullRuns, c.fullRuns);
    }
}

TEST(MultiParameterStore, StoredTargetList) {
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[0];
    ZXmlItem item;
    for (const char* id : {"B", "C", "A"})
        item.AddSubItem(ZString("Parameter"))->SetAttribute("ParameterName", id);
    item.AddSubItem(ZString("Other"))->SetAttribute("ParameterName", "D");
    auto names = [](const ZList<ZMultiParameter::Row>& rows) {
        std::vector<std::string> out;
        for (const ZMultiParameter::Row* row : rows)
            out.push_back(Utf8(row->parameterName));
        return out;
    };

    // Loading into an emptied list: one row per item of the name, in document order.
    ZList<ZMultiParameter::Row> rows;
    rows.Add(new ZMultiParameter::Row());
    ZStoreMultiParameterParameters(ZStoreArchive(ZStoreArchive::Load, &item), rows, ZString("Parameter"),
                                   true, mp);
    EXPECT_EQ(names(rows), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(rows[2]->parameterIndex, f.Index("A"));
    EXPECT_EQ(rows[0]->bankValues[0], 0.5f); // a new row's own defaults
    // Without emptying, the rows are appended.
    ZStoreMultiParameterParameters(ZStoreArchive(ZStoreArchive::Load, &item), rows, ZString("Parameter"),
                                   false, mp);
    EXPECT_EQ(rows.GetCount(), 6);

    // Saving appends one item per row and leaves the items already there.
    ZXmlItem saved;
    saved.AddSubItem(ZString("Parameter"))->SetAttribute("ParameterName", "Kept");
    rows.Truncate(2);
    ZStoreMultiParameterParameters(ZStoreArchive(ZStoreArchive::Save, &saved), rows, ZString("Parameter"),
                                   false, mp);
    std::vector<std::string> written;
    ZXmlItemIterator it(&saved, ZString("Parameter"));
    while (ZXmlItem* sub = it.Next())
        written.push_back(Utf8(sub->GetAttribute("ParameterName", ZString())));
    EXPECT_EQ(written, (std::vector<std::string>{"Kept", "B", "C"}));
}

// A load over a multiparameter with four rows leaves exactly the stored rows, and a second save
// into one item writes its rows once.
TEST(MultiParameterStore, LoadOverMoreRowsAndASecondSaveIntoOneItemKeepTheStoredRows) {
    const char* ids[] = {"B", "C", "A"};
    for (int32_t n = 1; n <= 3; ++n) {
        MultiShell f;
        ZMultiParameter& mp = f.shell.multiParameters[1];
        ZMultiParameter::Row* first = mp.rows[0];
        for (int32_t r = 0; r < 4; ++r)
            f.Target(1, r, r % 2 ? "D" : "A");
        ZXmlItem item;
        for (int32_t r = 0; r < n; ++r)
            item.AddSubItem(ZString("Parameter"))->SetAttribute("ParameterName", ids[r]);
        Load(mp, item);
        ASSERT_EQ(mp.rows.GetCount(), n) << n;
        EXPECT_EQ(mp.rows[0], first) << n;
        for (int32_t r = 0; r < n; ++r)
            EXPECT_EQ(Utf8(mp.rows[r]->parameterName), ids[r]) << n << " " << r;

        ZXmlItem twice;
        twice.SetName("MultiParameter0");
        f.Target(1, n, "D"); // one row more than the first save
        mp.Store(ZStoreArchive(ZStoreArchive::Save, &twice));
        mp.rows.Truncate(n);
        mp.Store(ZStoreArchive(ZStoreArchive::Save, &twice));
        std::vector<std::string> written;
        ZXmlItemIterator it(&twice, ZString("Parameter"));
        while (ZXmlItem* sub = it.Next())
            written.push_back(Utf8(sub->GetAttribute("ParameterName", ZString())));
        EXPECT_EQ(written, std::vector<std::string>(ids, ids + n)) << n;
        f.Target(1, n, "D");
        Load(mp, twice);
        EXPECT_EQ(mp.rows.GetCount(), n) << n;
    }
}

TEST(MultiParameterStore, CopyAndReset) {
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[0];
    f.Target(0, 0, "A");
    f.Target(0, 1, "B").bankValues[2] = 0.25f;
    mp.mode = ZMultiParameterModeTrigger;
    mp.name = "Copied";
    mp.position = 0.75;
    mp.editRows[0][0].v.real.value = 0.125;

    // The editor's working copy takes every setting and its own copies of the rows.
    ZMultiParameter copy;
    copy.owner = &f.shell;
    ZMultiParameter::Row* first = copy.rows[0];
    copy = mp;
    EXPECT_EQ(copy.rows[0], first);
    ASSERT_EQ(copy.rows.GetCount(), 2);
    EXPECT_NE(copy.rows[1], mp.rows[1]);
    EXPECT_EQ(copy.rows[1]->bankValues[2], 0.25f);
    EXPECT_EQ(Utf8(copy.name), "Copied");
    EXPECT_EQ(copy.mode, ZMultiParameterModeTrigger);
    EXPECT_EQ(copy.position, 0.75);
    EXPECT_EQ(copy.editRows[0][0].v.real.value, 0.125);
    EXPECT_EQ(copy.valueParameter, mp.valueParameter);
    EXPECT_EQ(Utf8(copy.GetValueText(0.5)), Utf8(mp.GetValueText(0.5)));

    // Reset keeps the host parameter's name and the first row object.
    ZMultiParameter::Row* own = mp.rows[0];
    mp.Reset();
    EXPECT_EQ(mp.rows.GetCount(), 1);
    EXPECT_EQ(mp.rows[0], own);
    EXPECT_FALSE(own->parameterEnabled);
    EXPECT_EQ(Utf8(mp.value.name), "MultiParameter 1");
    EXPECT_EQ(mp.value.v.real.value, 0.5);
    EXPECT_EQ(mp.mode, ZMultiParameterModeNormal);
    EXPECT_EQ(Utf8(mp.name), "MultiParameter 1");
}

TEST(MultiParameterStore, WholeState) {
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[2];
    f.Target(2, 0, "D");
    mp.mode = ZMultiParameterModeBanks;
    mp.bankCount = 6;
    mp.name = "Kept";
    ZXmlItem state;
    f.shell.StoreSettings(state, true);

    MultiShell g;
    g.shell.multiParameters[0].name = "Reset on loading";
    g.shell.StoreSettings(state, false);
    EXPECT_EQ(Utf8(g.shell.multiParameters[0].name), "MultiParameter 1");
    EXPECT_EQ(Saved(g.shell.multiParameters[2]), Saved(mp));
}

// Every multiparameter starts with its default name, which a state without its item (none of the
// four has a target) gives back; a stored multiparameter keeps its name, a cleared one (no "Name"
// in its item, as older states store every unnamed one) loads empty.
TEST(MultiParameterStore, DefaultNamesAndWhatAStateKeeps) {
    MultiShell f;
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(Utf8(f.shell.multiParameters[k].name), "MultiParameter " + std::to_string(k + 1));
    ZXmlItem fresh;
    f.shell.StoreSettings(fresh, true);

    f.Target(1, 0, "A");
    f.shell.multiParameters[1].name = ZString();
    f.Target(3, 0, "B");
    f.shell.multiParameters[3].name = "Mine";
    ZXmlItem state;
    f.shell.StoreSettings(state, true);

    MultiShell g;
    for (ZMultiParameter& mp : g.shell.multiParameters)
        mp.name = "Before";
    g.shell.StoreSettings(state, false);
    const std::vector<std::string> loaded = {
        Utf8(g.shell.multiParameters[0].name), Utf8(g.shell.multiParameters[1].name),
        Utf8(g.shell.multiParameters[2].name), Utf8(g.shell.multiParameters[3].name)};
    EXPECT_EQ(loaded, (std::vector<std::string>{"MultiParameter 1", "", "MultiParameter 3", "Mine"}));
    EXPECT_EQ(Utf8(g.shell.multiParameters[1].GetButtonCaption()), "Multiparameter 2");
    g.shell.StoreSettings(fresh, false);
    for (int32_t k = 0; k < 4; ++k)
        EXPECT_EQ(Utf8(g.shell.multiParameters[k].name), "MultiParameter " + std::to_string(k + 1));
}

// The row and bank commands at their limits: a bank just past the last element, the only row,
// the parameter at index 0.
TEST(MultiParameterStore, RowAndBankCommandsAtTheirLimits) {
    MultiShell f;
    ZMultiParameter& mp = f.shell.multiParameters[0];
    ZMultiParameter::Row& a = f.Target(0, 0, "A");
    constexpr int32_t count = ZMultiParameter::Row::BankValueCount;
    for (int32_t k = 0; k < count; ++k)
        a.bankValues[k] = 0.25f;
    f.shell.SetParameter(f.Index("A"), 0.75, false);
    // A bank outside the elements writes nothing at all, not even the bytes after the last.
    for (int32_t bank : {-1, count, count + 1}) {
        SCOPED_TRACE(bank);
        unsigned char before[sizeof(ZMultiParameter::Row)];
        std::memcpy(before, static_cast<const void*>(&a), sizeof before);
        mp.StoreBankColumn(bank);
        EXPECT_EQ(std::memcmp(before, static_cast<const void*>(&a), sizeof before), 0);
        EXPECT_TRUE(a.interpolate);
    }
    mp.StoreBankColumn(count - 1); // the last element is a bank like the others
    EXPECT_EQ(a.bankValues[count - 1], 0.75f);
    EXPECT_EQ(a.bankValues[count - 2], 0.25f);

    // The only row is never removed nor disabled; of two, the first goes and the second moves up.
    EXPECT_FALSE(mp.RemoveRow(0));
    ASSERT_EQ(mp.rows.GetCount(), 1);
    EXPECT_TRUE(a.parameterEnabled);
    EXPECT_EQ(Utf8(a.parameterName), "A");
    f.Target(0, 1, "B");
    EXPECT_TRUE(mp.RemoveRow(0));
    ASSERT_EQ(mp.rows.GetCount(), 1);
    EXPECT_EQ(Utf8(mp.rows[0]->parameterName), "B");
    EXPECT_FALSE(mp.RemoveRow(1)) << "past the last row";

    // A row on the parameter at index 0 is as valid as any other.
    ASSERT_TRUE(f.shell.IsParameterModulatable(0));
    const std::string first = Utf8(f.shell.GetParameterID(0));
    ZMultiParameter::Row& zero = f.Target(0, 0, first.c_str());
    f.Target(0, 1, "C");
    ASSERT_EQ(zero.parameterIndex, 0);
    mp.RemoveInvalidParameters();
    ASSERT_EQ(mp.rows.GetCount(), 2);
    EXPECT_TRUE(mp.rows[0]->parameterEnabled);
    EXPECT_EQ(Utf8(mp.rows[0]->parameterName), first);
    EXPECT_EQ(Utf8(mp.rows[1]->parameterName), "C");
}
