// Reads an 8-bit PNG (grey, RGB or RGBA, not interlaced) into RGBA pixels, and compares two
// pictures of one size: how far apart they are on average and how many pixels differ.
'use strict';
const fs = require('fs');
const zlib = require('zlib');

function readPng(file) {
  const buf = fs.readFileSync(file);
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error(`${file} is not a PNG`);
  let pos = 8, width = 0, height = 0, type = 0, depth = 0, interlace = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), kind = buf.toString('latin1', pos + 4, pos + 8);
    const data = buf.subarray(pos + 8, pos + 8 + len);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4);
      depth = data[8]; type = data[9]; interlace = data[12];
    } else if (kind === 'IDAT') idat.push(data);
    else if (kind === 'IEND') break;
    pos += 12 + len;
  }
  const channels = { 0: 1, 2: 3, 6: 4, 4: 2 }[type];
  if (depth !== 8 || !channels || interlace) throw new Error(`${file}: only 8-bit grey, RGB or RGBA PNGs are read here`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels, out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride), at = 0;
  for (let y = 0; y < height; ++y) {
    const filter = raw[at++];
    const line = Buffer.from(raw.subarray(at, at + stride));
    at += stride;
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? line[x - channels] : 0, b = prev[x], c = x >= channels ? prev[x - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[x] = (line[x] + p) & 255;
    }
    for (let x = 0; x < width; ++x) {
      const o = (y * width + x) * 4, i = x * channels;
      if (channels === 1 || channels === 2) { out[o] = out[o + 1] = out[o + 2] = line[i]; out[o + 3] = channels === 2 ? line[i + 1] : 255; }
      else { out[o] = line[i]; out[o + 1] = line[i + 1]; out[o + 2] = line[i + 2]; out[o + 3] = channels === 4 ? line[i + 3] : 255; }
    }
    prev = line;
  }
  return { width, height, pixels: out };
}

// meanDiff: the mean of |a - b| over every colour channel (0..255); differing: the share of
// pixels with a channel more than `tolerance` apart.
function comparePngs(fileA, fileB, tolerance = 48) {
  const a = readPng(fileA), b = readPng(fileB);
  if (a.width !== b.width || a.height !== b.height)
    return { sameSize: false, size: [a.width, a.height, b.width, b.height] };
  let sum = 0, differing = 0;
  for (let i = 0; i < a.pixels.length; i += 4) {
    let worst = 0;
    for (let c = 0; c < 3; ++c) {
      const d = Math.abs(a.pixels[i + c] - b.pixels[i + c]);
      sum += d;
      if (d > worst) worst = d;
    }
    if (worst > tolerance) ++differing;
  }
  const n = a.width * a.height;
  return { sameSize: true, meanDiff: sum / (n * 3), differing: differing / n };
}

module.exports = { readPng, comparePngs };
