#pragma once
// A timing probe started from the keyboard's space key: batches of preference reads at a set
// rate, with the measured time of the run beside the time the rate alone would take. It only
// reads; nothing is written to or removed from the preference store.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;

class Delete_Calculation : public Behaviour {
public:
    static void describe(Describer<Delete_Calculation>& desc);

    int TotalIterations = 0;   // inner steps in all
    int LoopPerIteration = 0;  // inner steps a batch
    int IterationRate = 0;     // batches a second
    float FrameDelay = 0.0f;   // seconds between batches
    int CurrentIteration = 0;  // inner steps done so far
    float Time_Taken = 0.0f;   // measured seconds since the start key
    float Estimate_Time = 0.0f;
    bool isStarted = false;

protected:
    void start() override;
    void update() override;

private:
    void Start_Deleting();

    // What the reads gave; nothing uses them.
    float a_ = 0.0f;
    float b_ = 0.0f;
    float c_ = 0.0f;
    float d_ = 0.0f;
    float e_ = 0.0f;
    float f_ = 0.0f;
};

}  // namespace deuce
