// The signal-generator editor turns a harmonic tracker's change into the shape-harmonic level or
// phase event of the tracker's row.

#include <vector>

#include <gtest/gtest.h>

#include "editors/ZObjectEditors.h"
#include "gui/ZControl.h"

namespace {

class Listener : public ZEventTarget {
public:
    void OnLevel(ZOnItemParams<int32_t>* p) { heard.push_back({'L', p->item, p->sender, p->processor}); }
    void OnPhase(ZOnItemParams<int32_t>* p) { heard.push_back({'P', p->item, p->sender, p->processor}); }
    struct Call {
        char event;
        int32_t item;
        ZObject* sender;
        ZEventProcessor* processor;
    };
    std::vector<Call> heard;
};

} // namespace

TEST(HarmonicTrackers, TheUserValueChoosesTheEventAndTheRow) {
    ZSignalGeneratorEditor editor;
    Listener listener;
    editor.shapeHarmonicLevelChanged.AddHandler(&listener, &Listener::OnLevel);
    editor.shapeHarmonicPhaseChanged.AddHandler(&listener, &Listener::OnPhase);
    // The advanced window's relay: the editor's handler bound to the harmonic notify event.
    ZEvent<ZOnNotifyParams> relay;
    relay.AddHandler(&editor, &ZSignalGeneratorEditor::OnHarmonicChanged);

    const struct {
        intptr_t userValue;
        char event;
        int32_t item;
    } cases[] = {{7, 'P', 3}, {6, 'L', 3}, {0, 'L', 0}, {1, 'P', 0}};
    for (const auto& c : cases) {
        ZControl tracker(nullptr, ZString("tracker"));
        tracker.GetSystemData().Set(0, 1, c.userValue);
        listener.heard.clear();
        ZOnNotifyParams changed;
        changed.sender = &tracker;
        relay.Call(changed);
        ASSERT_EQ(listener.heard.size(), 1u) << c.userValue;
        EXPECT_EQ(listener.heard[0].event, c.event) << c.userValue;
        EXPECT_EQ(listener.heard[0].item, c.item) << c.userValue;
        EXPECT_EQ(listener.heard[0].sender, &editor);
        EXPECT_EQ(listener.heard[0].processor, nullptr) << "called at once";
    }
    // A sender that is not a control calls nothing.
    listener.heard.clear();
    ZOnNotifyParams other;
    other.sender = &listener;
    relay.Call(other);
    EXPECT_TRUE(listener.heard.empty());
}
