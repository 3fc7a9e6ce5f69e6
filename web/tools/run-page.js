#!/usr/bin/env node
// Opens the page in headless Chromium and prints its console, writing each
// FROSTEL-SCREENSHOT to OUT/NAME; exits with the code of FROSTEL-END (124 when none comes).
//   run-page.js URL [--out DIR] [--profile DIR] [--timeout SECONDS]
'use strict';
const { Browser } = require('./cdp');
const fs = require('fs');
const path = require('path');
const argv = process.argv.slice(2);
const opt = (n, d) => { const i = argv.indexOf(n); return i >= 0 ? argv[i + 1] : d; };
(async () => {
  const outDir = opt('--out', '.');
  const b = await Browser.launch({ userDataDir: opt('--profile') });
  const p = await b.newPage();
  p.onLine = l => {
    const m = l.match(/^FROSTEL-SCREENSHOT (\S+) (.*)$/);
    if (m) { fs.writeFileSync(path.join(outDir, path.basename(m[1])), Buffer.from(m[2], 'base64')); console.log(`screenshot ${m[1]}`); }
    else console.log(l.length > 300 ? l.slice(0, 300) + '…' : l);
  };
  await p.enable();
  await p.viewport(540, 960);
  await p.goto(argv[0]);
  let code = 124;
  try { code = Number((await p.waitLine(/^FROSTEL-END -?\d+$/, Number(opt('--timeout', 120)) * 1000)).split(' ')[1]); }
  catch (e) { console.log('no end: ' + e.message); }
  await b.close();
  process.exit(code);
})();
