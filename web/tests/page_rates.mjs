// The live page's frame rate: requestAnimationFrame callbacks counted over
// 5 s in headless Chromium at each screen size and in each view the page
// offers there, with the frame's time by stage (the module's composition,
// the presentation of the panels or the canvas, and the rest: the
// browser's own work between frames, compositing and scaling the canvases
// included). Run by bench/web_page_rates.sh.
//
//   node page_rates.mjs SITE_DIR [SECONDS]
import {join, resolve} from 'node:path';
import puppeteer from 'puppeteer-core';

const site = resolve(process.argv[2]);
const seconds = Number(process.argv[3] || 5);

// The screens of the page's tests; on each, every view.
const screens = [
  {width: 320, height: 640},
  {width: 390, height: 844, touch: true, scale: 3},
  {width: 820, height: 1180, touch: true, scale: 2},
  {width: 1180, height: 820, touch: true, scale: 2},
  {width: 1366, height: 657},
  {width: 1920, height: 1080},
];
const views = ['three', 'one', 'classic'];

// Headless Chromium paces requestAnimationFrame at the display's rate (60
// a second) only while its windows count as shown and its timers are not
// throttled; WebGL runs on SwiftShader, the software renderer, as on a
// machine without a GPU.
const browser = await puppeteer.launch({executablePath: process.env.ZARVO_CHROMIUM ||
  '/usr/lib/chromium/chromium', headless: true, args: ['--no-sandbox',
  '--enable-unsafe-swiftshader', '--disable-background-timer-throttling',
  '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows']});
const version = await browser.version();

// In the page: rAF callbacks over `ms`, the longest gap between two, and
// the page's own stage times over the same frames.
function count(ms) {
  const hook = window.zarvoPage;
  return new Promise((done) => {
    let frames = 0;
    let longest = 0;
    let first = 0;
    let last = 0;
    const tick = (now) => {
      if (first === 0) {
        first = now;
        hook.resetStages();
      } else {
        longest = Math.max(longest, now - last);
        ++frames;
      }
      last = now;
      if (now - first < ms) {
        requestAnimationFrame(tick);
      } else {
        done({rate: frames * 1000 / (now - first), longest, stages: hook.stages(),
          span: now - first, view: hook.view(), width: hook.state().width});
      }
    };
    requestAnimationFrame(tick);
  });
}

const rows = [];
for (const screen of screens) {
  for (const view of views) {
    const page = await browser.newPage();
    await page.setViewport({width: screen.width, height: screen.height,
      deviceScaleFactor: screen.scale || 1, isMobile: !!screen.touch, hasTouch: !!screen.touch});
    await page.evaluateOnNewDocument(() => {
      window.zarvoTestHook = (hook) => {
        window.zarvoPage = hook;
      };
    });
    await page.goto('file://' + join(site, 'index.html') + '#view=' + view);
    await page.waitForFunction(() => document.body.dataset.ready === 'live');
    await new Promise((done) => setTimeout(done, 1500));  // the module's code compiled in full
    const got = await page.evaluate(`(${count.toString()})(${seconds * 1000})`);
    const n = Math.max(1, got.stages.frames);
    const frameMs = got.span / Math.max(1, got.rate * got.span / 1000);
    const compose = got.stages.compose / n;
    const present = got.stages.present / n;
    rows.push({screen: `${screen.width}x${screen.height}` + (screen.scale ? `@${screen.scale}` :
      ''), view: got.view + (got.view === 'classic' ? ` ${got.width}` : ''), rate: got.rate,
    longest: got.longest, frameMs, compose, present, rest: frameMs - compose - present});
    await page.close();
  }
}
await browser.close();

const f = (x, w = 6) => x.toFixed(1).padStart(w);
console.log(`The live page's frames over ${seconds} s a view (requestAnimationFrame callbacks); ` +
  `${version}, headless, WebGL on SwiftShader; ms a frame by stage`);
console.log('screen          view            frames/s  longest gap  frame ms  compose  present' +
  '  rest');
let slowest = Infinity;
for (const r of rows) {
  slowest = Math.min(slowest, r.rate);
  console.log(`${r.screen.padEnd(15)} ${r.view.padEnd(15)} ${f(r.rate, 8)}  ${f(r.longest, 11)}` +
    `  ${f(r.frameMs, 8)}  ${f(r.compose, 7)}  ${f(r.present, 7)}  ${f(r.rest, 5)}`);
}
console.log(`slowest: ${slowest.toFixed(1)} frames a second (goal: at least 57)`);
