// The page around the game: hands emscripten the canvas, the game's code and the saved progress's
// database (both set going by index.html), says it is loading until the game starts, and keeps the
// browser's own gestures (scrolling, zoom, the context menu) off the game.
(function () {
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); });

  var compiled = window.zobrinStart.compiled;
  var savedData = window.zobrinStart.savedData;

  window.Module = {
    canvas: canvas,
    zobrinSavedData: savedData,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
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
    onAbort: function (what) { status.textContent = 'The game stopped: ' + what; document.body.appendChild(status); }
  };
  // The game's state as the scripted runs dump it (engine/script/README.md), for tests.
  window.zobrinState = function () {
    return JSON.parse(Module.UTF8ToString(Module._zobrin_state_dump()));
  };
})();
