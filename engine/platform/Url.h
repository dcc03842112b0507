// Opening web addresses in the player's browser (SDL_OpenURL), for links such as a privacy page.
//
// Only https addresses with a host are accepted: a scheme other than https (http, file:,
// javascript:, a custom app scheme), user names in the address, spaces, control characters,
// characters outside what an address may carry, or a malformed host or port are refused with a
// "url.rejected" report and false. Every accepted request is recorded (Opened(), and under "urls"
// in --dump-state) whether or not a browser is launched; no browser is launched when the game has
// no window (headless runs) or when the environment variable WILDCAT_NO_BROWSER is set (tests).
// Main thread only.
//
// Index: Check - Open - Opened.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace wc::Url {

// Why `url` would be refused, or an empty string when it would be opened.
std::string Check(std::string_view url);
// Opens `url` (see above). False when it was refused or the system could not open it.
bool Open(std::string_view url);
// Every accepted address, in order.
const std::vector<std::string>& Opened();
void ClearOpened();

}  // namespace wc::Url
