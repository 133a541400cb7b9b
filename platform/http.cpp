// The download front: one slot pool of transfers for both builds, the refusals and limits they share,
// and delivery on the main loop. The bytes move in the transport (platform/http_transport.h).
#include "platform/http.h"

#include <system_error>

#include "platform/http_transport.h"

namespace deuce {

// Takes requests on the main loop, turns away those that cannot run, hands the rest to the
// transport and turns its ends into callbacks. start() puts every request into the pool, refused
// or not, so the caller gets an id either way. A refusal enters finished_ at once; other transfers
// enter it when poll() collects their end. cancel() just empties the slot: ids left behind in
// finished_ or in the transport's ends then resolve to null, and poll() skips them.
struct Download_Transfer {
    Download_Result result;
    Download_Done done;
    std::int64_t max_bytes = 0;
    bool in_transport = false;  // the transport holds it until it reports the end
    bool ended = false;         // waiting for its callback
};

// Defined here so that the header can hold the list without knowing Transfer_End.
struct Downloads::Ends {
    std::vector<Transfer_End> list;
};

namespace {

// Empty when the file:// address names a regular file no bigger than the limit. Checked before the
// transport opens it: a pipe or a device would never end.
std::string check_file(std::string_view url, std::int64_t max_bytes) {
    std::string path;
    if (!local_file_path(url, path)) return "refused: not a local file address";
    if (path.empty()) return "not a valid file address";
    std::error_code ec;
    const std::filesystem::path file(path);
    // status() follows symbolic links, so a link to a pipe is refused like the pipe itself.
    const std::filesystem::file_status st = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(st)) return "no such file";
    if (!std::filesystem::is_regular_file(st)) return "not a regular file";
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // A file of exactly max_bytes passes. When the size cannot be read the file passes too, and
    // the transport's own limit decides.
    if (!ec && size > static_cast<std::uintmax_t>(max_bytes))
        return "too large: more than " + std::to_string(max_bytes) + " bytes";
    return {};
}

}  // namespace

Downloads::Downloads(const Download_Limits& defaults)
    : defaults_(defaults),
      transport_(make_http_transport()),
      transfers_(std::make_unique<Slot_Pool<Download_Transfer>>()),
      ends_(std::make_unique<Ends>()) {
    // Clearing and erasing keep the capacity, so up to 16 ends a frame need no growth of these
    // lists.
    finished_.reserve(16);
    ends_->list.reserve(16);
}

// The transport goes first: its thread stops before the transfers it reports on are freed.
Downloads::~Downloads() { transport_.reset(); }

// Counts refused and ended transfers until their callback is due, so poll() can take 0 to mean
// there is nothing to deliver.
int Downloads::active() const { return transfers_->size(); }

Download_Id Downloads::start(std::string_view url, const Download_Limits& limits, bool is_post, std::string body,
                             const std::vector<std::string>& headers, Download_Done done) {
    std::unique_ptr<Download_Transfer> owned = std::make_unique<Download_Transfer>();
    Download_Transfer& t = *owned;
    t.max_bytes = limits.max_bytes;
    t.result.url = std::string(url);
    t.done = std::move(done);
    // The pool takes over the pointer, not a copy, so t still refers to the stored transfer below.
    const Download_Id id = transfers_->add(std::move(owned));

    // Refusals end at once, but their callbacks still wait for the next poll.
    const std::string scheme = address_scheme(url);
    std::string refusal;
    if (is_post && scheme != "http" && scheme != "https")
        refusal = "refused: only http and https addresses take posts";
    else if (scheme != "http" && scheme != "https" && scheme != "file")
        refusal = "refused: only http, https and file addresses are downloaded";
    else if (scheme == "file")
        refusal = check_file(url, limits.max_bytes);
    // Asked last, so a bad address is reported as such even when the transport cannot run.
    if (refusal.empty()) refusal = transport_->problem();
    if (!refusal.empty()) {
        t.result.error = refusal + " (" + address_for_log(url) + ")";
        t.ended = true;
        finished_.push_back(id);
        return id;
    }
    Transfer_Request request;
    // Copied, not moved: poll() still needs the address for its scheme check and its error text.
    request.url = t.result.url;
    request.is_post = is_post;
    request.body = std::move(body);
    request.headers = headers;
    request.limits = limits;
    t.in_transport = true;
    transport_->start(id, std::move(request));
    return id;
}

// Turns false just before the callback runs, so a transfer is not pending inside its own callback.
bool Downloads::pending(Download_Id id) const { return transfers_->contains(id); }

void Downloads::cancel(Download_Id id) {
    // The slot is emptied before the transport is told, so an end already on its way finds no
    // transfer. The callback object is destroyed with t on return.
    const std::unique_ptr<Download_Transfer> t = transfers_->remove(id);
    if (t && t->in_transport) transport_->cancel(id);
}

void Downloads::poll() {
    // polling_ stops a callback from entering poll() again; a nested pass would erase entries of
    // finished_ that the outer loop still indexes.
    if (active() == 0 || polling_) return;
    polling_ = true;
    std::vector<Transfer_End>& ends = ends_->list;
    transport_->collect(ends);
    for (Transfer_End& e : ends) {
        Download_Transfer* t = transfers_->get(e.id);
        if (!t || t->ended) continue;  // cancelled meanwhile
        Download_Result& r = t->result;
        r.status = e.status;
        const std::string scheme = address_scheme(r.url);
        // File transfers have status 0, so the 2xx test must apply to web addresses alone.
        const bool web = scheme == "http" || scheme == "https";
        if (e.too_large)
            r.error = "too large: more than " + std::to_string(t->max_bytes) + " bytes";
        else if (!e.error.empty())
            r.error = std::move(e.error);
        else if (web && (r.status < 200 || r.status >= 300))
            r.error = "HTTP " + std::to_string(r.status);
        if (r.error.empty()) r.body = std::move(e.body);
        if (!r.error.empty()) {
            r.error += " (" + address_for_log(r.url) + ")";
            r.body.clear();
        }
        t->in_transport = false;
        t->ended = true;
        finished_.push_back(e.id);
    }
    // The list is emptied before any callback runs, so the next collect() appends to an empty one.
    ends.clear();
    // Callbacks may start or cancel transfers; those started now are delivered on a later pass.
    const std::size_t count = finished_.size();
    // With 3 ended transfers, a callback that starts a refused one makes finished_ 4 long, but
    // count stays 3. The fourth moves to the front in the erase below and is delivered by the next
    // poll.
    for (std::size_t i = 0; i < count; ++i) {
        // Copied by value, because a callback may grow finished_ and move its storage.
        const Download_Id id = finished_[i];
        Download_Transfer* t = transfers_->get(id);
        if (!t || !t->ended) continue;
        Download_Result result = std::move(t->result);
        Download_Done done = std::move(t->done);
        // Result and callback are moved out and the slot freed first, so the callback may start
        // transfers or cancel its own id without touching what is being delivered.
        transfers_->remove(id);
        if (done) done(result);
    }
    finished_.erase(finished_.begin(), finished_.begin() + static_cast<std::ptrdiff_t>(count));
    polling_ = false;
}

Download_Id Downloads::get(std::string_view url, Download_Done done) {
    return start(url, defaults_, false, {}, {}, std::move(done));
}

Download_Id Downloads::get(std::string_view url, const Download_Limits& limits, Download_Done done) {
    return start(url, limits, false, {}, {}, std::move(done));
}

Download_Id Downloads::post(std::string_view url, std::string body, const std::vector<std::string>& headers,
                            Download_Done done) {
    return start(url, defaults_, true, std::move(body), headers, std::move(done));
}

Download::Download(Download&& other) noexcept : downloads_(other.downloads_), id_(other.id_) {
    // The source forgets the transfer; otherwise its destructor would cancel what now belongs to
    // this object.
    other.downloads_ = nullptr;
    other.id_ = Download_Id();
}

Download& Download::operator=(Download&& other) noexcept {
    if (this != &other) {
        // Cancels the transfer held so far, which would otherwise run on without an owner.
        reset();
        downloads_ = other.downloads_;
        id_ = other.id_;
        other.downloads_ = nullptr;
        other.id_ = Download_Id();
    }
    return *this;
}

void Download::start(Downloads& downloads, std::string_view url, const Download_Limits& limits, Download_Done done) {
    // Starting again replaces the earlier transfer, and its callback will not run.
    reset();
    downloads_ = &downloads;
    id_ = downloads.get(url, limits, std::move(done));
}

void Download::reset() {
    // The id may have finished long ago; cancel() ignores it then. The Downloads object must
    // outlive this one, since the pointer is not owning.
    if (downloads_) downloads_->cancel(id_);
    downloads_ = nullptr;
    id_ = Download_Id();
}

}  // namespace deuce
