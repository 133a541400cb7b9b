#pragma once
// The promotion panel: downloads the feed of this platform, shows one of its games picked at random
// and, once that game's picture has arrived, fades the panel in. A tap opens the game's page.
//
// The panel stays fully transparent until a picture has been decoded: a failed feed, a document that
// is not well-formed, no game with the drawn number, or a picture that cannot be had all leave it so.
// The feed is parsed and each picture decoded off the main loop (Background_Task), and pictures are
// fetched two at a time, so no feed or picture within the download limits holds a frame up.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behaviour.h"
#include "platform/image.h"

namespace pugi {
class xml_document;
class xpath_node_set;
}  // namespace pugi

namespace deuce {

// One game of the feed, its elements' whole text.
struct Promo_Game {
    std::string promoText;
    std::string thumbURL;
    std::string link;
};

// The feed text as the panel reads it: false (and why) when it is not one well-formed document,
// else the game nodes at "games/game". games points into doc.
bool read_promo_feed(std::string_view text, pugi::xml_document& doc, pugi::xpath_node_set& games, std::string& why);
// The games numbered n, in the order the panel applies them; why says where the walk ended early
// (a game without a usable id, a chosen game lacking an element) and is empty when it did not.
std::vector<Promo_Game> promo_games_numbered(const pugi::xpath_node_set& games, int n, std::string& why);

template <class T>
class Describer;

class CrossPromo : public Behaviour {
public:
    static void describe(Describer<CrossPromo>& d);

    // Feed addresses; empty takes the promo.feed_* setting. A plain path names a file in the assets.
    std::string crossPromoXMLUrlIOS;
    std::string crossPromoXMLUrlWeb;
    std::string crossPromoXMLUrlAndroid;

    // The panel's tap: opens link_ when it is an http or https address; nothing while it is empty.
    void goPromoGame();
    // No feed or picture on its way: the panel shows what it is going to show.
    bool idle() const;

protected:
    void start() override;
    void on_destroy() override;

private:
    Sequence feed_sequence();
    void ProcessGames(const pugi::xpath_node_set& nodes);
    Sequence setThumb();
    void set_opacity(float alpha);

    std::string promo_text_;
    std::string thumb_url_;
    std::string link_;          // empty until a game is chosen
    std::string feed_address_;  // pictures are read relative to it
    Image picture_;             // what "PromoImage" shows
    // The downloaded bytes picture_ was decoded from: a feed whose games name one picture many times
    // decodes it once (read by the decoding threads, never changed once made).
    std::shared_ptr<const std::string> shown_bytes_;
    // Sequences under way, and of those the picture sequences past their wait for a place (shared
    // with the sequences, which may outlive the behaviour).
    std::shared_ptr<int> sequences_ = std::make_shared<int>(0);
    std::shared_ptr<int> pictures_in_flight_ = std::make_shared<int>(0);
};

}  // namespace deuce
