// The web build and the daily boards, end to end: a redis-server and zobrin-scores of the test's
// own (over TLS with a throwaway certificate, which this Chromium trusts by its key alone, and
// CORS for the page's origin only), the site packed with a scoresUrl in its settings and served
// from another origin, a daily game played in headless Chromium; the run is on the board, as
// the service's own GET endpoints tell, with the score the game showed and the rank the results
// show. Then a daily game played offline waits in the data folder and goes out with the next game
// after a start online. The player's secret appears in no console message and no line of the service.
//
// ZOBRIN_WEB_WIDTH, ZOBRIN_WEB_HEIGHT (412 x 915) and ZOBRIN_WEB_LANG (en-US) shape the page;
// ZOBRIN_WEB_SHOTS (a folder) gets screenshots of the daily results with the rank, and of the
// day's top ten.
//
//   node scripts/web-scores-test.mjs BUILD_DIR ZOBRIN_SCORES_BINARY
import { execFileSync, spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http from 'node:http';
import https from 'node:https';
import os from 'node:os';
import path from 'node:path';

import { failedCheck, gamePage, launchChromium, sleep, until as untilOr } from './web-chromium.mjs';

const buildDir = path.resolve(process.argv[2] || 'build-web');
const scoresBin = path.resolve(process.argv[3] || 'build/server/zobrin-scores');
const here = path.dirname(new URL(import.meta.url).pathname);
const started = Date.now();
const width = Number(process.env.ZOBRIN_WEB_WIDTH || 412);
const height = Number(process.env.ZOBRIN_WEB_HEIGHT || 915);
const language = process.env.ZOBRIN_WEB_LANG || 'en-US';
const shots = process.env.ZOBRIN_WEB_SHOTS || '';
// The rank on the daily results, as each language writes it.
const rankLine = language.toLowerCase().startsWith('ru') ? (r, t) => `Место ${r} из ${t}` : (r, t) => `#${r} of ${t}`;
const anyRank = language.toLowerCase().startsWith('ru') ? /^Место \d+ из \d+$/ : /^#\d+ of \d+$/;

let failed = false;
function fail(message) {
  console.error(`web-scores-test: FAIL: ${message}`);
  failed = true;
  throw failedCheck(message);
}
const until = (what, test, ms) => untilOr(what, test, fail, ms);

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'zobrin-web-scores-'));
const children = [];
const run = (bin, args, name) => {
  const child = spawn(bin, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  child.out = '';
  child.err = '';
  child.stdout.on('data', (d) => { child.out += d; });
  child.stderr.on('data', (d) => { child.err += d; });
  child.name = name;
  children.push(child);
  return child;
};

// The site's pages, from an origin other than the service's.
let root = '';
const pages = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(root, name === '/' ? 'index.html' : name);
  if (!root || !file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
                  '.svg': 'image/svg+xml', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => pages.listen(0, '127.0.0.1', r));
const pageOrigin = `http://127.0.0.1:${pages.address().port}`;

let chromium;
try {
  // The boards: redis on a socket, the service over TLS for 127.0.0.1.
  const socket = path.join(dir, 'redis.sock');
  run('redis-server', ['--port', '0', '--unixsocket', socket, '--unixsocketperm', '700', '--dir', dir,
                       '--appendonly', 'yes', '--save', ''], 'redis-server');
  await until('redis-server', () => fs.existsSync(socket));
  const cert = path.join(dir, 'cert.pem');
  const key = path.join(dir, 'key.pem');
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '1', '-subj', '/CN=127.0.0.1',
    '-addext', 'subjectAltName=IP:127.0.0.1', '-keyout', key, '-out', cert], { stdio: 'ignore' });
  const service = run(scoresBin, ['--redis', `unix:${socket}`, '--listen', '127.0.0.1:0', '--threads', '2',
                                  '--access-log', '--tls-cert', cert, '--tls-key', key, '--allow-origin', pageOrigin],
                      'zobrin-scores');
  const listening = await until('the service', () => /listening on https:\/\/127\.0\.0\.1:(\d+)/.exec(service.out));
  const scoresUrl = `https://127.0.0.1:${listening[1]}`;
  const ca = fs.readFileSync(cert);
  const ask = (p) => new Promise((resolve, reject) => {
    https.get(`${scoresUrl}${p}`, { ca }, (res) => {
      let body = '';
      res.on('data', (d) => { body += d; });
      res.on('end', () => resolve({ status: res.statusCode, body: body ? JSON.parse(body) : null }));
    }).on('error', reject);
  });
  const acceptedPosts = () => (service.err.match(/^POST \/v1\/daily\/[0-9-]+\/runs 200$/gm) || []).length;

  // The site as a deployment packs it, its settings naming the service.
  const settingsFile = path.join(dir, 'settings.json');
  fs.writeFileSync(settingsFile, JSON.stringify({ scoresUrl }));
  execFileSync(path.join(here, 'pack-web'), [buildDir, path.join(dir, 'site'), '--settings', settingsFile], { stdio: 'ignore' });
  root = path.join(dir, 'site');

  // Chromium trusts the service's certificate by its key (the SHA-256 of its SubjectPublicKeyInfo),
  // and no other that fails its checks.
  const spki = crypto.createHash('sha256')
    .update(new crypto.X509Certificate(ca).publicKey.export({ type: 'spki', format: 'der' })).digest('base64');
  const consoleLines = [];
  const errors = [];
  const profile = path.join(dir, 'profile');
  fs.mkdirSync(profile);
  chromium = await launchChromium(profile, [`--ignore-certificate-errors-spki-list=${spki}`], (method, p) => {
    if (method === 'Runtime.consoleAPICalled') {
      const text = p.args.map((a) => a.value ?? a.description).join(' ');
      consoleLines.push(text);
      if (p.type === 'error') errors.push(text);
    }
    if (method === 'Log.entryAdded') {
      consoleLines.push(`${p.entry.text} ${p.entry.url || ''}`);
      if (p.entry.level === 'error') errors.push(`${p.entry.text} ${p.entry.url || ''}`);
    }
    if (method === 'Runtime.exceptionThrown') errors.push(p.exceptionDetails.exception?.description || p.exceptionDetails.text);
  }, fail);
  const { call } = chromium;
  const { targetId } = await call('Target.createTarget', { url: 'about:blank' });
  const { sessionId } = await call('Target.attachToTarget', { targetId, flatten: true });
  const g = gamePage(call, sessionId, fail);
  await g.page('Runtime.enable');
  await g.page('Log.enable');
  await g.page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
  const { userAgent } = await call('Browser.getVersion');
  await g.page('Emulation.setUserAgentOverride', { userAgent, acceptLanguage: language });
  const toMenu = async () => {
    // Generous: a loaded machine starts Chromium's renderer slowly.
    await until('the first frame', async () => (await g.frames()) > 0, 60000);
    await until('the menu', async () => (await g.state()).scene === 'MenuScene');
  };
  await g.page('Page.navigate', { url: `${pageOrigin}/` });
  await toMenu();
  console.log(`web-scores-test: the site of ${pageOrigin} plays with scoresUrl ${scoresUrl}`);

  // A daily game; returns the score the results show, their daily line and, once it came, the
  // service's rank on the board button.
  const playDaily = async (withRank) => {
    await g.press('DailyButton');
    await until('the daily game', async () => (await g.state()).scene === 'GameScene');
    await g.waitFrames(30);
    const reached = await g.tapOnFreeSide(6);
    if (reached < 1) fail('taps scored no points');
    await g.declineToResults();
    const scoreText = g.find(await g.state(), 'GameOver/StatsPanel/Window/ScoreText').text;
    const line = g.find(await g.state(), 'DailyResultText')?.text || '';
    const rank = withRank
      ? await until('the rank on the daily results', async () => {
          const text = g.find(await g.state(), 'BoardText')?.text || '';
          return anyRank.test(text) ? text : null;
        }, 30000).catch(async () => fail(`the board button says ${JSON.stringify(g.find(await g.state(), 'BoardText')?.text)}`))
      : '';
    return { score: Number(scoreText), line, rank };
  };
  const readData = (name) => g.evaluate(`(() => { try { return Module.FS.readFile('/data/${name}', { encoding: 'utf8' }); } catch (e) { return ''; } })()`);

  const first = await playDaily(true);
  const date = /\d{4}-\d{2}-\d{2}/.exec(first.line)?.[0] || fail(`no date in "${first.line}"`);
  const player = JSON.parse(await readData('scores_player'));
  const standing = await ask(`/v1/daily/${date}/players/${player.id}`);
  if (standing.status !== 200) fail(`the service has no run of the player: ${standing.status} ${JSON.stringify(standing.body)}`);
  if (standing.body.best !== first.score) fail(`the service ranks ${standing.body.best}, the game showed ${first.score}`);
  const shot = async (name) => {
    if (!shots) return;
    fs.mkdirSync(shots, { recursive: true });
    const { data } = await g.page('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(path.join(shots, `${name}-${language}-${width}x${height}.png`), Buffer.from(data, 'base64'));
  };
  await shot('daily-rank');
  if (first.rank !== rankLine(standing.body.rank, standing.body.total)) {
    fail(`the results say "${first.rank}", the service rank ${standing.body.rank} of ${standing.body.total}`);
  }
  const top = await ask(`/v1/daily/${date}/top`);
  if (!top.body.entries.some((e) => e.score === first.score && e.rank === standing.body.rank)) {
    fail(`the top of ${date} holds no ${first.score}: ${JSON.stringify(top.body)}`);
  }
  // The day's top ten, as the browser fetched it from the service.
  await g.press('BoardButton');
  const line = standing.body.rank;
  await until('the top ten', async () => g.find(await g.state(), `BoardScore${line}`)?.text === String(first.score))
    .catch(async () => fail(`the top ten shows ${JSON.stringify(g.find(await g.state(), `BoardScore${line}`)?.text)} at ${line}`));
  await g.waitFrames(10);
  await shot('daily-top');
  await g.press('BoardCloseButton');
  const timing = await g.evaluate(`performance.getEntriesByType('resource').filter((e) => /\\/runs$/.test(e.name))
    .map((e) => Math.round(e.duration))`);
  console.log(`web-scores-test: a daily game of ${first.score} is on the board of ${date} with the service's score, ` +
              `"${first.line}", "${first.rank}", in the top ten (the submission took ${timing.join(', ')} ms from the browser)`);

  // Offline: the run waits in the data folder (IndexedDB) and goes out at the next start.
  await g.press('HomeButton');
  await until('the menu', async () => (await g.state()).scene === 'MenuScene');
  await g.page('Network.enable');
  await g.page('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const second = await playDaily(false);
  await until('the offline run in the outbox', async () => (await readData('scores_outbox')).includes(date));
  await g.waitFrames(30);
  if (acceptedPosts() !== 1) fail(`${acceptedPosts()} runs were accepted, the offline one among them`);
  await until('the outbox to reach IndexedDB', () => g.evaluate('Module.zobrinDataSaved()'));
  await g.page('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  await g.evaluate('window.zobrinOldPage = true');
  await g.page('Page.reload', {});
  await until('the new page', () => g.evaluate('!window.zobrinOldPage && !!window.Module && !!Module.zobrinFrames && Module.zobrinFrames() > 0'));
  // The client of the boards starts with the next game, and sends what waits first.
  await toMenu();
  await g.press('DailyButton');
  await until('the offline run accepted', () => acceptedPosts() === 2, 30000);
  await until('the outbox emptied', async () => !(await readData('scores_outbox')).includes(date));
  const after = await ask(`/v1/daily/${date}/players/${player.id}`);
  if (after.body.best !== Math.max(first.score, second.score)) {
    fail(`the best after runs of ${first.score} and ${second.score} (offline) is ${after.body.best}`);
  }
  console.log(`web-scores-test: a daily game of ${second.score} played offline waited in the data folder and ` +
              `went out with the first game after a start online; best ${after.body.best}`);

  for (const [where, text] of [['the console', consoleLines.join('\n')], ['the service', service.out + service.err]]) {
    if (text.includes(player.secret)) fail(`the player's secret is in ${where}`);
  }
  const unexpected = errors.filter((e) => !/net::ERR_INTERNET_DISCONNECTED/.test(e));
  if (unexpected.length) fail(`console errors:\n  ${unexpected.join('\n  ')}`);
  console.log(`web-scores-test: ok (${((Date.now() - started) / 1000).toFixed(1)} s)`);
} catch (e) {
  if (!failed) console.error(`web-scores-test: FAIL: ${e.stack || e}`);
  failed = true;
  for (const c of children) if (c.err) console.error(`${c.name}:\n${c.err.slice(-2000)}`);
} finally {
  await chromium?.close();
  pages.close();
  for (const c of children.reverse()) {
    if (c.exitCode === null) {
      const gone = new Promise((r) => c.on('exit', r));
      c.kill('SIGTERM');
      await Promise.race([gone, sleep(3000)]);
    }
  }
  fs.rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
}
process.exit(failed ? 1 : 0);
