#!/usr/bin/env node
// make web-test: the web build's tests in headless Chromium, driven over its DevTools pipe.
//   web_test.js --web build-web --native build [--keep DIR] [--only NAME,...]
// Each test prints "ok NAME" or "FAIL NAME: why" with its figures; the exit code is the
// number of failures. The native build's program runs the same scripts headless, for the
// tests that compare the two.
'use strict';
const { Browser } = require('../tools/cdp');
const { comparePngs } = require('./png');
const { spawn, spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const argv = process.argv.slice(2);
const opt = (n, d) => { const i = argv.indexOf(n); return i >= 0 ? argv[i + 1] : d; };
const WEB = path.resolve(opt('--web', 'build-web'));
const NATIVE = path.resolve(opt('--native', 'build'));
const ONLY = opt('--only', '') ? opt('--only').split(',') : null;
const HERE = __dirname;
const WORK = opt('--keep') ? path.resolve(opt('--keep')) : fs.mkdtempSync(path.join(os.tmpdir(), 'frostel-web-test-'));
fs.mkdirSync(WORK, { recursive: true });

// The options every run shares: the test clock, a seed, English, an ad network that answers.
const NOW = '2026-06-10T10:00:00';
const COMMON = { seed: '7', now: NOW, lang: 'en', ads: 'ok' };
// The longest a page may take to end a script: a hang, not a slow machine, goes past it.
const SCRIPT_LIMIT_MS = 240000;

function say(text) { process.stdout.write(text + '\n'); }

// --- the page's server -------------------------------------------------------------------
function serve() {
  // The test scripts are served beside the page, as scripts/NAME.
  fs.mkdirSync(path.join(WEB, 'scripts'), { recursive: true });
  for (const f of fs.readdirSync(path.join(HERE, 'scripts')))
    fs.copyFileSync(path.join(HERE, 'scripts', f), path.join(WEB, 'scripts', f));
  const server = spawn('python3', [path.join(HERE, '..', 'tools', 'serve.py'), WEB, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', d => {
      out += d;
      const m = out.match(/at (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (m) resolve({ url: m[1], stop: () => server.kill() });
    });
    server.on('exit', code => reject(new Error(`the server ended (${code})`)));
  });
}

function query(options) {
  return '?' + Object.entries(options).map(([k, v]) => `${k}=${encodeURIComponent(v)}`).join('&');
}

// Runs a script in the page; resolves with its end code, dumps, screenshots (written to
// `outDir`) and every console line.
async function runPageScript(page, base, options, outDir) {
  const from = page.lines.length;
  const shots = {};
  page.onLine = line => {
    const m = line.match(/^FROSTEL-SCREENSHOT (\S+) (.*)$/);
    if (m && outDir) { const file = path.join(outDir, path.basename(m[1])); fs.writeFileSync(file, Buffer.from(m[2], 'base64')); shots[m[1]] = file; }
  };
  await page.goto(base + query(options));
  const end = await page.waitLine(/^FROSTEL-END -?\d+$/, SCRIPT_LIMIT_MS, from);
  const lines = page.lines.slice(from);
  const dumps = lines.filter(l => l.startsWith('FROSTEL-DUMP ')).map(l => JSON.parse(l.slice(13)));
  return { code: Number(end.split(' ')[1]), dumps, shots, lines };
}

// The same script headless on the desktop, in `dir` (its dumps and screenshots land there).
function runDesktopScript(script, options, dir, dataDir) {
  const args = ['--headless', '--assets', path.join(NATIVE, 'assets'), '--data-dir', dataDir, '--script', path.join(HERE, 'scripts', script)];
  for (const [k, v] of Object.entries(options)) args.push('--' + k, v);
  const run = spawnSync(path.join(NATIVE, 'frostel'), args, { cwd: dir, encoding: 'utf8', timeout: SCRIPT_LIMIT_MS });
  return { code: run.status, log: (run.stdout || '') + (run.stderr || '') };
}

async function withBrowser(fn, profile) {
  const browser = await Browser.launch({ userDataDir: profile, logFile: path.join(WORK, 'chromium.log') });
  try {
    const page = await browser.newPage();
    await page.enable();
    await page.viewport(540, 960);
    return await fn(browser, page);
  } finally {
    await browser.close();
  }
}

// Writes the fixture's player file into the page's saves, alone, and waits for the sync.
async function putSaves(page, base, files) {
  const idle = await runPageScript(page, base, { ...COMMON, scene: 'menu', script: 'idle.script' });
  if (idle.code !== 0) throw new Error('the idle page ended with ' + idle.code);
  await page.eval(`new Promise(done => {
    const dir = '/saves/frostel';
    FS.mkdirTree(dir);
    for (const name of FS.readdir(dir)) if (name !== '.' && name !== '..') FS.unlink(dir + '/' + name);
    const files = ${JSON.stringify(files)};
    for (const name in files) FS.writeFile(dir + '/' + name, files[name]);
    Module.frostelSync();
    Module.frostelAfterSync(done);
  })`);
}

const fixturePlayer = fs.readFileSync(path.join(HERE, 'fixtures', 'player_data.json'), 'utf8');

// Live pages: a game's state read from the page (the dump a script would write).
const dumpOf = page => page.eval('JSON.parse(UTF8ToString(Module._frostel_dump()))');
async function waitForState(page, pred, what, ms = 20000) {
  const t0 = Date.now();
  for (;;) {
    const s = await dumpOf(page);
    if (pred(s)) return s;
    if (Date.now() - t0 > ms) throw new Error('no ' + what + ' within ' + ms + ' ms');
    await new Promise(r => setTimeout(r, 50));
  }
}

// --- the tests ---------------------------------------------------------------------------
const tests = [];
const test = (name, fn) => tests.push({ name, fn });

// The same script, seed and clock give the same game, float for float, in the browser as
// headless on the desktop: 151 answers, level-ups, a game over, a continue paid in coins,
// a second game over and the results. Then the page is loaded again: the coins and the top
// ten are what the game saved.
test('determinism-and-saves', async ({ base }) => {
  const options = { ...COMMON, scene: 'game-quick', script: 'game151.script' };
  const deskDir = path.join(WORK, 'desktop-151'), dataDir = path.join(deskDir, 'data');
  fs.rmSync(deskDir, { recursive: true, force: true });
  fs.mkdirSync(dataDir, { recursive: true });
  fs.writeFileSync(path.join(dataDir, 'player_data.json'), fixturePlayer);
  const desk = runDesktopScript('game151.script', { ...COMMON, scene: 'game-quick' }, deskDir, dataDir);
  if (desk.code !== 0) throw new Error(`the desktop run ended with ${desk.code}: ${desk.log.split('\n').slice(-4).join(' | ')}`);
  const deskDumps = ['continue.json', 'results.json'].map(f => JSON.parse(fs.readFileSync(path.join(deskDir, f), 'utf8')));

  return withBrowser(async (browser, page) => {
    await putSaves(page, base, { 'player_data.json': fixturePlayer });
    const web = await runPageScript(page, base, options, WORK);
    if (web.code !== 0) throw new Error(`the page ended with ${web.code}: ${web.lines.slice(-4).join(' | ')}`);
    if (web.dumps.length !== 2) throw new Error(`the page gave ${web.dumps.length} dumps, not 2`);
    const figures = [];
    for (let i = 0; i < 2; ++i) {
      const a = JSON.stringify(deskDumps[i].inspectors.game), b = JSON.stringify(web.dumps[i].inspectors.game);
      if (a !== b) throw new Error(`dump ${i + 1}: the game differs:\n  desktop ${a}\n  browser ${b}`);
      const pa = JSON.stringify(deskDumps[i].inspectors.playerManager), pb = JSON.stringify(web.dumps[i].inspectors.playerManager);
      if (pa !== pb) throw new Error(`dump ${i + 1}: the player differs:\n  desktop ${pa}\n  browser ${pb}`);
    }
    const results = web.dumps[1].inspectors;
    const auto = deskDumps[1].inspectors.game;
    figures.push(`game sections equal at the continue and the results (level ${auto.m_nLevel}, frame ${web.dumps[1].frame}, ${results.playerManager.presentCount} presents, score ${results.playerManager.score})`);
    if (deskDumps[0].inspectors.results.continueOffered !== true) throw new Error('no continue was offered');

    // The page again, as after a reload: what the game saved is there.
    const saved = await runPageScript(page, base, { ...COMMON, scene: 'menu', script: 'saved.script' });
    if (saved.code !== 0 || saved.dumps.length !== 1) throw new Error('the reloaded page did not dump');
    const before = results.playerManager, after = saved.dumps[0].inspectors.playerManager;
    // A score still waiting for its name is saved under the game's stand-in name.
    const kept = p => ({ santaCoin: p.santaCoin, bestScore: p.bestScore, ranking: p.ranking.map((r, i) => before.ranking[i] && before.ranking[i].needName ? [r.score] : [r.score, r.name]) });
    if (JSON.stringify(kept(before)) !== JSON.stringify(kept(after)))
      throw new Error(`after the reload the saves hold ${JSON.stringify(kept(after))}, not ${JSON.stringify(kept(before))}`);
    figures.push(`after a reload: ${before.santaCoin} coins, top ten of ${before.ranking.length} kept`);
    return figures.join('; ');
  }, path.join(WORK, 'profile-151'));
});

// A page closed while the game saves again and again (autoplay, a game and its results
// saved after another): the next page reads whole files, and the coins it had before.
test('closed-tab', async ({ base }) => {
  const profile = path.join(WORK, 'profile-closed');
  fs.rmSync(profile, { recursive: true, force: true });
  return withBrowser(async (browser, page) => {
    await putSaves(page, base, { 'player_data.json': fixturePlayer });
    const rounds = [];
    let last = { ranking: 0, best: 0 };
    for (let round = 0; round < 3; ++round) {
      const live = await browser.newPage();
      await live.enable();
      await live.viewport(540, 960);
      await live.goto(base + query({ ...COMMON, seed: String(11 + round), scene: 'game-quick', autoplay: '0.05,0.3' }));
      await live.waitLine(/^FROSTEL-FIRST-FRAME/, 60000);
      // Once the page has stored a few saves in the browser, closed at a moment that falls
      // anywhere among the saves that follow (a game and its results saved after another).
      for (let t0 = Date.now(); !(await live.eval('Module.frostelSyncsDone || 0') >= 3);) {
        if (Date.now() - t0 > 90000) throw new Error('the live page stored no saves within 90 s');
        await new Promise(r => setTimeout(r, 50));
      }
      await new Promise(r => setTimeout(r, Math.random() * 2000));
      await browser.send('Target.closeTarget', { targetId: live.targetId });
      const read = await runPageScript(page, base, { ...COMMON, scene: 'menu', script: 'saved.script' });
      const bad = read.lines.filter(l => /damaged|cannot be parsed|cannot be read|kept aside/i.test(l));
      if (read.code !== 0 || read.dumps.length !== 1) throw new Error('the page after the closed tab did not dump');
      if (bad.length) throw new Error('a save was broken: ' + bad.join(' | '));
      const p = read.dumps[0].inspectors.playerManager;
      rounds.push(`${p.ranking.length} scores, best ${p.bestScore}, ${p.santaCoin} coins`);
      // Nothing saved before is lost: the top ten only grows, the best score only rises.
      if (round > 0 && (p.ranking.length < last.ranking || p.bestScore < last.best)) throw new Error('saves lost: ' + rounds.join('; '));
      last = { ranking: p.ranking.length, best: p.bestScore };
    }
    if (last.ranking === 0) throw new Error('no game was saved before the tabs closed');
    return `after each close: ${rounds.join('; ')}`;
  }, profile);
});

// The menu and a game in the browser against the desktop's at the same moment: close, not
// the same to the pixel (text is laid out by another library).
test('screenshots', async ({ base }) => {
  const figures = [];
  for (const [script, scene, shot] of [['shot-menu.script', 'menu', 'menu.png'], ['shot-game.script', 'game-quick', 'game.png']]) {
    const deskDir = path.join(WORK, 'desktop-shots'), dataDir = path.join(deskDir, 'data-' + scene);
    fs.mkdirSync(dataDir, { recursive: true });
    const desk = runDesktopScript(script, { ...COMMON, scene }, deskDir, dataDir);
    if (desk.code !== 0) throw new Error(`the desktop's ${script} ended with ${desk.code}`);
    const webDir = path.join(WORK, 'web-shots');
    fs.mkdirSync(webDir, { recursive: true });
    const web = await withBrowser((b, page) => runPageScript(page, base, { ...COMMON, scene, script }, webDir));
    if (web.code !== 0 || !web.shots[shot]) throw new Error(`the page's ${script} ended with ${web.code}`);
    const cmp = comparePngs(path.join(deskDir, shot), web.shots[shot]);
    if (!cmp.sameSize) throw new Error(`${shot}: sizes differ ${cmp.size}`);
    figures.push(`${shot} mean difference ${cmp.meanDiff.toFixed(2)}/255, ${(cmp.differing * 100).toFixed(2)} % of pixels differ`);
    if (cmp.meanDiff > 6 || cmp.differing > 0.06) throw new Error(figures.join('; '));
  }
  return figures.join('; ');
});

// Touch as on a phone: a tap on the requested present answers it; two fingers, the first on
// the requested present and the second on another, answer once (the game has one touch:
// the second finger is not heard) and end no game.
test('touch', async ({ base }) => withBrowser(async (browser, page) => {
  await page.viewport(540, 960, true);
  await page.goto(base + query({ ...COMMON, scene: 'game-quick' }));
  await page.waitLine(/^FROSTEL-FIRST-FRAME/, 60000);
  const state = () => page.eval('JSON.parse(UTF8ToString(Module._frostel_dump()))');
  const rect = await page.eval('(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()');
  const toCss = (x, y) => ({ x: rect[0] + x / 720 * rect[2], y: rect[1] + (1280 - y) / 1280 * rect[3] });
  const find = (node, name) => {
    if (node.name === name && node.visible) return node;
    for (const c of node.children || []) { const f = c.visible && find(c, name); if (f) return f; }
    return null;
  };
  const centre = (node) => toCss(node.bounds[0] + node.bounds[2] / 2, node.bounds[1] + node.bounds[3] / 2);
  const waitFor = async (pred, what, ms = 20000) => {
    const t0 = Date.now();
    for (;;) {
      const s = await state();
      if (pred(s)) return s;
      if (Date.now() - t0 > ms) throw new Error('no ' + what + ' within ' + ms + ' ms');
      await new Promise(r => setTimeout(r, 50));
    }
  };
  const tapAt = async (p) => { await page.touch('touchStart', [{ x: p.x, y: p.y, id: 1 }]); await page.touch('touchEnd', []); };
  // The intro takes a tap anywhere.
  await waitFor(s => s.inspectors.game && s.inspectors.game.m_bPlaying !== undefined, 'game');
  await tapAt(toCss(360, 640));
  const ready = s => { const g = s.inspectors.game; return g && g.m_bPlaying && !g.m_bPause && !g.m_bGameOver && !g.m_bWaitFirstAnswer; };
  let s = await waitFor(ready, 'game in play');
  const score0 = s.inspectors.playerManager.score;
  let wanted = s.inspectors.game.m_nCurPresent;
  let button = find(s.scene, 'PresentButton' + wanted);
  if (!button) throw new Error('no button for present ' + wanted);
  await tapAt(centre(button));
  s = await waitFor(st => st.inspectors.playerManager.score !== score0 || st.inspectors.game.m_bGameOver, 'answer');
  if (s.inspectors.game.m_bGameOver) throw new Error('a tap on the requested present ended the game');
  const score1 = s.inspectors.playerManager.score;
  s = await waitFor(ready, 'next house');
  wanted = s.inspectors.game.m_nCurPresent;
  button = find(s.scene, 'PresentButton' + wanted);
  let other = null;
  for (let k = 0; k < 12 && !other; ++k) if (k !== wanted) other = find(s.scene, 'PresentButton' + k);
  if (!button || !other) throw new Error('no two present buttons to touch');
  const a = centre(button), b = centre(other);
  await page.touch('touchStart', [{ x: a.x, y: a.y, id: 1 }]);
  await page.touch('touchStart', [{ x: a.x, y: a.y, id: 1 }, { x: b.x, y: b.y, id: 2 }]);
  await page.touch('touchEnd', [{ x: b.x, y: b.y, id: 2 }]);
  await page.touch('touchEnd', []);
  s = await waitFor(st => st.inspectors.playerManager.score !== score1 || st.inspectors.game.m_bGameOver, 'two-finger answer');
  await new Promise(r => setTimeout(r, 300));
  s = await state();
  if (s.inspectors.game.m_bGameOver) throw new Error('the second finger was taken as a wrong answer');
  return `score ${score0} -> ${score1} -> ${s.inspectors.playerManager.score}`;
}));

// The browser's language chooses the game's, as the system's does on the desktop.
test('browser-language', async ({ base }) => {
  const seen = [];
  for (const [locale, kind] of [['ko-KR', 0], ['ja', 2], ['en-GB', 1]]) {
    const browser = await Browser.launch({ extraArgs: [`--lang=${locale}`, `--accept-lang=${locale}`], logFile: path.join(WORK, 'chromium.log') });
    try {
      const page = await browser.newPage();
      await page.enable();
      await page.send('Emulation.setLocaleOverride', { locale });
      const run = await runPageScript(page, base, { seed: '7', now: NOW, scene: 'menu', script: 'saved.script' });
      const language = run.dumps[0] && run.dumps[0].inspectors.dataManager.language;
      seen.push(`${locale}: ${language}`);
      if (language !== kind) throw new Error(`the page in ${locale} plays in language ${language}, not ${kind}`);
    } finally {
      await browser.close();
    }
  }
  return seen.join(', ');
});

// The browser keeps a page's sound off until a user activation; the game's first touch
// (a tap, which is no mouse press and no touchstart activation) starts it.
test('sound-on-first-touch', async ({ base }) => {
  const browser = await Browser.launch({ gestureFree: false, logFile: path.join(WORK, 'chromium.log') });
  try {
    const page = await browser.newPage();
    await page.enable();
    await page.viewport(540, 960, true);
    await page.goto(base + query({ ...COMMON, scene: 'menu' }));
    await page.waitLine(/^FROSTEL-FIRST-FRAME/, 60000);
    const soundState = () => page.eval('AL.currentCtx ? AL.currentCtx.audioCtx.state : "none"');
    const before = await soundState();
    if (before !== 'suspended') throw new Error(`the sound is ${before} before any touch`);
    await page.touch('touchStart', [{ x: 20, y: 480, id: 1 }]);
    await page.touch('touchEnd', []);
    let after = before;
    for (let i = 0; i < 100 && after !== 'running'; ++i) { await new Promise(r => setTimeout(r, 20)); after = await soundState(); }
    if (after !== 'running') throw new Error(`the sound is still ${after} after a tap`);
    // The menu's music is a source that plays (OpenAL's AL_PLAYING), streamed from its file.
    const playing = await page.eval('Object.values(AL.currentCtx.sources).filter(s => s.state === 0x1012).length');
    if (playing < 1) throw new Error('no sound plays on the menu once the sound runs');
    return `${before} -> ${after}, ${playing} source(s) playing`;
  } finally {
    await browser.close();
  }
});

// A hidden tab is the background: a game in play pauses there and waits; shown again the
// app comes back. The back key (Escape) opens and closes the pause overlay as on the desktop.
test('background-and-back-key', async ({ base }) => withBrowser(async (browser, page) => {
  await page.goto(base + query({ ...COMMON, scene: 'game-quick' }));
  await page.waitLine(/^FROSTEL-FIRST-FRAME/, 60000);
  await page.mouse('mousePressed', 270, 480);
  await page.mouse('mouseReleased', 270, 480);
  const playing = s => { const g = s.inspectors.game; return g && g.m_bPlaying && !g.m_bPause && !g.m_bWaitFirstAnswer; };
  let s = await waitForState(page, playing, 'game in play');
  const other = await browser.send('Target.createTarget', { url: 'about:blank' });
  const hiddenFrame = s.frame;
  await new Promise(r => setTimeout(r, 500));
  await browser.send('Target.activateTarget', { targetId: page.targetId });
  await browser.send('Target.closeTarget', { targetId: other.targetId });
  s = await waitForState(page, st => st.inspectors.game.m_bPause, 'pause after the tab was hidden', 5000);
  const steps = [`hidden at frame ${hiddenFrame}: paused`];
  await page.key('Escape', 'Escape', 27);
  s = await waitForState(page, st => !st.inspectors.game.m_bPause, 'resume by the back key', 5000);
  steps.push('Escape resumed');
  await page.key('Escape', 'Escape', 27);
  s = await waitForState(page, st => st.inspectors.game.m_bPause, 'pause by the back key', 5000);
  steps.push('Escape paused');
  return steps.join(', ');
}));

// Keys move the focus as on the desktop: the first key shows the mark, Tab and Shift+Tab
// walk the menu's buttons, an arrow moves by place, and a wheel's turn hides the mark.
test('keys-and-wheel', async ({ base }) => withBrowser(async (browser, page) => {
  await page.goto(base + query({ ...COMMON, scene: 'menu' }));
  await page.waitLine(/^FROSTEL-FIRST-FRAME/, 60000);
  const focusOf = s => s.inspectors.focus;
  let s = await waitForState(page, st => focusOf(st) && focusOf(st).focused, 'a first focus on the menu');
  const first = focusOf(s).focused;
  // The first key shows the mark where the focus is; the next ones move it.
  await page.key('Tab', 'Tab', 9);
  s = await waitForState(page, st => focusOf(st).markShown && focusOf(st).device === 'keyboard', 'the mark on a key');
  await page.key('Tab', 'Tab', 9);
  s = await waitForState(page, st => focusOf(st).focused !== first && focusOf(st).markShown, 'Tab moving the focus');
  const second = focusOf(s).focused;
  for (const type of ['keyDown', 'keyUp'])
    await page.send('Input.dispatchKeyEvent', { type, key: 'Tab', code: 'Tab', windowsVirtualKeyCode: 9, modifiers: 8 });
  s = await waitForState(page, st => focusOf(st).focused === first, 'Shift+Tab moving it back');
  await page.key('ArrowDown', 'ArrowDown', 40);
  s = await waitForState(page, st => focusOf(st).focused !== first, 'an arrow moving it');
  const third = focusOf(s).focused;
  await page.send('Input.dispatchMouseEvent', { type: 'mouseWheel', x: 270, y: 480, deltaX: 0, deltaY: 100 });
  s = await waitForState(page, st => !focusOf(st).markShown, 'the mark hidden by the wheel', 5000);
  return `first ${first}, Tab ${second}, Shift+Tab ${first}, Down ${third}, wheel hid the mark`;
}));

// A rewarded video without threads: the ad network's delays run on the frame clock, so the
// gift arrives in the same frame, with the same menu and player, as on the desktop (whose
// network answers on a worker thread of its own).
test('video-ad', async ({ base }) => {
  const deskDir = path.join(WORK, 'desktop-ad'), dataDir = path.join(deskDir, 'data');
  fs.rmSync(deskDir, { recursive: true, force: true });
  fs.mkdirSync(dataDir, { recursive: true });
  const desk = runDesktopScript('video-ad.script', { ...COMMON, scene: 'menu' }, deskDir, dataDir);
  if (desk.code !== 0) throw new Error(`the desktop run ended with ${desk.code}`);
  const d = JSON.parse(fs.readFileSync(path.join(deskDir, 'rewarded.json'), 'utf8'));
  const web = await withBrowser((b, page) => runPageScript(page, base, { ...COMMON, scene: 'menu', script: 'video-ad.script' }));
  if (web.code !== 0 || web.dumps.length !== 1) throw new Error(`the page ended with ${web.code}: ${web.lines.slice(-3).join(' | ')}`);
  const w = web.dumps[0];
  const same = x => JSON.stringify({ frame: x.frame, menu: x.inspectors.menu, player: x.inspectors.playerManager });
  if (same(d) !== same(w)) throw new Error(`the gift differs:\n  desktop ${same(d)}\n  browser ${same(w)}`);
  return `the gift's layer open at frame ${w.frame} in both`;
});

// The page fits the portrait game into the viewport with bars beside it, its drawing
// buffer in device pixels, and a tap maps through the letterbox to design points; the
// full-screen button takes the page to full screen.
test('letterbox-and-full-screen', async ({ base }) => withBrowser(async (browser, page) => {
  await page.viewport(800, 600);
  await page.goto(base + query({ ...COMMON, scene: 'menu' }));
  await page.waitLine(/^FROSTEL-FIRST-FRAME/, 60000);
  const box = await page.eval('(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height, Module.canvas.width, Module.canvas.height]; })()');
  // 800 x 600: the height is the limit, 600 / 1280 of the design, centred across.
  const expected = [231, 0, 338, 600, 338, 600];
  if (JSON.stringify(box) !== JSON.stringify(expected)) throw new Error(`the canvas is at ${box}, not ${expected}`);
  const button = await page.eval('(() => { const r = document.getElementById("fullscreen").getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()');
  await page.mouse('mousePressed', button[0], button[1]);
  await page.mouse('mouseReleased', button[0], button[1]);
  for (let i = 0; i < 100 && !(await page.eval('document.fullscreenElement !== null')); ++i) await new Promise(r => setTimeout(r, 20));
  if (!(await page.eval('document.fullscreenElement !== null'))) throw new Error('the full-screen button did not take the page to full screen');
  return `canvas ${box[2]} x ${box[3]} at (${box[0]}, ${box[1]}) in 800 x 600; full screen on the button`;
}));

// A screen of two device pixels a CSS pixel: the canvas's buffer has them all, and the game
// draws for them, from the 2x pixel set (the nearest the page carries at or above 1.5 pixels
// a point) and with its text at that size.
test('pixel-density', async ({ base }) => withBrowser(async (browser, page) => {
  await page.viewport(540, 960, false, 2);
  await page.goto(base + query({ ...COMMON, scene: 'menu' }));
  await page.waitLine(/^FROSTEL-FIRST-FRAME/, 60000);
  const size = await page.eval('[Module.canvas.width, Module.canvas.height, Module.canvas.getBoundingClientRect().width, devicePixelRatio]');
  if (size[0] !== 1080 || size[1] !== 1920 || size[2] !== 540 || size[3] !== 2)
    throw new Error(`the canvas's buffer is ${size[0]} x ${size[1]} for ${size[2]} CSS pixels at ${size[3]} device pixels each`);
  const s = await waitForState(page, st => st.inspectors.pixels && st.inspectors.pixels.set === '2x' && !st.inspectors.pixels.loading,
                               'the 2x pixel set', 30000);
  if (s.inspectors.pixels.perPoint !== 1.5) throw new Error(`the game draws at ${s.inspectors.pixels.perPoint} pixels a point`);
  return `canvas 1080 x 1920 for 540 x 960 CSS pixels; ${s.inspectors.pixels.perPoint} pixels a point, set ${s.inspectors.pixels.set}`;
}));

// The results' name field on a page: the page's text field takes the keyboard and an input
// method's text (a phone's keyboard types there too), Backspace deletes, Enter names the
// score, and the name is saved.
test('name-field', async ({ base }) => withBrowser(async (browser, page) => {
  await page.goto(base + query({ ...COMMON, scene: 'game-quick' }));
  await page.waitLine(/^FROSTEL-FIRST-FRAME/, 60000);
  const rect = await page.eval('(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; })()');
  const toCss = (x, y) => ({ x: rect[0] + x / 720 * rect[2], y: rect[1] + (1280 - y) / 1280 * rect[3] });
  const click = async p => { await page.mouse('mousePressed', p.x, p.y); await page.mouse('mouseReleased', p.x, p.y); };
  const find = (node, name) => {
    if (node.name === name && node.visible) return node;
    for (const c of node.children || []) { const f = c.visible && find(c, name); if (f) return f; }
    return null;
  };
  await waitForState(page, st => st.inspectors.game, 'game');
  await click(toCss(360, 640));
  let s = await waitForState(page, st => { const g = st.inspectors.game; return g && g.m_bPlaying && !g.m_bPause && !g.m_bWaitFirstAnswer; }, 'game in play');
  let wrong = null;
  for (let k = 0; k < 12 && !wrong; ++k) if (k !== s.inspectors.game.m_nCurPresent) wrong = find(s.scene, 'PresentButton' + k);
  await click(toCss(wrong.bounds[0] + wrong.bounds[2] / 2, wrong.bounds[1] + wrong.bounds[3] / 2));
  await waitForState(page, st => st.inspectors.results && st.inspectors.results.nameFieldOpen, 'the name field', 30000);
  await new Promise(r => setTimeout(r, 200));
  const focused = await page.eval('document.activeElement && document.activeElement.id');
  if (focused !== 'frostel-text') throw new Error(`the page's text field has no focus (${focused})`);
  // What the field shows first (the last name given) goes, then a name typed and composed.
  for (let i = 0; i < 16; ++i) await page.key('Backspace', 'Backspace', 8);
  await page.send('Input.insertText', { text: 'Rudolphx' });
  await page.key('Backspace', 'Backspace', 8);
  await page.send('Input.imeSetComposition', { text: '루', selectionStart: 1, selectionEnd: 1 });
  await page.send('Input.insertText', { text: '루돌프' });
  await new Promise(r => setTimeout(r, 200));
  await page.key('Enter', 'Enter', 13);
  s = await waitForState(page, st => !st.inspectors.results.nameFieldOpen, 'the name given', 5000);
  const name = s.inspectors.playerManager.ranking[s.inspectors.playerManager.newRankIndex >= 0 ? s.inspectors.playerManager.newRankIndex : 0].name;
  if (name !== 'Rudolph루돌프') throw new Error(`the score is named ${JSON.stringify(name)}`);
  return `named ${name}`;
}));

(async () => {
  const server = await serve();
  let failures = 0;
  try {
    for (const t of tests) {
      if (ONLY && !ONLY.includes(t.name)) continue;
      const t0 = Date.now();
      try {
        const figures = await t.fn({ base: server.url });
        say(`ok ${t.name} (${((Date.now() - t0) / 1000).toFixed(1)} s)${figures ? ': ' + figures : ''}`);
      } catch (e) {
        ++failures;
        say(`FAIL ${t.name}: ${e.message}`);
      }
    }
  } finally {
    server.stop();
  }
  if (!opt('--keep') && !failures) fs.rmSync(WORK, { recursive: true, force: true });
  else say(`files in ${WORK}`);
  process.exit(failures);
})();
