#pragma once
// An analyzer that records what its windows and tool bar call of it.

#include <string>
#include <vector>

#include "tests/analyzer/advanced/AdvancedKit.h"

// An analyzer that records what a window or the tool bar calls of it (the outermost calls only: the
// analyzer's own calls inside them are not the window's).
class RecordingAnalyzer : public Advanced {
public:
    std::vector<std::string> calls;
    std::vector<double> rates;

    void ApplySettings(double rate, bool reconfigure) override {
        Record(reconfigure ? "apply reconfigure" : "apply",
               [&] { Advanced::ApplySettings(rate, reconfigure); });
        if (depth_ == 0) rates.push_back(rate);
    }
    void RefreshGraphLook() override {
        Record("look", [&] { Advanced::RefreshGraphLook(); });
    }
    void SetTimeScale(double smoothness) override {
        Record("smoothness", [&] { Advanced::SetTimeScale(smoothness); });
    }
    void OnCompareCopy(int32_t slot) override {
        Record("copy " + std::to_string(slot), [&] { Advanced::OnCompareCopy(slot); });
    }
    void OnComparePaste() override {
        Record("paste", [&] { Advanced::OnComparePaste(); });
    }
    std::string Take() {
        std::string all;
        for (const std::string& c : calls)
            all += (all.empty() ? "" : ", ") + c;
        calls.clear();
        return all;
    }

private:
    template <class F>
    void Record(const std::string& call, F&& run) {
        if (depth_ == 0) calls.push_back(call);
        ++depth_;
        run();
        --depth_;
    }
    int32_t depth_ = 0;
};
