// Measures the web app in Debian's headless Chromium (see README.md): start to first frame, a
// level-5 move on 7x6 and 15x15, memory, and what a still or a ticking screen costs.
//   node bench/web/bench.mjs URL [RUNS]      (bench/web/run.sh starts the server and runs this)
import {createRequire} from 'node:module';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const require = createRequire(path.join(here, '../../web/test/package.json'));
const puppeteer = require('puppeteer-core');
const [url, runsText] = process.argv.slice(2);
const runs = Number(runsText || 3);
const PHONE = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kolumo-bench-'));
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, userDataDir: profile,
  args: ['--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1', '--enable-unsafe-swiftshader',
         ...(process.getuid() === 0 ? ['--no-sandbox'] : [])],
});
const page = await browser.newPage();
await page.setViewport(PHONE);
// The time of the game's first frame, from the start of the navigation.
await page.evaluateOnNewDocument(() => {
  const look = () => {
    if (window.Browser && Browser.mainLoop.currentFrameNumber > 0) window.kolumoFirstFrame = performance.now();
    else requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
});

const tree = () => page.evaluate(() => (window.kolumoTree ? window.kolumoTree() : null));
const until = (check, arg) => page.waitForFunction(
  (source, arg) => { try { const t = window.kolumoTree && window.kolumoTree(); return t && new Function('t', 'arg', source)(t, arg); } catch { return false; } },
  {timeout: 300_000, polling: 20}, `return (${check})(t, arg);`, arg);
async function tap(p) {
  await until((t, p) => t.objects.some((o) => o.path === p && o.active && o.tappable), p);
  const {rect} = (await tree()).objects.find((o) => o.path === p);
  await page.touchscreen.tap((rect.x + rect.width / 2) / 3, (rect.y + rect.height / 2) / 3);
}
const scene = (name) => until((t, name) => t.scene === name, name);
const median = (xs) => { const s = [...xs].sort((a, b) => a - b); const m = s.length >> 1; return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2; };

// ---- Start to first frame ----------------------------------------------------------------------
const starts = [];
for (let i = 0; i <= runs; ++i) {
  if (i === 0) await page.goto(url); else await page.reload();
  await page.waitForFunction(() => window.kolumoFirstFrame, {timeout: 120_000});
  starts.push(await page.evaluate(() => window.kolumoFirstFrame));
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: 120_000});
}
console.log(`first frame: first visit ${starts[0].toFixed(0)} ms; later starts (service worker cache) ` +
            `${starts.slice(1).map((t) => t.toFixed(0)).join(', ')} ms, median ${median(starts.slice(1)).toFixed(0)} ms`);

// ---- Idle cost ------------------------------------------------------------------------------------
const client = await page.createCDPSession();
await client.send('Performance.enable');
async function cost(what, seconds = 5) {
  const metric = async () => Object.fromEntries((await client.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const frame0 = await page.evaluate(() => Browser.mainLoop.currentFrameNumber);
  const a = await metric();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const b = await metric();
  const frames = (await page.evaluate(() => Browser.mainLoop.currentFrameNumber)) - frame0;
  console.log(`${what}: ${(frames / seconds).toFixed(1)} game frames a second, main thread busy ` +
              `${(100 * (b.TaskDuration - a.TaskDuration) / seconds).toFixed(1)} % (script ${(100 * (b.ScriptDuration - a.ScriptDuration) / seconds).toFixed(1)} %)`);
}
await scene('MainMenu');
await tap('MainMenu/Page/Buttons/Play');  // the fade in is over once this takes taps
await scene('MatchSetup');
await cost('still setup screen');

// ---- Level-5 moves ----------------------------------------------------------------------------
async function level5(width, height) {
  await tap('MatchSetup/Page/Opponent/Buttons/Computer');
  await tap('MatchSetup/Page/Level/Buttons/5');
  await tap('MatchSetup/Page/Piece/Buttons/Second');
  await tap(`MatchSetup/Page/Width/Buttons/${width}`);
  await tap(`MatchSetup/Page/Height/Buttons/${height}`);
  await tap('MatchSetup/Page/GameClock/Buttons/Unlimited');
  const times = [], columns = [];
  for (let i = 0; i < runs; ++i) {
    // The computer moves first: from its "Thinking" to the player's "Your move", in the page.
    await page.evaluate(() => {
      window.kolumoTimes = {};
      const read = () => {
        try {
          const t = window.kolumoTree();
          const s = (side) => t.objects.find((o) => o.path === `Match/Header/${side}/Face/Status`)?.text;
          if (!window.kolumoTimes.thinking && s('Second') === 'Thinking') window.kolumoTimes.thinking = performance.now();
          if (window.kolumoTimes.thinking && s('First') === 'Your move') { window.kolumoTimes.done = performance.now(); return; }
        } catch {}
        requestAnimationFrame(read);
      };
      requestAnimationFrame(read);
    });
    if (i === 0) await tap('MatchSetup/Page/Start'); else await tap('Match/Actions/Restart');
    await page.waitForFunction(() => window.kolumoTimes.done, {timeout: 300_000});
    times.push(await page.evaluate(() => window.kolumoTimes.done - window.kolumoTimes.thinking));
    const piece = (await tree()).objects.find((o) => /^Match\/Board\/Frame\/(First|Second)\/Row \d+\/Cell \d+\/Piece$/.test(o.path) && o.text === '1');
    columns.push(piece ? Number(piece.path.match(/Cell (\d+)/)[1]) : -1);
  }
  if (width === 7) await cost('match with the clock running, the player to move');
  const memory = await page.evaluate(() => ({wasm: HEAP8.length, js: performance.memory.usedJSHeapSize}));
  console.log(`level 5, ${width}x${height}, computer first: ${times.map((t) => (t / 1000).toFixed(2)).join(', ')} s, ` +
              `median ${(median(times) / 1000).toFixed(2)} s; column ${[...new Set(columns)].join(', ')}; ` +
              `memory after: wasm ${(memory.wasm / 1048576).toFixed(0)} MiB, JavaScript heap ${(memory.js / 1048576).toFixed(1)} MiB`);
  await tap('Match/Actions/Close');
  await scene('MainMenu');
  await tap('MainMenu/Page/Buttons/Play');
  await scene('MatchSetup');
}
await level5(7, 6);
await tap('MatchSetup/Page/GameClock/Buttons/6');
await level5(15, 15);

await browser.close();
fs.rmSync(profile, {recursive: true, force: true});
