// Debian's headless Chromium driven over its DevTools protocol, for the web build's browser
// tests: a browser on a profile folder of its own, a page of it, and the game's state and taps
// through that page.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

// Node 22 has a WebSocket client built in, node 20 behind --experimental-websocket, Debian 12's
// node 18 none: Debian's node-ws then.
const WebSocketClient = globalThis.WebSocket || createRequire(import.meta.url)('/usr/share/nodejs/ws');

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A page that navigates (a reload, a new build taking over) drops the evaluations in flight;
// those are asked again on the next page rather than taken as a failure.
const navigated = /Execution context was destroyed|Cannot find (default )?(execution )?context|Inspected target navigated/;
class LostToNavigation extends Error {}
const lostToNavigation = (e) => e instanceof LostToNavigation ||
  (!(e instanceof FailedCheck) && navigated.test(String(e?.message)));
// What `fail` threw: never taken for a navigation.
class FailedCheck extends Error {}
export const failedCheck = (message) => new FailedCheck(message);

// Waits until `test` answers something true (and returns it), or calls `fail` after `ms`.
export async function until(what, test, fail, ms = 20000) {
  const end = Date.now() + ms;
  for (;;) {
    let value;
    try {
      value = await test();
    } catch (e) {
      if (!lostToNavigation(e)) throw e;
    }
    if (value) return value;
    if (Date.now() > end) fail(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

// Starts Chromium on `profile` with `flags` and connects to it. `onEvent(method, params)` sees
// every event of every session. Returns { call(method, params, sessionId), close() }.
export async function launchChromium(profile, flags, onEvent, fail) {
  const browser = spawn('chromium', ['--headless', '--no-sandbox', '--remote-debugging-port=0',
    `--user-data-dir=${profile}`, '--autoplay-policy=no-user-gesture-required',
    '--no-first-run', '--disable-gpu', '--enable-unsafe-swiftshader', ...flags, 'about:blank'],
    // Its own process group, so that its helper processes end with it.
    { stdio: ['ignore', 'ignore', 'pipe'], detached: true });
  let log = '';
  browser.stderr.on('data', (d) => { log += d; });
  const exited = new Promise((r) => browser.on('exit', r));
  let ws;
  const close = async () => {
    try { ws?.close(); } catch { /* closing anyway */ }
    try { process.kill(-browser.pid, 'SIGTERM'); } catch { /* already gone */ }
    if (browser.exitCode === null) await exited;
    await sleep(300);  // its helpers leave the profile
  };
  try {
    const portFile = path.join(profile, 'DevToolsActivePort');
    await until('Chromium to start', () => fs.existsSync(portFile) && fs.readFileSync(portFile, 'utf8').includes('\n'), fail);
    const [port, browserPath] = fs.readFileSync(portFile, 'utf8').trim().split('\n');
    ws = new WebSocketClient(`ws://127.0.0.1:${port}${browserPath}`);
    await new Promise((r, j) => { ws.onopen = r; ws.onerror = j; });
  } catch (e) {
    await close();
    throw e;
  }
  let nextId = 1;
  const waiting = new Map();
  ws.onmessage = (m) => {
    const msg = JSON.parse(m.data);
    if (msg.id && waiting.has(msg.id)) {
      const { resolve, reject } = waiting.get(msg.id);
      waiting.delete(msg.id);
      if (msg.error) reject(new Error(JSON.stringify(msg.error)));
      else resolve(msg.result);
      return;
    }
    if (msg.method) onEvent(msg.method, msg.params || {});
  };
  const call = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
    const id = nextId++;
    waiting.set(id, { resolve, reject });
    ws.send(JSON.stringify({ id, method, params, sessionId }));
  });
  return { call, close, log: () => log };
}

// The game on a page of the browser: its state, its objects, taps at its points.
export function gamePage(call, sessionId, fail) {
  const page = (method, params) => call(method, params, sessionId);
  const evaluate = async (expression) => {
    const r = await page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) {
      const description = r.exceptionDetails.exception?.description || r.exceptionDetails.text;
      if (navigated.test(String(description))) throw new LostToNavigation(description);
      fail(`page: ${expression}: ${description}`);
    }
    return r.result.value;
  };
  const frames = () => evaluate('window.Module && Module.zobrinFrames ? Module.zobrinFrames() : 0');
  const state = () => evaluate('window.zobrinState()');
  const find = (s, name) => s.objects.find((o) => (o.path === name || o.name === name) && o.activeInHierarchy);
  const waitFrames = async (n) => {
    const f = await frames();
    await until(`${n} frames`, async () => (await frames()) >= f + n, fail);
  };
  // A mouse reaches a point before it presses there (SDL takes the press's position from the
  // last move).
  const tap = async (x, y) => {
    await page('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    await waitFrames(1);
    await page('Input.dispatchMouseEvent', { type: 'mousePressed', x, y, button: 'left', clickCount: 1 });
    await waitFrames(2);
    await page('Input.dispatchMouseEvent', { type: 'mouseReleased', x, y, button: 'left', clickCount: 1 });
    await waitFrames(2);
  };
  // A tap at a point of the 1080 x 1920 design (centre origin, y up), as the UI lays it out.
  const tapDesign = async (x, y) => {
    const at = await evaluate(`(() => {
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      const k = Math.min(c.width / 1080, c.height / 1920);
      const px = c.width / 2 + ${x} * k, py = c.height / 2 - ${y} * k;
      return [r.left + px * r.width / c.width, r.top + py * r.height / c.height];
    })()`);
    await tap(at[0], at[1]);
  };
  const press = async (name) => {
    const target = await until(`${name} on screen`, async () => find(await state(), name), fail);
    await tapDesign(target.position.x, target.position.y);
  };
  // Taps on the free side, as a player would: the character's row and the one that comes down
  // onto it must not hold an obstacle on the tapped side. `each(i)` runs after each tap. Returns
  // the score reached.
  const tapOnFreeSide = async (count, each) => {
    const safeSide = (st) => {
      const look = find(st, 'PlayField/Character/Look');
      const rows = st.objects.filter((o) => o.activeInHierarchy && /segment/.test(o.sprite || '') &&
                                            o.position.y >= look.position.y - 0.5)
        .sort((a, b) => a.position.y - b.position.y).slice(0, 2);
      return rows.some((o) => /_left$/.test(o.sprite)) ? 'right' : 'left';
    };
    let score = 0;
    const r = await evaluate('(() => { const r = document.getElementById("canvas").getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()');
    for (let i = 0; i < count; ++i) {
      const st = await state();
      if (!find(st, 'Hud/Score') || !find(st, 'PlayField/Character/Look')) break;  // the game is over
      await tap(r[0] + r[2] * (safeSide(st) === 'right' ? 0.75 : 0.25), r[1] + r[3] * 0.6);
      await waitFrames(6);
      score = Math.max(score, Number(find(await state(), 'Hud/Score')?.text || 0));
      if (each) await each(i);
    }
    return score;
  };
  // No more taps: the game ends; the revive offer is declined and the results show.
  const declineToResults = () => until('the results panel', async () => {
    const st = await state();
    const noRevive = find(st, 'GameOver/RevivePanel/Window/NoReviveButton');
    if (noRevive) await tapDesign(noRevive.position.x, noRevive.position.y);
    return !!find(st, 'GameOver/StatsPanel/Window/ScoreText');
  }, fail, 30000);
  return { page, evaluate, frames, state, find, waitFrames, tap, tapDesign, press, tapOnFreeSide, declineToResults };
}
