// The product instance's state from outside with extreme numbers (no number, infinities, just
// past the int range, the largest double, negative) in every numeric attribute its own state
// holds: loaded twice through the host's road and once as a preset, each reader keeps its
// numbers to their ranges where it reads them. What it saves again holds only finite numbers,
// and loading that changes nothing more.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "apps/plugin/entries/ZPluginEntries.h"
#include "io/ZMemoryStream.h"
#include "io/ZXmlItem.h"
#include "plugin/ZPluginState.h"
#include "tests/shell/maker/MakerFixture.h"

using statetest::Text;

namespace {

const char* const Extremes[] = {"nan", "inf", "-inf", "2147483648", "-2147483649", "1e308", "-1e308", "-1"};

// The text is a whole decimal number (what the readers take as one).
bool IsNumber(const ZString& text) {
    const std::string s = Text(text);
    if (s.empty()) return false;
    char* end = nullptr;
    std::strtod(s.c_str(), &end);
    return end && *end == '\0' && s.find_first_of("0123456789") != std::string::npos;
}

// Every numeric attribute below the item, as (path of sub-item indexes, name).
struct Slot {
    std::vector<int32_t> path;
    ZString name;
};
void Collect(const ZXmlItem& item, std::vector<int32_t>& path, std::vector<Slot>& out) {
    const ZAttributeList& list = item.GetAttributes();
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (IsNumber(list[i]->value)) out.push_back({path, list[i]->name});
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        path.push_back(i);
        Collect(*item.GetSubItemAt(i), path, out);
        path.pop_back();
    }
}
ZXmlItem& At(ZXmlItem& root, const std::vector<int32_t>& path) {
    ZXmlItem* item = &root;
    for (int32_t i : path)
        item = item->GetSubItemAt(i);
    return *item;
}

// Attributes whose text is no finite number but reads as one ("nan", "inf", "1e999"). The
// preset slots' documents ("Preset1" to "Preset7" below the root) are kept as they came; they
// are read when their slot is chosen.
void ExpectFinite(const ZXmlItem& item, const std::string& where, bool root = true) {
    const ZAttributeList& list = item.GetAttributes();
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        const std::string value = Text(list[i]->value);
        char* end = nullptr;
        const double v = std::strtod(value.c_str(), &end);
        if (!value.empty() && end && *end == '\0')
            EXPECT_TRUE(std::isfinite(v))
                << where << ": " << Text(item.GetName()) << "." << Text(list[i]->name) << "=" << value;
    }
    for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
        const std::string name = Text(item.GetSubItemAt(i)->GetName());
        if (root && name.size() == 7 && name.rfind("Preset", 0) == 0 && name[6] >= '1' && name[6] <= '7')
            continue;
        ExpectFinite(*item.GetSubItemAt(i), where, false);
    }
}

std::string Bytes(const ZXmlItem& item) {
    ZMemoryStream out;
    item.WriteToStream(out, false, "utf-8");
    return std::string(reinterpret_cast<const char*>(out.GetData()), size_t(out.GetSize()));
}

void Saved(ZAudioPlugin& plugin, ZXmlItem& root) {
    int32_t size = 0;
    const ZBuffer state = ZPluginState::Save(plugin, size);
    ZPluginState::Parse(state.GetData(), size, root);
}

TEST(StateExtremes, EveryNumberOfTheStateAndOfAPresetIsKeptToItsRangeWhereItIsRead) {
    shelltest::UseFreshDataFolder();
    std::unique_ptr<ZAudioPlugin> made(ZCreateOrvanelPlugin());
    auto* plugin = dynamic_cast<ZOrvanelAudioEffectPlugin*>(made.get());
    ASSERT_NE(plugin, nullptr);
    ZXmlItem fresh;
    Saved(*plugin, fresh);
    std::vector<Slot> slots;
    std::vector<int32_t> path;
    Collect(fresh, path, slots);
    ASSERT_GT(slots.size(), 50u) << "the state's numbers";

    for (const char* v : Extremes) {
        SCOPED_TRACE(v);
        ZXmlItem hostile;
        hostile.CopyFrom(fresh);
        for (const Slot& slot : slots)
            At(hostile, slot.path).SetAttribute(slot.name, ZString(v));
        const std::string bytes = Bytes(hostile);
        for (int pass = 0; pass < 2; ++pass) {
            try {
                ZPluginState::Load(*plugin, bytes.data(), int64_t(bytes.size()));
            } catch (const ZException&) {
                // A reader may refuse the state with its own error; what it read stays in range.
            }
        }
        ZXmlItem afterState;
        Saved(*plugin, afterState);
        ExpectFinite(afterState, std::string("state ") + v);
        // A preset slot of the hostile state chosen, then the first again.
        for (int32_t slot : {3, 0}) {
            plugin->presetSlots.selected = slot;
            plugin->OnPresetSelectorChange();
            ZXmlItem afterSlot;
            Saved(*plugin, afterSlot);
            ExpectFinite(afterSlot, std::string("slot ") + std::to_string(slot) + " " + v);
        }

        ZXmlItem preset;
        preset.CopyFrom(hostile);
        preset.SetName("preset");
        preset.SetAttribute("name", "extreme");
        try {
            plugin->presetManager.LoadPresetItem(preset, nullptr);
        } catch (const ZException&) {
        }
        ZXmlItem afterPreset;
        Saved(*plugin, afterPreset);
        ExpectFinite(afterPreset, std::string("preset ") + v);

        // What the limits made of the numbers is itself a state that loads as it is.
        const std::string again = Bytes(afterPreset);
        ZPluginState::Load(*plugin, again.data(), int64_t(again.size()));
        ZXmlItem reloaded;
        Saved(*plugin, reloaded);
        EXPECT_EQ(Bytes(reloaded), again);
    }
}

} // namespace
