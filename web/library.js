// The browser's side of the game's web seams (emcc --js-library), called from C++.
mergeInto(LibraryManager.library, {
  // The player picks a replay file; it is copied into the game's file system at `targetPath`
  // and played. Called during a tap's frame, which still counts as the player's gesture.
  zobrin_web_pick_replay: function (targetPathPtr) {
    var target = UTF8ToString(targetPathPtr);
    var input = document.createElement('input');
    input.type = 'file';
    input.accept = '.zrr,application/octet-stream';
    input.style.display = 'none';
    input.addEventListener('change', function () {
      var file = input.files && input.files[0];
      input.remove();
      if (!file) return;
      file.arrayBuffer().then(function (buffer) {
        FS.writeFile(target, new Uint8Array(buffer));
        Module.ccall('zobrin_web_watch_replay', null, ['string'], [target]);
      }).catch(function (e) { console.warn('Replay file: ' + e); });
    });
    document.body.appendChild(input);
    input.click();
  },

  // A vibration where the browser has one (phones; desktops ignore it).
  zobrin_web_vibrate: function (milliseconds) {
    if (navigator.vibrate) navigator.vibrate(milliseconds);
  },

  // After every frame: the page saves the data folder if the frame changed it (pre.js).
  zobrin_web_after_frame: function () {
    if (Module['zobrinAfterFrame']) Module['zobrinAfterFrame']();
  },

  // The game's focused input field, or none (active 0): the page's text element follows it
  // (keyboard.js), so that a phone brings up its on-screen keyboard.
  zobrin_web_text_input: function (active, multiLine, limit, textPtr, x, y, width, height) {
    if (Module['zobrinKeyboard']) Module['zobrinKeyboard'](active, multiLine, limit, UTF8ToString(textPtr), x, y, width, height);
  },

  // The player's clipboard. Called within moments of the tap that asked, which the browser
  // still counts as the player's act.
  zobrin_web_copy_text: function (textPtr) {
    var text = UTF8ToString(textPtr);
    if (!navigator.clipboard || !navigator.clipboard.writeText) {
      console.warn('Clipboard: this browser gives pages no clipboard');
      return;
    }
    navigator.clipboard.writeText(text).catch(function (e) { console.warn('Clipboard: ' + e); });
  },

  // A new tab that cannot reach back into the game's page.
  zobrin_web_open_url: function (urlPtr) {
    window.open(UTF8ToString(urlPtr), '_blank', 'noopener');
  },

  // The browser's share sheet where it takes files, else a download. 0 when the file cannot
  // be read.
  zobrin_web_offer_file__deps: ['$zobrinFileOf'],
  zobrin_web_offer_file: function (pathPtr, textPtr) {
    var text = UTF8ToString(textPtr);
    var file = zobrinFileOf(UTF8ToString(pathPtr));
    if (!file) return 0;
    var name = file.name;
    if (navigator.canShare && navigator.canShare({ files: [file] })) {
      navigator.share({ files: [file], text: text }).catch(function (e) {
        if (e.name !== 'AbortError') console.warn('Share: ' + e);
      });
      return 1;
    }
    var link = document.createElement('a');
    link.href = URL.createObjectURL(file);
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    return 1;
  },

  // A file of the game's file system as a File for the browser, or null when it cannot be read.
  $zobrinFileOf: function (path) {
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      return null;
    }
    var name = path.substring(path.lastIndexOf('/') + 1);
    var type = /\.jpe?g$/i.test(name) ? 'image/jpeg' : /\.png$/i.test(name) ? 'image/png' : 'application/octet-stream';
    return new File([bytes], name, { type: type });
  },

  // Whether the browser's own share sheet takes files (a phone's does; a desktop's seldom).
  zobrin_web_can_share_files: function () {
    try {
      var probe = new File([new Uint8Array(1)], 'probe.jpg', { type: 'image/jpeg' });
      return navigator.share && navigator.canShare && navigator.canShare({ files: [probe] }) ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },

  // The browser's share sheet with the text and the file (path 0: the text alone). Its answer
  // goes back to the game: a target picked, dismissed (AbortError), or failed. 0 when nothing
  // could be shared.
  zobrin_web_share__deps: ['$zobrinFileOf'],
  zobrin_web_share: function (id, textPtr, pathPtr) {
    var data = { text: UTF8ToString(textPtr) };
    if (pathPtr) {
      var file = zobrinFileOf(UTF8ToString(pathPtr));
      if (!file) return 0;
      data.files = [file];
    }
    if (!navigator.share || (navigator.canShare && !navigator.canShare(data))) return 0;
    var answer = function (outcome) { Module['_zobrin_web_share_done'](id, outcome); };
    var shared;
    try {
      shared = navigator.share(data);
    } catch (e) {
      return 0;
    }
    Promise.resolve(shared).then(function () { answer(0); }, function (e) {
      if (e && e.name === 'AbortError') return answer(1);
      console.warn('Share: ' + e);
      answer(2);
    });
    return 1;
  },
});
