// What the desktop's and the browser's downloads share: addresses and the download handle.
#include "platform/http.h"

namespace deuce {
namespace {

bool is_scheme_char(char c, bool first) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    return !first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
}

}  // namespace

std::string address_for_log(std::string_view url) {
    const std::size_t start = url.find("://");
    if (start == std::string_view::npos) return std::string(url);
    const std::size_t host = start + 3;
    const std::size_t end = url.find_first_of("/?#", host);
    const std::size_t at =
        url.substr(host, end == std::string_view::npos ? std::string_view::npos : end - host).rfind('@');
    if (at == std::string_view::npos) return std::string(url);
    return std::string(url.substr(0, host)) + std::string(url.substr(host + at + 1));
}

std::string address_scheme(std::string_view url) {
    std::size_t i = 0;
    while (i < url.size() && is_scheme_char(url[i], i == 0)) ++i;
    if (i == 0 || i >= url.size() || url[i] != ':') return {};
    std::string scheme(url.substr(0, i));
    for (char& c : scheme)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return scheme;
}

std::string file_address(const std::filesystem::path& absolute) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out = "file://";
    const std::string path = absolute.generic_string();
    if (path.empty() || path.front() != '/') out += '/';
    for (char ch : path) {
        const unsigned char c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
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
    other.downloads_ = nullptr;
    other.id_ = Download_Id();
}

Download& Download::operator=(Download&& other) noexcept {
    if (this != &other) {
        reset();
        downloads_ = other.downloads_;
        id_ = other.id_;
        other.downloads_ = nullptr;
        other.id_ = Download_Id();
    }
    return *this;
}

void Download::start(Downloads& downloads, std::string_view url, const Download_Limits& limits, Download_Done done) {
    reset();
    downloads_ = &downloads;
    id_ = downloads.get(url, limits, std::move(done));
}

void Download::reset() {
    if (downloads_) downloads_->cancel(id_);
    downloads_ = nullptr;
    id_ = Download_Id();
}

}  // namespace deuce
