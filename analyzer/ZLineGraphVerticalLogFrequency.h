#pragma once
// A vertical line over a logarithmic frequency axis: the graph's high-pass and low-pass lines.
//
// Unfinished: stand-in until the analyzer's graphs (analyzer/, on the controls) land the line graph (drawing,
// dragging, its hint and colours). The equalizer reads and stores only the position.

class ZLineGraphVerticalLogFrequency {
public:
    explicit ZLineGraphVerticalLogFrequency(double offPosition = 0)
        : position(offPosition), off(offPosition) {}

    double position; // log10 of the frequency in Hz
    double off;      // the position at which the line's filter is off
};
