#include "platform/web/page_links.h"

#include <emscripten.h>

namespace deuce {
namespace {
// clang-format off
EM_JS(void, page_open_tab, (const char* address), {
    window.open(UTF8ToString(address), "_blank", "noopener,noreferrer");
});
// clang-format on
}  // namespace

bool page_open_address(const char* address) {
    page_open_tab(address);
    return true;
}

}  // namespace deuce
