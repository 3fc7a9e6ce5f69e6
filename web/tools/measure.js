#!/usr/bin/env node
// The web build's figures, measured in headless Chromium here:
//   measure.js --web build-web [--seconds 60] [--viewport 540x960] [--scale 1] [--shots DIR]
// the size of what a browser downloads (and gzipped), the time from the page's start to its
// first frame, and over SECONDS of autoplay at 540 x 960 the frame interval the page shows
// (its animation frames) and what each frame cost the game, median and 99th percentile.
'use strict';
const { Browser } = require('./cdp');
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

const argv = process.argv.slice(2);
const opt = (n, d) => { const i = argv.indexOf(n); return i >= 0 ? argv[i + 1] : d; };
const WEB = path.resolve(opt('--web', 'build-web'));
const SECONDS = Number(opt('--seconds', 60));
const SHOTS = opt('--shots');
const [VW, VH] = opt('--viewport', '540x960').split('x').map(Number);
// Device pixels a CSS pixel (a phone's or a high-density laptop's 2 or 3): the canvas, and the
// pixel set and text the game draws, follow.
const SCALE = Number(opt('--scale', 1));

const quantile = (values, q) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? v[Math.min(v.length - 1, Math.floor(q * v.length))] : NaN;
};

function serve() {
  const server = spawn('python3', [path.join(__dirname, 'serve.py'), WEB, '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise(resolve => {
    let out = '';
    server.stdout.on('data', d => {
      out += d;
      const m = out.match(/at (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (m) resolve({ url: m[1], stop: () => server.kill() });
    });
  });
}

(async () => {
  let total = 0, totalGz = 0, extra = 0, extraGz = 0;
  console.log('download:');
  for (const f of ['index.html', 'frostel.js', 'frostel.wasm', 'assets.js', 'assets.data', 'assets-2x.js', 'assets-2x.data']) {
    if (!fs.existsSync(path.join(WEB, f))) continue;
    const bytes = fs.readFileSync(path.join(WEB, f));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    if (f.startsWith('assets-2x')) { extra += bytes.length; extraGz += gz; } else { total += bytes.length; totalGz += gz; }
    console.log(`  ${f.padEnd(14)} ${String(bytes.length).padStart(9)} bytes  gzip ${String(gz).padStart(9)}`);
  }
  console.log(`  ${'all'.padEnd(14)} ${String(total).padStart(9)} bytes  gzip ${String(totalGz).padStart(9)}  (${(total / 1e6).toFixed(2)} MB, gzip ${(totalGz / 1e6).toFixed(2)} MB)`);
  if (extra) console.log(`  and for a canvas of more than a pixel a point the 2x set: ${(extra / 1e6).toFixed(2)} MB (gzip ${(extraGz / 1e6).toFixed(2)} MB)`);

  const server = await serve();
  const browser = await Browser.launch({});
  try {
    // Load to first frame, three times in fresh tabs (nothing cached: the server says no-store).
    const firsts = [];
    for (let i = 0; i < 3; ++i) {
      const page = await browser.newPage();
      await page.enable();
      await page.viewport(540, 960, false, SCALE);
      await page.goto(server.url + '?lang=en&now=2026-06-10T10:00:00');
      const line = await page.waitLine(/^FROSTEL-FIRST-FRAME /, 60000);
      firsts.push(Number(line.split(' ')[1]));
      await browser.send('Target.closeTarget', { targetId: page.targetId });
    }
    console.log(`load to first frame at ${SCALE} device pixels a CSS pixel: ${firsts.map(v => v.toFixed(0)).join(', ')} ms (the first pays for the GPU process)`);

    const page = await browser.newPage();
    await page.enable();
    await page.viewport(VW, VH, false, SCALE);
    await page.goto(server.url + '?scene=game-quick&seed=7&lang=en&now=2026-06-10T10:00:00&autoplay=0.25');
    await page.waitLine(/^FROSTEL-FIRST-FRAME /, 60000);
    // The intervals between the page's animation frames, as the player sees them.
    await page.eval(`(() => { window.frostelIntervals = []; let last = 0;
      const tick = t => { if (last) frostelIntervals.push(t - last); last = t; requestAnimationFrame(tick); };
      requestAnimationFrame(tick); Module._frostel_frame_costs(); })()`);
    await new Promise(r => setTimeout(r, SECONDS * 1000));
    const intervals = await page.eval('frostelIntervals');
    const costs = JSON.parse(await page.eval('UTF8ToString(Module._frostel_frame_costs())'));
    const state = JSON.parse(await page.eval('UTF8ToString(Module._frostel_dump())')).inspectors.autoplay;
    console.log(`${SECONDS} s of autoplay at ${VW} x ${VH} (x ${SCALE}): ${intervals.length} frames shown; autoplay ${JSON.stringify(state)}`);
    console.log(`  frame interval median ${quantile(intervals, 0.5).toFixed(2)} ms, p99 ${quantile(intervals, 0.99).toFixed(2)} ms, worst ${Math.max(...intervals).toFixed(1)} ms`);
    console.log(`  frame cost (events, update, drawing) median ${quantile(costs, 0.5).toFixed(2)} ms, p99 ${quantile(costs, 0.99).toFixed(2)} ms, worst ${Math.max(...costs).toFixed(1)} ms`);
    if (SHOTS) {
      fs.mkdirSync(SHOTS, { recursive: true });
      await page.screenshot(path.join(SHOTS, 'live-540x960.png'));
      await page.viewport(800, 600);
      await new Promise(r => setTimeout(r, 500));
      await page.screenshot(path.join(SHOTS, 'live-800x600.png'));
    }
  } finally {
    await browser.close();
    server.stop();
  }
})();
