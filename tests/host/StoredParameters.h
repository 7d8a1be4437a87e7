#pragma once
// Which of the effect's parameters a stored state brings back, read from the names a host shows
// (the first 24 characters, as VST 2.4 hands them out), asked in parameter order. Every parameter
// comes back but those that hold no setting of their own:
// - the preset triggers, which are moments;
// - a modulator's output for the host's automation ("Automated value") and the envelope's
//   reserved value;
// - the values through which a host reaches a modulator's or a multiparameter's rows 2 to 4
//   ("Parameter 2 Value" ...), while those rows do not exist;
// - the steps of a modulator's step sequencer beyond the eight it plays (the shape keeps the
//   steps in use): after the shape's step sequencer amount each modulator shows 32 step values,
//   then 32 step shapes.

#include <map>
#include <string>

namespace hoststate {

class StoredParameters {
public:
    bool Restored(const std::string& fullName) {
        const std::string name = fullName.substr(0, 24);
        auto starts = [&](const char* text) { return name.rfind(text, 0) == 0; };
        auto has = [&](const char* text) { return name.find(text) != std::string::npos; };
        if (starts("Preset trigger")) return false;
        if (starts("LFO ")) {
            if (has("Automated value") || has("Envelope - Reser") || has(" - Parameter ")) return false;
            // The shape's own "Step sequencer" amount comes first, then the steps.
            if (has("Shape - Step seq")) {
                const int seen = stepSeen_[name.substr(0, 5)]++;
                return seen == 0 || (seen - 1) % 32 < 8;
            }
        }
        return !starts("MultiParameter") || !has(" - Param");
    }

private:
    std::map<std::string, int> stepSeen_; // per modulator, the step parameters met so far
};

} // namespace hoststate
