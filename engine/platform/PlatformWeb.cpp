// Platform services of the browser build: addresses open in a new tab, and the save folder's
// IndexedDB copy (the folder itself is mounted by the page's loader, web/pre.js, before the game
// starts, and filled from IndexedDB then).
#include "engine/platform/Web.h"

#include <emscripten.h>

// clang-format off
EM_JS(int, wildcat_web_open_url, (const char* url), {
  var w = window.open(UTF8ToString(url), '_blank');
  if (!w) return 0;
  // The game's page is no business of the page it opened.
  try { w.opener = null; } catch (e) {}
  return 1;
});

EM_JS(void, wildcat_web_sync_saves, (), {
  var s = Module.wildcatSaves || (Module.wildcatSaves = { busy: false, again: false, synced: 0, failed: 0 });
  function run() {
    s.busy = true;
    FS.syncfs(false, function(err) {
      s.busy = false;
      if (err) {
        s.failed++;
        console.error("wildcat: the save could not be copied to the browser's storage (" + err + "); it lasts only as long as this page");
      } else {
        s.synced++;
      }
      if (s.again) { s.again = false; run(); }
    });
  }
  if (s.busy) s.again = true; else run();
});
// clang-format on

namespace wc::web {

bool OpenUrl(const std::string& url, std::string* why) {
  if (wildcat_web_open_url(url.c_str())) return true;
  *why = "the browser blocked the new tab";
  return false;
}

void SyncSaves() { wildcat_web_sync_saves(); }

}  // namespace wc::web
