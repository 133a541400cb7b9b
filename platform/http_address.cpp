// What the desktop's and the browser's downloads share about addresses.
#include "platform/http.h"

namespace deuce {
namespace {

// Works on addresses as plain text: finds the scheme, builds file addresses and hides private
// parts before logging, with no state kept between calls. The transfer code compares what
// address_scheme() returns with lower-case names, so case is folded there. address_for_log() first
// cuts the user part out, then passes the query to redacted_query().
bool is_scheme_char(char c, bool first) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
    return !first && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.');
}

// "a=1&b&c=" -> "a=…&b=…&c=": names stay, so the log still says which parameter was sent.
std::string redacted_query(std::string_view query) {
    std::string out;
    std::size_t at = 0;
    // The test includes the end, so the empty part after a trailing '&' gets its turn and "a=1&"
    // keeps its '&'.
    while (at <= query.size()) {
        std::size_t end = query.find('&', at);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view part = query.substr(at, end - at);
        if (!out.empty() || at > 0) out += '&';
        const std::size_t eq = part.find('=');
        if (!part.empty()) {
            // Without '=', eq is npos and the whole part is the name. Both "b" and "c=" therefore
            // end in "=…".
            out += part.substr(0, eq);
            out += "=\u2026";
        }
        at = end + 1;
    }
    return out;
}

}  // namespace

std::string address_for_log(std::string_view url) {
    std::string out;
    const std::size_t start = url.find("://");
    if (start == std::string_view::npos) {
        out = std::string(url);
    } else {
        const std::size_t host = start + 3;
        // The host part stops at the first of these, so an '@' in the path or query is not taken
        // for the end of a password.
        const std::size_t end = url.find_first_of("/?#", host);
        const std::size_t at =
            url.substr(host, end == std::string_view::npos ? std::string_view::npos : end - host).rfind('@');
        out = at == std::string_view::npos ? std::string(url)
                                           : std::string(url.substr(0, host)) + std::string(url.substr(host + at + 1));
    }
    const std::size_t question = out.find('?');
    if (question == std::string::npos) return out;
    // The fragment is set aside and put back unchanged: "?a=1#top" becomes "?a=…#top".
    const std::size_t hash = out.find('#', question);
    const std::string query =
        out.substr(question + 1, hash == std::string::npos ? std::string::npos : hash - question - 1);
    return out.substr(0, question + 1) + redacted_query(query) + (hash == std::string::npos ? "" : out.substr(hash));
}

std::string address_scheme(std::string_view url) {
    std::size_t i = 0;
    while (i < url.size() && is_scheme_char(url[i], i == 0)) ++i;
    // "feed.xml" runs to the end without a colon and "//host" has no leading letter, so both give
    // an empty scheme.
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
        // Unsigned, so that bytes above 127 give a table index of 0 to 15: the two UTF-8 bytes of
        // "é" become "%C3%A9".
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

}  // namespace deuce
