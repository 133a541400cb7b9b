// The outside services on 127.0.0.1 when the network misbehaves: the analytics endpoint and the
// promotion pictures (the feed itself is covered with the panel's own tests). For each fault the
// frames go on while the transfer is pending, nothing is retried, nothing is lost from the event
// file, and the log says what happened, once.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/game_components.h"
#include "platform/engine.h"
#include "platform/http.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/settings.h"
#include "platform/widgets.h"
#include "services/analytics_manager.h"
#include "services/cross_promo.h"
#include "support/engine_fixture.h"
#include "support/http_test_server.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

// Each Fault pairs a server response with a piece of the log text it must cause, and both fixtures
// run through the list from faults(). Analytics_Endpoint builds a fresh Engine for each fault,
// logs events, steps frames until no download is active, then checks the log, the event file and
// the server's requests. Promo_Picture keeps one Test_Engine and loads the panel scene again for
// each fault, which is served as the picture named by the feed. The route is set before the engine
// or scene that will ask for it starts, and the log is cleared between faults.
struct Fault {
    const char* name;
    Test_Response response;
    const char* logged;  // part of the one warning
};

// The list is built afresh on each call, so a test may add its own cases to its copy, as the
// picture test does.
std::vector<Fault> faults() {
    Test_Response silent;
    silent.never_answer = true;
    Test_Response cut;
    cut.body = std::string(1000, 'a');
    // With 1000 bytes of body and the cut set at 400, the transfer ends with 600 bytes still owed.
    cut.cut_after = 400;
    Test_Response to_file;
    // In HTTP a 307 asks the client to repeat the same method and body at the new place, while a
    // 302 lets it turn a POST into a GET. Both targets leave HTTP, so both must be refused.
    to_file.status = 307;
    to_file.headers = {"Location: file:///etc/passwd"};
    Test_Response to_ftp;
    to_ftp.status = 302;
    to_ftp.headers = {"Location: ftp://127.0.0.1/collect"};
    Test_Response huge;
    huge.stream_bytes = 100ll * 1024 * 1024;
    // Only the stated length differs from huge, so a check of the header cannot catch this one;
    // the limit has to act on the bytes as they arrive.
    Test_Response huge_undeclared = huge;
    huge_undeclared.declare_length = false;
    Test_Response broken;
    broken.status = 500;
    return {
        {"never answers", silent, "timed out"},
        {"body cut in the middle", cut, "transfer closed"},
        {"redirect to a file", to_file, "redirect refused"},
        {"redirect to another scheme", to_ftp, "redirect refused"},
        {"100 MB body", huge, "too large"},
        {"100 MB body of no stated length", huge_undeclared, "too large"},
        {"server error", broken, "HTTP 500"},
    };
}

// A last line without a newline still counts. A file that cannot be opened gives 0, which then
// shows up as a wrong count in the caller's check.
int lines_in(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) ++n;
    return n;
}

// A whole engine on its own data directory whose settings name the endpoint.
class Analytics_Endpoint : public ::testing::Test {
protected:
    void start(const std::string& endpoint) {
        dir_ = std::make_unique<Temp_Dir>();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the Engine is built on the directory.
        std::ofstream(dir_->path() / "settings.ini")
            << "analytics.endpoint = " << endpoint << "\ndownload.connect_timeout = 0.5\ndownload.timeout = 0.5\n";
        Engine_Options options;
        options.headless = true;
        options.data_dir = dir_->path();
        engine_ = std::make_unique<Engine>(options);
        register_game_components(engine_->registry());
        std::string error;
        ASSERT_TRUE(engine_->load_scene_file_now(test_data("scenes/empty.xml"), 1, error)) << error;
        Object* o = engine_->scene().create_object("Analytics");
        engine_->scene().add_component<AnalyticsManager>(*o);
        engine_->scene().finish_creation(*o);
        engine_->frame(test_frame_time);
    }
    // Frames, a millisecond apart, until no transfer is left; the frames that ran with one pending.
    int frames_while_pending(int max_frames = 4000) {
        int pending = 0;
        // The check comes before the frame, so with nothing pending the result is 0. The cap of
        // 4000 rounds sleeps at least 4 seconds in all, well past the 0.5 second timeouts; a
        // transfer still alive after that leaves active() above zero for the caller to report.
        for (int i = 0; i < max_frames && engine_->downloads().active() > 0; ++i) {
            engine_->frame(test_frame_time);
            ++pending;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pending;
    }
    // One entry can satisfy several parts: the test asks for the general wording and for the
    // fault's own reason, and expects each once.
    int warnings(const char* part) {
        int n = 0;
        for (const Log_Entry& e : log_.entries())
            if (e.tag == "analytics" && e.text.find(part) != std::string::npos) ++n;
        return n;
    }

    // Members are destroyed in reverse order, so the engine goes first, while its directory, the
    // server and the log capture still exist.
    Log_Capture log_;
    Http_Test_Server server_{60000};
    std::unique_ptr<Temp_Dir> dir_;
    std::unique_ptr<Engine> engine_;
};

TEST_F(Analytics_Endpoint, EachFaultIsLoggedOnceNeverRetriedAndLosesNoEvent) {
    const int events = 4;
    for (const Fault& f : faults()) {
        SCOPED_TRACE(f.name);
        // The number of requests so far names the route. It grows as long as each fault gets at
        // least one post, so the count by path below sees this fault's posts alone.
        std::string route = "/collect_" + std::to_string(server_.requests().size());
        server_.route(route, f.response);
        log_.clear();
        start(server_.url(route));
        for (int i = 0; i < events; ++i) AnalyticsManager::LogScreen_GA(engine_->analytics(), "Menu");
        const int pending = frames_while_pending();
        EXPECT_EQ(engine_->downloads().active(), 0) << "a transfer never ended";
        // The frames went on while the endpoint misbehaved; the slow faults span many of them.
        EXPECT_GE(pending, 1);
        if (std::string(f.name) == "never answers") {
            // Half a second at about a millisecond a round leaves room for hundreds of frames; 30
            // is a loose floor for a slow machine.
            EXPECT_GT(pending, 30);
        }
        // Several posts may fail for one fault, yet the count must be exactly one: repeats stay
        // out of the log.
        EXPECT_EQ(warnings("posting an event failed"), 1);
        EXPECT_EQ(warnings(f.logged), 1);
        // The session line and every event are in the file.
        EXPECT_EQ(lines_in(dir_->path() / "events.jsonl"), events + 1);
        // One post per event, and none again.
        int posts = 0;
        for (const Test_Request& r : server_.requests()) posts += r.path == route ? 1 : 0;
        // The bound is 4 + 1 = 5, the events and the session line. Fewer is accepted, but a retry
        // on top of a full set would make 6.
        EXPECT_LE(posts, events + 1);
        // Thirty more frames give a delayed retry the chance to show itself as an active transfer.
        for (int i = 0; i < 30; ++i) engine_->frame(test_frame_time);
        EXPECT_EQ(engine_->downloads().active(), 0);
        // The engine must go before the next start() replaces dir_, which would otherwise take the
        // data directory from under it.
        engine_.reset();
    }
    // The 100 MB bodies were cut near the size limit, not read to the end.
    EXPECT_LT(server_.bytes_sent(), 80ll * 1024 * 1024);
}

TEST_F(Analytics_Endpoint, ARefusedConnectionIsLoggedOnceAndLosesNoEvent) {
    start("http://127.0.0.1:" + std::to_string(Http_Test_Server::closed_port()) + "/collect");
    for (int i = 0; i < 4; ++i) AnalyticsManager::LogScreen_GA(engine_->analytics(), "Menu");
    // The frame count is ignored here, since a refusal on the local machine can come back almost
    // at once.
    frames_while_pending();
    EXPECT_EQ(engine_->downloads().active(), 0);
    EXPECT_EQ(warnings("posting an event failed"), 1);
    EXPECT_EQ(lines_in(dir_->path() / "events.jsonl"), 5);
}

// The shipped promotion panel on a feed from the test server whose picture misbehaves.
class Promo_Picture : public ::testing::Test {
protected:
    Promo_Picture() {
        register_game_components(game_.registry());
        Settings& s = game_.engine().settings();
        s.set("download.connect_timeout", "0.5");
        s.set("download.timeout", "0.5");
        // The limit is 1 MB, so the 100 MB bodies pass it a hundredfold while the 1000-byte cut
        // body stays far below and fails for its own reason.
        s.set("download.max_picture_bytes", "1048576");
    }
    // Unlike warnings() above, this asks only whether the text turned up, not how often.
    bool logged(const std::string& part) const {
        for (const Log_Entry& e : log_.entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }

    Log_Capture log_{"promo"};
    Http_Test_Server server_{60000};
    Test_Engine game_;
};

TEST_F(Promo_Picture, EachFaultLeavesThePanelHiddenWithTheFramesRunning) {
    std::vector<Fault> cases = faults();
    // The response is never served, because the address built below points at a closed port. The
    // part "onnect" matches the word with a capital or a small first letter.
    cases.push_back({"refused connection", Test_Response(), "onnect"});
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Fault& f = cases[i];
        SCOPED_TRACE(f.name);
        const std::string picture = "/p" + std::to_string(i) + ".png";
        server_.route(picture, f.response);
        const std::string address =
            std::string(f.name) == "refused connection"
                ? "http://127.0.0.1:" + std::to_string(Http_Test_Server::closed_port()) + picture
                : server_.url(picture);
        std::string games;
        // All three games name the same picture, so the panel meets the fault whichever game it
        // picks.
        for (int n = 1; n <= 3; ++n)
            games += "<game id=\"" + std::to_string(n) + "\"><promoText>GAME</promoText><thumbURL>" + address +
                     "</thumbURL><Link>https://promo.example/</Link></game>";
        Test_Response feed;
        feed.body = "<games>" + games + "</games>";
        const std::string feed_path = "/feed" + std::to_string(i) + ".xml";
        server_.route(feed_path, feed);
        log_.clear();
        game_.engine().settings().set("promo.feed_web", server_.url(feed_path));
        game_.load("promo_panel.xml");
        int frames = 0;
        // Two frames run before the other conditions are believed, since a transfer may not have
        // started right after the load. The feed comes before the picture, so active() can touch
        // zero between them; idle() covers that gap.
        while (
            (frames < 2 || game_.engine().downloads().active() > 0 || !game_.find<CrossPromo>("Promo_Panel")->idle()) &&
            frames < 4000) {
            game_.step();
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(game_.engine().downloads().active(), 0) << "a transfer never ended";
        if (std::string(f.name) == "never answers") {
            EXPECT_GT(frames, 30);
        }
        EXPECT_TRUE(logged(f.logged)) << f.name;
        EXPECT_EQ(game_.find<Canvas_Group>("Promo_Panel")->alpha, 0.0f);
        EXPECT_EQ(game_.find<Raw_Image>("PromoImage")->texture, nullptr);
    }
}

}  // namespace
}  // namespace deuce
