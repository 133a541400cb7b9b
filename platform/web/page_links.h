#pragma once
// Web addresses opened from the page.
namespace deuce {

// Opens an address (already checked to be http or https) in a new tab with no way back to the
// game's page. With no handle back, a tab the browser blocks cannot be told from one it opened.
bool page_open_address(const char* address);

}  // namespace deuce
