// Part of zobrin.js (emcc --pre-js): the data folder on the browser's IndexedDB, loaded before
// the game starts and written back after a frame that changed it, and when the page is hidden
// or closed. At most one write-back is in flight; changes made meanwhile go in the next one.
(function () {
  var DATA = '/data';
  Module['arguments'] = Module['arguments'] || ['--data-dir', DATA];

  // The deployment's settings ship beside the page as settings.json (scripts/pack-web), kept by
  // the service worker with the build so that an offline start has them too. A settings.json in
  // the data folder goes first, as on the desktop.
  var SETTINGS = '/deployment/settings.json';
  var deployed = typeof fetch === 'function'
    ? fetch('settings.json', { credentials: 'same-origin' })
      .then(function (response) { return response.ok ? response.text() : null; })
      .catch(function () { return null; })
    : Promise.resolve(null);
  function useDeployed(text) {
    if (text === null) {
      console.warn('Zobrin Run: the site has no settings.json; the built-in settings are used');
      return;
    }
    if (FS.analyzePath(DATA + '/settings.json').exists) return;
    FS.mkdirTree('/deployment');
    FS.writeFile(SETTINGS, text);
    Module['arguments'].push('--settings', SETTINGS);
  }

  var changed = false;
  var saving = false;
  var warned = false;
  var frames = 0;

  function inData(path) {
    return typeof path === 'string' && (path === DATA || path.indexOf(DATA + '/') === 0);
  }

  // Every change to the folder passes through one of these FS calls.
  function watch() {
    function wrap(name, touches) {
      var original = FS[name];
      FS[name] = function () {
        if (!changed && touches.apply(null, arguments)) changed = true;
        return original.apply(FS, arguments);
      };
    }
    wrap('write', function (stream) { return inData(stream.path); });
    wrap('ftruncate', function (fd) { var s = FS.getStream(fd); return !!s && inData(s.path); });
    wrap('truncate', function (path) { return typeof path !== 'string' || inData(path); });
    wrap('rename', function (from, to) { return inData(from) || inData(to); });
    wrap('unlink', inData);
    wrap('rmdir', inData);
    wrap('mkdir', inData);
    wrap('open', function (path, flags) {
      // O_CREAT or O_TRUNC: a new or emptied file.
      return inData(path) && (typeof flags === 'string' ? /[wa]/.test(flags) : (flags & (64 | 512)) !== 0);
    });
  }

  function save() {
    if (!changed || saving) return;
    changed = false;
    saving = true;
    FS.syncfs(false, function (error) {
      saving = false;
      if (error && !warned) {
        warned = true;
        console.warn('Zobrin Run: cannot save progress to the browser storage (' + error + ')');
      }
      // A change made while saving, on a page that is hidden now, gets no next frame.
      if (changed && document.visibilityState === 'hidden') save();
    });
  }

  Module['onRuntimeInitialized'] = (function (next) {
    return function () {
      Module['zobrinRuntimeReadyMs'] = performance.now();
      if (next) next();
    };
  })(Module['onRuntimeInitialized']);

  Module['zobrinAfterFrame'] = function () {
    if (++frames === 1) Module['zobrinFirstFrameMs'] = performance.now();
    save();
    if (Module['zobrinOnFrame']) Module['zobrinOnFrame'](frames);
  };
  // True once every change is in the browser storage.
  Module['zobrinDataSaved'] = function () { return !changed && !saving; };
  Module['zobrinFrames'] = function () { return frames; };

  // Read while the game's code still downloads and compiles, not after it.
  Module['preInit'] = [].concat(Module['preInit'] || [], function () {
    FS.mkdir(DATA);
    FS.mount(IDBFS, {}, DATA);
    addRunDependency('zobrin-data');
    function load() {
      FS.syncfs(true, function (error) {
        if (error) console.warn('Zobrin Run: no saved progress could be read (' + error + ')');
        deployed.then(function (text) {
          useDeployed(text);
          watch();
          removeRunDependency('zobrin-data');
        });
      });
    }
    // The page has usually opened the database already (index.html).
    var opened = Module['zobrinSavedData'];
    if (!opened) return load();
    opened.then(function (db) {
      if (db && db.version === IDBFS.DB_VERSION && db.objectStoreNames.contains(IDBFS.DB_STORE_NAME)) {
        IDBFS.dbs[DATA] = db;
      } else if (db) {
        db.close();
      }
      load();
    });
  });

  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') save();
  });
  window.addEventListener('pagehide', save);
})();
