/*
 * Times preference reads made in batches. start() derives the delay and the estimate from the
 * configured rate, and update() runs the first batch when the key is released. Each batch then
 * schedules the next through invoke() until CurrentIteration reaches TotalIterations, when the
 * component disables itself.
 */
#include "tools/dev/delete_calculation.h"

#include <cstdio>
#include <string_view>

#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace deuce {

namespace {
const int k_space = ' ';
}

void Delete_Calculation::describe(Describer<Delete_Calculation>& desc) {
    desc.field("TotalIterations", &Delete_Calculation::TotalIterations);
    desc.field("LoopPerIteration", &Delete_Calculation::LoopPerIteration);
    desc.field("IterationRate", &Delete_Calculation::IterationRate);
    desc.field("FrameDelay", &Delete_Calculation::FrameDelay);
    desc.field("CurrentIteration", &Delete_Calculation::CurrentIteration);
    desc.field("Time_Taken", &Delete_Calculation::Time_Taken);
    desc.field("Estimate_Time", &Delete_Calculation::Estimate_Time);
    desc.field("isStarted", &Delete_Calculation::isStarted);
    // Start_Deleting() passes this same string to invoke(), so the two must change together.
    desc.op("Start_Deleting", &Delete_Calculation::Start_Deleting);
}

void Delete_Calculation::start() {
    FrameDelay = 1.0f / static_cast<float>(IterationRate);
    // Widened before multiplying, so large settings cannot overflow int. The division below drops
    // the fraction: 1000 steps at 30 a batch and 10 batches a second give 3 seconds.
    const long long batch = static_cast<long long>(LoopPerIteration) * IterationRate;
    Estimate_Time = batch == 0 ? 0.0f : static_cast<float>(TotalIterations / batch);
}

void Delete_Calculation::update() {
    if (engine().input().key_released(k_space)) {
        isStarted = true;
        log_info("probe", "The process has been started");
        Start_Deleting();
    }
    if (isStarted) Time_Taken += delta_time();
}

void Delete_Calculation::Start_Deleting() {
    Prefs& prefs = engine().prefs();
    char key[32];
    for (int i = 0; i < LoopPerIteration; ++i) {
        ++CurrentIteration;
        // Formatted in place: the probe times the reads, not the making of key strings.
        const int n = std::snprintf(key, sizeof key, "HasKey_%d", i);
        // At most 17 characters, seven of prefix and ten digits, so the buffer holds the whole key
        // and n is its true length.
        const std::string_view name(key, static_cast<std::size_t>(n));
        a_ = prefs.read_float(name, 1.0f);
        b_ = prefs.read_float(name, 1.0f);
        c_ = prefs.read_float(name, 1.0f);
        d_ = prefs.read_float(name, 1.0f);
        e_ = prefs.read_float(name, 1.0f);
        f_ = prefs.read_float(name, 1.0f);
    }
    // The total is checked only between batches, so a run can overshoot: 10 steps at 4 a batch end
    // at 12.
    if (CurrentIteration < TotalIterations) {
        invoke("Start_Deleting", FrameDelay);
    } else {
        log_info("probe", "Done with the process");
        // Also stops Time_Taken.
        set_enabled(false);
    }
}

}  // namespace deuce
