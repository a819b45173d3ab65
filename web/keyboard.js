// Part of zobrin.js (emcc --pre-js): typing through a text element the player does not see. A
// canvas takes no text, and a phone's browser brings up its on-screen keyboard only for a text
// element focused during the player's tap. The element follows the game's focused input field:
// focused, holding the field's text, while a field is; what the player types, corrects or
// deletes in it goes to the game as text and keys. On a desktop the same element takes the keys.
(function () {
  var KEY_BACKSPACE = 1, KEY_ENTER = 2, KEY_ESCAPE = 3;  // zobrin_web_key (app/WebPage.cpp)
  var canvas = Module['canvas'];
  if (!canvas || typeof document === 'undefined') return;

  var box = document.createElement('textarea');
  box.id = 'zobrin-keyboard';
  box.setAttribute('autocomplete', 'off');
  box.setAttribute('spellcheck', 'false');
  box.setAttribute('aria-hidden', 'true');
  box.tabIndex = -1;
  // Unseen but focusable (display: none or visibility: hidden would not be); 16 px, so that a
  // phone does not zoom the page into it. It lies over the field, where a browser puts the
  // input method's suggestions.
  box.style.cssText = 'position: fixed; left: 0; top: 0; width: 1px; height: 1px; margin: 0; padding: 0; ' +
    'border: 0; outline: none; resize: none; overflow: hidden; opacity: 0; color: transparent; ' +
    'background: transparent; caret-color: transparent; font-size: 16px; pointer-events: none; white-space: pre;';
  document.body.appendChild(box);

  var active = false;    // the game has a focused field
  var multiLine = false;
  var sent = '';         // the element's text as the game has it
  var ownBlur = false;

  function ready() { return !!Module['calledRun'] && !ABORT; }
  function type(text) { Module['ccall']('zobrin_web_type', null, ['string'], [text]); }
  function key(code) { Module['_zobrin_web_key'](code); }

  function blurBox() {
    if (document.activeElement !== box) return;
    ownBlur = true;
    box.blur();
    ownBlur = false;
  }

  // The game's field takes text only at its end and loses only its last character: a change
  // anywhere in the element goes as backspaces back to where the two texts part, then the rest
  // typed again (an input method's correction of the word being written, or a cut).
  function sendChange() {
    var was = Array.from(sent), now = Array.from(box.value);
    var same = 0;
    while (same < was.length && same < now.length && was[same] === now[same]) ++same;
    for (var i = same; i < was.length; ++i) key(KEY_BACKSPACE);
    var added = now.slice(same).join('');
    sent = box.value;
    if (!added) return;
    // Enter alone ends a single-line entry; line ends inside pasted text become spaces there.
    if (!multiLine && added === '\n') key(KEY_ENTER);
    else type(added);
  }

  box.addEventListener('input', function () { if (active && ready()) sendChange(); });
  // SDL's keyboard handling (on the window) must not see these keys as well: it would type
  // them a second time.
  function keep(e) { e.stopPropagation(); }
  box.addEventListener('keypress', keep);
  box.addEventListener('keyup', keep);
  box.addEventListener('keydown', function (e) {
    e.stopPropagation();
    if (e.isComposing || e.keyCode === 229 || !active || !ready()) return;
    if (e.key === 'Escape') {
      e.preventDefault();
      key(KEY_ESCAPE);
    } else if (e.key === 'Enter' && !multiLine) {
      e.preventDefault();
      key(KEY_ENTER);
    } else if (e.key === 'Tab') {
      e.preventDefault();  // the focus stays in the field
    }
  });
  // The player closed the keyboard (a phone's "done"): the field's entry ends too. Not when the
  // whole window loses the focus: the field keeps it for when the player comes back.
  box.addEventListener('blur', function () {
    if (!ownBlur && active && ready() && document.hasFocus()) key(KEY_ESCAPE);
  });

  // A press on the canvas while typing leaves the focus where it is: the game decides, in its
  // frame, whether the field keeps it.
  canvas.addEventListener('mousedown', function (e) {
    if (document.activeElement === box) e.preventDefault();
  }, true);

  // A tap that ends on a field focuses the element at once, while the tap is still the
  // player's gesture; the game focuses the field in its next frame. When it does not (the press
  // began elsewhere), the element lets the focus go again.
  function tapEnded(x, y) {
    if (!ready()) return;
    var r = canvas.getBoundingClientRect();
    if (!r.width || !r.height) return;
    var px = (x - r.left) * canvas.width / r.width, py = (y - r.top) * canvas.height / r.height;
    if (!Module['_zobrin_web_input_field_at'](px, py)) return;
    if (document.activeElement !== box) box.focus({ preventScroll: true });
    setTimeout(function () { if (!active) blurBox(); }, 500);
  }
  canvas.addEventListener('touchend', function (e) {
    var t = e.changedTouches && e.changedTouches[0];
    if (t) tapEnded(t.clientX, t.clientY);
  }, true);
  canvas.addEventListener('mouseup', function (e) { if (e.button === 0) tapEnded(e.clientX, e.clientY); }, true);

  // From the game (library.js): a field took the focus (with its text and its rectangle in the
  // canvas's pixels), or none has it now.
  Module['zobrinKeyboard'] = function (on, isMultiLine, limit, text, x, y, width, height) {
    active = !!on;
    if (!active) {
      blurBox();
      return;
    }
    multiLine = !!isMultiLine;
    var r = canvas.getBoundingClientRect();
    var kx = canvas.width ? r.width / canvas.width : 1, ky = canvas.height ? r.height / canvas.height : 1;
    box.style.left = (r.left + x * kx) + 'px';
    box.style.top = (r.top + y * ky) + 'px';
    box.style.width = Math.max(1, width * kx) + 'px';
    box.style.height = Math.max(1, height * ky) + 'px';
    if (limit > 0) box.maxLength = limit;
    else box.removeAttribute('maxlength');
    box.value = text;
    sent = text;
    if (document.activeElement !== box) box.focus({ preventScroll: true });
    box.setSelectionRange(box.value.length, box.value.length);
  };
})();
