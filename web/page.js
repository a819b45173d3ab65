// The page around the game: hands emscripten the canvas, shows progress until the first frame,
// and keeps the browser's own gestures (scrolling, zoom, the context menu) off the game.
(function () {
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); });

  window.Module = {
    canvas: canvas,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { if (status.parentNode) status.textContent = text || 'Loading…'; },
    onRuntimeInitialized: function () { if (status.parentNode) status.parentNode.removeChild(status); },
    onAbort: function (what) { status.textContent = 'The game stopped: ' + what; document.body.appendChild(status); }
  };
  // The game's state as the scripted runs dump it (engine/script/README.md), for tests.
  window.zobrinState = function () {
    return JSON.parse(Module.UTF8ToString(Module._zobrin_state_dump()));
  };
})();
