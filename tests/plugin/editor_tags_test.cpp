// The effect host's table of attached editors and its two editor hooks: entries by tag with the
// table's probing, overwriting and releasing only one's own entry, and hooks that are called for
// the effect's calls 2 and 3 and removed only by whoever installed them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugin/ZPlugin.h"

namespace {

class Host : public ZPluginHost {
public:
    bool Attach() override { return false; }
};

std::vector<std::string> Heard;

void Everything(ZPluginHost*) {
    Heard.push_back("all");
}
void One(ZPluginHost*, int32_t index) {
    Heard.push_back(std::to_string(index));
}
void Other(ZPluginHost*) {
    Heard.push_back("other");
}

constexpr uint32_t Tag = 0x74506445; // home slot 5

TEST(EditorTags, EntriesAreSetOverwrittenAndReleasedByTheirOwner) {
    Host host;
    ASSERT_EQ(ZTagTable<8>::HomeSlot(Tag), 5);
    EXPECT_TRUE(host.SetEditorTag(Tag, 10));
    EXPECT_TRUE(host.SetEditorTag(Tag, 11)); // overwritten, not added
    int32_t entries = 0;
    for (int32_t slot = 0; slot < 8; ++slot)
        entries += host.GetEditorTags().GetEntry(slot).key == Tag;
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(host.GetEditorTag(Tag), 11);
    EXPECT_FALSE(host.ReleaseEditorTag(Tag, 10)) << "another editor's entry stays";
    EXPECT_EQ(host.GetEditorTag(Tag), 11);
    EXPECT_TRUE(host.ReleaseEditorTag(Tag, 11));
    EXPECT_EQ(host.GetEditorTag(Tag), 0);

    // A full table takes nothing more; the call on a missing tag calls nothing.
    for (uint32_t t = 0; t < 8; ++t)
        EXPECT_TRUE(host.SetEditorTag(t, intptr_t(t) + 1));
    EXPECT_FALSE(host.SetEditorTag(Tag, 1));
    int32_t calls = 0;
    auto count = [](intptr_t, intptr_t argument) { ++*reinterpret_cast<int32_t*>(argument); };
    EXPECT_FALSE(host.CallWithEditorTag(Tag, count, reinterpret_cast<intptr_t>(&calls)));
    EXPECT_TRUE(host.CallWithEditorTag(3, count, reinterpret_cast<intptr_t>(&calls)));
    EXPECT_EQ(calls, 1);
}

TEST(EditorTags, HooksHearCallsTwoAndThreeUntilTheirOwnerRemovesThem) {
    Heard.clear();
    Host host;
    host.InstallEditorHooks(&Everything, &One);
    ZServiceParams params;
    params.pairs[0] = {1, 7};
    EXPECT_EQ(host.HandleEffectMessage(3, &params), 0);
    EXPECT_EQ(host.HandleEffectMessage(2, &params), 0);
    EXPECT_EQ(Heard, (std::vector<std::string>{"7", "all"}));
    // Someone else's hook in the slot of call 2 is left alone.
    host.notifications[1] = &Other;
    host.RemoveEditorHooks(&Everything, &One);
    EXPECT_EQ(host.notifications[1], &Other);
    EXPECT_EQ(host.notification3, nullptr);
    Heard.clear();
    host.HandleEffectMessage(3, &params);
    host.HandleEffectMessage(2, &params);
    EXPECT_EQ(Heard, (std::vector<std::string>{"other"}));
}

} // namespace
