#pragma once
// On a control: a tap opens the maker's channel page (the links.channel_page setting) in the system
// browser. While that setting holds no http or https address the control is hidden: it could do nothing.
#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;

class On_Youtube_Click : public Behaviour {
public:
    static void describe(Describer<On_Youtube_Click>& d);

protected:
    void awake() override;

private:
    void open_channel();
};

}  // namespace deuce
