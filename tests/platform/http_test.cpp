/*
 * Drives the download client against a local test server and temporary files, and checks how each
 * transfer ends: its body, status, error text and number of callbacks. A get or post only hands a
 * request over; the callback built by keep runs from a later poll and moves the result into an
 * Outcome, which the polling loops watch. An Outcome must therefore stay at the same address until
 * its callback has run or the transfer is cancelled. Limits are kept small so that failing cases
 * end quickly. The last tests cover https trust and the plain functions that resolve, encode and
 * mask addresses.
 */
#include "platform/http.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/http_test_server.h"
#include "support/temp_dir.h"

namespace deuce {
namespace {

namespace fs = std::filesystem;

// The 0.3 s timeout is what ends the server that never answers, and the 65536 bytes are what the
// oversized bodies and files go past.
Download_Limits short_limits() {
    Download_Limits l;
    l.connect_timeout = 1.0f;
    l.timeout = 0.3f;
    l.max_bytes = 64 * 1024;
    return l;
}

// Polls like the engine does, with a millisecond between polls, for at most max_polls.
// Returns the number of polls made.
int poll_until(Downloads& downloads, const bool& done, int max_polls = 3000) {
    int polls = 0;
    // done is a reference, so a callback run by poll ends the loop. With the default count and the
    // sleep below, it gives up after 3 seconds or a little more.
    while (!done && polls < max_polls) {
        downloads.poll();
        ++polls;
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return polls;
}

struct Outcome {
    bool done = false;
    // Counted apart from done, because a flag alone could not show a callback that ran twice.
    int calls = 0;
    Download_Result result;
};

Download_Done keep(Outcome& out) {
    // Captures the Outcome by reference and moves the result out, so the Download_Result handed to
    // the callback should not be read afterwards.
    return [&out](Download_Result& r) {
        out.result = std::move(r);
        out.done = true;
        ++out.calls;
    };
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class Downloads_Test : public ::testing::Test {
protected:
    Downloads_Test() : downloads_(short_limits()) {}
    Outcome fetch(const std::string& url) {
        Outcome out;
        downloads_.get(url, keep(out));
        poll_until(downloads_, out.done);
        return out;
    }
    // Declared before downloads_, so it is destroyed after it: the client goes away while the
    // server still exists.
    Http_Test_Server server_;
    Downloads downloads_;
    Temp_Dir dir_;
};

struct Server_Case {
    const char* name;
    Test_Response response;
    bool ok;
    const char* error_part;  // in the error text when it fails
};

TEST_F(Downloads_Test, ServerAnswersEndAsTheyShould) {
    ASSERT_TRUE(server_.running());
    Test_Response plain;
    plain.body = "<games/>";
    Test_Response missing;
    missing.status = 404;
    missing.body = "nothing here";
    Test_Response redirect;
    redirect.status = 302;
    redirect.headers = {"Location: /plain"};
    Test_Response to_file;
    to_file.status = 302;
    to_file.headers = {"Location: file:///etc/passwd"};
    Test_Response to_ftp;
    to_ftp.status = 301;
    to_ftp.headers = {"Location: ftp://127.0.0.1/feed.xml"};
    Test_Response cut;
    cut.body = std::string(1000, 'a');
    // The connection closes after 400 of the 1000 bytes, so the part that arrived must not pass
    // for a whole body.
    cut.cut_after = 400;
    Test_Response declared_huge;
    declared_huge.stream_bytes = 100ll * 1024 * 1024;
    Test_Response streamed_huge = declared_huge;
    // Without a declared length the size cannot be known in advance, so the limit has to be
    // applied while the bytes arrive.
    streamed_huge.declare_length = false;
    Test_Response silent;
    silent.never_answer = true;
    const Server_Case cases[] = {
        {"/plain", plain, true, ""},
        {"/missing", missing, false, "HTTP 404"},
        {"/redirect", redirect, true, ""},
        {"/to_file", to_file, false, "redirect refused"},
        {"/to_ftp", to_ftp, false, "redirect refused"},
        {"/cut", cut, false, "transfer closed"},
        {"/declared_huge", declared_huge, false, "too large"},
        {"/streamed_huge", streamed_huge, false, "too large"},
        {"/silent", silent, false, "timed out"},
    };
    for (const Server_Case& c : cases) server_.route(c.name, c.response);
    // All at once, as a frame would see them.
    std::vector<Outcome> outcomes(std::size(cases));
    // The vector already has its final size, because each callback keeps a reference to its
    // element and growing the vector would move them.
    for (std::size_t i = 0; i < std::size(cases); ++i) downloads_.get(server_.url(cases[i].name), keep(outcomes[i]));
    EXPECT_EQ(downloads_.active(), static_cast<int>(std::size(cases)));
    bool all = false;
    for (int polls = 0; polls < 3000 && !all; ++polls) {
        downloads_.poll();
        // Worked out afresh in every round: one outcome still open turns it false again.
        all = true;
        for (const Outcome& o : outcomes) all = all && o.done;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(all);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Server_Case& c = cases[i];
        const Download_Result& r = outcomes[i].result;
        EXPECT_EQ(outcomes[i].calls, 1) << c.name;
        EXPECT_EQ(r.ok(), c.ok) << c.name << ": " << r.error;
        if (c.ok) {
            EXPECT_EQ(r.body, "<games/>") << c.name;
            // The redirect case ends with the status of the page it led to, not with 302.
            EXPECT_EQ(r.status, 200) << c.name;
        } else {
            EXPECT_TRUE(contains(r.error, c.error_part)) << c.name << ": " << r.error;
            EXPECT_TRUE(contains(r.error, server_.url(c.name))) << c.name << ": " << r.error;
            // Holds even where bytes did arrive, as with the 404 page or the 400 bytes of the cut
            // transfer: a failed download hands over no partial body.
            EXPECT_TRUE(r.body.empty()) << c.name;
        }
    }
    EXPECT_EQ(downloads_.active(), 0);
    // The huge bodies were cut off near the limit, not read to the end.
    EXPECT_LT(server_.bytes_sent(), 40ll * 1024 * 1024);
}

TEST_F(Downloads_Test, ARefusedConnectionFails) {
    const Outcome out = fetch("http://127.0.0.1:" + std::to_string(Http_Test_Server::closed_port()) + "/feed.xml");
    ASSERT_TRUE(out.done);
    EXPECT_FALSE(out.result.ok());
    // No HTTP answer ever came, so there is no status to report.
    EXPECT_EQ(out.result.status, 0);
    // The first letter is left out so that "Connect" and "connect" both match.
    EXPECT_TRUE(contains(out.result.error, "onnect")) << out.result.error;
}

TEST_F(Downloads_Test, FileAddressesReadRegularFilesOnly) {
    const fs::path feed = dir_.path() / "a feed.xml";
    std::ofstream(feed) << "<games><game id=\"1\"/></games>";
    const fs::path big = dir_.path() / "big.bin";
    // One byte over the limit, 65537 in all, so the file fails by the smallest possible margin.
    std::ofstream(big) << std::string(short_limits().max_bytes + 1, 'b');
    const fs::path fifo = dir_.path() / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

    // The name contains a space, so this read also depends on file_address encoding it and the
    // client decoding it again.
    const Outcome good = fetch(file_address(feed));
    EXPECT_TRUE(good.result.ok()) << good.result.error;
    EXPECT_EQ(good.result.body, "<games><game id=\"1\"/></games>");
    struct Case {
        fs::path file;
        const char* error_part;
    };
    // A pipe would block the frame that opened it: it must be refused before that.
    const Case bad[] = {{dir_.path(), "not a regular file"},
                        {fifo, "not a regular file"},
                        {dir_.path() / "absent.xml", "no such file"},
                        {big, "too large"}};
    for (const Case& c : bad) {
        const Outcome out = fetch(file_address(c.file));
        EXPECT_FALSE(out.result.ok()) << c.file;
        EXPECT_TRUE(contains(out.result.error, c.error_part)) << c.file << ": " << out.result.error;
    }
}

TEST_F(Downloads_Test, RefusedAddressesEndOnTheNextPollNeverInsideGet) {
    // Besides unsupported schemes, the list has a bare name with no scheme at all and a file
    // address that names another host.
    const char* const refused[] = {"ftp://127.0.0.1/feed.xml", "gopher://x/", "javascript:alert(1)", "feed.xml",
                                   "file://otherhost/etc/hostname"};
    for (const char* url : refused) {
        Outcome out;
        downloads_.get(url, keep(out));
        // Even a refusal known at once waits for poll, so a caller can store the returned id
        // before its callback can run.
        EXPECT_FALSE(out.done) << url;
        downloads_.poll();
        EXPECT_TRUE(out.done) << url;
        EXPECT_FALSE(out.result.ok()) << url;
        EXPECT_TRUE(contains(out.result.error, "refused")) << url << ": " << out.result.error;
    }
    Outcome post;
    downloads_.post(file_address(dir_.path() / "written.txt"), "x", {}, keep(post));
    downloads_.poll();
    EXPECT_TRUE(contains(post.result.error, "refused")) << post.result.error;
    // A file address may be read but not posted to, and the refused post must leave no file
    // behind.
    EXPECT_FALSE(fs::exists(dir_.path() / "written.txt"));
}

TEST_F(Downloads_Test, PostsCarryTheirBodyAndHeaders) {
    Test_Response accepted;
    accepted.status = 204;
    server_.route("/events", accepted);
    Outcome out;
    downloads_.post(server_.url("/events"), "{\"a\":1}", {"Content-Type: application/json"}, keep(out));
    poll_until(downloads_, out.done);
    // Status 204 comes without a body and still counts as success.
    EXPECT_TRUE(out.result.ok()) << out.result.error;
    const std::vector<Test_Request> requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "{\"a\":1}");
    bool typed = false;
    for (const std::string& h : requests[0].headers) typed = typed || h == "Content-Type: application/json";
    EXPECT_TRUE(typed);
}

TEST_F(Downloads_Test, CancelledTransfersNeverCallBack) {
    Test_Response slow;
    slow.delay_ms = 50;
    slow.body = "late";
    server_.route("/slow", slow);
    Outcome cancelled;
    Outcome kept;
    // Both requests go to the same address, so cancelling by id must end this one alone. The
    // server's 50 ms delay keeps them open while that happens.
    const Download_Id id = downloads_.get(server_.url("/slow"), keep(cancelled));
    downloads_.get(server_.url("/slow"), keep(kept));
    downloads_.poll();
    EXPECT_TRUE(downloads_.pending(id));
    downloads_.cancel(id);
    EXPECT_FALSE(downloads_.pending(id));
    downloads_.cancel(id);  // twice is harmless
    // Waiting for the second answer also gives the cancelled one time to arrive, so the zero count
    // below means something.
    poll_until(downloads_, kept.done);
    EXPECT_EQ(kept.result.body, "late");
    EXPECT_EQ(cancelled.calls, 0);

    // The owned form cancels when it goes away.
    Outcome owned;
    {
        Download d;
        d.start(downloads_, server_.url("/slow"), short_limits(), keep(owned));
        EXPECT_TRUE(d.pending());
    }
    // Read straight after the block, with no poll in between: leaving the scope alone removed the
    // transfer.
    EXPECT_EQ(downloads_.active(), 0);
    for (int i = 0; i < 100; ++i) downloads_.poll();
    EXPECT_EQ(owned.calls, 0);
}

TEST_F(Downloads_Test, ACallbackMayStartTheNextDownload) {
    Test_Response a;
    a.body = "/b";
    Test_Response b;
    b.body = "second";
    server_.route("/a", a);
    server_.route("/b", b);
    Outcome second;
    // The callback calls get while poll is still delivering results, so poll has to cope with a
    // new transfer being added under it. The first body, "/b", is the path of the second request.
    downloads_.get(server_.url("/a"), [&](Download_Result& r) { downloads_.get(server_.url(r.body), keep(second)); });
    poll_until(downloads_, second.done);
    EXPECT_EQ(second.result.body, "second");
}

TEST_F(Downloads_Test, TransfersGoOnBetweenPolls) {
    // The main loop only hands requests over: the request reaches the server and its answer is read
    // while nobody polls, so no frame ever waits on a connection or a certificate store.
    Test_Response feed;
    feed.body = "<games/>";
    server_.route("/feed", feed);
    Outcome out;
    downloads_.get(server_.url("/feed"), keep(out));
    EXPECT_TRUE(server_.wait_for_requests("/feed", 1, 5000));
    // The server already has the request, yet nothing is reported, because callbacks run only from
    // poll.
    EXPECT_FALSE(out.done);
    poll_until(downloads_, out.done);
    EXPECT_EQ(out.result.body, "<games/>");
}

// Over TLS from a local server whose certificate only download.ca_file vouches for.
TEST(Https_Downloads, TrustOnlyTheGivenAuthorityAndAreNeverFollowedToPlainHttp) {
    Http_Test_Server secure(20000, Test_Scheme::Https);
    // Stands for the unencrypted side. Its list of requests is the evidence at the end, so nothing
    // in this test may contact it on purpose.
    Http_Test_Server plain;
    ASSERT_TRUE(secure.running());
    ASSERT_FALSE(secure.ca_file().empty());
    Test_Response feed;
    feed.body = "<games/>";
    secure.route("/feed", feed);
    Test_Response to_https;
    to_https.status = 302;
    to_https.headers = {"Location: /feed"};
    secure.route("/to_https", to_https);
    Test_Response to_http;
    to_http.status = 302;
    to_http.headers = {"Location: " + plain.url("/leak")};
    secure.route("/to_http", to_http);
    // Copied from to_http, so it keeps the same Location on the plain server and only the status
    // differs.
    Test_Response keep_post = to_http;
    keep_post.status = 307;  // asks for the same post again, at the plain address
    secure.route("/post_to_http", keep_post);
    Test_Response leak;
    leak.body = "<games/>";
    plain.route("/leak", leak);

    Download_Limits trusted = short_limits();
    trusted.timeout = 5.0f;
    trusted.ca_file = secure.ca_file();
    // The trusted limits become the default here, which the post below relies on because it passes
    // none of its own. Each get passes its limits explicitly.
    Downloads downloads(trusted);
    const auto fetch = [&downloads](const std::string& url, const Download_Limits& limits) {
        Outcome out;
        downloads.get(url, limits, keep(out));
        poll_until(downloads, out.done);
        return out;
    };
    const Outcome good = fetch(secure.url("/feed"), trusted);
    EXPECT_TRUE(good.result.ok()) << good.result.error;
    EXPECT_EQ(good.result.body, "<games/>");
    const Outcome moved = fetch(secure.url("/to_https"), trusted);
    EXPECT_TRUE(moved.result.ok()) << moved.result.error;

    const Outcome down = fetch(secure.url("/to_http"), trusted);
    EXPECT_FALSE(down.result.ok());
    EXPECT_TRUE(contains(down.result.error, "redirect refused: an https address is followed to https only"))
        << down.result.error;
    Outcome posted;
    downloads.post(secure.url("/post_to_http"), "{\"event\":\"x\"}", {"Content-Type: application/json"}, keep(posted));
    poll_until(downloads, posted.done);
    EXPECT_TRUE(contains(posted.result.error, "followed to https only")) << posted.result.error;
    // An error text alone would not prove that the redirect was refused in time; an empty request
    // list shows that neither the get nor the repeated post reached the plain server.
    EXPECT_TRUE(plain.requests().empty()) << "nothing went out in clear";

    // Without the authority the server is a stranger.
    const Outcome stranger = fetch(secure.url("/feed"), short_limits());
    // This client has already reached the same server with the authority given, so trust must
    // follow the limits of each request and not carry over from an earlier one.
    EXPECT_FALSE(stranger.result.ok());
    EXPECT_TRUE(contains(stranger.result.error, "certificate")) << stranger.result.error;
}

TEST(Addresses, TheLogShowsNeitherCredentialsNorQueryValues) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"https://promo.example/feed.xml", "https://promo.example/feed.xml"},
        {"https://promo.example/feed.xml?token=s3cr3t", "https://promo.example/feed.xml?token=\u2026"},
        {"https://promo.example/f?a=1&b=two&flag", "https://promo.example/f?a=\u2026&b=\u2026&flag=\u2026"},
        {"https://promo.example/f?key=abc#part", "https://promo.example/f?key=\u2026#part"},
        {"https://me:pw@promo.example/f?sig=x", "https://promo.example/f?sig=\u2026"},
        {"https://promo.example/f?", "https://promo.example/f?"},
        {"file:///srv/promo/feed.xml", "file:///srv/promo/feed.xml"},
    };
    // Parameter names stay and each value becomes an ellipsis. A bare "flag" gets one too, since
    // it could itself be the secret. A user name and password before the host vanish entirely,
    // while the fragment is kept.
    for (const auto& c : cases) EXPECT_EQ(address_for_log(c.in), c.out) << c.in;
    // And a failed download says where, the same way.
    Downloads downloads(short_limits());
    Outcome out;
    // The ftp scheme is refused without any network, so a single poll is enough to get an error
    // text that contains the address.
    downloads.get("ftp://promo.example/feed.xml?token=s3cr3t", keep(out));
    downloads.poll();
    EXPECT_FALSE(contains(out.result.error, "s3cr3t")) << out.result.error;
    EXPECT_TRUE(contains(out.result.error, "token=")) << out.result.error;
}

TEST(Addresses, ResolveAndEncode) {
    // A raw # would start a fragment and cut the path short, so it becomes %23, and the space
    // becomes %20.
    EXPECT_EQ(file_address("/tmp/a b/c#d.xml"), "file:///tmp/a%20b/c%23d.xml");
    // A relative name replaces the last part of the base path; in the next case "../" also drops
    // the feeds directory.
    EXPECT_EQ(resolve_address("file:///srv/promo/CrossPromoWeb.xml", "thumb_1.png"), "file:///srv/promo/thumb_1.png");
    EXPECT_EQ(resolve_address("https://promo.example/feeds/web.xml", "../pics/1.png"),
              "https://promo.example/pics/1.png");
    // An address with its own scheme comes back unchanged, whatever the base is. Resolving does
    // not judge schemes, so a caller that wants to forbid file addresses from a web feed must
    // check the result itself.
    EXPECT_EQ(resolve_address("https://promo.example/feeds/web.xml", "file:///etc/passwd"), "file:///etc/passwd");
    EXPECT_EQ(resolve_address("", "https://promo.example/1.png"), "https://promo.example/1.png");
    // The scheme is lowered to small letters, so callers can compare it directly; text without a
    // scheme gives an empty string.
    EXPECT_EQ(address_scheme("HTTPS://x"), "https");
    EXPECT_EQ(address_scheme("thumb.png"), "");
}

}  // namespace
}  // namespace deuce
