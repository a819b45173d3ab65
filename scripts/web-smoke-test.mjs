// Plays the web build in Debian's headless Chromium, driven over its DevTools protocol:
// the page loads without console errors, the menu's first frame is drawn, a tap on Play starts a
// game, taps score, the game ends on the results panel, sharing copies the text and hands over
// the screenshot, and a reload keeps the best score, the settings and the language; after it the
// kits reach their endpoints through the browser's fetch, and a report typed in the menu's form
// (on a touch screen, through the page's text element that brings up a phone's keyboard, and
// with a desktop's keys) reaches the report collector.
// Then, as an installed app: the manifest and the install check pass, the service worker controls
// the page; with the server stopped and the network offline a reload starts the game, a game is
// played and its best kept across another reload, and the analytics events of that game are sent
// once the network is back; the score share goes to the system's share sheet (a recording stand-in
// for navigator.share: headless Chromium has none) and its pick is reported, its dismissal not;
// the screen is kept on during a game and let go on the results and while the page is hidden;
// and a second build (BUILD_DIR packed again with a changed page) replaces the first at the
// next start, the old cache gone.
// Prints the first-frame time (with ZOBRIN_WEB_FIRST_FRAME_ONLY set, only that, for
// scripts/bench-web; ZOBRIN_WEB_WARM=1 measures a second start, from the worker's cache).
// Screenshots of the menu, play and results go to ZOBRIN_WEB_SHOTS (a folder) when it is set.
//
//   node scripts/web-smoke-test.mjs SITE_DIR [BUILD_DIR]
import fs from 'node:fs';
import { execFileSync } from 'node:child_process';
import http from 'node:http';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';

import { failedCheck, gamePage, launchChromium, until as untilOr } from './web-chromium.mjs';

let root = path.resolve(process.argv[2] || 'build-web/site');
const buildDir = process.argv[3] ? path.resolve(process.argv[3]) : '';
const shots = process.env.ZOBRIN_WEB_SHOTS || '';
const width = Number(process.env.ZOBRIN_WEB_WIDTH || 540);
const height = Number(process.env.ZOBRIN_WEB_HEIGHT || 960);
const scale = Number(process.env.ZOBRIN_WEB_SCALE || 1);
const language = process.env.ZOBRIN_WEB_LANG || 'en-US';
// The game starts in the browser's language; the test switches it, so the second half runs in
// the other one.
const switchedToRussian = !language.toLowerCase().startsWith('ru');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.svg': 'image/svg+xml', '.data': 'application/octet-stream', '.png': 'image/png',
                '.jpg': 'image/jpeg', '.webmanifest': 'application/manifest+json' };
const served = [];
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(root, name === '/' ? 'index.html' : name);
  if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  served.push(name);
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                       'Cache-Control': 'no-cache' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const pagePort = server.address().port;
// Loopback: a secure origin, where a service worker may run.
const pageUrl = `http://127.0.0.1:${pagePort}/`;
const stopServer = () => new Promise((r) => { server.close(r); server.closeAllConnections(); });
const startServer = () => new Promise((r) => server.listen(pagePort, '127.0.0.1', r));

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-web-'));

// The kits' endpoints: an HTTPS server on 127.0.0.1 with CORS for the page, as a deployment
// needs (a self-signed certificate, which this Chromium is told to accept).
execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj', '/CN=127.0.0.1',
  '-addext', 'subjectAltName=IP:127.0.0.1', '-keyout', path.join(profile, 'key.pem'),
  '-out', path.join(profile, 'cert.pem')], { stdio: 'ignore' });
const seen = [];
const endpoints = https.createServer({ key: fs.readFileSync(path.join(profile, 'key.pem')),
                                       cert: fs.readFileSync(path.join(profile, 'cert.pem')) }, (req, res) => {
  const chunks = [];
  req.on('data', (d) => { chunks.push(d); });
  req.on('end', () => {
    const body = Buffer.concat(chunks).toString('utf8');
    seen.push({ method: req.method, path: req.url, body });
    const cors = { 'Access-Control-Allow-Origin': req.headers.origin || '*',
                   'Access-Control-Allow-Headers': 'Content-Type, X-Sentry-Auth',
                   'Access-Control-Allow-Methods': 'GET, POST' };
    if (req.method === 'OPTIONS') return res.writeHead(204, cors).end();
    if (req.method === 'GET' && req.url === '/settings.json') {
      return res.writeHead(200, { ...cors, 'Content-Type': 'application/json' }).end('{"webSmokeTest": 7}');
    }
    // The report collector: the report's envelope, and the ping that says it is up.
    if (req.method === 'POST' && (req.url === '/api/7/envelope/' || req.url === '/api/userreporting/projects/7/ping')) {
      return res.writeHead(200, { ...cors, 'Content-Type': 'application/json' }).end('{}');
    }
    if (req.method === 'POST' && req.url === '/batch/') {
      return res.writeHead(200, { ...cors, 'Content-Type': 'application/json' }).end('{"status": 1}');
    }
    res.writeHead(404, cors).end();
  });
});
await new Promise((r) => endpoints.listen(0, '127.0.0.1', r));
const endpointBase = `https://127.0.0.1:${endpoints.address().port}`;
let failed = false;
function fail(message) {
  console.error(`web-smoke-test: FAIL: ${message}`);
  failed = true;
  throw failedCheck(message);
}
const until = (what, test, ms) => untilOr(what, test, fail, ms);

let chromium;
try {
  const errors = [];
  chromium = await launchChromium(profile, ['--ignore-certificate-errors',
    ...(process.env.ZOBRIN_WEB_CHROMIUM_FLAGS || '').split(' ').filter(Boolean)], (method, p) => {
    if (method === 'Runtime.exceptionThrown') errors.push(p.exceptionDetails.exception?.description || p.exceptionDetails.text);
    if (method === 'Runtime.consoleAPICalled' && process.env.ZOBRIN_WEB_VERBOSE) {
      console.log(`console.${p.type} @${p.timestamp.toFixed(0)}: ${p.args.map((a) => a.value ?? a.description).join(" ")}`);
    }
    if (method === 'Runtime.consoleAPICalled' && p.type === 'error') errors.push(p.args.map((a) => a.value ?? a.description).join(' '));
    if (method === 'Log.entryAdded' && p.entry.level === 'error') errors.push(`${p.entry.text} ${p.entry.url || ''}`);
  }, fail);
  const { call } = chromium;

  const { targetId } = await call('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await call('Target.attachToTarget', { targetId, flatten: true });
  const { page, evaluate, frames, state, find, waitFrames, tap, tapDesign, press, tapOnFreeSide, declineToResults } =
    gamePage(call, sessionId, fail);
  await page('Runtime.enable');
  await page('Log.enable');
  await page('Page.enable');
  await call('Browser.grantPermissions', { origin: pageUrl.replace(/\/$/, ''), permissions: ['wakeLockScreen'] });
  await page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: scale, mobile: false });
  // A phone's notch and rounded corners (ZOBRIN_WEB_INSETS="TOP RIGHT BOTTOM LEFT" in CSS pixels),
  // and an installed app's window (ZOBRIN_WEB_DISPLAY=standalone), for screenshots.
  if (process.env.ZOBRIN_WEB_INSETS) {
    const [top, right, bottom, left] = process.env.ZOBRIN_WEB_INSETS.split(' ').map(Number);
    await page('Emulation.setSafeAreaInsetsOverride', { insets: { top, right, bottom, left } });
  }
  if (process.env.ZOBRIN_WEB_DISPLAY) {
    await page('Emulation.setEmulatedMedia', { features: [{ name: 'display-mode', value: process.env.ZOBRIN_WEB_DISPLAY }] });
  }
  // The game takes its language from navigator.languages.
  const { userAgent } = await call('Browser.getVersion');
  await page('Emulation.setUserAgentOverride', { userAgent, acceptLanguage: language });

  // A reload, waited on until the new page runs (the old one answers until it is gone).
  const reload = async (params = {}) => {
    await evaluate('window.zobrinOldPage = true');
    await page('Page.reload', params);
    await until('the new page', () => evaluate('!window.zobrinOldPage && !!window.Module && !!Module.zobrinFrames && Module.zobrinFrames() > 0'));
  };
  const shot = async (name) => {
    if (!shots) return;
    fs.mkdirSync(shots, { recursive: true });
    const { data } = await page('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(path.join(shots, name), Buffer.from(data, 'base64'));
  };
  // The first load.
  await page('Page.navigate', { url: pageUrl });
  await until('the first frame', async () => (await frames()) > 0);
  let [firstFrameMs, readyMs] = await evaluate('[Module.zobrinFirstFrameMs, Module.zobrinRuntimeReadyMs]');
  console.log(`web-smoke-test: first frame ${firstFrameMs.toFixed(0)} ms after navigation ` +
              `(files loaded and compiled at ${readyMs.toFixed(0)} ms)`);
  const workerReady = () => until('the service worker to control the page and hold the build', () => evaluate(`(async () => {
    const r = await navigator.serviceWorker.getRegistration();
    return !!(navigator.serviceWorker.controller && r && r.active && r.active.state === 'activated');
  })()`));
  if (process.env.ZOBRIN_WEB_FIRST_FRAME_ONLY && process.env.ZOBRIN_WEB_WARM) {
    // A second start, from the worker's cache (the browser's own cache left out of it).
    await workerReady();
    await page('Network.enable');
    await page('Network.setCacheDisabled', { cacheDisabled: true });
    await reload();
    [firstFrameMs, readyMs] = await evaluate('[Module.zobrinFirstFrameMs, Module.zobrinRuntimeReadyMs]');
  }
  if (process.env.ZOBRIN_WEB_FIRST_FRAME_ONLY) {
    console.log(`first-frame-ms ${firstFrameMs.toFixed(1)} ready-ms ${readyMs.toFixed(1)}`);
    process.exitCode = 0;
    throw new Error('measured');
  }
  await waitFrames(5);
  let s = await state();
  if (s.scene !== 'MenuScene') fail(`first scene is ${s.scene}, not MenuScene`);
  const title = await evaluate('document.title');
  if (title !== 'Zobrin Run') fail(`page title is "${title}"`);
  await shot('menu.png');

  // Installable: the manifest parses, the browser finds nothing that stops an install, and the
  // worker takes the page over (once it has the whole build).
  const manifest = await page('Page.getAppManifest');
  if (manifest.errors.length) fail(`manifest errors: ${JSON.stringify(manifest.errors)}`);
  const parsed = JSON.parse(manifest.data);
  if (parsed.name !== 'Zobrin Run' || parsed.display !== 'fullscreen' || parsed.orientation !== 'portrait') {
    fail(`the manifest says ${manifest.data.slice(0, 300)}`);
  }
  await workerReady();
  const installErrors = (await page('Page.getInstallabilityErrors')).installabilityErrors;
  if (installErrors.length) fail(`installability errors: ${JSON.stringify(installErrors)}`);
  const firstCaches = await evaluate('caches.keys()');
  if (firstCaches.length !== 1 || !/^zobrin-run-[0-9a-f]{16}$/.test(firstCaches[0])) fail(`caches: ${firstCaches}`);
  console.log(`web-smoke-test: installable (manifest ${manifest.url.split('/').pop()}, no install errors), ` +
              `the worker controls the page, cache ${firstCaches[0]}`);

  // From the menu: Play, taps on the free side until a few points are scored, then no more taps;
  // the revive offer is declined and the results show. Returns the score.
  const playAGame = async (shotNames, checks) => {
    const play = find(await state(), 'Menu/Play') || fail('no Play button in the menu');
    await tapDesign(play.position.x, play.position.y);
    await until('the game scene', async () => (await state()).scene === 'GameScene');
    await waitFrames(30);

    const score = await tapOnFreeSide(8, async (i) => {
      if (i === 3 && shotNames) await shot(shotNames.play);
      if (i === 2 && checks?.awake) await checkAwakeAndHidden();
    });
    if (score < 1) fail('taps scored no points');
    console.log(`web-smoke-test: scored ${score}`);

    // No more taps: the game ends; the revive offer is declined and the results show.
    await declineToResults();
    await waitFrames(30);
    if (shotNames) await shot(shotNames.results);
    if (checks?.awake && await evaluate('Module.zobrinScreenKeptOn()')) fail('the screen is still kept on on the results');
    return score;
  };
  // During a game the screen is kept on. A hidden page pauses the game (its clock stops) and lets
  // the screen go; back in view, the pause panel's resume goes on with the game and the screen
  // is kept on again.
  const setHidden = (hidden) => evaluate(`(() => {
    for (const [key, value] of [['hidden', ${hidden}], ['visibilityState', ${hidden} ? 'hidden' : 'visible']]) {
      Object.defineProperty(document, key, { configurable: true, get: () => value });
    }
    document.dispatchEvent(new Event('visibilitychange'));
    return true;
  })()`);
  const checkAwakeAndHidden = async () => {
    await until('the screen kept on during a game', () => evaluate('Module.zobrinScreenKeptOn()'));
    await setHidden(true);
    await waitFrames(3);
    const before = (await state()).game?.reachTime;
    await waitFrames(20);
    const hidden = await state();
    if (!hidden.paused || hidden.game?.reachTime !== before) {
      fail(`a hidden page did not pause the game (paused ${hidden.paused}, reach time ${before} then ${hidden.game?.reachTime})`);
    }
    if (await evaluate('Module.zobrinScreenKeptOn()')) fail('the screen is kept on while the page is hidden');
    await setHidden(false);
    // Back in view the game waits on its pause panel, as after any trip away; resume goes on.
    await until('the pause panel', async () => (await state()).game?.paused === true);
    if (await evaluate('Module.zobrinScreenKeptOn()')) fail('the screen is kept on while the game is paused');
    const resume = find(await state(), 'Hud/PausePanel/Window/ResumeButton');
    if (!resume) fail('no resume button on the pause panel');
    await tapDesign(resume.position.x, resume.position.y);
    await until('the game to go on', async () => {
      const st = await state();
      return !st.paused && st.game?.paused === false;
    });
    await until('the screen kept on again', () => evaluate('Module.zobrinScreenKeptOn()'));
    console.log('web-smoke-test: the screen kept on during a game; a hidden page paused it and let the screen go');
  };
  await playAGame({ play: 'play.png', results: 'results.png' }, { awake: true });
  s = await state();
  const best = s.prefs.BEST_SCORE;
  if (!(best >= 1)) fail(`best score after a game is ${best}`);
  // Share: the text to the clipboard, the screenshot as a download (headless Chromium has no
  // share sheet for files).
  const downloads = path.join(profile, 'downloads');
  fs.mkdirSync(downloads);
  await call('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await call('Browser.grantPermissions', { origin: pageUrl.replace(/\/$/, ''),
                                           permissions: ['clipboardReadWrite', 'clipboardSanitizedWrite', 'wakeLockScreen'] });
  const shareRow = async (row) => {
    const button = find(await state(), 'GameOver/StatsPanel/Window/ShareButton') || fail('no Share button');
    await tapDesign(button.position.x, button.position.y);
    const target = await until('the share chooser', async () => find(await state(), `ShareChooser/Sheet/${row}`));
    await tapDesign(target.position.x, target.position.y);
    await until('the share chooser to close', async () => !find(await state(), 'ShareChooser'));
  };
  await shareRow('CopyText');
  const copied = await until('the copied text', () => evaluate('navigator.clipboard.readText().catch((e) => "")'));
  if (!copied.includes(String(best))) fail(`the clipboard holds "${copied}", not the score`);
  await shareRow('SharePicture');
  const picture = await until('the downloaded picture', () =>
    fs.readdirSync(downloads).find((f) => f.endsWith('.jpg')));
  const bytes = fs.readFileSync(path.join(downloads, picture));
  if (bytes[0] !== 0xff || bytes[1] !== 0xd8) fail(`the downloaded ${picture} is no JPEG`);
  console.log(`web-smoke-test: shared: text copied, ${picture} downloaded (${bytes.length} bytes)`);

  // The game's replay: saved as a download, then opened from a file as a player picks one (the
  // page's file input gets it through DevTools); it plays, and the menu comes back after it.
  await press('SaveReplayButton');
  const replayName = await until('the downloaded replay', () => fs.readdirSync(downloads).find((f) => f.endsWith('.zrr')));
  const replayBytes = fs.readFileSync(path.join(downloads, replayName));
  if (replayBytes.subarray(0, 4).toString() !== 'ZRRP') fail(`the downloaded ${replayName} is no replay`);
  await press('OpenReplayButton');
  await until('the file input', () => evaluate('!!document.querySelector("input[type=file]")'));
  const { root: documentNode } = await page('DOM.getDocument', {});
  const { nodeId } = await page('DOM.querySelector', { nodeId: documentNode.nodeId, selector: 'input[type=file]' });
  await page('DOM.setFileInputFiles', { nodeId, files: [path.join(downloads, replayName)] });
  await until('the opened replay playing', async () => !!find(await state(), 'ReplayBar'));
  await until('the menu after the replay', async () => (await state()).scene === 'MenuScene', 60000);
  console.log(`web-smoke-test: replay ${replayName} (${replayBytes.length} bytes) downloaded, opened and played`);

  // In the menu; the sounds off and the language switched, as a player would.
  await press('SettingsButton');
  await press('SoundsButton');
  await press('LanguageButton');
  await until('the language switch', async () => find(await state(), 'LangText')?.text === (switchedToRussian ? 'RU' : 'EN'));
  await waitFrames(5);
  const kept = { ...(await state()).prefs };
  delete kept.LAUNCHES;

  // From the next start on, the kits have endpoints (the deployment settings in the data folder).
  const settings = { remoteSettingsUrl: `${endpointBase}/settings.json`, analyticsHost: endpointBase,
                     analyticsApiKey: 'web-smoke-test', reportDsn: endpointBase.replace('https://', 'https://k3y@') + '/7' };
  await evaluate(`Module.FS.writeFile('/data/settings.json', ${JSON.stringify(JSON.stringify(settings))})`);
  await waitFrames(2);
  await until('the store to reach IndexedDB', () => evaluate('Module.zobrinDataSaved()'));

  await reload({ ignoreCache: true });
  await until('the first frame after the reload', async () => (await frames()) > 0);
  await waitFrames(5);
  s = await state();
  if (s.prefs.BEST_SCORE !== best) fail(`best score after a reload is ${s.prefs.BEST_SCORE}, not ${best}`);
  if (!(s.prefs.LAUNCHES >= 2)) fail(`launch count after a reload is ${s.prefs.LAUNCHES}`);
  // Every stored value (best and lifetime scores, sound switch, language, ...) came back.
  for (const [key, value] of Object.entries(kept)) {
    if (JSON.stringify(s.prefs[key]) !== JSON.stringify(value)) {
      fail(`${key} after a reload is ${JSON.stringify(s.prefs[key])}, not ${JSON.stringify(value)}`);
    }
  }
  await shot('menu-switched.png');
  const bestText = find(s, 'BestScoreText')?.text || '';
  if (!bestText.includes(String(best)) || !bestText.includes(switchedToRussian ? 'Лучший' : 'Best')) {
    fail(`the menu shows "${bestText}", not the best score ${best} in the language switched to`);
  }
  console.log(`web-smoke-test: kept across a reload: ${JSON.stringify(kept)}`);

  // The remote settings were fetched and the events of the game before the reload, kept in the
  // outbox, were posted in a batch: both through the browser's fetch, across origins.
  await until('the remote settings fetch', () => seen.some((r) => r.method === 'GET' && r.path === '/settings.json'));
  const batch = await until('an analytics batch', () => seen.find((r) => r.method === 'POST' && r.path === '/batch/'));
  const events = JSON.parse(batch.body).batch || [];
  if (events.length < 1) fail(`the analytics batch holds no events: ${batch.body.slice(0, 200)}`);
  console.log(`web-smoke-test: kits over fetch: remote settings fetched, ${events.length} events posted`);

  // A report, typed as on a phone: a tap on a field focuses the page's text element during the
  // tap (or no on-screen keyboard would come up), the keyboard's text reaches the field.
  const touchDesign = async (x, y) => {
    const [px, py] = await evaluate(`(() => {
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      const k = Math.min(c.width / 1080, c.height / 1920);
      return [r.left + (c.width / 2 + ${x} * k) * r.width / c.width, r.top + (c.height / 2 - ${y} * k) * r.height / c.height];
    })()`);
    await page('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: px, y: py }] });
    await waitFrames(2);
    await page('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await waitFrames(2);
  };
  const fieldText = async (name) => find(await state(), name)?.input?.text;
  const keyboardFocused = () => evaluate('document.activeElement && document.activeElement.id === "zobrin-keyboard"');
  const key = async (keyName, code, text) => {
    const common = { key: keyName, code: keyName, windowsVirtualKeyCode: code, nativeVirtualKeyCode: code };
    await page('Input.dispatchKeyEvent', { type: text ? 'keyDown' : 'rawKeyDown', text, ...common });
    await page('Input.dispatchKeyEvent', { type: 'keyUp', ...common });
  };
  await page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  await press('SettingsButton');
  await press('ReportButton');
  const subject = await until('the report form', async () => find(await state(), 'SubjectField'));
  // What has the focus when the tap's touchend has been handled, before any frame ran.
  await evaluate(`window.addEventListener('touchend', () => {
    window.focusAtTouchEnd = document.activeElement && document.activeElement.id;
  }, { once: true }), true`);
  if (await keyboardFocused()) fail('the text element has the focus before any field');
  await touchDesign(subject.position.x, subject.position.y);
  const focusAtTouchEnd = await evaluate('window.focusAtTouchEnd');
  if (focusAtTouchEnd !== 'zobrin-keyboard') fail(`during the tap on the subject field the focus was on "${focusAtTouchEnd}"`);
  await until('the subject field focused', async () => find(await state(), 'SubjectField')?.input?.focused);
  await page('Input.insertText', { text: 'Рекорд не сохраняется!' });
  await key('Backspace', 8);  // the keyboard's backspace
  await until('the subject typed', async () => (await fieldText('SubjectField')) === 'Рекорд не сохраняется');
  // Enter ends a one-line entry, and the keyboard goes with it.
  await key('Enter', 13, '\r');
  await until('the subject entry to end', async () => !find(await state(), 'SubjectField')?.input?.focused &&
                                                      !(await keyboardFocused()));
  if ((await fieldText('SubjectField')) !== 'Рекорд не сохраняется') fail('Enter changed the subject');
  const description = find(await state(), 'DescriptionField');
  await touchDesign(description.position.x, description.position.y);
  await until('the description field focused', async () => find(await state(), 'DescriptionField')?.input?.focused);
  if (!(await keyboardFocused())) fail('a tap on the description field did not focus the text element');
  await page('Input.insertText', { text: 'После перезапуска' });
  // A desktop's keys, into the same element: each character once (SDL's own keyboard handling
  // must not type it too), Enter a new line in this field.
  await key('Enter', 13, '\r');
  for (const ch of 'Ёж ok') await key(ch === ' ' ? 'Space' : ch, ch.toUpperCase().charCodeAt(0), ch);
  await until('the description typed', async () => (await fieldText('DescriptionField')) === 'После перезапуска\nЁж ok',
              5000).catch(async () => fail(`the description holds ${JSON.stringify(await fieldText('DescriptionField'))}`));
  // The element holds what the field holds, so that the next correction or backspace means the same to both.
  const mirrored = await evaluate('document.getElementById("zobrin-keyboard").value');
  if (mirrored !== 'После перезапуска\nЁж ok') fail(`the text element holds ${JSON.stringify(mirrored)}`);
  await shot('report.png');
  // A tap outside the fields ends the entry and lets the keyboard go.
  await touchDesign(0, -330);  // between the e-mail field and the buttons
  await until('the keyboard to go', async () => !(await keyboardFocused()) && !find(await state(), 'DescriptionField')?.input?.focused);
  await press('SubmitReportButton');
  const sentText = switchedToRussian ? 'Отзыв отправлен. Мы рассмотрим его в ближайшее время. Спасибо)'
                                     : 'Report submitted. We will investigate it. Thanks)';
  await until('the report sent', async () => find(await state(), 'ResultText')?.text === sentText, 30000)
    .catch(async () => fail(`the report's result says ${JSON.stringify(find(await state(), 'ResultText')?.text)}`));
  const envelope = seen.find((r) => r.method === 'POST' && r.path === '/api/7/envelope/');
  if (!envelope || !envelope.body.includes('Рекорд не сохраняется') || !envelope.body.includes('Ёж ok')) {
    fail(`the collector got no envelope with the typed report: ${envelope ? envelope.body.slice(0, 300) : 'none'}`);
  }
  // Filed as user feedback, its item line the second of the envelope.
  const itemHeader = JSON.parse(envelope.body.split('\n')[1]);
  if (itemHeader.type !== 'feedback') fail(`the report went as a ${itemHeader.type} item, not feedback`);
  await shot('report-sent.png');
  console.log(`web-smoke-test: report typed on a touch screen and with keys, sent as feedback (${envelope.body.length} bytes)`);

  // The score share on a browser whose share sheet takes files: a stand-in records what the
  // game hands it and answers as the player would, dismissing the sheet first, then picking an
  // app. Only the pick sends the share's analytics event.
  const shareEvents = () => seen.filter((r) => r.method === 'POST' && r.path === '/batch/')
    .flatMap((r) => JSON.parse(r.body).batch || []).filter((e) => e.event === 'share_score').length;
  await reload();
  await until('the menu', async () => (await frames()) > 5 && (await state()).scene === 'MenuScene');
  await evaluate(`(() => {
    window.zobrinShares = [];
    window.zobrinShareAnswer = 'dismiss';
    navigator.canShare = (data) => !!data && (!data.files || data.files.every((f) => f instanceof File));
    navigator.share = (data) => {
      window.zobrinShares.push({ text: data.text, files: (data.files || []).map((f) => ({ name: f.name, type: f.type, size: f.size })) });
      return window.zobrinShareAnswer === 'pick' ? Promise.resolve()
                                                 : Promise.reject(new DOMException('Share canceled', 'AbortError'));
    };
    return true;
  })()`);
  const sharedScore = await playAGame(null);
  const eventsBefore = shareEvents();
  for (const answer of ['dismiss', 'pick']) {
    await evaluate(`window.zobrinShareAnswer = '${answer}'`);
    const count = await evaluate('window.zobrinShares.length');
    await press('GameOver/StatsPanel/Window/ShareButton');
    await until(`the ${answer} share`, () => evaluate(`window.zobrinShares.length > ${count}`));
    const shared = (await evaluate('window.zobrinShares'))[count];
    if (shared.files.length !== 1 || shared.files[0].type !== 'image/jpeg' || !shared.files[0].size) {
      fail(`the share sheet got ${JSON.stringify(shared.files)}, not one JPEG`);
    }
    if (!shared.text.includes(String(sharedScore))) fail(`the share sheet got "${shared.text}", not the score ${sharedScore}`);
    await waitFrames(10);
    if (find(await state(), 'ShareChooser')) fail('the game\'s own share sheet opened beside the system\'s');
  }
  await until('the picked share\'s event', () => shareEvents() > eventsBefore);
  await waitFrames(30);
  if (shareEvents() !== eventsBefore + 1) fail(`${shareEvents() - eventsBefore} share events for one pick and one dismissal`);
  console.log(`web-smoke-test: score ${sharedScore} shared to the system's sheet with ${(await evaluate('window.zobrinShares'))[0].files[0].name}; ` +
              'the pick sent its event, the dismissal none');
  await press('HomeButton');
  await until('the menu', async () => (await state()).scene === 'MenuScene');

  // Offline: the server gone and the network off, the game starts from the worker's cache, plays,
  // and keeps its best across another start; its analytics events wait in the browser's storage
  // and go out once the network is back.
  await until('the store to reach IndexedDB', () => evaluate('Module.zobrinDataSaved()'));
  await stopServer();
  await page('Network.enable');
  await page('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const servedBefore = served.length;
  await reload();
  await until('the first frame offline', async () => (await frames()) > 0);
  await until('the menu offline', async () => (await state()).scene === 'MenuScene');
  const bestBefore = (await state()).prefs.BEST_SCORE;
  const posts = () => seen.filter((r) => r.method === 'POST' && r.path === '/batch/');
  const postsBefore = posts().length;
  const offlineScore = await playAGame({ play: 'play-offline.png', results: 'results-offline.png' });
  await press('HomeButton');
  await until('the menu', async () => (await state()).scene === 'MenuScene');
  await until('the store to reach IndexedDB', () => evaluate('Module.zobrinDataSaved()'));
  const offlineBest = (await state()).prefs.BEST_SCORE;
  if (offlineBest !== Math.max(bestBefore, offlineScore)) fail(`best after an offline game of ${offlineScore} is ${offlineBest}`);
  await reload();
  await until('the menu after an offline reload', async () => (await frames()) > 5 && (await state()).scene === 'MenuScene');
  if ((await state()).prefs.BEST_SCORE !== offlineBest) fail(`best after an offline reload is ${(await state()).prefs.BEST_SCORE}`);
  if (served.length !== servedBefore) fail(`offline, the stopped server was asked for ${served.slice(servedBefore)}`);
  // (DevTools' offline lets CORS preflights through; the posts themselves fail.)
  if (posts().length !== postsBefore) fail(`an analytics batch got through while offline: ${JSON.stringify(posts().slice(postsBefore)).slice(0, 600)}`);
  const outbox = await evaluate(`(() => { try { return Module.FS.readFile('/data/analytics_outbox.jsonl', { encoding: 'utf8' }); } catch (e) { return ''; } })()`);
  if (!outbox.includes('score_reached')) fail(`the outbox holds no offline game: ${outbox.slice(0, 200)}`);
  console.log(`web-smoke-test: offline: started from the cache, scored ${offlineScore}, best ${offlineBest} kept across a reload`);
  await page('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await reload();
  const offlineEvents = await until('the offline game\'s events posted', () => posts().slice(postsBefore)
    .flatMap((r) => JSON.parse(r.body).batch || [])
    .filter((e) => e.event === 'score_reached' && Number(e.properties?.score ?? e.properties?.value) === offlineScore).length, 30000)
    .catch(async () => fail(`no score_reached ${offlineScore} posted after the network came back: ` +
                           JSON.stringify(posts().slice(postsBefore).map((r) => r.body.slice(0, 300)))));
  console.log(`web-smoke-test: back online, the offline game's events were posted (${offlineEvents})`);

  // A new build: the same game with a changed page, packed again. It installs in the background
  // while the old one runs, and takes over at the next start; the old cache goes.
  if (buildDir) {
    const second = fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-web-build-'));
    try {
      for (const f of ['index.html', 'page.js', 'zobrin.js', 'zobrin.wasm', 'zobrin.data', 'icon.svg', 'scenery.svg']) {
        fs.copyFileSync(path.join(buildDir, f), path.join(second, f));
      }
      fs.appendFileSync(path.join(second, 'page.js'), '\nwindow.zobrinSecondBuild = true;\n');
      execFileSync(path.join(path.dirname(new URL(import.meta.url).pathname), 'pack-web'), [second, path.join(second, 'site')],
                   { stdio: 'ignore' });
      root = path.join(second, 'site');
      await startServer();
      const oldCache = (await evaluate('caches.keys()'))[0];
      await reload();
      await until('the first frame', async () => (await frames()) > 0);
      await until('the new build to install beside the old', () => evaluate(`navigator.serviceWorker.getRegistration()
        .then((r) => !!(r && r.waiting))`));
      if (await evaluate('!!window.zobrinSecondBuild')) fail('the new build took over in the middle of a run');
      // The next start.
      await reload();
      await until('the new build', () => evaluate('!!window.zobrinSecondBuild && !!window.Module && Module.zobrinFrames && Module.zobrinFrames() > 0'))
        .catch(async (e) => {
          console.error(await evaluate(`navigator.serviceWorker.getRegistration().then(async (r) => JSON.stringify({
            active: r && r.active && r.active.scriptURL, state: r && r.active && r.active.state, waiting: !!(r && r.waiting),
            installing: !!(r && r.installing), caches: await caches.keys(), controller: !!navigator.serviceWorker.controller }))`));
          throw e;
        });
      await until('the menu of the new build', async () => (await state()).scene === 'MenuScene');
      const cachesNow = await until('the old cache to go', async () => {
        const names = await evaluate('caches.keys()');
        return names.length === 1 && names[0] !== oldCache ? names : null;
      });
      if ((await state()).prefs.BEST_SCORE !== offlineBest) fail('the new build lost the best score');
      console.log(`web-smoke-test: a new build took over at the next start: cache ${oldCache} replaced by ${cachesNow[0]}`);
    } finally {
      root = path.resolve(process.argv[2]);
      fs.rmSync(second, { recursive: true, force: true });
    }
  }

  // Offline, the kits' requests fail as they should, and the browser says so.
  const unexpected = errors.filter((e) => !/net::ERR_INTERNET_DISCONNECTED/.test(e));
  if (unexpected.length) fail(`console errors:\n  ${unexpected.join('\n  ')}`);
  console.log(`web-smoke-test: ok (best ${best} kept across a reload)`);
} catch (e) {
  if (e.message !== 'measured') {
    if (!failed) console.error(`web-smoke-test: FAIL: ${e.stack || e}`);
    failed = true;
  }
  if (chromium && process.env.ZOBRIN_WEB_VERBOSE) console.error(chromium.log());
} finally {
  await chromium?.close();
  server.close();
  endpoints.close();
  try {
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  } catch (e) {
    console.error(`web-smoke-test: could not remove ${profile}: ${e.message}`);
  }
}
process.exit(failed ? 1 : 0);
