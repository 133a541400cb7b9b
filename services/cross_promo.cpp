#include "services/cross_promo.h"

#include <cmath>
#include <memory>
#include <pugixml.hpp>
#include <utility>

#include "platform/app.h"
#include "platform/background_task.h"
#include "platform/class_info.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/widgets.h"

namespace deuce {
namespace {

const char* const k_tag = "promo";
// Pictures fetched and decoded at once. A hostile feed may carry the drawn number hundreds of times,
// and each entry starts its own picture: a few at a time keep memory to a few pictures' worth.
const int k_pictures_at_once = 2;

// A download that a sequence waits for; the Download is declared after the result so it is
// cancelled before the result it writes to goes away.
struct Fetch {
    // Set after result has been filled, so a sequence that sees it true can read the result.
    bool done = false;
    Download_Result result;
};

// Cuts white space at both ends and keeps what is inside: "  a b " has its first kept character at
// 2 and its last at 4, giving the 3 characters "a b". Text of white space alone becomes empty.
std::string trimmed(const std::string& s) {
    const char* const space = " \t\r\n";
    const std::size_t first = s.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// Feed text as it may go into the log: one line, not too long.
std::string printable(const std::string& s) {
    std::string out = s.substr(0, 200);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    // The dots mark a cut: 250 bytes come out as the first 200 and "...", while 200 or fewer come
    // out at their own length.
    return s.size() > out.size() ? out + "..." : out;
}

// All the text inside the element, in document order.
void append_text(const pugi::xml_node& node, std::string& out) {
    // Recursion keeps text in nested markup in its place: "Play <b>now</b>!" gives "Play now!".
    // Nodes that are neither text nor elements, such as comments, add nothing.
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            out += child.value();
        else if (child.type() == pugi::node_element)
            append_text(child, out);
    }
}

std::string inner_text(const pugi::xml_node& node) {
    std::string out;
    append_text(node, out);
    return out;
}

// A decimal integer in the 16-bit signed range, with optional surrounding white space and sign
// ("02" is 2).
bool parse_short(const char* text, int& out) {
    const std::string s = trimmed(text);
    std::size_t i = 0;
    bool negative = false;
    // Steps over one sign at most; a second one is then refused as a non-digit by the loop below.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    // Nothing left means empty text or a lone sign, neither of which is a number.
    if (i == s.size()) return false;
    long value = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        value = value * 10 + (s[i] - '0');
        // Stops long digit strings before value can overflow. 32768 itself must pass here because
        // "-32768" is in range; the check after the sign is applied then refuses a positive 32768.
        if (value > 32768) return false;
    }
    if (negative) value = -value;
    if (value < -32768 || value > 32767) return false;
    out = static_cast<int>(value);
    return true;
}

// pugixml takes some documents that are not well-formed (several roots, text beside the root).
bool single_root(const pugi::xml_document& doc) {
    int elements = 0;
    for (pugi::xml_node child = doc.first_child(); child; child = child.next_sibling()) {
        // Only elements are counted, so a comment next to the root does no harm, while two roots
        // give 2 and fail.
        if (child.type() == pugi::node_element) ++elements;
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) return false;
    }
    return elements == 1;
}

// The feed, parsed off the main loop: a document at the largest allowed size takes longer than a frame.
struct Parsed_Feed {
    std::string text;
    pugi::xml_document doc;
    pugi::xpath_node_set games;
    bool ok = false;
    std::string why;
};

// One picture, checked and decoded off the main loop.
struct Decoded_Picture {
    // Same: the bytes are those of the picture already shown.
    enum class Outcome { Decoded, Same, Not_A_Picture, Too_Large, Broken };
    std::shared_ptr<const std::string> bytes;
    std::shared_ptr<const std::string> shown;
    int max_side = 2048;
    int shown_side = 1024;  // larger pictures are shrunk to this, so their upload is short too
    Outcome outcome = Outcome::Broken;
    int width = 0;
    int height = 0;
    Image image;
    std::string error;

    void run() {
        const std::uint8_t* data = reinterpret_cast<const std::uint8_t*>(bytes->data());
        if (shown && *shown == *bytes) {
            outcome = Outcome::Same;
        } else if (!peek_image_size(data, bytes->size(), width, height)) {
            outcome = Outcome::Not_A_Picture;
        } else if (width > max_side || height > max_side) {
            outcome = Outcome::Too_Large;
        } else {
            const std::size_t side = static_cast<std::size_t>(max_side);
            const Decode_Limits limits{max_side, side * side * 4};
            outcome = decode_image(data, bytes->size(), image, error, limits) ? Outcome::Decoded : Outcome::Broken;
            if (outcome == Outcome::Decoded) shrink_to_fit(image, shown_side);
        }
        shown = nullptr;
    }
};

// Counts a sequence in for as long as it lives. The count is shared, so a sequence dropped after
// its behaviour has gone still counts itself out harmlessly.
class Counted {
public:
    explicit Counted(const std::shared_ptr<int>& count) : count_(count) { ++*count_; }
    ~Counted() { --*count_; }
    Counted(const Counted&) = delete;
    Counted& operator=(const Counted&) = delete;

private:
    std::shared_ptr<int> count_;
};

}  // namespace

bool read_promo_feed(std::string_view text, pugi::xml_document& doc, pugi::xpath_node_set& games, std::string& why) {
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (!parsed) {
        why = std::string("the feed is not a well-formed XML document (") + parsed.description() + " at byte " +
              std::to_string(static_cast<long long>(parsed.offset)) + ")";
        return false;
    }
    if (!single_root(doc)) {
        why = "the feed is not a well-formed XML document (not one root element)";
        return false;
    }
    // An empty set is still a success: a well-formed feed without games returns true, and the walk
    // over it then chooses nothing.
    games = doc.select_nodes("games/game");
    return true;
}

// Walks the games in feed order and copies out those with id n, several if the number repeats. An
// error ends the walk but keeps what was already chosen: with n = 2 and ids 2, 3, "x", 2, the
// first game is returned and why is set, and the last game is never reached.
std::vector<Promo_Game> promo_games_numbered(const pugi::xpath_node_set& games, int n, std::string& why) {
    std::vector<Promo_Game> chosen;
    why.clear();
    for (const pugi::xpath_node& entry : games) {
        const pugi::xml_node game = entry.node();
        int id = 0;
        const pugi::xml_attribute id_attribute = game.attribute("id");
        // The id is checked before it is compared with n, so a bad id ends the walk even in a game
        // that would not have been chosen.
        if (!id_attribute || !parse_short(id_attribute.value(), id)) {
            why = "a game without a usable id ends the feed";
            return chosen;
        }
        if (id != n) continue;
        const char* const names[] = {"promoText", "thumbURL", "Link"};
        Promo_Game found;
        // Must stay in the same order as names: index i pairs an element with the string it fills.
        std::string* const targets[] = {&found.promoText, &found.thumbURL, &found.link};
        for (int i = 0; i < 3; ++i) {
            const pugi::xml_node child = game.child(names[i]);
            if (!child) {
                why = "game " + std::to_string(id) + " has no " + names[i] + "; the feed ends there";
                return chosen;
            }
            *targets[i] = inner_text(child);
        }
        // Reached only once all three elements were found, so no half-filled game gets into the
        // result. An element that is present but empty is accepted as an empty string.
        chosen.push_back(std::move(found));
    }
    return chosen;
}

void CrossPromo::describe(Describer<CrossPromo>& d) {
    d.field("crossPromoXMLUrlIOS", &CrossPromo::crossPromoXMLUrlIOS);
    d.field("crossPromoXMLUrlWeb", &CrossPromo::crossPromoXMLUrlWeb);
    d.field("crossPromoXMLUrlAndroid", &CrossPromo::crossPromoXMLUrlAndroid);
    d.op("goPromoGame", &CrossPromo::goPromoGame);
}

void CrossPromo::start() { start_sequence(feed_sequence()); }

void CrossPromo::on_destroy() {
    // The picture goes with this behaviour; the image element must not keep pointing at it.
    if (Object* o = scene().find("PromoImage")) {
        // Clears the texture only while it is still this picture; one set by somebody else is left
        // alone.
        if (Raw_Image* raw = o->get<Raw_Image>(); raw && raw->texture == &picture_) raw->texture = nullptr;
    }
}

void CrossPromo::set_opacity(float alpha) {
    if (Canvas_Group* group = object().get<Canvas_Group>()) group->alpha = alpha;
}

bool CrossPromo::idle() const { return *sequences_ == 0; }

Sequence CrossPromo::feed_sequence() {
    const Counted running(sequences_);
    set_opacity(0.0f);
    Settings& settings = engine().settings();
    std::string field = crossPromoXMLUrlWeb;
    const char* key = "promo.feed_web";
    switch (engine().app().platform()) {
        case Platform_Kind::Android:
            field = crossPromoXMLUrlAndroid;
            key = "promo.feed_android";
            break;
        case Platform_Kind::IPhone:
            field = crossPromoXMLUrlIOS;
            key = "promo.feed_ios";
            break;
        case Platform_Kind::Other:
            break;
    }
    feed_address_ = field.empty() ? settings.address(key) : settings.resolve(field);
    if (feed_address_.empty()) {
        log_info(k_tag, "no feed address is set; the panel stays hidden");
        co_return;
    }

    Fetch fetch;
    Download download;
    download.start(engine().downloads(), feed_address_, download_limits(settings, "download.max_text_bytes"),
                   [&fetch](Download_Result& result) {
                       fetch.result = std::move(result);
                       fetch.done = true;
                   });
    while (!fetch.done) co_await wait(0.0f);
    if (!fetch.result.ok()) {
        log_warning(k_tag, "ERROR: %s", fetch.result.error.c_str());
        co_return;
    }

    std::shared_ptr<Parsed_Feed> feed = std::make_shared<Parsed_Feed>();
    feed->text = std::move(fetch.result.body);
    Background_Task parsing;
    parsing.start([feed] {
        feed->ok = read_promo_feed(feed->text, feed->doc, feed->games, feed->why);
        feed->text = std::string();
    });
    while (!parsing.done()) co_await wait(0.0f);
    if (!feed->ok) {
        log_warning(k_tag, "%s; nothing is shown", feed->why.c_str());
        co_return;
    }
    ProcessGames(feed->games);
}

void CrossPromo::ProcessGames(const pugi::xpath_node_set& nodes) {
    const int n = static_cast<int>(std::floor(engine().random().range(1.0f, 3.99f)));
    std::string why;
    const std::vector<Promo_Game> games = promo_games_numbered(nodes, n, why);
    // Each game with the drawn number in turn: the last one's text and link remain.
    for (const Promo_Game& game : games) {
        promo_text_ = game.promoText;
        thumb_url_ = game.thumbURL;
        link_ = game.link;
        if (Object* o = scene().find("PromoText")) {
            if (Text* text = o->get<Text>()) text->text = promo_text_;
        }
        start_sequence(setThumb());
    }
    if (!why.empty()) log_warning(k_tag, "%s", why.c_str());
}

Sequence CrossPromo::setThumb() {
    const Counted running(sequences_);
    // Read now: a later game with the same number may replace thumb_url_ while this one waits.
    const std::string address = resolve_address(feed_address_, trimmed(thumb_url_));
    const std::string scheme = address_scheme(address);
    // A feed from the web may not reach into this machine's files.
    const bool allowed =
        scheme == "http" || scheme == "https" || (scheme == "file" && address_scheme(feed_address_) == "file");
    if (!allowed) {
        log_warning(k_tag, "picture address refused: \"%s\"; the panel stays hidden",
                    printable(address_for_log(thumb_url_)).c_str());
        co_return;
    }
    while (*pictures_in_flight_ >= k_pictures_at_once) co_await wait(0.0f);
    const Counted place(pictures_in_flight_);
    Settings& settings = engine().settings();
    Fetch fetch;
    Download download;
    download.start(engine().downloads(), address, download_limits(settings, "download.max_picture_bytes"),
                   [&fetch](Download_Result& result) {
                       fetch.result = std::move(result);
                       fetch.done = true;
                   });
    while (!fetch.done) co_await wait(0.0f);
    if (!fetch.result.ok()) {
        log_warning(k_tag, "no picture: %s", fetch.result.error.c_str());
        co_return;
    }
    std::shared_ptr<Decoded_Picture> picture = std::make_shared<Decoded_Picture>();
    picture->bytes = std::make_shared<const std::string>(std::move(fetch.result.body));
    picture->shown = shown_bytes_;
    picture->max_side = settings.integer("download.max_picture_side", 2048);
    picture->shown_side = settings.integer("promo.picture_side", 1024);
    Background_Task decoding;
    decoding.start([picture] { picture->run(); });
    while (!decoding.done()) co_await wait(0.0f);
    switch (picture->outcome) {
        case Decoded_Picture::Outcome::Not_A_Picture:
            log_warning(k_tag, "the picture at %s is not a PNG or JPEG; the panel stays hidden",
                        printable(address_for_log(address)).c_str());
            co_return;
        case Decoded_Picture::Outcome::Too_Large:
            log_warning(k_tag, "the picture at %s is %dx%d, more than %d on a side; the panel stays hidden",
                        printable(address_for_log(address)).c_str(), picture->width, picture->height,
                        picture->max_side);
            co_return;
        case Decoded_Picture::Outcome::Broken:
            log_warning(k_tag, "the picture at %s does not decode (%s); the panel stays hidden",
                        printable(address_for_log(address)).c_str(), picture->error.c_str());
            co_return;
        case Decoded_Picture::Outcome::Same:
            set_opacity(1.0f);
            co_return;
        case Decoded_Picture::Outcome::Decoded:
            break;
    }
    shown_bytes_ = std::move(picture->bytes);
    Image decoded = std::move(picture->image);
    // The renderer uploads again only when the version moves on.
    decoded.version = picture_.version + 1;
    picture_ = std::move(decoded);
    if (Object* o = scene().find("PromoImage")) {
        if (Raw_Image* raw = o->get<Raw_Image>()) raw->texture = &picture_;
    }
    set_opacity(1.0f);
}

void CrossPromo::goPromoGame() {
    if (link_.empty()) return;
    engine().app().open_url(trimmed(link_));
}

}  // namespace deuce
