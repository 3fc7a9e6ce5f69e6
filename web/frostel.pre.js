// Runs before the game's main(): the page's address becomes its command line, a script
// named there is fetched from scripts/ beside the page, and the save folder is kept in the
// browser's IndexedDB (IDBFS), filled from it before main() starts.
(function () {
  // The launch options a page may be given, and the characters their values may hold: a
  // value is a word, a number or a time, never a path or an address.
  var allowed = { scene: 1, seed: 1, now: 1, lang: 1, ads: 1, script: 1, autoplay: 1 };
  var params = new URLSearchParams(location.search);
  var args = [], script = null;
  params.forEach(function (value, key) {
    if (!allowed[key]) { console.log('frostel: the page takes no option "' + key + '"; it is left out'); return; }
    value = value.replace(/[^A-Za-z0-9:.,_-]/g, '_');
    if (key === 'script') {
      script = value;
      args.push('--headless');
      value = '/scripts/' + script;
    }
    args.push('--' + key);
    if (value !== '') args.push(value);
  });
  Module.arguments = args;
  Module.frostelScriptRun = script !== null;

  Module.preRun = Module.preRun || [];
  Module.preRun.push(function () {
    // The save folder: $XDG_DATA_HOME/frostel/, as on the desktop.
    ENV.XDG_DATA_HOME = '/saves';
    FS.mkdir('/saves');
    FS.mount(IDBFS, {}, '/saves');
    addRunDependency('saves');
    FS.syncfs(true, function (err) {
      if (err) console.log('saves: the browser keeps no storage for this page (' + err + '); the game runs, but nothing it saves will last');
      removeRunDependency('saves');
    });
    if (script !== null) {
      addRunDependency('script');
      fetch('scripts/' + encodeURIComponent(script), { cache: 'no-store' })
        .then(function (r) { if (!r.ok) throw new Error('HTTP ' + r.status); return r.text(); })
        .then(function (t) { FS.mkdirTree('/scripts'); FS.writeFile('/scripts/' + script, t); })
        .catch(function (e) { console.log('frostel: cannot fetch the script ' + script + ': ' + e.message); })
        .finally(function () { removeRunDependency('script'); });
    }
  });

  // One sync at a time; one asked for meanwhile runs when it ends. IDBFS writes every file
  // changed since the last sync in one IndexedDB transaction: a tab closed during a sync
  // keeps what the sync before it stored, whole.
  var syncing = false, again = false, whenSynced = [];
  Module.frostelSync = function () {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.log('saves: cannot store them in the browser: ' + err);
      else Module.frostelSyncsDone = (Module.frostelSyncsDone || 0) + 1;  // for a test to wait on
      if (again) { again = false; Module.frostelSync(); return; }
      var fns = whenSynced; whenSynced = [];
      fns.forEach(function (fn) { fn(); });
    });
  };
  // Runs `fn` once every save asked for so far is in IndexedDB.
  Module.frostelAfterSync = function (fn) { if (!syncing) fn(); else whenSynced.push(fn); };
  // The program's end: told once its last save is stored, so a test never closes the page
  // before it.
  Module.frostelEnd = function (code) {
    Module.frostelAfterSync(function () { console.log('FROSTEL-END ' + code); });
  };
  document.addEventListener('visibilitychange', function () {
    if (document.hidden && Module.frostelSync && typeof FS !== 'undefined') Module.frostelSync();
  });
})();
