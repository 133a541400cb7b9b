#pragma once
// Asks for 60 frames a second on Android; other platforms keep their own pace.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;

class FrameRate : public Behaviour {
public:
    static void describe(Describer<FrameRate>& d);

protected:
    void start() override;
};

}  // namespace deuce
