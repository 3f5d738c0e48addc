// What a large picture costs the page, in headless Chromium: for each
// picture, chosen through the page's picture button while the live page
// draws, the peak proportional set size (PSS) of Chromium's renderer
// processes above the page's own before it (sampled from
// /proc/PID/smaps_rollup every 50 ms while it decodes), what is left above
// it 3 s after, the time until the page has it, and the longest gap between
// two animation frames meanwhile. Run by bench/web_pictures.sh.
//
//   node web_pictures.mjs PICTURES_DIR SITE_DIR [SITE_DIR ...]
//
// Each site is measured alike (e.g. the page before a change, then after);
// the pictures are made in PICTURES_DIR when they are not there yet.
import {createRequire} from 'node:module';
import {execFileSync} from 'node:child_process';
import {createWriteStream, existsSync, readFileSync, readdirSync, renameSync} from 'node:fs';
import {join, resolve} from 'node:path';
import {createDeflate} from 'node:zlib';
import {once} from 'node:events';

const require = createRequire(resolve('web/tests/package.json'));
const puppeteer = require('puppeteer-core');

const [picturesDir, ...sites] = process.argv.slice(2).map((a) => resolve(a));
if (!picturesDir || sites.length === 0) {
  console.error('usage: node web_pictures.mjs PICTURES_DIR SITE_DIR [SITE_DIR ...]');
  process.exit(64);
}

// ---- the pictures: written a row at a time, none held whole ----

// A row of RGB bytes of picture `side` x `side`: diagonal bands over a
// gradient, which compresses neither to nothing nor badly.
function rgbRow(side, y) {
  const row = Buffer.alloc(3 * side);
  for (let x = 0; x < side; ++x) {
    row[3 * x] = (x * 255 / side) & 255;
    row[3 * x + 1] = (y * 255 / side) & 255;
    row[3 * x + 2] = ((x + y) >> 4) & 1 ? 220 : 30;
  }
  return row;
}

async function writeRows(path, head, side, rowOf) {
  const out = createWriteStream(path + '.part');
  out.write(head);
  for (let y = 0; y < side; ++y) {
    if (!out.write(rowOf(y))) {
      await once(out, 'drain');
    }
  }
  out.end();
  await once(out, 'finish');
  renameSync(path + '.part', path);
}

// A 24-bit BMP, bottom-up as BMPs are.
function bmp(path, side) {
  const rowBytes = Math.ceil((3 * side) / 4) * 4;
  const head = Buffer.alloc(54);
  head.write('BM', 0);
  head.writeUInt32LE(54 + rowBytes * side, 2);
  head.writeUInt32LE(54, 10);
  head.writeUInt32LE(40, 14);
  head.writeInt32LE(side, 18);
  head.writeInt32LE(side, 22);
  head.writeUInt16LE(1, 26);
  head.writeUInt16LE(24, 28);
  head.writeUInt32LE(rowBytes * side, 34);
  return writeRows(path, head, side, (y) => {
    const row = Buffer.alloc(rowBytes);
    const rgb = rgbRow(side, side - 1 - y);
    for (let x = 0; x < side; ++x) {
      row[3 * x] = rgb[3 * x + 2];
      row[3 * x + 1] = rgb[3 * x + 1];
      row[3 * x + 2] = rgb[3 * x];
    }
    return row;
  });
}

const crcTable = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) {
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return c >>> 0;
});
function crc32(...parts) {
  let c = 0xffffffff;
  for (const part of parts) {
    for (const b of part) {
      c = crcTable[(c ^ b) & 255] ^ (c >>> 8);
    }
  }
  return (c ^ 0xffffffff) >>> 0;
}
function chunk(type, data) {
  const length = Buffer.alloc(4);
  length.writeUInt32BE(data.length);
  const name = Buffer.from(type, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(name, data));
  return Buffer.concat([length, name, data, crc]);
}

// An 8-bit RGB PNG, its image data deflated as it is written.
async function png(path, side) {
  const out = createWriteStream(path + '.part');
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(side, 0);
  ihdr.writeUInt32BE(side, 4);
  ihdr[8] = 8;
  ihdr[9] = 2;
  out.write(Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr)]));
  const deflate = createDeflate({level: 6});
  deflate.on('data', (data) => out.write(chunk('IDAT', data)));
  for (let y = 0; y < side; ++y) {
    if (!deflate.write(Buffer.concat([Buffer.from([0]), rgbRow(side, y)]))) {
      await once(deflate, 'drain');
    }
  }
  deflate.end();
  await once(deflate, 'end');
  out.end(chunk('IEND', Buffer.alloc(0)));
  await once(out, 'finish');
  renameSync(path + '.part', path);
}

// A baseline JPEG by cjpeg (libjpeg-turbo's, 4:2:0), from a BMP.
async function jpeg(path, side) {
  const source = path + '.bmp';
  await bmp(source, side);
  execFileSync('cjpeg', ['-quality', '90', '-outfile', path + '.part', source]);
  execFileSync('rm', ['-f', source]);
  renameSync(path + '.part', path);
}

// ZARVO_BENCH_PICTURES="NAME ..." measures only those.
const pictures = [
  ['png-16384.png', png, 16384],
  ['jpeg-16384.jpg', jpeg, 16384],
  ['bmp-16384.bmp', bmp, 16384],
  ['jpeg-8000.jpg', jpeg, 8000],
].filter(([name]) => !process.env.ZARVO_BENCH_PICTURES ||
  process.env.ZARVO_BENCH_PICTURES.split(' ').includes(name));
for (const [name, make, side] of pictures) {
  if (!existsSync(join(picturesDir, name))) {
    console.error(`making ${name} ...`);
    await make(join(picturesDir, name), side);
  }
}

// ---- the measurement ----

const parentOf = (pid) => {
  try {
    return Number(readFileSync(`/proc/${pid}/stat`, 'utf8').replace(/^.*\) /s, '').split(' ')[1]);
  } catch {
    return 0;
  }
};
// The PSS in bytes summed over the browser's renderer processes.
function rendererPss(browserPid) {
  let total = 0;
  for (const entry of readdirSync('/proc')) {
    if (!/^[0-9]+$/.test(entry)) {
      continue;
    }
    try {
      if (!readFileSync(`/proc/${entry}/cmdline`, 'latin1').includes('--type=renderer')) {
        continue;
      }
      let up = Number(entry);
      while (up > 1 && up !== browserPid) {
        up = parentOf(up);
      }
      if (up !== browserPid) {
        continue;
      }
      const pss = /^Pss:\s+([0-9]+) kB/m.exec(readFileSync(`/proc/${entry}/smaps_rollup`,
        'latin1'));
      total += pss ? Number(pss[1]) * 1024 : 0;
    } catch {
      // The process ended meanwhile.
    }
  }
  return total;
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const mib = (bytes) => (bytes / (1 << 20)).toFixed(0).padStart(6);

async function measure(site, path) {
  const browser = await puppeteer.launch({executablePath: process.env.ZARVO_CHROMIUM ||
    '/usr/lib/chromium/chromium', headless: true, args: ['--no-sandbox']});
  const pid = browser.process().pid;
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1366, height: 657});
    await page.goto('file://' + join(site, 'index.html'));
    await page.waitForFunction(() => document.body.dataset.ready === 'live');
    // The longest gap between two animation frames from now on.
    await page.evaluate(() => {
      const gaps = {last: 0, longest: 0};
      window.frameGaps = gaps;
      const tick = (now) => {
        if (gaps.last > 0) {
          gaps.longest = Math.max(gaps.longest, now - gaps.last);
        }
        gaps.last = now;
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    await sleep(2000);
    const before = [];
    for (let k = 0; k < 10; ++k) {
      before.push(rendererPss(pid));
      await sleep(50);
    }
    before.sort((a, b) => a - b);
    const baseline = before[5];
    // The longest gap of the page alone, for a loaded machine's measure.
    const idleGap = await page.evaluate(() => {
      const longest = window.frameGaps.longest;
      window.frameGaps.longest = 0;
      return longest;
    });
    const started = Date.now();
    await (await page.$('#picture')).uploadFile(path);
    let peak = 0;
    let line = '';
    for (;;) {
      peak = Math.max(peak, rendererPss(pid));
      line = await page.evaluate(() => {
        const m = document.getElementById('message');
        return m.hidden ? '' : m.textContent;
      });
      if (!line.startsWith('Reading')) {
        break;
      }
      if (Date.now() - started > 180000) {
        line = 'not in after 180 s';
        break;
      }
      await sleep(50);
    }
    const seconds = (Date.now() - started) / 1000;
    const gap = await page.evaluate(() => window.frameGaps.longest);
    await sleep(3000);
    const after = rendererPss(pid);
    return {peak: peak - baseline, left: after - baseline, seconds, gap, idleGap, line};
  } finally {
    await browser.close();
  }
}

console.log('Each picture chosen on the live page (1366 x 657), opened from file://; ' +
  'PSS summed over the renderer processes (MiB), above the page before the picture');
console.log('site                                   picture          peak  after 3 s  ' +
  'seconds  longest frame gap (ms): decoding, before  page says');
for (const site of sites) {
  for (const [name] of pictures) {
    let r;
    try {
      r = await measure(site, join(picturesDir, name));
    } catch (error) {
      console.log(`${site.slice(-38).padEnd(38)} ${name.padEnd(15)} failed: ${error.message}`);
      continue;
    }
    console.log(`${site.slice(-38).padEnd(38)} ${name.padEnd(15)} ${mib(r.peak)}  ` +
      `${mib(r.left)}     ${r.seconds.toFixed(1).padStart(6)}  ${r.gap.toFixed(0).padStart(8)}` +
      `  ${r.idleGap.toFixed(0).padStart(6)}                ${r.line.slice(0, 60)}`);
  }
}
