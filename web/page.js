// The page around the game: hands emscripten the canvas, the game's code and the saved progress's
// database (both set going by index.html), says it is loading until the game starts, and keeps the
// browser's own gestures (scrolling, zoom, the context menu) off the game. As a phone's app it
// also installs the service worker (sw.js) once the game is on screen, keeps the screen on while
// a game is played, brings the sound back with the first touch after the page was away, and in
// a browser tab goes fullscreen in portrait on the first tap where the browser lets it.
(function () {
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  // The long-press menu, anywhere on the page.
  document.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  document.addEventListener('selectstart', function (e) {
    if (e.target !== document.getElementById('zobrin-keyboard')) e.preventDefault();
  });
  canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); });

  var compiled = window.zobrinStart.compiled;
  var savedData = window.zobrinStart.savedData;
  var files = window.zobrinFiles || {};

  window.Module = {
    canvas: canvas,
    zobrinSavedData: savedData,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    // The game's files under the names the build gave them.
    locateFile: function (path, prefix) {
      var kind = path.substring(path.lastIndexOf('.') + 1);
      return (prefix || '') + (/^zobrin\./.test(path) && files[kind] ? files[kind] : path);
    },
    // No setStatus: with one, emscripten starts the game a timer's turn later, and its progress
    // counts only the assets, not the game's code, the larger download.
    onRuntimeInitialized: function () { if (status.parentNode) status.parentNode.removeChild(status); },
    instantiateWasm: function (imports, done) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) { done(instance, module); });
      }).catch(function (e) {
        console.error('Zobrin Run: the game could not be loaded: ' + e);
        Module.onAbort(e);
      });
      return {};  // the exports arrive through done()
    },
    onAbort: function (what) { status.textContent = 'The game stopped: ' + what; document.body.appendChild(status); },
    // After each frame (pre.js): the first one installs the worker, every one says whether the
    // screen must stay on.
    zobrinOnFrame: function (frame) {
      if (frame === 1) installWorker();
      keepAwake(!!Module._zobrin_web_keeps_awake());
    }
  };
  // The game's state as the scripted runs dump it (engine/script/README.md), for tests.
  window.zobrinState = function () {
    return JSON.parse(Module.UTF8ToString(Module._zobrin_state_dump()));
  };

  // After the first frame, so that its downloads do not slow the game's start. Only a secure
  // page (https, or localhost) may have one.
  function installWorker() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('Zobrin Run: the game cannot be kept for offline play (' + e + ')');
    });
  }

  // The screen stays on while a game is played and the page is seen; the browser lets the lock
  // go when the page is hidden, and it is taken again when a game is on once the page is back.
  var wakeLock = null;
  var wanted = false;
  var asking = false;
  var lockWarned = false;
  function keepAwake(on) {
    if (on === wanted) return;
    wanted = on;
    updateWakeLock();
  }
  function updateWakeLock() {
    if (!navigator.wakeLock) return;
    if (!wanted || document.visibilityState !== 'visible') {
      if (wakeLock) wakeLock.release().catch(function () {});
      wakeLock = null;
      return;
    }
    if (wakeLock || asking) return;
    asking = true;
    navigator.wakeLock.request('screen').then(function (lock) {
      asking = false;
      lock.addEventListener('release', function () { if (wakeLock === lock) wakeLock = null; });
      wakeLock = lock;
      // The game may have ended while the browser answered.
      if (!wanted || document.visibilityState !== 'visible') updateWakeLock();
    }, function (e) {
      asking = false;
      if (!lockWarned) console.warn('Zobrin Run: the screen may turn off during a game (' + e + ')');
      lockWarned = true;
    });
  }
  // Whether the screen is held on now, for tests.
  Module.zobrinScreenKeptOn = function () { return !!wakeLock && !wakeLock.released; };

  document.addEventListener('visibilitychange', function () {
    updateWakeLock();
    if (document.visibilityState === 'visible') resumeAudioOnTouch();
  });

  // A phone's browser suspends the page's audio while it is away and lets it play again only
  // from a touch, a click or a key.
  function resumeAudioOnTouch() {
    var audio = Module.SDL2 && Module.SDL2.audioContext;
    if (!audio || audio.state === 'running') return;
    var events = ['touchend', 'mousedown', 'keydown'];
    var resume = function () {
      events.forEach(function (name) { document.removeEventListener(name, resume, true); });
      if (audio.state !== 'running') audio.resume().catch(function () {});
    };
    events.forEach(function (name) { document.addEventListener(name, resume, true); });
  }

  // In a browser tab on a touch screen, the first tap asks for the whole screen, held in
  // portrait. Installed, the app has both already; a browser that says no leaves the tab as it is.
  var installed = window.matchMedia('(display-mode: fullscreen), (display-mode: standalone), (display-mode: minimal-ui)');
  var touchScreen = window.matchMedia('(pointer: coarse)');
  function goFullscreen() {
    document.removeEventListener('touchend', goFullscreen, true);
    var root = document.documentElement;
    if (installed.matches || document.fullscreenElement || !root.requestFullscreen) return;
    root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('portrait');
    }).catch(function () {});
  }
  if (touchScreen.matches && !installed.matches) document.addEventListener('touchend', goFullscreen, true);
})();
