// The promotion feed as it comes from the network: parsing, the walk over its games for each number
// the draw can give, and the picture address each chosen game names, read against a web feed and a
// local one.
#include <cstddef>
#include <cstdint>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http.h"
#include "platform/log.h"
#include "services/cross_promo.h"

namespace {

const char* const k_bases[] = {"https://promo.example/feeds/CrossPromoWeb.xml",
                               "file:///usr/share/deuce/promo/CrossPromoWeb.xml"};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    deuce::log_set_stderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    pugi::xml_document doc;
    pugi::xpath_node_set games;
    std::string why;
    if (!deuce::read_promo_feed(text, doc, games, why)) return 0;
    for (int n = 1; n <= 3; ++n) {
        const std::vector<deuce::Promo_Game> chosen = deuce::promo_games_numbered(games, n, why);
        for (const deuce::Promo_Game& game : chosen) {
            for (const char* base : k_bases) {
                const std::string address = deuce::resolve_address(base, game.thumbURL);
                const std::string scheme = deuce::address_scheme(address);
                // A resolved address always names its scheme.
                if (!address.empty() && scheme.empty()) __builtin_trap();
            }
            (void)deuce::address_scheme(game.link);
        }
    }
    return 0;
}
