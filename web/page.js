// The page around the game: the loading bar, sound after the first gesture (and none while the tab
// is hidden), a clear message when something stops the game, a note when saves cannot be kept, and
// the service worker that lets it start again offline. Loaded before deuce.js, which reads Module.
var Module = (function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var label = document.getElementById('loading-text');
  var problem = document.getElementById('problem');
  var problem_text = document.getElementById('problem-text');
  var note = document.getElementById('note');
  var started = false;
  // The build's files by their plain names (index.html carries the table, tools/web_pack.mjs).
  var files = window.deuceFiles || {};

  function show_problem(text) {
    problem_text.textContent = text;
    problem.hidden = false;
    loading.classList.add('done');
  }
  // Starting again means the plain address: a bad setting in it would only stop the game again.
  var reload = document.getElementById('problem-reload');
  reload.addEventListener('click', function () { window.location.href = window.location.pathname; });

  var note_timer = 0;
  function show_note(text, seconds) {
    note.textContent = text;
    note.hidden = false;
    clearTimeout(note_timer);
    note_timer = setTimeout(function () { note.hidden = true; }, seconds * 1000);
  }

  // The game names what it cannot use as its command line would ("bad value 'x' for --seed (try
  // --help)"); the page names the address's own setting instead.
  function address_problem(text) {
    var plain = text.replace(/\s*\(try --help\)\s*$/, '').replace(/;\s*try --help\)/, ')')
      .replace(/--([a-z][a-z-]*)/g, '“$1”');
    return 'This page’s address has a setting the game cannot use: ' + plain +
      '. RELOAD starts the game without it.';
  }

  var module = {
    canvas: canvas,
    locateFile: function (path, prefix) { return (prefix || '') + (files[path] || path); },
    // "Downloading data... (1234/5678)" from the data package while it arrives.
    setStatus: function (text) {
      if (started || !text) return;
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) {
        var share = Math.min(1, Number(m[1]) / Math.max(1, Number(m[2])));
        fill.style.width = (share * 100).toFixed(1) + '%';
        label.textContent = 'Loading… ' + Math.round(share * 100) + '%';
      } else if (/Running/.test(text)) {
        fill.style.width = '100%';
        label.textContent = 'Starting…';
      }
    },
    monitorRunDependencies: function () {},
    // The first frame is on the canvas: the loading screen goes, and the files just loaded are
    // kept for offline starts.
    deuceFirstFrame: function () {
      // Milliseconds since the navigation began, for tools/web_bench.mjs.
      window.deuceFirstFrameAt = performance.now();
      started = true;
      loading.classList.add('done');
      register_worker();
    },
    // Lines the game writes before its first frame are its reasons for not starting (a bad address
    // setting, say).
    deuceStderr: function (text) {
      if (!started && /^deuce: /.test(text)) show_problem(address_problem(text.replace(/^deuce: /, '')));
    },
    // The exit control: a page cannot close its tab, so it says goodbye and offers a new game.
    deuceStopped: function (status) {
      show_problem(status === 0 ? 'Thanks for playing.' : 'The game stopped after an error.');
      reload.textContent = 'PLAY AGAIN';
    },
    // pre.js found no storage, or the storage refused a save: once, for a while.
    deuceNoStorage: function () {
      show_note('Progress will not be kept: this browser gives the game no storage.', 8);
    },
    onAbort: function (what) { show_problem('The game stopped: ' + what); },
    deuceGestureSeen: false
  };

  function audio_context() {
    var sdl = module.SDL2;
    return sdl && sdl.audioContext ? sdl.audioContext : null;
  }
  // Browsers let a page make sound only after a gesture. The game keeps its timing silently until
  // then and starts sounding at the first tap, click or key, whatever it lands on.
  function on_gesture() {
    module.deuceGestureSeen = true;
    var context = audio_context();
    if (context && context.state === 'suspended' && document.visibilityState !== 'hidden') context.resume();
    canvas.focus();
  }
  ['pointerdown', 'pointerup', 'touchend', 'mouseup', 'keydown'].forEach(function (kind) {
    window.addEventListener(kind, on_gesture, true);
  });
  // A tab in the background makes no sound (the game pauses itself); it sounds again on return.
  document.addEventListener('visibilitychange', function () {
    var context = audio_context();
    if (!context) return;
    if (document.visibilityState === 'hidden') {
      if (context.state === 'running') context.suspend();
    } else if (module.deuceGestureSeen && context.state === 'suspended') {
      context.resume();
    }
  });

  function register_worker() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('deuce: no offline copy (' + error + ')');
    });
  }

  canvas.addEventListener('webglcontextlost', function (event) {
    event.preventDefault();
    show_problem('The graphics stopped (the browser took the WebGL context back). Reload to play on.');
  });
  window.addEventListener('error', function (event) {
    if (!started) show_problem('The game could not start: ' + (event.message || 'an error in the page'));
  });
  if (typeof WebAssembly !== 'object') show_problem('This browser cannot run WebAssembly.');
  return module;
})();
