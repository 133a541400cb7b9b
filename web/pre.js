// Runs inside the game's module before it starts (emcc --pre-js): the saves in the browser's
// persistent storage, the command line from the page's address, and where the game's output goes.
(function () {
  'use strict';
  var saves = '/persist';

  // ?autoplay=1&seed=3 becomes --autoplay --seed 3. Only these reach the game; a bad value is
  // refused by the game's own parser, which names it.
  var flags = { autoplay: '--autoplay', stats: '--stats' };
  var values = { seed: '--seed', matches: '--matches', mode: '--mode', difficulty: '--difficulty',
                 rung: '--rung', skill: '--skill', scene: '--scene', frames: '--frames',
                 player: '--player', 'reaction-ms': '--reaction-ms',
                 'input-delay-ms': '--input-delay-ms' };
  var query = new URLSearchParams(window.location.search);
  // The built-in player plays on a save of its own: a visitor's coins never ride on it.
  var autoplay = query.has('autoplay') && query.get('autoplay') !== '0' && query.get('autoplay') !== 'false';
  var args = ['--data-dir', saves + (autoplay ? '/autoplay' : '/deuce')];
  query.forEach(function (value, key) {
    if (flags[key]) {
      if (value !== '0' && value !== 'false') args.push(flags[key]);
    } else if (values[key]) {
      args.push(values[key], value);
    }
  });
  // The built-in player starts at the match, as the main menu would have set it up.
  if (args.indexOf('--autoplay') >= 0 && !query.has('scene')) args.push('--scene', '2');
  Module['arguments'] = args;

  // The game's log: errors as errors, warnings as warnings, everything else as plain lines.
  Module['print'] = function (text) { console.log(text); };
  Module['printErr'] = function (text) {
    if (/^\[ERROR\]/.test(text) || /^deuce: /.test(text)) console.error(text);
    else if (/^\[WARNING\]/.test(text)) console.warn(text);
    else console.log(text);
    if (Module['deuceStderr']) Module['deuceStderr'](text);
  };

  // IndexedDB keeps a copy of the save folder. A store commit ends with fsync() on its file; that is
  // when the copy is brought up to date, in one IndexedDB transaction, so the copy always holds a
  // whole commit: the last one, or the one before if the tab closed in between.
  var syncing = false;
  var again = false;
  var queued = false;
  var syncs = 0;
  function persist() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) {
        console.warn('deuce: the browser storage refused the save: ' + error);
        storage_lost('refused');
      } else {
        syncs++;
      }
      if (again) { again = false; persist(); }
    });
  }
  function persist_soon() {
    if (queued) return;
    queued = true;
    setTimeout(function () { queued = false; persist(); }, 0);
  }
  // For the page and its tests: how many copies were made, and whether one is still on its way.
  Module['deuceSaves'] = function () { return { synced: syncs, pending: syncing || queued || again }; };

  // No storage (no IndexedDB at all, or one that refuses): the saves live in memory for the session
  // and the page says so, once; nothing else changes.
  var lost = false;
  function storage_lost(why) {
    if (lost) return;
    lost = true;
    Module['deuceStorageLost'] = why;
    if (Module['deuceNoStorage']) Module['deuceNoStorage'](why);
  }
  function has_indexed_db() {
    try {
      return typeof indexedDB !== 'undefined' && indexedDB !== null && typeof indexedDB.open === 'function';
    } catch (e) {
      return false;  // a blocked storage may throw on the mere look
    }
  }

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir(saves);
    if (!has_indexed_db()) {
      console.warn('deuce: no browser storage for saves; this session is not kept');
      storage_lost('none');
      return;
    }
    FS.mount(IDBFS, {}, saves);
    var file_stream = MEMFS.ops_table.file.stream;
    file_stream.fsync = function (stream) {
      if (!lost && stream.node && stream.node.mount && stream.node.mount.mountpoint === saves) persist_soon();
      return 0;
    };
    addRunDependency('deuce-saves');
    FS.syncfs(true, function (error) {
      // Private windows may have no storage: the game then keeps the session's values in memory.
      if (error) {
        console.warn('deuce: no browser storage for saves (' + error + '); this session is not kept');
        storage_lost('refused');
      }
      removeRunDependency('deuce-saves');
    });
  });
  // A tab going to the background may never come back: the copy is brought up to date then too.
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden' && !lost && typeof FS !== 'undefined' && FS.syncfs) persist();
  });
  window.addEventListener('pagehide', function () { if (!lost && typeof FS !== 'undefined' && FS.syncfs) persist(); });
})();
