// The page around the game: hands emscripten the canvas, shows progress until the first frame,
// and keeps the browser's own gestures (scrolling, zoom, the context menu) off the game.
(function () {
  var canvas = document.getElementById('canvas');
  var status = document.getElementById('status');
  canvas.addEventListener('contextmenu', function (e) { e.preventDefault(); });
  canvas.addEventListener('webglcontextlost', function (e) { e.preventDefault(); });

  // The game's code compiles while it downloads, and while zobrin.js and the assets load.
  function compileGame() {
    return fetch('zobrin.wasm', { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('zobrin.wasm: HTTP ' + response.status);
      if (!WebAssembly.compileStreaming) return response.arrayBuffer().then(WebAssembly.compile);
      // A host that serves .wasm under another type gets the slower path, not a broken page.
      var copy = response.clone();
      return WebAssembly.compileStreaming(response).catch(function () {
        return copy.arrayBuffer().then(WebAssembly.compile);
      });
    });
  }
  var compiled = compileGame();

  // The saved progress: emscripten's IndexedDB file system (IDBFS) keeps the data folder in the
  // database named after its mount point. On a first visit the browser creates that database,
  // which takes longer than anything else before the game can start; opened here, it is ready
  // by the time the game's code is. pre.js hands it over, or lets the file system open it
  // itself when this one did not open, or not in the form it expects.
  function openSavedData(name, version, storeName) {
    return new Promise(function (resolve) {
      var request;
      try {
        request = indexedDB.open(name, version);
      } catch (e) {
        resolve(null);
        return;
      }
      request.onupgradeneeded = function () {
        // The same store and index as the file system makes.
        var db = request.result;
        var store = db.objectStoreNames.contains(storeName) ? request.transaction.objectStore(storeName)
                                                              : db.createObjectStore(storeName);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = function () { resolve(request.result); };
      request.onerror = function (e) {
        e.preventDefault();
        resolve(null);
      };
    });
  }
  var savedData = typeof indexedDB !== 'undefined' ? openSavedData('/data', 21, 'FILE_DATA') : null;

  window.Module = {
    canvas: canvas,
    zobrinSavedData: savedData,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) { if (status.parentNode) status.textContent = text || 'Loading…'; },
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
