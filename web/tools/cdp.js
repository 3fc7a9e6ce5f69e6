// A small DevTools-protocol driver for Debian's headless Chromium, with nothing but Node 20:
// Chromium is started with --remote-debugging-pipe, so the protocol runs over two pipes
// (fd 3: commands to Chromium, fd 4: replies and events, messages ended by a NUL byte) and
// no WebSocket client is needed.
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const CHROMIUM = process.env.CHROMIUM || '/usr/lib/chromium/chromium'; // the real binary, not the /usr/bin wrapper

function chromiumArgs(userDataDir, extra = [], { gestureFree = true } = {}) {
  const args = [
    '--headless=new',
    // WebGL on the CPU (no GPU here). Chromium 156 takes the ANGLE spelling; the old
    // --use-gl=swiftshader makes the GPU process exit (WebGL still runs, but screenshots
    // of the page come out black). CDP_GL overrides, e.g. CDP_GL="--use-gl=swiftshader".
    ...(process.env.CDP_GL ? process.env.CDP_GL.split(' ') : ['--use-angle=swiftshader']), '--enable-unsafe-swiftshader',
    '--no-first-run', '--no-default-browser-check',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-extensions', '--disable-default-apps', '--metrics-recording-only',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
    '--mute-audio',
    `--user-data-dir=${userDataDir}`,
    '--remote-debugging-pipe',
    '--window-size=540,960',
  ];
  // Without this a page's AudioContext waits for a key, click or touch, as in a real browser.
  if (gestureFree) args.push('--autoplay-policy=no-user-gesture-required');
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox'); // the sandbox refuses root
  return args.concat(extra);
}

class Browser {
  static async launch({ userDataDir, extraArgs = [], logFile, gestureFree = true } = {}) {
    const dir = userDataDir || fs.mkdtempSync(path.join(os.tmpdir(), 'cdp-profile-'));
    const args = chromiumArgs(dir, extraArgs, { gestureFree });
    const err = logFile ? fs.openSync(logFile, 'a') : 'ignore';
    // Its own process group, so that the helpers it starts (zygote, GPU, renderers) are ended with it.
    const proc = spawn(CHROMIUM, args, { stdio: ['ignore', err, err, 'pipe', 'pipe'], detached: true });
    const b = new Browser(proc, dir, !userDataDir);
    await b.send('Browser.getVersion').then(v => { b.version = v.product; });
    return b;
  }

  constructor(proc, dir, ownDir) {
    this.proc = proc; this.dir = dir; this.ownDir = ownDir;
    this.nextId = 1; this.pending = new Map(); this.listeners = [];
    this.toChrome = proc.stdio[3]; this.fromChrome = proc.stdio[4];
    let buf = Buffer.alloc(0);
    this.fromChrome.on('data', chunk => {
      buf = Buffer.concat([buf, chunk]);
      let end;
      while ((end = buf.indexOf(0)) >= 0) {
        const msg = JSON.parse(buf.subarray(0, end).toString('utf8'));
        buf = buf.subarray(end + 1);
        this._dispatch(msg);
      }
    });
    this.exited = new Promise(res => proc.on('exit', code => {
      for (const p of this.pending.values()) p.reject(new Error('chromium exited'));
      res(code);
    }));
  }

  _dispatch(msg) {
    if (msg.id !== undefined && this.pending.has(msg.id)) {
      const p = this.pending.get(msg.id); this.pending.delete(msg.id);
      if (msg.error) p.reject(new Error(`${p.method}: ${msg.error.message}`)); else p.resolve(msg.result);
      return;
    }
    for (const l of this.listeners) l(msg);
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const msg = { id, method, params };
    if (sessionId) msg.sessionId = sessionId;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject, method });
      this.toChrome.write(JSON.stringify(msg) + '\0');
    });
  }

  on(fn) { this.listeners.push(fn); }

  async newPage() {
    const { targetId } = await this.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } = await this.send('Target.attachToTarget', { targetId, flatten: true });
    return new Page(this, sessionId, targetId);
  }

  // As a crash or a power cut of the browser would: no goodbye, the whole process group at once.
  async kill() {
    try { process.kill(-this.proc.pid, 'SIGKILL'); } catch (_) {}
    await this.exited;
    if (this.ownDir) fs.rmSync(this.dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }

  async close() {
    try { await Promise.race([this.send('Browser.close'), new Promise(r => setTimeout(r, 3000))]); } catch (_) {}
    if (this.proc.exitCode === null) this.proc.kill('SIGTERM');
    await this.exited;
    // Helpers still alive write into the profile for a moment: end them before removing it.
    try { process.kill(-this.proc.pid, 'SIGKILL'); } catch (_) { /* group already gone */ }
    if (this.ownDir) fs.rmSync(this.dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  }
}

class Page {
  constructor(browser, sessionId, targetId) {
    this.b = browser; this.sessionId = sessionId; this.targetId = targetId;
    this.lines = []; this.waiters = []; this.events = [];
    browser.on(msg => {
      if (msg.sessionId !== sessionId) return;
      if (msg.method === 'Runtime.consoleAPICalled') {
        const text = msg.params.args.map(a => a.value !== undefined ? String(a.value) : (a.description || '')).join(' ');
        this._line(text);
      } else if (msg.method === 'Runtime.exceptionThrown') {
        const d = msg.params.exceptionDetails;
        this._line('UNCAUGHT ' + (d.exception && d.exception.description || d.text));
      } else {
        this.events.push(msg);
      }
    });
  }
  _line(text) {
    this.lines.push(text);
    if (this.onLine) this.onLine(text);
    this.waiters = this.waiters.filter(w => { if (w.re.test(text)) { w.resolve(text); return false; } return true; });
  }
  send(method, params) { return this.b.send(method, params, this.sessionId); }
  async enable() { await this.send('Runtime.enable'); await this.send('Page.enable'); }
  async goto(url) {
    const loaded = this.waitEvent('Page.loadEventFired', 30000);
    await this.send('Page.navigate', { url });
    await loaded;
  }
  // Resolves with the first console line (past or future, from index `from`) matching re.
  waitLine(re, timeoutMs = 30000, from = 0) {
    const seen = this.lines.slice(from).find(l => re.test(l));
    if (seen) return Promise.resolve(seen);
    return new Promise((resolve, reject) => {
      const w = { re, resolve };
      this.waiters.push(w);
      setTimeout(() => { if (this.waiters.includes(w)) { this.waiters = this.waiters.filter(x => x !== w); reject(new Error(`no console line ${re} within ${timeoutMs} ms`)); } }, timeoutMs);
    });
  }
  waitEvent(method, timeoutMs = 30000) {
    return new Promise((resolve, reject) => {
      const start = this.events.length;
      const t0 = Date.now();
      const tick = () => {
        const e = this.events.slice(start).find(m => m.method === method);
        if (e) return resolve(e.params);
        if (Date.now() - t0 > timeoutMs) return reject(new Error(`no ${method} within ${timeoutMs} ms`));
        setTimeout(tick, 10);
      };
      tick();
    });
  }
  async eval(expression) {
    const r = await this.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error('eval: ' + (r.exceptionDetails.exception && r.exceptionDetails.exception.description || r.exceptionDetails.text));
    return r.result.value;
  }
  async screenshot(file) {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(file, Buffer.from(data, 'base64'));
  }
  async viewport(width, height, mobile = false, deviceScaleFactor = 1) {
    await this.send('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor, mobile });
    if (mobile) await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }
  // points: [{x, y, id}] in CSS pixels of the viewport
  touch(type, points) { return this.send('Input.dispatchTouchEvent', { type, touchPoints: points }); }
  mouse(type, x, y, button = 'left') { return this.send('Input.dispatchMouseEvent', { type, x, y, button, clickCount: 1 }); }
  async key(key, code, keyCode) {
    await this.send('Input.dispatchKeyEvent', { type: 'keyDown', key, code, windowsVirtualKeyCode: keyCode });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', key, code, windowsVirtualKeyCode: keyCode });
  }
}

module.exports = { Browser, Page, chromiumArgs, CHROMIUM };
