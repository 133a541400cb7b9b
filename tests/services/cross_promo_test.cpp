/*
 * Drives the promotion panel through real downloads: a local test server plays the feed and its
 * pictures, and a test engine loads the panel's scene and steps it frame by frame. The panel draws
 * a number from 1 to 3 and shows the feed's game with that id, so the tests choose a seed for the
 * number they want, route a feed, open the scene and step until the downloads are over. They then
 * compare text, picture, transparency, log lines and opened addresses. The address and the seed
 * must be in place before the scene loads, since the panel works from both.
 */
#include "services/cross_promo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/app.h"
#include "platform/assets.h"
#include "platform/http.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/settings.h"
#include "platform/widgets.h"
#include "services/components.h"
#include "support/engine_fixture.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"

namespace deuce {
namespace {

// The number the panel draws first with this seed: the one game number it can show.
int drawn_number(std::uint64_t seed) {
    // This repeats the panel's own draw, so the two must change together. The range stops at 3.99
    // so that rounding down gives 1, 2 or 3 and not 4: a draw of 2.7 gives 2, and 3.99 gives 3.
    Random r(seed);
    return static_cast<int>(std::floor(r.range(1.0f, 3.99f)));
}

// The first seeds that draw 1, 2 and 3.
std::vector<std::uint64_t> seeds_for_each_number() {
    // Zero marks a number that has no seed yet, which is why the search starts at seed 1. Index n
    // - 1 holds the seed for number n, so callers that want game 1 take element 0.
    std::vector<std::uint64_t> seeds(3, 0);
    for (std::uint64_t s = 1; s < 1000; ++s) {
        const int n = drawn_number(s);
        if (seeds[n - 1] == 0) seeds[n - 1] = s;
    }
    return seeds;
}

std::string entry(const std::string& id, const std::string& text, const std::string& thumb = "/thumb.png") {
    return "<game id=\"" + id + "\"><promoText>" + text + "</promoText><thumbURL>" + thumb +
           "</thumbURL><Link>https://promo.example/" + text + "</Link></game>";
}

std::string feed(const std::string& entries) { return "<?xml version=\"1.0\"?>\n<games>" + entries + "</games>"; }

// Binary mode keeps the picture's bytes as they are on every platform. A file that does not open
// gives an empty string, not an error.
std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A PNG header that claims a picture of w x h; nothing after it.
std::string png_header(std::uint32_t w, std::uint32_t h) {
    // The length is given because the literals here are byte data; the one after the size holds
    // zero bytes and would otherwise end at the first of them.
    std::string s("\x89PNG\r\n\x1a\n", 8);
    const unsigned char ihdr[] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    s.append(reinterpret_cast<const char*>(ihdr), sizeof ihdr);
    // Width and height go out highest byte first, as PNG stores them: 20000 is 0x4E20 and becomes
    // 00 00 4E 20.
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) s += static_cast<char>((v >> shift) & 0xff);
    s += std::string("\x08\x06\x00\x00\x00", 5);
    s += std::string(4, '\0');  // CRC
    return s;
}

// Shared set-up for every panel test: one server and one engine per test, with the scene loaded
// anew by each open(). The settings and the log persist between opens within a test, so a loop
// over cases clears the log itself.
class Promo_Panel : public ::testing::Test {
protected:
    Promo_Panel() {
        register_services_components(game_.registry());
        Settings& s = game_.engine().settings();
        // Small limits keep the failure tests quick. A silent server is given up after 0.3 s, a
        // 100 MB feed breaks the 16384-byte limit almost at once, and a 20000-pixel side is far
        // over 1024.
        s.set("download.connect_timeout", "0.5");
        s.set("download.timeout", "0.3");
        s.set("download.max_text_bytes", "16384");
        s.set("download.max_picture_bytes", "1048576");
        s.set("download.max_picture_side", "1024");
        // The good picture is the shipped one, served under two paths so that a test can tell from
        // the requests which entry was fetched.
        picture_ = read_all(game_.engine().assets().find("promo/thumb_1.png"));
        Test_Response png;
        png.body = picture_;
        png.headers = {"Content-Type: image/png"};
        server_.route("/thumb.png", png);
        server_.route("/thumb_b.png", png);
    }

    void serve_feed(const std::string& body) {
        Test_Response r;
        r.body = body;
        server_.route("/feed.xml", r);
    }
    // Reseeding comes right before the load so that the panel's draw is the first one taken from
    // the seed. Another draw in between would make drawn_number() predict the wrong game.
    void open(std::uint64_t seed, const std::string& address) {
        game_.engine().settings().set("promo.feed_web", address);
        game_.engine().random().reseed(seed);
        game_.load("promo_panel.xml");
    }
    // Frames until no download is left and the panel has parsed and decoded what came, at most
    // max_frames; the number run.
    int settle(int max_frames = 3000) {
        int frames = 0;
        bool busy = true;
        // At least two frames run, because after the first one a download may not have started yet
        // and the panel would look finished. The short sleep gives the network time to move: 3000
        // frames sleep for 0.6 s or more, which is longer than the 0.3 s download time-out.
        do {
            game_.step();
            ++frames;
            const CrossPromo* panel = game_.find<CrossPromo>("Promo_Panel");
            busy = game_.engine().downloads().active() > 0 || (panel && !panel->idle());
            if (busy) std::this_thread::sleep_for(std::chrono::microseconds(200));
        } while ((frames < 2 || busy) && frames < max_frames);
        return frames;
    }
    float alpha() { return game_.find<Canvas_Group>("Promo_Panel")->alpha; }
    std::string shown_text() { return game_.find<Text>("PromoText")->text; }
    const Image* picture() { return game_.find<Raw_Image>("PromoImage")->texture; }
    // The text is left out on purpose: when only the picture fails, the text is already set while
    // the panel stays transparent.
    void expect_hidden(const std::string& what) {
        EXPECT_EQ(alpha(), 0.0f) << what;
        EXPECT_EQ(picture(), nullptr) << what;
    }
    void tap_panel() {
        // Down and up fall in separate frames, so the engine handles them as a press followed by a
        // release. The centre is measured once, so both land on the same point.
        const Vec2 at = game_.find<Widget>("Promo_Panel")->screen_rect().center();
        game_.engine().input().inject_pointer(Pointer_Event_Kind::Down, at);
        game_.step();
        game_.engine().input().inject_pointer(Pointer_Event_Kind::Up, at);
        game_.step();
    }
    bool logged(const std::string& part) const {
        for (const Log_Entry& e : log_.entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }

    // The order matters: members are destroyed in reverse, so the engine goes first, while the
    // server it downloads from and the log capture still exist.
    Log_Capture log_{"promo"};
    Http_Test_Server server_;
    Test_Engine game_;
    std::string picture_;
};

struct Feed_Case {
    const char* name;
    std::string body;
    const char* shown[3];  // for the drawn numbers 1, 2, 3; empty: the panel stays hidden
};

// Each feed is opened once for every number that can be drawn, so a case states both which game
// appears and for which numbers the panel must stay hidden.
TEST_F(Promo_Panel, OnlyTheGameWithTheDrawnNumberIsShown) {
    // Some cases turn on how far reading gets. With id 70000 in second place, game 1 has been
    // taken already and is shown, but 2 and 3 come after the bad id and are lost. The malformed
    // feed is cut at 60 characters, inside the closing tag of the first promoText, and shows
    // nothing at all, not even what came before the cut. In the last case the pieces ON, E and !
    // join into "ONE!".
    const Feed_Case cases[] = {
        {"entries 1, 2, 3", feed(entry("1", "ONE") + entry("2", "TWO") + entry("3", "THREE")), {"ONE", "TWO", "THREE"}},
        {"entries 1 and 2 only", feed(entry("2", "TWO") + entry("1", "ONE")), {"ONE", "TWO", ""}},
        {"02 counts as 2; 0 and 4 never",
         feed(entry("0", "ZERO") + entry("02", "TWO") + entry("4", "FOUR")),
         {"", "TWO", ""}},
        {"link in lower case lacks Link",
         feed("<game id=\"1\"><promoText>ONE</promoText><thumbURL>/thumb.png</thumbURL>"
              "<link>https://promo.example/ONE</link></game>" +
              entry("2", "TWO") + entry("3", "THREE")),
         {"", "TWO", "THREE"}},
        {"names are case-sensitive",
         feed(entry("1", "ONE") + "<Game id=\"2\"><promoText>TWO</promoText></Game>"),
         {"ONE", "", ""}},
        {"game outside the root",
         "<catalog>" + entry("1", "ONE") + entry("2", "TWO") + entry("3", "THREE") + "</catalog>",
         {"", "", ""}},
        {"game below another element",
         feed("<more>" + entry("1", "ONE") + "</more>" + entry("2", "TWO")),
         {"", "TWO", ""}},
        {"a bad id ends the feed",
         feed(entry("1", "ONE") + entry("70000", "BIG") + entry("2", "TWO") + entry("3", "THREE")),
         {"ONE", "", ""}},
        {"a missing id ends the feed", feed("<game><promoText>X</promoText></game>" + entry("1", "ONE")), {"", "", ""}},
        {"malformed document", feed(entry("1", "ONE") + entry("2", "TWO")).substr(0, 60), {"", "", ""}},
        {"two roots", feed(entry("1", "ONE")) + "<games/>", {"", "", ""}},
        {"whole text content",
         feed("<game id=\"1\"><promoText>ON<b>E</b><![CDATA[!]]></promoText><thumbURL>/thumb.png"
              "</thumbURL><Link>x</Link></game>"),
         {"ONE!", "", ""}},
    };
    const std::vector<std::uint64_t> seeds = seeds_for_each_number();
    for (const Feed_Case& c : cases) {
        serve_feed(c.body);
        for (int n = 1; n <= 3; ++n) {
            const std::string what = std::string(c.name) + ", drawn " + std::to_string(n);
            open(seeds[n - 1], server_.url("/feed.xml"));
            settle();
            // An empty expectation covers the text as well: a hidden panel must also have left its
            // text blank.
            const std::string expected = c.shown[n - 1];
            EXPECT_EQ(shown_text(), expected) << what;
            if (expected.empty()) {
                expect_hidden(what);
            } else {
                EXPECT_EQ(alpha(), 1.0f) << what;
                ASSERT_NE(picture(), nullptr) << what;
                EXPECT_EQ(picture()->width, 256) << what;
                EXPECT_EQ(picture()->height, 128) << what;
            }
        }
    }
}

// The seeds run from 1000 to 1149, so the counts are the same on every run and the test cannot
// fail by chance. An even split would be 50 each; 36 to 64 is accepted.
TEST_F(Promo_Panel, EachOfThreeGamesShowsAboutAThirdOfTheTime) {
    serve_feed(feed(entry("1", "ONE") + entry("2", "TWO") + entry("3", "THREE")));
    int shown[3] = {0, 0, 0};
    const int runs = 150;
    for (int run = 0; run < runs; ++run) {
        open(static_cast<std::uint64_t>(1000 + run), server_.url("/feed.xml"));
        settle();
        const std::string text = shown_text();
        if (text == "ONE") ++shown[0];
        if (text == "TWO") ++shown[1];
        if (text == "THREE") ++shown[2];
    }
    // A run that showed no game, or some other text, would leave the sum short of 150.
    EXPECT_EQ(shown[0] + shown[1] + shown[2], runs);
    for (int i = 0; i < 3; ++i) {
        EXPECT_GT(shown[i], 35) << "game " << i + 1;
        EXPECT_LT(shown[i], 65) << "game " << i + 1;
    }
}

// Both entries carry id 1, so both are applied in feed order and the later one replaces text,
// picture and link together. The tap shows that the link belongs to the same entry as the text.
TEST_F(Promo_Panel, SeveralGamesWithTheDrawnNumberAreAppliedInTurn) {
    serve_feed(feed(entry("1", "ONE") + entry("1", "UNO", "/thumb_b.png")));
    open(seeds_for_each_number()[0], server_.url("/feed.xml"));
    settle();
    EXPECT_EQ(shown_text(), "UNO");
    EXPECT_EQ(alpha(), 1.0f);
    EXPECT_TRUE(server_.wait_for_requests("/thumb.png", 1, 1000));
    EXPECT_TRUE(server_.wait_for_requests("/thumb_b.png", 1, 1000));
    tap_panel();
    EXPECT_EQ(game_.engine().app().opened_urls(), std::vector<std::string>{"https://promo.example/UNO"});
}

struct Failure_Case {
    const char* name;
    Test_Response response;
    const char* logged;
};

TEST_F(Promo_Panel, AFeedThatCannotBeHadLeavesThePanelHiddenAndTheFramesRunning) {
    Test_Response missing;
    missing.status = 404;
    Test_Response silent;
    silent.never_answer = true;
    Test_Response huge;
    // The two huge bodies differ in what the server states. With a length the download can be
    // refused from the headers; without one, only counting the bytes as they arrive can stop it.
    huge.stream_bytes = 100ll * 1024 * 1024;
    Test_Response huge_undeclared = huge;
    huge_undeclared.declare_length = false;
    Test_Response cut;
    cut.body = feed(entry("1", "ONE") + entry("2", "TWO") + entry("3", "THREE"));
    cut.cut_after = 100;
    Test_Response to_file;
    to_file.status = 302;
    // The target is the shipped feed, a valid file that holds games. If the redirect were
    // followed, the panel could fill and the hidden check would catch it.
    to_file.headers = {"Location: " + file_address(game_.engine().assets().find("promo/CrossPromoWeb.xml"))};
    const Failure_Case cases[] = {
        {"404", missing, "ERROR: HTTP 404"},
        {"never answers", silent, "timed out"},
        {"100 MB body", huge, "ERROR: too large"},
        {"100 MB body of no stated length", huge_undeclared, "ERROR: too large"},
        {"cut in the middle", cut, "ERROR: transfer closed"},
        {"redirect to a file", to_file, "ERROR: redirect refused"},
    };
    for (const Failure_Case& c : cases) {
        server_.route("/feed.xml", c.response);
        log_.clear();
        open(seeds_for_each_number()[0], server_.url("/feed.xml"));
        // Each frame returns at once; the wait shows only as frames going by.
        double longest = 0.0;
        int frames = 0;
        // This loop stands in for settle() because each step has to be timed by itself. The sleep
        // is outside the measured span, so only time spent within the frame counts.
        while ((frames < 2 || game_.engine().downloads().active() > 0) && frames < 3000) {
            const std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
            game_.step();
            longest = std::max(longest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(logged(c.logged)) << c.name;
        EXPECT_EQ(shown_text(), "") << c.name;
        expect_hidden(c.name);
        EXPECT_LT(longest, 0.25) << c.name << ": a frame waited for the network";  // hang guard only
        // The name is made a string first, since comparing two char pointers would compare
        // addresses. A 0.3 s time-out at about 1 ms a frame leaves room for some 300 frames; a
        // download that blocked the frame would give only a few.
        if (std::string(c.name) == "never answers") {
            // The time-out went by in many short frames.
            EXPECT_GT(frames, 30);
        }
    }
    // A refused connection, and the panel in its scene is just as calm.
    log_.clear();
    // Which number seed 1 draws does not matter here, as no feed arrives.
    open(1, "http://127.0.0.1:" + std::to_string(Http_Test_Server::closed_port()) + "/feed.xml");
    settle();
    EXPECT_TRUE(logged("ERROR: ")) << "refused connection";
    expect_hidden("refused connection");
}

// The feed itself is good in every case and only the picture fails, so the text must be there
// while the panel stays transparent.
TEST_F(Promo_Panel, APictureThatCannotBeHadLeavesThePanelHidden) {
    Test_Response missing;
    missing.status = 404;
    Test_Response garbage;
    garbage.body = "<html>this is not a picture</html>";
    Test_Response giant;
    // The body is only 33 bytes long, so the byte limit does not stop it. The size claimed in the
    // header has to be refused before any memory is set aside for the pixels.
    giant.body = png_header(20000, 10000);  // 800 MB once decoded
    Test_Response truncated;
    // Half the file keeps a valid header, so this one passes the checks on type and size and fails
    // only in decoding.
    truncated.body = picture_.substr(0, picture_.size() / 2);
    server_.route("/p/missing.png", missing);
    server_.route("/p/garbage.png", garbage);
    server_.route("/p/giant.png", giant);
    server_.route("/p/truncated.png", truncated);
    struct Case {
        std::string thumb;
        const char* logged;
    };
    const std::string local = file_address(game_.engine().assets().find("promo/thumb_1.png"));
    const Case cases[] = {
        {"/p/missing.png", "HTTP 404"},
        {"/p/garbage.png", "not a PNG or JPEG"},
        {"/p/giant.png", "20000x10000"},
        {"/p/truncated.png", "does not decode"},
        {local, "picture address refused"},  // a web feed may not name this machine's files
        {"ftp://127.0.0.1/p.png", "picture address refused"},
    };
    for (const Case& c : cases) {
        serve_feed(feed(entry("1", "ONE", c.thumb) + entry("2", "TWO", c.thumb) + entry("3", "THREE", c.thumb)));
        log_.clear();
        open(seeds_for_each_number()[0], server_.url("/feed.xml"));
        settle();
        EXPECT_TRUE(logged(c.logged)) << c.thumb;
        EXPECT_EQ(shown_text(), "ONE") << c.thumb;  // the text is set before the picture is asked for
        expect_hidden(c.thumb);
    }
}

// Eight entries share id 1, so each asks for its own picture. The limit must hold while they wait,
// yet none may be dropped and the last must win.
TEST_F(Promo_Panel, AFeedFullOfTheDrawnNumberFetchesTwoPicturesAtATimeAndShowsTheLast) {
    Test_Response slow;
    slow.body = picture_;
    slow.delay_ms = 150;
    std::string entries;
    const int count = 8;
    for (int i = 0; i < count; ++i) {
        const std::string path = "/many/" + std::to_string(i) + ".png";
        server_.route(path, slow);
        entries += entry("1", "GAME" + std::to_string(i), path);
    }
    serve_feed(feed(entries));
    open(seeds_for_each_number()[0], server_.url("/feed.xml"));
    // The server answers none of them for 150 ms; meanwhile no more than two are asked for.
    for (int frame = 0; frame < 6; ++frame) {
        game_.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    int asked = 0;
    // rfind with position 0 tests for the prefix only, and the comparison adds 1 for each match.
    // This leaves the feed's own request out of the count.
    for (const Test_Request& r : server_.requests()) asked += r.path.rfind("/many/", 0) == 0;
    EXPECT_LE(asked, 2);
    // Eight pictures, two at a time, take four rounds of 150 ms, or 600 ms. The usual 3000 frames
    // may sleep for no more than that, so the bound is doubled.
    settle(6000);
    asked = 0;
    for (const Test_Request& r : server_.requests()) asked += r.path.rfind("/many/", 0) == 0;
    EXPECT_EQ(asked, count) << "each entry still fetches its own picture";
    EXPECT_EQ(shown_text(), "GAME7");
    EXPECT_EQ(alpha(), 1.0f);
    ASSERT_NE(picture(), nullptr);
}

TEST_F(Promo_Panel, APictureLargerThanThePanelNeedsIsShrunkKeepingItsShape) {
    // The longer side sets the scale: 256 down to 64 is a quarter, and the same quarter takes 128
    // down to 32.
    game_.engine().settings().set("promo.picture_side", "64");
    serve_feed(feed(entry("1", "ONE") + entry("2", "TWO") + entry("3", "THREE")));
    open(seeds_for_each_number()[0], server_.url("/feed.xml"));
    settle();
    ASSERT_NE(picture(), nullptr);
    // thumb_1.png is 256 x 128.
    EXPECT_EQ(picture()->width, 64);
    EXPECT_EQ(picture()->height, 32);
}

TEST_F(Promo_Panel, ATapOpensOnlyAWebLinkAndNothingWhileThereIsNone) {
    Test_Response slow;
    // The delay holds the feed back while the first taps are made, yet stays below the 0.3 s
    // time-out so that it still arrives.
    slow.delay_ms = 150;
    slow.body = feed(entry("1", "ONE") + entry("2", "TWO") + entry("3", "THREE"));
    server_.route("/feed.xml", slow);
    open(seeds_for_each_number()[0], server_.url("/feed.xml"));
    game_.step();
    tap_panel();                                           // transparent: the tap goes nowhere
    game_.find<CrossPromo>("Promo_Panel")->goPromoGame();  // no link yet: nothing
    EXPECT_TRUE(game_.engine().app().opened_urls().empty());
    settle();
    ASSERT_EQ(alpha(), 1.0f);
    tap_panel();
    EXPECT_EQ(game_.engine().app().opened_urls(), std::vector<std::string>{"https://promo.example/ONE"});

    // The entry is complete and its picture loads, so the panel does appear. Only the link's
    // scheme is unfit, and it has to be refused at the tap.
    serve_feed(
        feed("<game id=\"1\"><promoText>ONE</promoText><thumbURL>/thumb.png</thumbURL>"
             "<Link>javascript:alert(1)</Link></game>"));
    open(seeds_for_each_number()[0], server_.url("/feed.xml"));
    settle();
    ASSERT_EQ(alpha(), 1.0f);
    tap_panel();
    // The list of opened addresses carries on across loads, so the one entry left is the earlier
    // tap on ONE.
    EXPECT_EQ(game_.engine().app().opened_urls().size(), 1u);
}

// The feed is named by an asset path in place of a web address, and its pictures must come from
// the shipped files too. The empty request list at the end shows that the test server was not
// asked for anything.
TEST_F(Promo_Panel, TheShippedFeedShowsAGameWithNoServer) {
    for (int n = 1; n <= 3; ++n) {
        game_.engine().settings().set("promo.feed_web", "promo/CrossPromoWeb.xml");
        game_.engine().random().reseed(seeds_for_each_number()[n - 1]);
        game_.load("promo_panel.xml");
        settle();
        EXPECT_FALSE(shown_text().empty()) << n;
        EXPECT_EQ(alpha(), 1.0f) << n;
        ASSERT_NE(picture(), nullptr) << n;
        EXPECT_FALSE(picture()->empty()) << n;
    }
    EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace deuce
