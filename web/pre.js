// Runs inside wildcat.js before the game starts (emscripten's --pre-js): turns the page's address
// into the game's command line and mounts the save folder over IndexedDB.
//
//   ?seed=N          the random seed
//   ?script=TEXT     a scenario script, its lines separated by newlines (%0A in the address)
//   ?seconds=S       stop after S seconds of game time
//   ?frames=N        stop after N frames
//   ?dump-state=NAME at the end, print the state dump to the console as "wildcat dump NAME {...}"
//   ?fixed-dt=S      the headless clock: every frame is S seconds of game time, however long it
//                    takes to draw (as --headless --fixed-dt S; the page still draws each frame)
//
// Anything else in the address is left to the page. A value the game refuses stops it with the
// same message a command line would get ("wildcat: ..." on the console, then "wildcat exit 2").
(function () {
  var query = new URLSearchParams(typeof location !== 'undefined' ? location.search : '');
  var args = ['--save-dir', '/save', '--assets', '/assets'];
  ['seed', 'seconds', 'frames', 'dump-state', 'fixed-dt'].forEach(function (name) {
    if (query.has(name)) args.push('--' + name, query.get(name));
  });
  if (query.has('fixed-dt')) args.push('--headless');
  var script = query.get('script');
  if (script !== null) args.push('--script', '/page/script');
  Module['arguments'] = args;

  Module['preRun'] = Module['preRun'] || [];
  if (typeof Module['preRun'] === 'function') Module['preRun'] = [Module['preRun']];
  Module['preRun'].push(function () {
    if (script !== null) {
      FS.mkdir('/page');
      FS.writeFile('/page/script', script);
    }
    // The save folder lives in memory while the page runs and is copied to IndexedDB after each
    // save (engine/platform/PlatformWeb.cpp); here it is filled from there before the game reads it.
    FS.mkdir('/save');
    Module['wildcatSaves'] = { busy: false, again: false, synced: 0, failed: 0, loaded: false };
    try {
      FS.mount(IDBFS, {}, '/save');
    } catch (e) {
      console.warn('wildcat: no browser storage for saves (' + e + '); a game lasts only as long as this page');
      return;
    }
    addRunDependency('wildcat-saves');
    FS.syncfs(true, function (err) {
      if (err) {
        console.warn('wildcat: the saves in the browser\'s storage cannot be read (' + err +
                     '); a game lasts only as long as this page');
      } else {
        Module['wildcatSaves'].loaded = true;
      }
      removeRunDependency('wildcat-saves');
    });
  });
})();
