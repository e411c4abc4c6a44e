// Plays the web build in Debian's headless Chromium as a phone would: touch on a 390x844
// viewport at device scale 3, then landscape. The page's tree (window.kolumoTree(), the same
// JSON as the script step `dump`) says which scene shows and what its texts are; every wait is
// for such a state (the timeouts only keep a broken page from hanging CI). Screenshots go to
// $KOLUMO_WEB_ARTIFACTS (build/web-test/).
import {after, before, describe, test} from 'node:test';
import assert from 'node:assert/strict';
import {spawn, execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const artifacts = process.env.KOLUMO_WEB_ARTIFACTS || path.join(root, 'build/web-test');
const HANG = 120_000;  // a hang guard, not a speed target
const PORTRAIT = {width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true};
const LANDSCAPE = {...PORTRAIT, width: 844, height: 390, isLandscape: true};

// ---- The server and the browser ---------------------------------------------------------------

// Starts `scripts/web serve 0` (or the server with extra options) and resolves to its address.
function serve(...options) {
  const args = options.length ? ['web/serve.py', 'build/web', '--port', '0', ...options]
                              : ['serve', '0'];
  const child = spawn(options.length ? 'python3' : 'scripts/web', args,
                      {cwd: root, stdio: ['ignore', 'pipe', 'inherit']});
  return new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const match = out.match(/http:\/\/127\.0\.0\.1:\d+\//);
      if (match) resolve({url: match[0], child});
    });
    child.on('exit', (code) => reject(new Error(`the server ended (${code}): ${out}`)));
  });
}

function chromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`]).toString().trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (scripts/install-deps.sh web installs it)');
}

// ---- What the page shows -------------------------------------------------------------------------

const tree = (page) => page.evaluate(() => (window.kolumoTree ? window.kolumoTree() : null));

// Waits until `check(tree)` holds in the page; `check` runs there, with `arg`.
async function until(page, what, check, arg) {
  try {
    await page.waitForFunction(
      (source, arg) => {
        if (window.kolumoRefused) return true;
        let t = null;
        try {
          t = window.kolumoTree && window.kolumoTree();
        } catch {
          return false;
        }
        return t && new Function('t', 'arg', source)(t, arg);
      },
      {timeout: HANG, polling: 50}, `return (${check})(t, arg);`, arg);
  } catch (error) {
    await shot(page, 'failed');
    throw new Error(`waiting for ${what}: ${error.message}`);
  }
  const refused = await page.evaluate(() => window.kolumoRefused);
  assert.equal(refused, undefined, `the page refused to run while waiting for ${what}`);
}

const find = (t, p) => t.objects.find((o) => o.path === p);
const scene = (page, name) =>
  until(page, `the scene ${name}`, (t, name) => t.scene === name, name);
const text = async (page, p) => find(await tree(page), p)?.text;

// A finger's tap on the object at `p`, once a tap there would reach it.
async function tap(page, p) {
  await until(page, `${p} to take taps`,
              (t, p) => t.objects.some((o) => o.path === p && o.active && o.tappable), p);
  const t = await tree(page);
  const {rect} = find(t, p);
  const scale = await page.evaluate(() => window.devicePixelRatio);
  await page.touchscreen.tap((rect.x + rect.width / 2) / scale, (rect.y + rect.height / 2) / scale);
}

// Play on the menu: a kept match is replaced after the question, then the setup shows.
async function newGame(page) {
  await tap(page, 'MainMenu/Page/Buttons/Play');
  await until(page, 'the setup or the question before it', (t) => t.scene === 'MatchSetup' ||
      t.objects.some((o) => o.path === 'MainMenu/Question/Content/Answers/Yes' && o.tappable));
  if ((await tree(page)).scene !== 'MatchSetup') {
    await tap(page, 'MainMenu/Question/Content/Answers/Yes');
  }
  await scene(page, 'MatchSetup');
}

// Whether the service worker's caches hold a file whose address contains `part`.
const cachedFile = (page, part) => page.evaluate(async (part) => {
  for (const name of await caches.keys()) {
    const keys = await (await caches.open(name)).keys();
    if (keys.some((request) => request.url.includes(part))) return true;
  }
  return false;
}, part);

async function shot(page, name) {
  fs.mkdirSync(artifacts, {recursive: true});
  await page.screenshot({path: path.join(artifacts, `${name}.png`)});
}

// Every status text of both sides, frame by frame, from now on (window.kolumoStatuses).
const recordStatuses = (page) => page.evaluate(() => {
  window.kolumoStatuses = [];
  const read = () => {
    try {
      const t = window.kolumoTree();
      const s = (side) => t.objects.find((o) => o.path === `Match/Header/${side}/Face/Status`);
      const now = `${s('First')?.text ?? ''}|${s('Second')?.text ?? ''}`;
      if (window.kolumoStatuses.at(-1) !== now) window.kolumoStatuses.push(now);
    } catch {}
    if (window.kolumoStatuses) requestAnimationFrame(read);
  };
  requestAnimationFrame(read);
});

// ---- The run ------------------------------------------------------------------------------------

describe('the web app on a phone', {timeout: 10 * HANG}, () => {
  let server, browser, page, profile;

  before(async () => {
    server = await serve();
    profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kolumo-chromium-'));
    browser = await puppeteer.launch({
      executablePath: chromium(),
      headless: true,
      userDataDir: profile,
      // Only the local server is reachable: a link the game opens goes nowhere.
      args: ['--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1',
             '--enable-unsafe-swiftshader',
             ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
    });
    page = await browser.newPage();
    page.on('pageerror', (error) => console.log(`page error: ${error.message}`));
    await page.setViewport(PORTRAIT);
  });

  after(async () => {
    await browser?.close();
    server?.child.kill();
    if (profile) fs.rmSync(profile, {recursive: true, force: true});
  });

  test('the menu shows, isolated, with a service worker that makes it installable', async () => {
    await page.goto(server.url);
    await scene(page, 'MainMenu');
    assert.equal(await page.evaluate(() => window.crossOriginIsolated), true);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, {timeout: HANG});
    const client = await page.createCDPSession();
    const {installabilityErrors} = await client.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const t = await tree(page);
    assert.deepEqual(t.window, {width: 390 * 3, height: 844 * 3});
    await shot(page, 'menu-portrait');
  });

  // A still screen needs no frame (its components follow changes, the theme repaints through
  // one frame hook), so the page's loop stops as soon as the backend says nothing moves.
  test('a still menu runs no frame of the game while the browser draws on', async () => {
    // The menu's fade in is over (its buttons take taps); after 60 of the browser's frames to
    // settle, 30 more pass without one of the game's.
    await until(page, 'the menu to take taps', (t) => t.objects.some(
      (o) => o.path === 'MainMenu/Page/Buttons/Play' && o.tappable));
    const frames = await page.evaluate(() => new Promise((resolve) => {
      let count = 0, before = 0;
      const tick = () => {
        if (++count === 60) before = Browser.mainLoop.currentFrameNumber;
        if (count < 90) requestAnimationFrame(tick);
        else resolve(Browser.mainLoop.currentFrameNumber - before);
      };
      requestAnimationFrame(tick);
    }));
    assert.equal(frames, 0);
  });

  test('a match against the computer at level 1, played with taps', async () => {
    await newGame(page);
    await tap(page, 'MatchSetup/Page/Opponent/Buttons/Person');
    await tap(page, 'MatchSetup/Page/Opponent/Buttons/Computer');
    await tap(page, 'MatchSetup/Page/Level/Buttons/1');
    await tap(page, 'MatchSetup/Page/Width/Buttons/8');  // the setting a reload must keep
    await shot(page, 'setup-portrait');
    await tap(page, 'MatchSetup/Page/Start');
    await scene(page, 'Match');
    assert.equal(await text(page, 'Match/Header/Second/Face/Name'), 'Computer');
    assert.ok(find(await tree(page), 'Match/Board/Frame/Empty/Row 0/Cell 7'), 'eight columns');

    for (const column of [3, 4]) {
      await until(page, 'the player to move',
                  (t) => t.objects.find((o) => o.path === 'Match/Header/First/Face/Status')
                           ?.text === 'Your move');
      await recordStatuses(page);
      await tap(page, `Match/Board/Frame/Empty/Row 0/Cell ${column}`);
      // The computer thinks, then it is the player's move again.
      await page.waitForFunction(() => {
        const s = window.kolumoStatuses;
        const thinking = s.findIndex((x) => x.endsWith('|Thinking'));
        return thinking >= 0 && s.slice(thinking + 1).some((x) => x.startsWith('Your move|'));
      }, {timeout: HANG, polling: 50});
    }
    await shot(page, 'match-portrait');

    // Put away for three seconds (another tab in front), the player's game clock stands still:
    // what it shows when the game draws again is what it showed as the page went.
    const clock = async () => {
      const [m, s] = (await text(page, 'Match/Header/First/Face/Time')).split(':').map(Number);
      return m * 60 + s;
    };
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.visibilityState === 'hidden', {timeout: HANG});
    const before = await clock();
    const away = await page.evaluate(() => new Promise((resolve) => {
      const start = performance.now();
      const check = () => (performance.now() - start >= 3000 ? resolve(performance.now() - start)
                                                              : setTimeout(check, 100));
      check();
    }));
    const frame = await page.evaluate(() => Browser.mainLoop.currentFrameNumber);
    await page.bringToFront();
    await page.waitForFunction((frame) => Browser.mainLoop.currentFrameNumber > frame + 1,
                               {timeout: HANG}, frame);
    const ran = before - await clock();
    await other.close();
    assert.ok(away >= 3000 && ran <= 1, `the clock ran ${ran} s of the ${away} ms away`);

    await tap(page, 'Match/Actions/Close');
    await scene(page, 'MainMenu');
  });

  test('a reload keeps the changed setting and the match, read back from the browser\'s storage',
       async () => {
    await page.reload();
    await scene(page, 'MainMenu');
    assert.match(await text(page, 'MainMenu/Page/Buttons/Kept') ?? '', /8x6, against level 1, move 5/);
    await newGame(page);
    await tap(page, 'MatchSetup/Page/Start');
    await scene(page, 'Match');
    assert.ok(find(await tree(page), 'Match/Board/Frame/Empty/Row 0/Cell 7'),
              'the board still has eight columns after the reload');
    assert.equal(await text(page, 'Match/Header/Second/Face/Name'), 'Computer');
    await tap(page, 'Match/Actions/Close');
    await scene(page, 'MainMenu');
  });

  // The page preloads no opening book: the first hint on 7x6 fetches it, exact, and the worker
  // keeps it for offline play.
  test('the opening book is fetched when a hint on 7x6 first needs it', async () => {
    assert.equal(await cachedFile(page, '/book/'), false, 'not fetched before it is needed');
    await newGame(page);
    await tap(page, 'MatchSetup/Page/Opponent/Buttons/Person');
    await tap(page, 'MatchSetup/Page/Width/Buttons/7');
    await tap(page, 'MatchSetup/Page/Start');
    await scene(page, 'Match');
    await tap(page, 'Match/Actions/Hint');
    await until(page, 'the hint\'s verdict', (t) => /with best play/.test(
        t.objects.find((o) => o.path === 'Match/Board/Frame/HintWords')?.text ?? ''));
    assert.equal(await text(page, 'Match/Board/Frame/HintWords'), 'Column 4 wins with best play');
    await page.waitForFunction(async () => {
      for (const name of await caches.keys()) {
        if ((await (await caches.open(name)).keys()).some((r) => r.url.includes('/book/')))
          return true;
      }
      return false;
    }, {timeout: HANG, polling: 100});
    await tap(page, 'Match/Actions/Close');
    await scene(page, 'MainMenu');
  });

  test('a color picked and not yet saved is kept when the page is put away', async () => {
    const file = '/data/color_settings.json';
    const read = (p) => p.evaluate((file) => {
      try {
        return FS.readFile(file, {encoding: 'utf8'});
      } catch {
        return null;
      }
    }, file);
    await tap(page, 'MainMenu/Page/Buttons/Settings');
    await scene(page, 'Settings');
    const before = await read(page);
    await tap(page, 'Settings/Page/Colors/Line1/Background');
    await tap(page, 'Settings/ColorDialog/Content/Picker');  // a pick: the file is not written yet
    assert.equal(await read(page), before);
    const saves = await page.evaluate(() => Module.kolumoSaves || 0);
    const other = await browser.newPage();
    await other.bringToFront();
    // Hidden: the colors screen saves the pick, and the page writes it to the browser's storage.
    await page.waitForFunction((saves) => (Module.kolumoSaves || 0) > saves, {timeout: HANG}, saves);
    const saved = await read(page);
    assert.notEqual(saved, before);
    await page.bringToFront();
    await other.close();
    await page.reload();
    await scene(page, 'MainMenu');
    assert.equal(await read(page), saved, 'the reloaded page read the saved colors back');
  });

  test('Escape on the main menu does not end the page', async () => {
    await page.keyboard.press('Escape');
    await tap(page, 'MainMenu/Page/Buttons/Credits');
    await scene(page, 'Credits');
  });

  test('a credits link opens in a new tab', async () => {
    const opened = new Promise((resolve) => browser.once('targetcreated', resolve));
    await tap(page, 'Credits/Page/Opponent/Link');
    const target = await opened;
    assert.match(target.url(), /^https?:\/\//);
    assert.ok(!target.url().startsWith(server.url), 'the link leaves the game\'s page');
    (await target.page())?.close();
    await tap(page, 'Credits/Page/Header/Back');
    await scene(page, 'MainMenu');
  });

  test('landscape shows the whole screen at the new size', async () => {
    await page.setViewport(LANDSCAPE);
    await until(page, 'the landscape window', (t) => t.window.width === 844 * 3 &&
                                                     t.window.height === 390 * 3);
    await shot(page, 'menu-landscape');
    await newGame(page);
    await tap(page, 'MatchSetup/Page/Start');
    await scene(page, 'Match');
    const t = await tree(page);
    for (const o of t.objects.filter((o) => o.active && o.path.startsWith('Match/Board/Frame/Empty/'))) {
      assert.ok(o.rect.x >= 0 && o.rect.y >= 0 && o.rect.x + o.rect.width <= t.window.width &&
                o.rect.y + o.rect.height <= t.window.height, `${o.path} is on the screen`);
    }
    await shot(page, 'match-landscape');
    await page.setViewport(PORTRAIT);
    await until(page, 'the portrait window', (t) => t.window.width === 390 * 3);
    await tap(page, 'Match/Actions/Close');
    await scene(page, 'MainMenu');
  });

  test('after the first visit the game starts offline', async () => {
    await page.setOfflineMode(true);
    try {
      await page.reload();
      await scene(page, 'MainMenu');
      assert.equal(await page.evaluate(() => window.crossOriginIsolated), true);
    } finally {
      await page.setOfflineMode(false);
    }
  });

  test('a host that sends no headers gets them from the service worker', async () => {
    const bare = await serve('--no-isolation');
    const context = await browser.createBrowserContext();
    try {
      const fresh = await context.newPage();
      await fresh.setViewport(PORTRAIT);
      await fresh.goto(bare.url);
      await scene(fresh, 'MainMenu');  // after one reload under the worker
      assert.equal(await fresh.evaluate(() => window.crossOriginIsolated), true);

      // Without the worker the page is not isolated, and says so instead of starting.
      const refused = await context.newPage();
      await refused.setBypassServiceWorker(true);
      await refused.goto(bare.url);
      await refused.waitForFunction(() => window.kolumoRefused, {timeout: HANG});
      const message = await refused.evaluate(() => window.kolumoRefused);
      assert.match(message, /not cross-origin isolated/);
      assert.match(await refused.evaluate(() => document.body.innerText), /Cross-Origin-Opener-Policy/);
      await shot(refused, 'not-isolated');
    } finally {
      await context.close();
      bare.child.kill();
    }
  });
});
