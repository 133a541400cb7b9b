#pragma once
// Paints one racket with a racket texture, on that racket's own material only. The player's racket
// shows the store's choice; the opponent's is drawn at random.
#include <vector>

#include "platform/behaviour.h"

namespace deuce {

template <class T>
class Describer;
class Mesh_Renderer;
struct Image;

enum class Racket_Type : int { Player = 0, AI = 1 };

class Racket_Selection : public Behaviour {
public:
    static void describe(Describer<Racket_Selection>& d);

    std::vector<const Image*> Tex_Racket;  // its length is the number of rackets
    Mesh_Renderer* Racket = nullptr;
    int Current_Racket = 0;
    Racket_Type racketType = Racket_Type::Player;

    void Set_Racket();

protected:
    void start() override;

private:
    bool logged_range_ = false;
};

}  // namespace deuce
