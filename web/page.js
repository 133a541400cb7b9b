// The page around the game: the loading bar, sound after the first gesture, and a clear
// message when something stops the game. Loaded before deuce.js, which reads Module.
var Module = (function () {
  'use strict';
  var canvas = document.getElementById('canvas');
  var loading = document.getElementById('loading');
  var fill = document.getElementById('loading-fill');
  var label = document.getElementById('loading-text');
  var problem = document.getElementById('problem');
  var problem_text = document.getElementById('problem-text');
  var started = false;

  function show_problem(text) {
    problem_text.textContent = text;
    problem.hidden = false;
    loading.classList.add('done');
  }
  var reload = document.getElementById('problem-reload');
  reload.addEventListener('click', function () { window.location.reload(); });

  var module = {
    canvas: canvas,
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
    // The first frame is on the canvas: the loading screen goes.
    deuceFirstFrame: function () {
      // Milliseconds since the navigation began, for tools/web_bench.mjs.
      window.deuceFirstFrameAt = performance.now();
      started = true;
      loading.classList.add('done');
    },
    // Lines the game writes before its first frame are its reasons for not starting (a bad address
    // parameter, say).
    deuceStderr: function (text) {
      if (!started && /^deuce: /.test(text)) show_problem(text.replace(/^deuce: /, ''));
    },
    // The exit control: a page cannot close its tab, so it says goodbye and offers a new game.
    deuceStopped: function (status) {
      show_problem(status === 0 ? 'Thanks for playing.' : 'The game stopped after an error.');
      reload.textContent = 'PLAY AGAIN';
    },
    onAbort: function (what) { show_problem('The game stopped: ' + what); },
    deuceGestureSeen: false
  };

  // Browsers let a page make sound only after a gesture. The game keeps its timing silently until
  // then and starts sounding at the first tap, click or key.
  function on_gesture() {
    module.deuceGestureSeen = true;
    var sdl = module.SDL2;
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
    canvas.focus();
  }
  ['pointerup', 'touchend', 'mouseup', 'keydown'].forEach(function (kind) {
    window.addEventListener(kind, on_gesture, true);
  });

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
