/*
 * Builds two lists of display texts on first request and hands out references to the same lists
 * afterwards. The source list starts as 128 bare numbers, gets names from a sparse table and ends
 * with four texts that are not controller numbers. Position is the meaning in both lists, so an
 * entry that is moved, skipped or inserted changes what a stored index selects.
 */
#include "shellui/controllers/ZControllerSources.h"

#include "core/ZTranslate.h"

namespace {

// The number is used directly as an index into the 128 numbered entries, so it must stay within 0
// to 127.
struct Named {
    int32_t number;
    const char* name;
};

// Row order does not matter, and a number absent here, such as 3, stays a bare number. A number
// listed twice would get both names appended.
const Named ControllerNames[] = {
    {0, "Bank select"},
    {1, "Modulation wheel"},
    {2, "Breath controller"},
    {4, "Foot controller"},
    {5, "Portamento time"},
    {6, "Data entry MSB"},
    {7, "Main volume"},
    {8, "Balance"},
    {10, "Pan"},
    {12, "Effect control 1"},
    {13, "Effect control 2"},
    {16, "General purpose 1"},
    {17, "General purpose 2"},
    {18, "General purpose 3"},
    {19, "General purpose 4"},
    {64, "Damper pedal"},
    {65, "Portamento"},
    {66, "Sostenuto"},
    {67, "Soft pedal"},
    {68, "Legato footswitch"},
    {69, "Hold 2"},
    {70, "Sound variation"},
    {71, "Timbre/harmonic content"},
    {72, "Release time"},
    {73, "Attack time"},
    {74, "Brightness"},
    {80, "General purpose 5"},
    {81, "General purpose 6"},
    {82, "General purpose 7"},
    {83, "General purpose 8"},
    {84, "Portamento control"},
    {91, "Effects 1 depth"},
    {92, "Effects 2 depth"},
    {93, "Effects 3 depth"},
    {94, "Effects 4 depth"},
    {95, "Effects 5 depth"},
    {96, "Data increment"},
    {97, "Data decrement"},
    {121, "Reset controllers"},
    {122, "Local control"},
    {123, "All notes off"},
    {124, "Omni off"},
    {125, "Omni on"},
    {126, "Mono on"},
    {127, "Poly on"},
};

} // namespace

const std::vector<ZString>& ZGetControllerSourceNames() {
    // Translation happens only during this one initialisation, so the texts keep the language of
    // the first call.
    static const std::vector<ZString> names = [] {
        std::vector<ZString> list;
        for (int32_t n = 0; n < 128; ++n)
            list.push_back(ZString::FromInt64(n));
        // The name is joined to the number already there: entry 7 goes from "7" to "7 - Main
        // volume".
        for (const Named& c : ControllerNames)
            list[size_t(c.number)] = list[size_t(c.number)] + ZString(" - ") + ZString(c.name);
        // These land at indexes 128 to 131 and bring the list to ZControllerSourceCount; a further
        // text needs that constant raised too.
        for (const char* text : {"Aftertouch", "Pitch-bend", "Velocity (on & off)", "Velocity (on)"})
            list.push_back(ZTranslate(ZString(text)));
        return list;
    }();
    return names;
}

const std::vector<ZString>& ZGetControllerChannelNames() {
    static const std::vector<ZString> names = [] {
        // With "All" at index 0, each later index equals its channel number, so index 10 reads
        // "10".
        std::vector<ZString> list{ZTranslate(ZString("All"))};
        for (int32_t c = 1; c <= 16; ++c)
            list.push_back(ZString::FromInt64(c));
        return list;
    }();
    return names;
}
