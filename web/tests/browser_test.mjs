// The page in a real Chromium (Debian's, headless), driven by puppeteer-core:
//
// - a table of states named in the address, each composed by the page and
//   by the native zarvo-render with the same options: the SHA-256 of the
//   page's canvas bytes equals that of zarvo-render's canvas, and what the
//   presenter shows equals the canvas;
// - pictures through the picture path (PNG, BMP, JPEG: decoded in a worker
//   by zarvo-render's own code compiled to WebAssembly), against
//   zarvo-render --picture byte for byte, also from a file:// page;
// - the live page: it loads and draws, a key moves the selection, a tap on
//   a menu label selects it, a tap on the spectrum switches the panel, keys
//   do not scroll the page, a bad picture gets its message and the picture
//   before stays, Esc stops and Enter starts again, a browser without
//   WebAssembly SIMD gets a message;
// - the page at the screen's size: at a phone's, a tablet's (both ways
//   round), a laptop's and a desktop's, and resized between them, nothing
//   lies beyond the page's width, no text is below 12 px, a finger has
//   44 x 44 px for every control, the panels are as large as the screen
//   allows (crisp enlarged, smoothed shrunk) and show the module's panels
//   pixel for pixel; Tab reaches every control with its focus shown, Space
//   and Enter work the focused one; a tap chooses and a swipe does not; the
//   accessibility tree names the tests, the selection, the state and the
//   controls; the form of the request's fields composes its state.
//
//   node browser_test.mjs SITE_DIR ZARVO_RENDER ASSETS_DIR [--screenshot FILE]
//     [--screenshots DIR]     (the page at five sizes: DIR/page-WIDTH.png)
import {test, after, before} from 'node:test';
import assert from 'node:assert/strict';
import {createHash} from 'node:crypto';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, writeFileSync, rmSync, existsSync} from 'node:fs';
import {createServer} from 'node:http';
import {tmpdir} from 'node:os';
import {join, resolve, extname} from 'node:path';
import puppeteer from 'puppeteer-core';

const args = process.argv.slice(2);
const screenshotAt = args.indexOf('--screenshot');
const screenshot = screenshotAt >= 0 ? resolve(args.splice(screenshotAt, 2)[1]) : null;
const screenshotsAt = args.indexOf('--screenshots');
const screenshots = screenshotsAt >= 0 ? resolve(args.splice(screenshotsAt, 2)[1]) : null;
const [site, render, assets] = args.map((a) => resolve(a));
if (!site || !render || !assets) {
  console.error('usage: node browser_test.mjs SITE_DIR ZARVO_RENDER ASSETS_DIR ' +
    '[--screenshot FILE] [--screenshots DIR]');
  process.exit(64);
}
const chromiumPath = process.env.ZARVO_CHROMIUM || '/usr/lib/chromium/chromium';
const work = mkdtempSync(join(tmpdir(), 'zarvo-browser-test-'));

// ---- the native side ----

// The canvas zarvo-render writes for these options (a binary PPM: a header
// of three lines, then the RGB bytes).
function renderCanvas(options) {
  const out = join(work, 'render.ppm');
  execFileSync(render, ['--assets', assets, '--out', out, ...options]);
  const ppm = readFileSync(out);
  let at = 0;
  for (let lines = 0; lines < 3; ++at) {
    if (ppm[at] === 0x0a) {
      ++lines;
    }
  }
  return ppm.subarray(at);
}

const sha256 = (bytes) => createHash('sha256').update(bytes).digest('hex');

// The program's constants as zarvo-render lists them: numbers as numbers,
// the lists of tests and files (names ending in _tests or _files) as arrays.
const constants = {};
for (const line of execFileSync(render, ['--list-constants'], {encoding: 'utf8'}).trim()
  .split('\n')) {
  const [name, ...values] = line.split(' ');
  const typed = values.map((v) => (/^-?[0-9]+$/.test(v) ? Number(v) : v));
  constants[name] = /_(tests|files)$/.test(name) ? typed : typed[0];
}
const fullWidth = constants.full_layout_width;
const condensedWidth = constants.condensed_layout_width;
const panelTop = constants.panel_top;
const panelSide = constants.panel_side;
const inputX = constants.input_panel_x;
const menuX = constants.menu_x;
// The top of test `entry`'s menu row.
const menuRow = (entry) => constants.menu_top + constants.menu_row_height * entry;
const testCount = constants.test_count;
const lastTest = testCount - 1;
// The moving tests in menu order: a line, a box, a disc, the spiral.
const [lineTest, boxTest, discTest, spiralTest] = constants.moving_tests;

// zarvo-render's options for a query string of the same names.
function renderOptions(query) {
  const options = [];
  for (const [name, value] of new URLSearchParams(query)) {
    options.push('--' + name);
    if (!['phase-panel', 'explore', 'phase-colour'].includes(name)) {
      options.push(value);
    }
  }
  return options;
}

// ---- pictures, made with ImageMagick ----

// `format` (e.g. 'bmp3:') says which form of the file's format to write.
function makePicture(name, convertArgs, format = '') {
  const path = join(work, name);
  execFileSync('/usr/bin/convert', [...convertArgs, format + path]);
  return path;
}

// The JPEG file at `path` with an EXIF block saying `orientation` (1-8)
// put right after its start marker.
function withOrientation(path, orientation) {
  const jpeg = readFileSync(path);
  const tiff = Buffer.from([0x49, 0x49, 0x2a, 0, 8, 0, 0, 0,  // little-endian, IFD at 8
    1, 0, 0x12, 0x01, 3, 0, 1, 0, 0, 0, orientation, 0, 0, 0,  // one entry: orientation
    0, 0, 0, 0]);  // no next IFD
  const app1 = Buffer.concat([Buffer.from([0xff, 0xe1, 0, 2 + 6 + tiff.length]),
    Buffer.from('Exif\0\0', 'latin1'), tiff]);
  writeFileSync(path, Buffer.concat([jpeg.subarray(0, 2), app1, jpeg.subarray(2)]));
  return path;
}

// A 24-bit BMP of width x height white pixels, written by hand: ImageMagick
// refuses to make pictures wider than its own limit.
function whiteBmp(name, width, height) {
  const row = Math.ceil((3 * width) / 4) * 4;
  const bytes = Buffer.alloc(54 + row * height, 0xff);
  bytes.write('BM', 0);
  bytes.writeUInt32LE(bytes.length, 2);
  bytes.writeUInt32LE(0, 6);
  bytes.writeUInt32LE(54, 10);
  bytes.writeUInt32LE(40, 14);
  bytes.writeInt32LE(width, 18);
  bytes.writeInt32LE(height, 22);
  bytes.writeUInt16LE(1, 26);
  bytes.writeUInt16LE(24, 28);
  bytes.writeUInt32LE(0, 30);
  bytes.writeUInt32LE(row * height, 34);
  bytes.fill(0, 38, 54);
  const path = join(work, name);
  writeFileSync(path, bytes);
  return path;
}

// ---- the page, served from 127.0.0.1 ----

const types = {'.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript',
  '.wasm': 'application/wasm'};
const server = createServer((request, response) => {
  const path = join(site, decodeURIComponent(new URL(request.url, 'http://x').pathname));
  if (!path.startsWith(site) || !existsSync(path)) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, {'Content-Type': types[extname(path)] || 'application/octet-stream'});
  response.end(readFileSync(path));
});
let origin;
let browser;

before(async () => {
  await new Promise((done) => server.listen(0, '127.0.0.1', done));
  origin = 'http://127.0.0.1:' + server.address().port;
  browser = await puppeteer.launch({executablePath: chromiumPath, headless: true,
    args: ['--no-sandbox', '--allow-file-access-from-files']});
});

after(async () => {
  if (browser) {
    await browser.close();
  }
  server.close();
  rmSync(work, {recursive: true, force: true});
});

// A new tab whose page hands its test hook to window.zarvoPage: the shipped
// page keeps no global of its own and gives the hook only to a harness that
// asks for it.
async function newPage() {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    window.zarvoTestHook = (hook) => {
      window.zarvoPage = hook;
    };
  });
  return page;
}

async function openPage(query, width = 1700, height = 900) {
  const page = await newPage();
  await page.setViewport({width, height, deviceScaleFactor: 1});
  page.on('pageerror', (error) => console.error('page error:', error.message));
  await page.goto(origin + '/index.html' + query);
  return page;
}

async function waitReady(page, ...values) {
  const wanted = JSON.stringify(values);
  await page.waitForFunction((w) => JSON.parse(w).includes(document.body.dataset.ready), {},
    wanted);
  return page.evaluate(() => document.body.dataset.ready);
}

const shownSha = (page) => page.evaluate(() => window.zarvoPage.shownSha256());
const outputSha = (page) => page.$eval('#canvas-sha256', (o) => o.value);
const message = (page) => page.$eval('#message', (m) => (m.hidden ? '' : m.textContent));
const state = (page) => page.evaluate(() => window.zarvoPage.state());
// A click at canvas pixel (x, y), wherever the canvas sits and however it
// is scaled, the page scrolled to show it first where it lies below.
async function clickCanvas(page, x, y) {
  const box = await page.$eval('#canvas', (c, cy) => {
    let r = c.getBoundingClientRect();
    const at = r.top + (cy + 0.5) * (r.height / c.height);
    if (at < 0 || at >= window.innerHeight) {
      window.scrollBy(0, at - window.innerHeight / 2);
      r = c.getBoundingClientRect();
    }
    return {left: r.left, top: r.top, scale: r.width / c.width};
  }, y);
  await page.mouse.click(box.left + (x + 0.5) * box.scale, box.top + (y + 0.5) * box.scale);
}
// Waits until test `entry` is selected, and until the shown menu has its
// bar behind that entry.
const selected = (page, entry) =>
  page.waitForFunction((e) => window.zarvoPage.state().selection === e, {}, entry);
const barAt = (page, entry) => page.waitForFunction((x, y) =>
  window.zarvoPage.shownPixel(x, y).join() === '255,255,255', {}, menuX, menuRow(entry));
const canvasBytes = async (page) =>
  Buffer.from(await page.evaluate(() => window.zarvoPage.canvasBase64()), 'base64');

// ---- states named in the address ----

function stateTable() {
  const states = [];
  for (const layout of ['full', 'condensed']) {
    for (let select = 0; select < testCount; ++select) {
      states.push(`?layout=${layout}&select=${select}&frames=3`);
    }
  }
  for (let select = 0; select < testCount; ++select) {
    states.push(`?layout=condensed&phase-panel=1&select=${select}&frames=2`);
  }
  states.push(
    // Rare frame numbers: the last phase before the wrap, the wrap, far on.
    `?select=${spiralTest}&first-frame=999&frames=1`,
    `?select=${discTest}&first-frame=1000&frames=2`,
    `?select=${boxTest}&first-frame=1073741000&frames=3`,
    `?select=${lineTest}&first-frame=501&frames=40`,
    // Keys: the last arrow of a frame decides, a Space toggles; wrap-around.
    '?layout=condensed&keys=1:Down,2:Space,3:Down,3:Up&frames=4',
    '?keys=1:Up&frames=2', `?select=${lastTest}&keys=1:Down&frames=2`,
    '?layout=condensed&phase-panel=1&keys=2:Space,2:Space,5:Up&frames=6',
    // The clock: the rate line at other steps.
    '?select=4&ms-per-frame=0&frames=5', '?select=5&ms-per-frame=1000&frames=3',
    '?select=3&ms-per-frame=7&frames=120',
    // The explore canvas: the window, each filter shape, the log scale and
    // the colour phase, alone and together, on pictures and moving tests.
    '?explore=1&select=0&frames=1', '?explore=1&select=0&window=hann&frames=1',
    '?explore=1&select=1&filter=lowpass&shape=gaussian&cutoff=40&frames=1',
    '?explore=1&select=2&filter=bandpass&shape=butterworth&cutoff=10,60&order=3&frames=1',
    '?explore=1&select=0&filter=bandstop&cutoff=5.5,30&frames=1',
    '?explore=1&select=0&scale=log&frames=1',
    `?explore=1&select=${lineTest}&phase-colour=1&frames=3`,
    `?explore=1&select=${discTest}&window=hann&filter=highpass&cutoff=20&scale=log&range=80` +
      '&phase-colour=1&frames=2');
  return states;
}

test('every state named in the address gives zarvo-render\'s canvas, and shows it', async () => {
  const page = await openPage('');
  await waitReady(page, 'live');
  for (const query of stateTable()) {
    await page.goto(origin + '/index.html' + query);
    await waitReady(page, 'state', 'error');
    const want = sha256(renderCanvas(renderOptions(query)));
    assert.equal(await outputSha(page), want, query);
    assert.equal(await shownSha(page), want, 'shown ' + query);
  }
  await page.close();
});

test('a file page composes the same state as a served one', async () => {
  const page = await newPage();
  await page.goto('file://' + join(site, 'index.html') + '?select=2&layout=condensed&frames=2');
  await waitReady(page, 'state');
  assert.equal(await outputSha(page),
    sha256(renderCanvas(['--select', '2', '--layout', 'condensed', '--frames', '2'])));
  await page.close();
});

test('a bad state gets zarvo-render\'s message and no canvas', async () => {
  for (const [query, part] of [[`?select=${testCount}`, `bad test '${testCount}'`],
    ['?layout=wide', "unknown layout 'wide'"],
    ['?keys=1:Left', "unknown key 'Left'"], ['?frames=0', "bad frame count '0'"]]) {
    const page = await openPage(query);
    assert.equal(await waitReady(page, 'state', 'error'), 'error', query);
    assert.match(await message(page), new RegExp(part.replace(/[()']/g, '.')), query);
    assert.equal(await outputSha(page), 'error');
    await page.close();
  }
});

// ---- pictures ----

// Each picture through the page's picture path in a state, against
// zarvo-render --picture; `prepare` may change the page before it loads.
// Returns [page canvas, render canvas].
async function pictureCanvases(path, query, prepare = null) {
  let page;
  if (prepare === null) {
    page = await openPage(query);
  } else {
    page = await newPage();
    await prepare(page);
    await page.goto(origin + '/index.html' + query);
  }
  await waitReady(page, 'state');
  const input = await page.$('#picture');
  await page.evaluate(() => {
    document.body.dataset.ready = 'busy';
  });
  await input.uploadFile(path);
  assert.equal(await waitReady(page, 'state', 'error'), 'state', await message(page));
  const got = await canvasBytes(page);
  assert.equal(await shownSha(page), sha256(got), 'shown ' + path);
  await page.close();
  return [got, renderCanvas([...renderOptions(query), '--picture', path])];
}

test('PNG and BMP pictures give zarvo-render --picture\'s canvas', async () => {
  const pictures = [
    makePicture('gradient.png', ['-size', '300x200', 'gradient:red-blue', '-type', 'TrueColor']),
    makePicture('tall.png', ['-seed', '7', '-size', '97x1301', 'plasma:fractal']),
    makePicture('grey16.png', ['-size', '640x480', 'gradient:', '-depth', '16']),
    makePicture('one.png', ['-size', '1x1', 'xc:rgb(200,100,50)']),
    makePicture('wide.bmp', ['-size', '2048x300', 'pattern:checkerboard', '-type', 'TrueColor'],
      'bmp3:'),
    makePicture('palette.bmp', ['-size', '130x70', 'plasma:', '-colors', '16', '-type',
      'Palette'], 'bmp3:'),
    makePicture('large.png', ['-size', '4000x3000', 'gradient:navy-yellow', '-swirl', '200']),
    makePicture('wider.png', ['-size', '10000x30', 'gradient:black-white', '-rotate', '0']),
    makePicture('interlaced.png', ['-seed', '3', '-size', '333x251', 'plasma:', '-interlace',
      'PNG']),
    makePicture('palette.png', ['-seed', '8', '-size', '200x150', 'plasma:', '-colors', '40'],
      'PNG8:'),
    makePicture('rgba16.png', ['-size', '150x170', 'gradient:rgba(255,0,0,0.9)-rgba(0,0,255,0.2)',
      '-depth', '16'], 'PNG64:'),
    makePicture('grey-alpha.png', ['-size', '90x60', 'gradient:', '-alpha', 'set', '-channel',
      'A', '-evaluate', 'set', '40%', '+channel', '-type', 'GrayscaleAlpha']),
  ];
  const queries = ['?select=0&frames=2', '?layout=condensed&select=2&phase-panel=1&frames=2',
    '?select=1&frames=1'];
  for (const [k, path] of pictures.entries()) {
    const [got, want] = await pictureCanvases(path, queries[k % queries.length]);
    assert.equal(sha256(got), sha256(want), path);
  }
});

test('a PNG with alpha over black gives zarvo-render --picture\'s canvas', async () => {
  const path = makePicture('alpha.png', ['-size', '120x80', 'xc:none', '-fill',
    'rgba(200,100,50,0.5)', '-draw', 'circle 60,40 60,5', '-fill', 'rgba(30,240,90,0.2)',
    '-draw', 'rectangle 0,0 50,70'], 'PNG32:');
  const [got, want] = await pictureCanvases(path, '?select=0&frames=2');
  assert.equal(sha256(got), sha256(want), path);
});

test('JPEG pictures give zarvo-render --picture\'s canvas', async () => {
  const pictures = [
    resolve(assets, '..', 'docs', 'picture', 'example.jpg'),
    makePicture('plasma.jpg', ['-seed', '5', '-size', '800x600', 'plasma:', '-quality', '85']),
    makePicture('grey.jpg', ['-size', '512x512', 'gradient:', '-colorspace', 'Gray', '-quality',
      '90']),
    makePicture('progressive.jpg', ['-seed', '4', '-size', '640x400', 'plasma:', '-interlace',
      'JPEG']),
    makePicture('cmyk.jpg', ['-seed', '6', '-size', '320x240', 'plasma:', '-colorspace', 'CMYK']),
    makePicture('full-chroma.jpg', ['-seed', '2', '-size', '257x129', 'plasma:',
      '-sampling-factor', '1x1', '-quality', '97']),
  ];
  // Turned by their EXIF orientation, every one of the eight.
  for (let orientation = 1; orientation <= 8; ++orientation) {
    pictures.push(withOrientation(makePicture(`oriented${orientation}.jpg`, ['-seed', '9',
      '-size', '300x200', 'plasma:']), orientation));
  }
  for (const path of pictures) {
    const [got, want] = await pictureCanvases(path, '?select=0&frames=2');
    assert.equal(sha256(got), sha256(want), path);
  }
});

// ---- the live page ----

test('the live page draws, takes keys and taps, and never scrolls', async () => {
  const page = await openPage('#view=classic', 1700, 700);
  await waitReady(page, 'live');
  assert.deepEqual(await state(page), {selection: 0, showMagnitude: true, width: fullWidth});
  // The bar behind "Ostrel" is white; the input panel shows the picture.
  await barAt(page, 0);
  const panel = await page.evaluate((c) => {
    const shown = window.zarvoPage.shown();
    let lit = 0;
    for (let y = c.panel_top; y < c.panel_top + c.panel_side; y += 16) {
      for (let x = c.input_panel_x; x < c.input_panel_x + c.panel_side; x += 16) {
        lit += shown[3 * (y * c.full_layout_width + x)] > 0 ? 1 : 0;
      }
    }
    return lit;
  }, constants);
  assert.ok(panel > 500, `input panel lit at ${panel} of 1024 places`);

  await page.keyboard.press('ArrowDown');
  await selected(page, 1);
  await barAt(page, 1);
  // One press a frame: two in one frame's poll count once (the last
  // arrow of a frame decides).
  await page.keyboard.press('ArrowUp');
  await selected(page, 0);
  await page.keyboard.press('ArrowUp');
  await selected(page, lastTest);
  assert.equal(await page.evaluate(() => window.scrollY), 0, 'keys scrolled the page');
  await page.keyboard.press(' ');
  assert.equal(await page.evaluate(() => window.scrollY), 0, 'Space scrolled the page');

  // A tap on "Pattern" (menu row 5).
  await clickCanvas(page, 60, menuRow(5) + 5);
  await selected(page, 5);
  await barAt(page, 5);

  if (screenshot) {
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    await selected(page, lastTest);
    await new Promise((done) => setTimeout(done, 3000));  // the rate settles
    // The classic canvas with the page's margin around it.
    const clip = await page.$eval('#canvas', (c) => {
      const r = c.getBoundingClientRect();
      return {x: r.left - 8, y: r.top + window.scrollY - 8, width: r.width + 16,
        height: r.height + 16};
    });
    await page.screenshot({path: screenshot, clip});
  }
  await page.close();
});

test('the condensed page switches panels with Space and with a tap on the spectrum', async () => {
  const page = await openPage('#view=classic', 1200, 900);
  await waitReady(page, 'live');
  assert.deepEqual(await state(page),
    {selection: 0, showMagnitude: true, width: condensedWidth});
  await page.keyboard.press(' ');
  await page.waitForFunction(() => !window.zarvoPage.state().showMagnitude);
  await clickCanvas(page, constants.magnitude_panel_x + 245, panelTop + 279);
  await page.waitForFunction(() => window.zarvoPage.state().showMagnitude);
  // A tap on "VHS" (menu row 2).
  await clickCanvas(page, 40, menuRow(2) + 2);
  await selected(page, 2);
  await page.close();
});

test('a narrow page shows one panel, smoothed, and the classic canvas 1:1 in its own box',
  async () => {
    const page = await openPage('', 700, 600);
    await waitReady(page, 'live');
    assert.equal(await page.evaluate(() => window.zarvoPage.view()), 'one');
    const box = await page.evaluate(() => {
      const shown = [...document.querySelectorAll('.panel canvas')]
        .filter((c) => c.getClientRects().length > 0);
      const r = shown[0].getBoundingClientRect();
      return {count: shown.length, id: shown[0].id, width: r.width, height: r.height,
        rendering: getComputedStyle(shown[0]).imageRendering};
    });
    assert.deepEqual([box.count, box.id], [1, 'panel-magnitude']);
    // Smaller than its 512 pixels, so smoothed rather than thinned out.
    assert.ok(box.width < panelSide && box.width > 300, `panel ${box.width} wide`);
    assert.equal(box.height, box.width);
    assert.equal(box.rendering, 'auto');

    // The classic view: the condensed canvas 1:1, scrolling in its box,
    // never the page sideways; a tap on a label lands on it.
    await page.select('#view', 'classic');
    await page.waitForFunction(() => window.zarvoPage.view() === 'classic');
    const classic = await page.evaluate(() => ({
      width: document.getElementById('canvas').getBoundingClientRect().width,
      boxScrolls: document.getElementById('classic').scrollWidth >
        document.getElementById('classic').clientWidth,
      pageScrolls: document.documentElement.scrollWidth > document.documentElement.clientWidth,
    }));
    assert.deepEqual(classic, {width: condensedWidth, boxScrolls: true, pageScrolls: false});
    await clickCanvas(page, 60, menuRow(7) + 5);
    await selected(page, 7);
    // The choice is kept in the address: a reload shows the same view.
    await page.reload();
    await waitReady(page, 'live');
    assert.equal(await page.evaluate(() => window.zarvoPage.view()), 'classic');
    await page.close();
  });

// What the page says when the user's picture is in.
const isIn = (page, name) => page.waitForFunction((n) =>
  document.getElementById('message').textContent.startsWith(n + ' is in'), {}, name);

test('a bad picture gets zarvo-render\'s line and the picture before stays', async () => {
  const page = await openPage('');
  await waitReady(page, 'live');
  const input = await page.$('#picture');
  const good = makePicture('good.png', ['-size', '64x64', 'gradient:white-black']);
  await input.uploadFile(good);
  await isIn(page, 'good.png');
  await page.keyboard.press('Escape');
  await waitReady(page, 'stopped');
  const shownBefore = await canvasBytes(page);
  const goodJpeg = readFileSync(makePicture('good.jpg', ['-seed', '1', '-size', '200x100',
    'plasma:']));
  // A restart marker where the file has no restarts, half way through.
  const corrupt = Buffer.from(goodJpeg);
  corrupt.set([0xff, 0xd3], Math.floor(corrupt.length / 2));
  // Its coefficients need more than the page keeps; zarvo-render takes it.
  const bigProgressive = makePicture('big-progressive.jpg', ['-size', '2400x2400',
    'gradient:', '-sampling-factor', '1x1', '-interlace', 'JPEG', '-type', 'TrueColor']);
  const cases = [
    [join(work, 'words.png'), 'words.png: not a PNG, JPEG or BMP image', 'just some words\n'],
    [join(work, 'cut.png'), 'cut.png: cannot decode', readFileSync(good).subarray(0, 60)],
    [join(work, 'cut.jpg'), 'cut.jpg: cannot decode', goodJpeg.subarray(0, 400)],
    [join(work, 'corrupt.jpg'), 'corrupt.jpg: cannot decode', corrupt],
    [whiteBmp('huge.bmp', constants.max_picture_side + 1, 2),
      `huge.bmp: expected an image of at most ${constants.max_picture_side} x ` +
      `${constants.max_picture_side} pixels, found a header claiming ` +
      `${constants.max_picture_side + 1} x 2`],
    [join(work, 'empty.bmp'), 'empty.bmp: empty file', ''],
    [bigProgressive, 'big-progressive.jpg: a progressive JPEG of 2400 x 2400 pixels needs'],
  ];
  for (const [path, part, bytes] of cases) {
    if (bytes !== undefined) {
      writeFileSync(path, bytes);
    }
    // zarvo-render says the same of the file, its path for the name (but
    // of the progressive one, which it takes).
    let native = '';
    try {
      execFileSync(render, ['--assets', assets, '--out', join(work, 'x.ppm'), '--picture', path],
        {stdio: ['ignore', 'ignore', 'pipe']});
    } catch (error) {
      native = error.stderr.toString();
    }
    await input.uploadFile(path);
    await page.waitForFunction((p) => document.getElementById('message').textContent.includes(p),
      {}, part);
    const line = await message(page);
    assert.ok(line.startsWith(part), line);
    assert.ok(!line.includes('\n'), line);
    if (path !== bigProgressive) {
      assert.ok(native.includes(path + line.slice(path.split('/').pop().length)),
        `${line} / ${native}`);
    } else {
      assert.equal(native, '', 'zarvo-render takes it');
    }
  }
  // Started again, the input panel still shows the good picture.
  await page.keyboard.press('Enter');
  await waitReady(page, 'live');
  await page.keyboard.press('Escape');
  await waitReady(page, 'stopped');
  const now = await canvasBytes(page);
  for (let y = panelTop; y < panelTop + panelSide; y += 7) {
    const at = 3 * (y * fullWidth + inputX);
    assert.ok(shownBefore.subarray(at, at + panelSide * 3).equals(now.subarray(at,
      at + panelSide * 3)), `row ${y}`);
  }
  await page.close();
});

test('Esc and Q stop the loop, the page says how to start again, Enter starts it', async () => {
  const page = await openPage('#view=classic');
  await waitReady(page, 'live');
  for (const key of ['Escape', 'q']) {
    await page.keyboard.press(key);
    await waitReady(page, 'stopped');
    assert.match(await message(page), /start again/);
    const shown = await shownSha(page);
    await new Promise((done) => setTimeout(done, 300));
    assert.equal(await shownSha(page), shown, 'the canvas changed after ' + key);
    await page.keyboard.press('Enter');
    await waitReady(page, 'live');
    assert.equal(await message(page), '');
  }
  await page.close();
});

test('without WebGL the page shows the canvas through a 2-D canvas, byte for byte', async () => {
  const page = await newPage();
  await page.setViewport({width: 1700, height: 900, deviceScaleFactor: 1});
  await page.evaluateOnNewDocument(() => {
    for (const type of [HTMLCanvasElement, OffscreenCanvas]) {
      const getContext = type.prototype.getContext;
      type.prototype.getContext = function (kind, ...rest) {
        return kind.startsWith('webgl') ? null : getContext.call(this, kind, ...rest);
      };
    }
  });
  const query = '?layout=condensed&select=5&keys=1:Space&frames=2';
  await page.goto(origin + '/index.html' + query);
  await waitReady(page, 'state');
  assert.equal(await page.evaluate(() => document.body.dataset.presenter), '2d');
  const want = sha256(renderCanvas(renderOptions(query)));
  assert.equal(await outputSha(page), want);
  assert.equal(await shownSha(page), want);
  await page.close();
  // A picture comes in without WebGL all the same (nothing of it is drawn
  // through a canvas: the worker decodes it).
  const picture = makePicture('opaque.png', ['-seed', '11', '-size', '333x222', 'plasma:']);
  const [got, wanted] = await pictureCanvases(picture, '?select=1&frames=2', (p) =>
    p.evaluateOnNewDocument(() => {
      const getContext = OffscreenCanvas.prototype.getContext;
      OffscreenCanvas.prototype.getContext = function (kind, ...rest) {
        return kind.startsWith('webgl') ? null : getContext.call(this, kind, ...rest);
      };
    }));
  assert.equal(sha256(got), sha256(wanted));
});

// Drops `path`'s bytes on the page as a file named `name`, or, without a
// path, `text` as text.
async function drop(page, {path = null, name = '', text = ''}) {
  const bytes = path === null ? null : readFileSync(path).toString('base64');
  await page.evaluate((data, fileName, words) => {
    const transfer = new DataTransfer();
    if (data === null) {
      transfer.setData('text/plain', words);
    } else {
      transfer.items.add(new File([Uint8Array.from(atob(data), (c) => c.charCodeAt(0))],
        fileName));
    }
    document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true,
      cancelable: true}));
  }, bytes, name, text);
}

// The input panel's rows of the canvas `bytes` (the full layout's).
const inputPanel = (bytes) => {
  const rows = [];
  for (let y = panelTop; y < panelTop + panelSide; ++y) {
    const at = 3 * (y * fullWidth + inputX);
    rows.push(bytes.subarray(at, at + panelSide * 3));
  }
  return Buffer.concat(rows);
};

test('a dropped picture is the user\'s picture, and the picture tests keep their own', async () => {
  // The classic canvas, where the user's picture takes the selected picture
  // test's place.
  const page = await openPage('#view=classic');
  await waitReady(page, 'live');
  await page.keyboard.press('ArrowDown');  // Sierpinsky
  await selected(page, 1);
  await page.keyboard.press('Escape');
  await waitReady(page, 'stopped');
  const own = inputPanel(await canvasBytes(page));
  const path = makePicture('dropped.png', ['-size', '200x100', 'gradient:black-white']);
  await drop(page, {path, name: 'dropped.png'});
  // Stopped, it shows at once, in the selected picture test's place.
  await isIn(page, 'dropped.png');
  const module = (name) => page.evaluate((n) => window.zarvoPage.module()[n](), name);
  assert.equal(await module('_zarvo_has_user_picture'), 1);
  assert.equal(await module('_zarvo_showing_user_picture'), 1);
  assert.equal((await state(page)).selection, 1);
  const want = inputPanel(renderCanvas(['--select', '1', '--picture', path]));
  assert.ok(inputPanel(await canvasBytes(page)).equals(want), 'the dropped picture');
  assert.ok(inputPanel(Buffer.from(await page.evaluate(() =>
    Array.from(window.zarvoPage.shown())))).equals(want), 'shown');
  // The chooser has it as an entry of its own, chosen.
  const userEntry = () => page.$eval('#tests input[value="user"]',
    (r) => ({label: r.parentElement.textContent, checked: r.checked}));
  assert.deepEqual(await userEntry(), {label: 'Your picture (dropped.png)', checked: true});
  // The picture test chosen again gives its own sheet back; the user's
  // picture chosen again comes back in.
  await page.keyboard.press('Enter');
  await waitReady(page, 'live');
  await page.evaluate(() => window.zarvoPage.module()._zarvo_select(1));
  await page.keyboard.press('Escape');
  await waitReady(page, 'stopped');
  assert.equal(await module('_zarvo_showing_user_picture'), 0);
  assert.ok(inputPanel(await canvasBytes(page)).equals(own), 'Sierpinsky\'s own');
  await page.keyboard.press('Enter');
  await waitReady(page, 'live');
  assert.equal(await module('_zarvo_select_user_picture'), 1);
  // Down moves on to the next test and puts Sierpinsky's own sheet back.
  await page.keyboard.press('ArrowDown');
  await selected(page, 2);
  assert.equal(await module('_zarvo_showing_user_picture'), 0);
  await page.evaluate(() => window.zarvoPage.module()._zarvo_select(1));
  await page.keyboard.press('Escape');
  await waitReady(page, 'stopped');
  assert.ok(inputPanel(await canvasBytes(page)).equals(own), 'Sierpinsky\'s own again');
  // Its entry in the chooser brings it back, stopped as the page is.
  await page.$eval('#tests input[value="user"]', (r) => r.click());
  assert.equal(await module('_zarvo_showing_user_picture'), 1);
  assert.ok(inputPanel(Buffer.from(await page.evaluate(() =>
    Array.from(window.zarvoPage.shown())))).equals(want), 'chosen again');
  // A link or text is not a picture: the page says what it wants.
  await drop(page, {text: 'https://example.org/picture.png'});
  await page.waitForFunction(() => /Drop a picture file/.test(
    document.getElementById('message').textContent));
  assert.equal(await module('_zarvo_has_user_picture'), 1);
  await page.close();
});

test('a picture chosen before the module is ready waits for it', async () => {
  const page = await newPage();
  await page.setViewport({width: 1700, height: 900, deviceScaleFactor: 1});
  await page.setRequestInterception(true);
  let release;
  const held = new Promise((done) => {
    release = done;
  });
  page.on('request', async (request) => {
    if (request.url().endsWith('/zarvo_page.js')) {
      await held;
    }
    request.continue();
  });
  // The module's script holds the page's parsing up; the button is there.
  const loading = page.goto(origin + '/index.html');
  const path = makePicture('early.png', ['-seed', '12', '-size', '120x90', 'plasma:']);
  await (await page.waitForSelector('#picture')).uploadFile(path);
  assert.equal(await page.evaluate(() => document.body.dataset.ready), undefined);
  release();
  await loading;
  await isIn(page, 'early.png');
  await page.keyboard.press('Escape');
  await waitReady(page, 'stopped');
  const select = (await state(page)).selection;
  assert.ok(inputPanel(await canvasBytes(page)).equals(inputPanel(renderCanvas(['--select',
    String(select), '--picture', path]))));
  await page.close();
});

test('a file page decodes a picture, with no access to other files', async () => {
  // Without --allow-file-access-from-files, as a user's browser opens it.
  const plain = await puppeteer.launch({executablePath: chromiumPath, headless: true,
    args: ['--no-sandbox']});
  try {
    const page = await plain.newPage();
    await page.evaluateOnNewDocument(() => {
      window.zarvoTestHook = (hook) => {
        window.zarvoPage = hook;
      };
    });
    await page.goto('file://' + join(site, 'index.html') + '?select=2&frames=2');
    await waitReady(page, 'state');
    const path = makePicture('from-file-page.jpg', ['-seed', '13', '-size', '410x300',
      'plasma:', '-interlace', 'JPEG']);
    await page.evaluate(() => {
      document.body.dataset.ready = 'busy';
    });
    await (await page.$('#picture')).uploadFile(path);
    assert.equal(await waitReady(page, 'state', 'error'), 'state', await message(page));
    assert.equal(await outputSha(page),
      sha256(renderCanvas(['--select', '2', '--frames', '2', '--picture', path])));
  } finally {
    await plain.close();
  }
});

test('the page keeps no global but its module\'s entry, and no test hook unasked', async () => {
  const page = await browser.newPage();
  // What the window has before any of the page's scripts runs.
  await page.evaluateOnNewDocument(() => {
    Object.defineProperty(window, '__zarvoBefore', {value: Object.getOwnPropertyNames(window)});
  });
  await page.goto(origin + '/index.html');
  await waitReady(page, 'live');
  // Puppeteer's own bindings (its ARIA queries) are the harness's.
  const added = await page.evaluate(() => Object.getOwnPropertyNames(window)
    .filter((name) => name !== '__zarvoBefore' && !window.__zarvoBefore.includes(name) &&
      !/ariaQuerySelector/.test(name)));
  assert.deepEqual(added, ['createZarvoModule']);
  await page.close();
});

test('the keyboard reaches the picture button, and Space and Enter open it', async () => {
  const page = await openPage('');
  await waitReady(page, 'live');
  // The browser's file chooser, reported instead of shown: set up before
  // any key, so that no press can open a chooser unseen.
  const client = await page.createCDPSession();
  await client.send('Page.enable');
  await client.send('Page.setInterceptFileChooserDialog', {enabled: true});
  for (const key of [' ', 'Enter']) {
    await page.evaluate(() => document.activeElement.blur());
    let tabs = 0;
    while (await page.evaluate(() => document.activeElement.id) !== 'picture') {
      assert.ok(++tabs < 10, 'Tab never reached the picture button');
      await page.keyboard.press('Tab');
    }
    const opened = new Promise((done, fail) => {
      client.once('Page.fileChooserOpened', done);
      setTimeout(() => fail(new Error(`${JSON.stringify(key)} opened no file chooser`)), 5000);
    });
    await page.keyboard.press(key);
    await opened;
    // The key went to the button, not to the frames: no panel switch.
    assert.equal((await state(page)).showMagnitude, true, key);
  }
  assert.equal(await waitReady(page, 'live'), 'live');
  await page.close();
});

test('a browser without WebAssembly SIMD gets a message, not a blank page', async () => {
  const page = await newPage();
  await page.evaluateOnNewDocument(() => {
    WebAssembly.validate = () => false;
  });
  await page.goto(origin + '/index.html');
  assert.equal(await waitReady(page, 'unsupported'), 'unsupported');
  assert.match(await message(page), /WebAssembly SIMD/);
  assert.equal(await page.$eval('#canvas', (c) => c.hidden), true);
  await page.close();
});

// ---- the page at the screen's size ----

// The screens the page is made for: a small phone, a phone, a tablet both
// ways round, a laptop and a desktop. `view` is what the page shows there
// by default: three panels side by side, or one at a time.
const screens = [
  {name: '320x640', width: 320, height: 640, view: 'one'},
  {name: '390x844', width: 390, height: 844, touch: true, scale: 3, view: 'one'},
  {name: '820x1180', width: 820, height: 1180, touch: true, scale: 2, view: 'one'},
  {name: '1180x820', width: 1180, height: 820, touch: true, scale: 2, view: 'three'},
  {name: '1366x657', width: 1366, height: 657, view: 'three'},
  {name: '1920x1080', width: 1920, height: 1080, view: 'three'},
];

const setScreen = (page, screen) => page.setViewport({width: screen.width,
  height: screen.height, deviceScaleFactor: screen.scale || 1, isMobile: !!screen.touch,
  hasTouch: !!screen.touch, isLandscape: screen.width > screen.height});

// Everything the page shows, measured in the page: what lies beyond its
// width, the smallest text, the controls smaller than a finger, the panels.
function measureLayout() {
  const seen = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
  const width = document.documentElement.clientWidth;
  const classic = document.getElementById('classic');
  const outside = [];
  for (const e of document.body.querySelectorAll('*')) {
    if (!seen(e) || classic.contains(e) && e !== classic) {
      continue;  // the classic canvas scrolls within its own box
    }
    const r = e.getBoundingClientRect();
    if (r.left < -0.5 || r.right > width + 0.5) {
      outside.push(`${e.tagName}#${e.id} ${r.left}..${r.right}`);
    }
  }
  let smallest = Infinity;
  let smallestText = '';
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node !== null; node = walker.nextNode()) {
    const parent = node.parentElement;
    if (node.textContent.trim() === '' || parent.closest('noscript') || !seen(parent)) {
      continue;
    }
    const size = parseFloat(getComputedStyle(parent).fontSize);
    if (size < smallest) {
      smallest = size;
      smallestText = node.textContent.trim().slice(0, 30);
    }
  }
  // What a finger meets: a radio's or the file input's label is its target.
  const targets = [...document.querySelectorAll('select, button, summary, #picture-button, ' +
    '#tests label, #panel-switch label')].filter(seen);
  const small = targets.map((e) => [e, e.getBoundingClientRect()])
    .filter(([, r]) => r.width < 44 || r.height < 44)
    .map(([e, r]) => `${e.tagName}#${e.id} "${e.textContent.trim().slice(0, 20)}" ` +
      `${r.width}x${r.height}`);
  const panels = [...document.querySelectorAll('.panel canvas')].filter(seen).map((c) => {
    const r = c.getBoundingClientRect();
    return {id: c.id, left: r.left, top: r.top + window.scrollY, width: r.width,
      height: r.height, rendering: getComputedStyle(c).imageRendering};
  });
  return {scrolls: document.documentElement.scrollWidth > width, outside, smallest,
    smallestText, small, panels, width, height: window.innerHeight,
    ratio: window.devicePixelRatio, view: window.zarvoPage.view()};
}

// What must hold at every screen: nothing beyond the page's width, no text
// below 12 px, a finger's room for every control on a touch screen, the
// panels square and as large as the screen allows, crisp when enlarged and
// smoothed when shrunk.
function checkLayout(got, screen) {
  const where = screen.name;
  assert.equal(got.scrolls, false, `${where}: the page scrolls sideways`);
  assert.deepEqual(got.outside, [], `${where}: beyond the page's width`);
  assert.ok(got.smallest >= 12, `${where}: text of ${got.smallest} px: "${got.smallestText}"`);
  if (screen.touch) {
    assert.deepEqual(got.small, [], `${where}: controls under 44 x 44`);
  }
  assert.equal(got.view, screen.view, where);
  assert.equal(got.panels.length, screen.view === 'three' ? 3 : 1, where);
  for (const panel of got.panels) {
    assert.equal(panel.width, panel.height, `${where}: ${panel.id} not square`);
    assert.equal(panel.rendering, panel.width * got.ratio >= panelSide ? 'pixelated' : 'auto',
      `${where}: ${panel.id} at ${panel.width} px`);
  }
  const [first] = got.panels;
  if (screen.view === 'three') {
    // Side by side, all of them on the first screen.
    assert.ok(got.panels.every((p) => p.top === first.top), `${where}: not side by side`);
    assert.ok(first.top + first.height <= got.height, `${where}: panels below the fold`);
  } else {
    // One panel, as wide as the page's text column or as tall as fits.
    assert.ok(first.width >= Math.min(got.width - 16, got.height - first.top - 40) - 1,
      `${where}: one panel of ${first.width} px`);
  }
}

test('at every screen size the page fits its width, its text is readable, and the panels ' +
  'are as large as the screen allows', async () => {
  for (const screen of screens) {
    const page = await newPage();
    await setScreen(page, screen);
    await page.goto(origin + '/index.html');
    await waitReady(page, 'live');
    checkLayout(await page.evaluate(measureLayout), screen);
    if (screenshots !== null && screen.name !== '1180x820') {
      await new Promise((done) => setTimeout(done, 2000));  // the rate settles
      await page.screenshot({path: join(screenshots, `page-${screen.width}.png`)});
    }
    await page.close();
  }
});

test('the layout follows the window as it is resized and turned, without a reload', async () => {
  // With a mouse, then with touch: a change between the two would reload.
  for (const touch of [false, true]) {
    const page = await newPage();
    const sized = screens.map((screen) => ({...screen, touch}));
    await setScreen(page, sized[sized.length - 1]);
    await page.goto(origin + '/index.html');
    await waitReady(page, 'live');
    const loaded = await page.evaluate(() => performance.timeOrigin);
    for (const screen of [...sized].reverse().concat(sized)) {
      await setScreen(page, screen);
      await page.waitForFunction(() => new Promise((done) => requestAnimationFrame(() =>
        requestAnimationFrame(() => done(true)))));
      checkLayout(await page.evaluate(measureLayout), screen);
    }
    assert.equal(await page.evaluate(() => performance.timeOrigin), loaded, 'reloaded');
    await page.close();
  }
});

test('the panels and the classic canvas show the module\'s pixels, through WebGL and 2-D',
  async () => {
    // The page picks the 2-D canvas on a software WebGL, as here; the
    // address's fragment asks for either.
    for (const presenter of ['webgl', '2d']) {
      const page = await openPage('#presenter=' + presenter, 1920, 1080);
      await waitReady(page, 'live');
      await page.keyboard.press('ArrowDown');
      await page.keyboard.press('Escape');
      await waitReady(page, 'stopped');
      const canvas = await canvasBytes(page);
      for (const [k, x] of [inputX, constants.magnitude_panel_x, constants.phase_panel_x]
        .entries()) {
        const shown = Buffer.from(await page.evaluate((n) => window.zarvoPage.panelShown(n), k));
        for (let y = 0; y < panelSide; ++y) {
          const at = 3 * ((panelTop + y) * fullWidth + x);
          assert.ok(shown.subarray(3 * panelSide * y, 3 * panelSide * (y + 1))
            .equals(canvas.subarray(at, at + 3 * panelSide)), `${presenter}: panel ${k}, ` +
            `row ${y}`);
        }
      }
      await page.select('#view', 'classic');
      await page.waitForFunction(() => window.zarvoPage.view() === 'classic');
      await page.keyboard.press('Enter');
      await page.keyboard.press('Escape');
      await waitReady(page, 'stopped');
      assert.equal(await page.evaluate(() => document.body.dataset.presenter), presenter);
      assert.equal(await shownSha(page), sha256(await canvasBytes(page)), presenter);
      await page.close();
    }
  });

test('every control is reached by Tab, shows its focus, and takes Space and Enter',
  async () => {
    const page = await openPage('', 1366, 657);
    await waitReady(page, 'live');
    // Tab's round of the page, each stop with its focus ring.
    const stops = [];
    for (let k = 0; k < 30; ++k) {
      await page.keyboard.press('Tab');
      const stop = await page.evaluate(() => {
        const e = document.activeElement;
        if (e === document.body) {
          return null;  // between the last control and the first
        }
        // The file input is hidden in its label, which shows its focus.
        const ring = e.id === 'picture' ? e.parentElement : e;
        const style = getComputedStyle(ring);
        return {what: e.id || `${e.tagName.toLowerCase()} ${e.name || e.textContent.trim()}`,
          ring: style.outlineStyle !== 'none' && parseFloat(style.outlineWidth) >= 2};
      });
      if (stop === null) {
        continue;
      }
      if (stops.some((s) => s.what === stop.what)) {
        break;
      }
      stops.push(stop);
    }
    const names = stops.map((s) => s.what);
    for (const wanted of ['view', 'run', 'picture', 'input select',
      'summary What am I looking at?', 'summary Compose a fixed state']) {
      assert.ok(names.includes(wanted), `Tab never reaches ${wanted}: ${names.join(', ')}`);
    }
    assert.deepEqual(stops.filter((s) => !s.ring).map((s) => s.what), [], 'no focus ring');

    const focus = async (what) => {
      while (await page.evaluate(() => document.activeElement.id ||
        `${document.activeElement.tagName.toLowerCase()} ${document.activeElement.name ||
          document.activeElement.textContent.trim()}`) !== what) {
        await page.keyboard.press('Tab');
      }
    };
    // Start and stop: Space and Enter press the button, and do nothing else.
    await focus('run');
    await page.keyboard.press(' ');
    await waitReady(page, 'stopped');
    assert.equal(await page.$eval('#run', (b) => b.textContent), 'Start');
    await page.keyboard.press('Enter');
    await waitReady(page, 'live');
    assert.equal((await state(page)).showMagnitude, true, 'Space reached the frames');
    // The tests: the arrows move the chosen one, as in any radio group.
    await focus('input select');
    await page.keyboard.press('ArrowDown');
    await selected(page, 1);
    await page.keyboard.press(' ');
    assert.equal((await state(page)).showMagnitude, true, 'Space reached the frames');
    // The explanation opens with Enter.
    await focus('summary What am I looking at?');
    await page.keyboard.press('Enter');
    assert.equal(await page.$eval('#about', (d) => d.open), true);
    await page.close();
  });

test('on a touch screen a tap chooses and a swipe scrolls', async () => {
  const page = await newPage();
  await setScreen(page, screens[1]);
  await page.goto(origin + '/index.html');
  await waitReady(page, 'live');
  const centre = (selector) => page.$eval(selector, (e) => {
    e.scrollIntoView({block: 'center'});
    const r = e.getBoundingClientRect();
    return {x: r.left + r.width / 2, y: r.top + r.height / 2};
  });
  const swipe = async ({x, y}) => {
    await page.touchscreen.touchStart(x, y);
    for (let step = 1; step <= 8; ++step) {
      await page.touchscreen.touchMove(x, y - 15 * step);
    }
    await page.touchscreen.touchEnd();
  };
  const settle = () => new Promise((done) => setTimeout(done, 300));

  // A swipe that starts on a test's name selects nothing; a tap does.
  await swipe(await centre('#tests label:nth-of-type(6)'));
  await settle();
  assert.equal((await state(page)).selection, 0, 'a swipe selected a test');
  const pattern = await centre('#tests label:nth-of-type(6)');
  await page.touchscreen.tap(pattern.x, pattern.y);
  await selected(page, 5);

  // On the spectrum a tap switches magnitude and phase; a swipe does not.
  await swipe(await centre('#panel-magnitude'));
  await settle();
  assert.equal((await state(page)).showMagnitude, true, 'a swipe switched the panel');
  const spectrum = await centre('#panel-magnitude');
  await page.touchscreen.tap(spectrum.x, spectrum.y);
  await page.waitForFunction(() => !window.zarvoPage.state().showMagnitude);
  await page.waitForFunction(() =>
    document.getElementById('panel-phase').getClientRects().length > 0);
  await page.close();
});

test('the accessibility tree names the tests, the selection, the state and the controls',
  async () => {
    const page = await openPage('', 1366, 657);
    await waitReady(page, 'live');
    await page.keyboard.press('ArrowDown');
    await selected(page, 1);
    await page.waitForFunction(() => document.getElementById('state').textContent
      .includes('Sierpinsky'));
    const nodes = [];
    const walk = (node) => {
      nodes.push(node);
      (node.children || []).forEach(walk);
    };
    walk(await page.accessibility.snapshot());
    const labels = execFileSync(render, ['--list-tests'], {encoding: 'utf8'}).trim().split('\n');
    const radios = nodes.filter((n) => n.role === 'radio');
    assert.deepEqual(radios.map((n) => n.name), labels);
    assert.deepEqual(radios.filter((n) => n.checked).map((n) => n.name), [labels[1]]);
    const named = (role, name) => nodes.some((n) => n.role === role && n.name === name);
    assert.ok(named('combobox', 'View'), 'the view chooser');
    assert.ok(named('button', 'Stop'), 'start and stop');
    assert.ok(nodes.some((n) => n.name.startsWith('Your picture')), 'the picture button');
    assert.ok(named('image', 'The input: Sierpinsky'), 'the input panel');
    assert.ok(nodes.some((n) => n.role === 'status' || n.name === 'Showing Sierpinsky, running.' ||
      (n.children || []).some((c) => c.name === 'Showing Sierpinsky, running.')), 'the state');
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => document.getElementById('state').textContent
      .includes('stopped'));
    walk(await page.accessibility.snapshot());
    assert.ok(named('button', 'Start'), 'start once stopped');
    await page.close();
  });

test('the state form is made from the request\'s fields and composes that state', async () => {
  const page = await openPage('');
  await waitReady(page, 'live');
  const fields = await page.$$eval('#state-form [name]', (all) => all.map((e) => e.name));
  // zarvo-render's usage names the same fields, each as --NAME.
  const usage = execFileSync(render, ['--help'], {encoding: 'utf8'});
  for (const name of fields) {
    assert.match(usage, new RegExp('--' + name + '\\b'), name);
  }
  assert.ok(fields.includes('select') && fields.includes('layout'), fields.join());
  await page.$eval('#state-form-box', (d) => {
    d.open = true;
  });
  await page.select('#state-form [name=layout]', 'condensed');
  await page.$eval('#state-form [name=select]', (e) => {
    e.value = '4';
  });
  await Promise.all([page.waitForNavigation(), page.click('#state-form button[type=submit]')]);
  await waitReady(page, 'state');
  const query = new URL(page.url()).search;
  assert.equal(await outputSha(page), sha256(renderCanvas(renderOptions(query))), query);
  assert.match(query, /layout=condensed/);
  assert.match(query, /select=4/);
  await page.close();
});
