// What the page's tests share: the built site served on 127.0.0.1, Debian's Chromium headless
// (WebGL2 through SwiftShader) driven by puppeteer-core, the page opened with a query, the
// canvas's pixels read within the frame that drew them, and the program's console lines kept.
import { readFile } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import puppeteer from 'puppeteer-core';
import { startServer } from '../../../scripts/web_server.mjs';

const here = new URL('.', import.meta.url).pathname;
export const repository = resolve(here, '../../..');
export const siteDir = process.env.WANGTILES_SITE || join(repository, 'build-web/site');
export const chromium = process.env.WANGTILES_CHROMIUM || '/usr/bin/chromium';

// The site on a free port of 127.0.0.1, served as a plain static host does (the page runs its
// one-thread build), or with the cross-origin isolation headers when `isolate` (its threaded one).
export async function serve(dir = siteDir, { isolate = false } = {}) {
  const { server, url } = await startServer({ root: dir, port: 0, isolate });
  return { url, close: () => new Promise((done) => server.close(done)) };
}

// Chromium headless with WebGL2 on SwiftShader; `flags` are added to its command line. Its
// sandbox needs a user namespace that a root session (CI) does not get.
export async function launch(flags = []) {
  return puppeteer.launch({
    executablePath: chromium,
    headless: 'new',
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--window-size=1200,900', ...flags],
  });
}

// The page at `url` + `query` in a browser window of `viewport` (puppeteer's: size, pixel ratio,
// touch), its console kept in page.lines; waits until the program has drawn `frames` frames (or
// has ended, or failed to start).
export async function open(browser, url, query = '', { frames = 1, timeout = 60000, viewport = { width: 1200, height: 900 } } = {}) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.lines = [];
  page.on('console', (message) => page.lines.push(message.text()));
  page.on('pageerror', (error) => page.lines.push(`pageerror: ${error.message}`));
  await page.goto(url + query);
  if (frames > 0) await waitForTurns(page, frames, timeout);
  return page;
}

// Waits until the program has run `count` more turns than `from` (each turn draws a frame).
export async function waitForTurns(page, count, timeout = 60000, from = 0) {
  await page.waitForFunction((n) => (window.Module && Module.turns >= n) || /error/.test(document.getElementById('status').className),
    { timeout, polling: 20 }, from + count);
}

// Gives the page a file through its button, and waits until the program has taken it.
export async function giveFile(page, file) {
  const before = await page.evaluate(() => Module.givenFilesTaken || 0);
  await (await page.$('#file')).uploadFile(file);
  await page.waitForFunction((n) => (Module.givenFilesTaken || 0) > n, { timeout: 30000, polling: 20 }, before);
}

// Waits until the program has taken every file given to the page and no worker of the page's
// makes tiles any more (the one-thread build's synthesis worker), then lets it run `count` turns.
export async function settleGivenWork(page, { count = 3, timeout = 120000 } = {}) {
  await page.waitForFunction(() => window.Module && Module.givenFiles.length === 0 &&
    Object.keys(Module.synthesisWorkers || {}).length === 0, { timeout, polling: 20 });
  await settle(page, count);
}

// Keeps, from now on, the longest time between two of the page's animation frames, and the longest
// task of the page's main thread (the browser reports those over 50 ms), in milliseconds;
// frameGap reads them. On a loaded machine the frames' gaps also hold the time the browser waited
// for a core; the tasks are the page's own work.
export async function watchFrameGaps(page) {
  await page.evaluate(() => {
    window.frameGaps = { longest: 0, last: performance.now(), frames: 0, longestTask: 0 };
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries())
        window.frameGaps.longestTask = Math.max(window.frameGaps.longestTask, entry.duration);
    }).observe({ entryTypes: ['longtask'] });
    const tick = (now) => {
      window.frameGaps.longest = Math.max(window.frameGaps.longest, now - window.frameGaps.last);
      window.frameGaps.last = now;
      ++window.frameGaps.frames;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
}

export async function frameGap(page) {
  return page.evaluate(() => ({ ...window.frameGaps }));
}

export async function turns(page) {
  return page.evaluate(() => (window.Module && Module.turns) || 0);
}

// Lets the program run `count` turns from now.
export async function settle(page, count = 3) {
  await waitForTurns(page, count, 60000, await turns(page));
}

// The canvas's RGBA bytes as the frame just drawn left them: read in an animation-frame callback
// that runs after the program's own in the same frame, before the browser clears the canvas.
export async function readCanvas(page) {
  const data = await page.evaluate(() => new Promise((done) => {
    requestAnimationFrame(() => {
      const canvas = document.getElementById('canvas');
      const copy = document.createElement('canvas');
      copy.width = canvas.width;
      copy.height = canvas.height;
      const context = copy.getContext('2d');
      context.drawImage(canvas, 0, 0);
      const pixels = context.getImageData(0, 0, copy.width, copy.height).data;
      let text = '';
      for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
      done({ width: copy.width, height: copy.height, rgba: btoa(text) });
    });
  }));
  return { width: data.width, height: data.height, rgba: Buffer.from(data.rgba, 'base64') };
}

// The RGBA bytes of a rectangle of the canvas ({ x, y, w, h }), read as readCanvas reads, at a
// small cost to the page (for polling while the page's frames are timed).
export async function readRegion(page, rect) {
  const data = await page.evaluate((r) => new Promise((done) => {
    requestAnimationFrame(() => {
      const copy = document.createElement('canvas');
      copy.width = r.w;
      copy.height = r.h;
      const context = copy.getContext('2d');
      context.drawImage(document.getElementById('canvas'), r.x, r.y, r.w, r.h, 0, 0, r.w, r.h);
      done(btoa(String.fromCharCode.apply(null, context.getImageData(0, 0, r.w, r.h).data)));
    });
  }), rect);
  return { width: rect.w, height: rect.h, rgba: Buffer.from(data, 'base64') };
}

export async function statusLine(page) {
  return page.$eval('#status', (element) => ({ text: element.textContent, kind: element.className }));
}

// The canvas's top-left corner in the page, for mouse input at canvas pixels.
export async function canvasOrigin(page) {
  return page.$eval('#canvas', (canvas) => {
    const rect = canvas.getBoundingClientRect();
    return { x: rect.left, y: rect.top };
  });
}

// The desktop program's reference-device frame for the same options ("mode:filtered", ...), at
// 640 x 480, through its screenshot option (under Xvfb when there is no display).
export const desktopProgram = process.env.WANGTILES_DESKTOP || join(repository, 'build/src/wangtiles');

export async function desktopReferenceFrame(browser, options = [], size = [640, 480]) {
  const { execFile } = await import('node:child_process');
  const { mkdtemp, rm } = await import('node:fs/promises');
  const { tmpdir } = await import('node:os');
  const work = await mkdtemp(join(tmpdir(), 'wangtiles-web-'));
  const shot = join(work, 'frame.png');
  const program = [desktopProgram, 'forceref', `width:${size[0]}`, `height:${size[1]}`, 'quitafterframe:1',
    'noerrormsgboxes', `screenshot:${shot}`, ...options];
  const command = process.env.DISPLAY ? program : ['xvfb-run', '-a', '-s', '-screen 0 1280x1024x24', ...program];
  await new Promise((done, fail) => execFile(command[0], command.slice(1), { timeout: 120000 },
    (error, stdout, stderr) => (error ? fail(new Error(`${command.join(' ')}: ${error.message}\n${stderr}`)) : done())));
  const png = await readFile(shot);
  await rm(work, { recursive: true, force: true });
  return decodeImage(browser, png);
}

// An image file's RGBA pixels, decoded by the browser.
export async function decodeImage(browser, bytes) {
  const page = await browser.newPage();
  try {
    const data = await page.evaluate(async (base64) => {
      const blob = new Blob([Uint8Array.from(atob(base64), (c) => c.charCodeAt(0))]);
      const bitmap = await createImageBitmap(blob, { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const pixels = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      let text = '';
      for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
      return { width: bitmap.width, height: bitmap.height, rgba: btoa(text) };
    }, Buffer.from(bytes).toString('base64'));
    return { width: data.width, height: data.height, rgba: Buffer.from(data.rgba, 'base64') };
  } finally {
    await page.close();
  }
}
