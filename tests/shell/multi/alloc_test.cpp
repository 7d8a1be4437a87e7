// Gliding multiparameters and MIDI control allocate nothing on the audio thread once warm:
// counted with malloc and operator new replaced in this program.

#include <gtest/gtest.h>

#include "tests/shell/effect/ShellFixture.h"

#include "tests/plugin/CountingAllocator.h"

// Binds two multiparameters, a controller and a note controller to the same gain parameter,
// switches on the preset controller and drives them all with a fixed pattern of value changes,
// MIDI messages and audio blocks. The pattern runs twice: first uncounted, so that one-time
// allocations are over, then with counting on, when the total must stay 0.
TEST(MultiAllocation, GlidesAndMIDIAllocateNothing) {
#ifndef VANDREL_COUNT_ALLOCATIONS
    GTEST_SKIP() << "the sanitizer owns the allocator";
#else
    shelltest::EffectSetup setup;
    setup.outputGain = true;
    shelltest::ShellRig rig(setup);
    ZAudioEffectPluginToAudioPluginAdapter& s = rig.shell;
    // With the deferred work shut down, preset steps stay pending and are not carried out during
    // the counted round.
    s.deferredWork.Shutdown();
    const int32_t gain = s.FindParameterByID(ZString("Gain"));
    for (int k = 0; k < 2; ++k) {
        ZMultiParameter& mp = s.multiParameters[k];
        mp.rows[0]->Bind(gain, s);
        mp.rows[0]->parameterEnabled = true;
        mp.mode = k == 0 ? ZMultiParameterModeSwitch : ZMultiParameterModeTrigger;
        mp.switchTime.v.real.value = 0.05;
    }
    s.controllersEnabled = true;
    s.noteControllersEnabled = true;
    ZControllerEntry& c = s.controllers[0];
    c.parameterIndex = gain;
    c.source = 1;
    c.SetEnabled(true);
    ZNoteControllerEntry& n = s.noteControllers[0];
    n.parameterIndex = gain;
    n.SetEnabled(true);
    s.presetController.enabled = true;
    s.presetController.source = 1;

    const unsigned char messages[][3] = {
        {0xB0, 1, 100}, {0x90, 60, 90}, {0xE0, 0, 90}, {0xD0, 30, 0}, {0x80, 60, 0}};
    auto round = [&] {
        for (int i = 0; i < 40; ++i) {
            s.multiParameters[0].value.v.real.value = (i / 10) % 2 ? 0.0 : 1.0;
            if (i % 10 == 0) s.multiParameters[1].value.v.real.value = 1.0;
            s.ProcessMIDIEvent(0, messages[i % 5]);
            rig.Run(512);
        }
    };
    round();
    allocations = 0;
    counting = true;
    round();
    counting = false;
    EXPECT_EQ(allocations.load(), 0);
    // A count of 0 would mean little if nothing had glided, so this confirms that a transition was
    // set up.
    EXPECT_GT(s.multiParameters[0].transitionSamples, 0);
#endif
}
