// The page's figures, measured side by side on this machine (run by hand: node bench_page.mjs):
// what a visitor downloads, how soon the first frame is drawn, the reference device's frame
// time at 640 x 480 on one thread in the page against the desktop program's pinned to one core,
// and tiles from a 12-megapixel photograph in the page's worker against the desktop on one core.
// Prints medians with the least and the greatest of the rounds, and the load before and after.
import { execFileSync, spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { loadavg } from 'node:os';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import * as h from './lib/harness.mjs';

const rounds = Number(process.env.ROUNDS || 5);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const spread = (values) => `median ${median(values).toFixed(1)} (${Math.min(...values).toFixed(1)}..${Math.max(...values).toFixed(1)})`;

console.log(`load average before: ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);

// The download: what a visitor's browser fetches, the page and one build of the program (the
// one-thread build from a plain host, the threaded one where the page is isolated), as served and
// as a server compressing with gzip sends it.
const page = ['index.html', 'page.js'];
const builds = {
  'one thread': [...page, 'wangtiles.js', 'wangtiles.wasm', 'wangtiles.data'],
  threads: [...page, 'wangtiles-threads.js', 'wangtiles-threads.worker.js', 'wangtiles-threads.wasm', 'wangtiles-threads.data'],
};
for (const [build, files] of Object.entries(builds)) {
  let bytes = 0, gzipped = 0;
  for (const name of files) {
    const body = readFileSync(join(h.siteDir, name));
    bytes += body.length;
    gzipped += gzipSync(body, { level: 9 }).length;
  }
  console.log(`download, ${build}: ${(bytes / 1e6).toFixed(2)} MB (${(gzipped / 1e6).toFixed(2)} MB gzipped)`);
}

const server = await h.serve();
const browser = await h.launch();

// The first frame: from the start of the page's navigation to the end of the program's first turn.
const firstFrames = [];
for (let i = 0; i < rounds; ++i) {
  const page = await h.open(browser, server.url, '', { frames: 1 });
  firstFrames.push(await page.evaluate(() => Module.firstTurnEnd));
  await page.close();
}
console.log(`first frame: ${spread(firstFrames)} ms after the page was asked for`);

// The reference device's frames: in the page, the turns' own times once 10 frames have settled;
// on the desktop, the time 400 frames add to a run pinned to one core.
// One X server for every desktop run, so that its start is no part of what they measure.
let xvfb = null, display = process.env.DISPLAY;
if (!display) {
  xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  display = ':' + (await new Promise((done) => xvfb.stdio[3].once('data', (d) => done(String(d).trim()))));
}
const pageFrames = [], desktopFrames = [];
const desktopRun = (frames) => {
  const start = process.hrtime.bigint();
  execFileSync('taskset', ['-c', '0', h.desktopProgram, 'forceref', 'width:640', 'height:480', `quitafterframe:${frames}`,
    'noerrormsgboxes'], { stdio: 'ignore', env: { ...process.env, DISPLAY: display } });
  return Number(process.hrtime.bigint() - start) / 1e6;
};
for (let i = 0; i < rounds; ++i) {
  const page = await h.open(browser, server.url, '?forceref', { frames: 40 });
  pageFrames.push(median(await page.evaluate(() => Module.turnTimes.slice(-30))));
  await page.close();
  desktopFrames.push((desktopRun(410) - desktopRun(10)) / 400);
}
console.log(`reference device, 640 x 480, one thread: page ${spread(pageFrames)} ms, desktop pinned to one core ` +
            `${spread(desktopFrames)} ms; page / desktop ${(median(pageFrames) / median(desktopFrames)).toFixed(2)}`);

// Tiles from a 12-megapixel photograph: in the one-thread page, from the file's giving to its Web
// Worker's last answer; on the desktop, the time example: adds to a run pinned to one core (its
// synthesis threads share that core), the same reading, synthesis and levels.
const { mkdtempSync, rmSync } = await import('node:fs');
const { tmpdir } = await import('node:os');
const work = mkdtempSync(join(tmpdir(), 'wangtiles-bench-'));
const photo = join(work, 'phone photo.jpg');
execFileSync('convert', [join(h.repository, 'tests/fixtures/textures/grass_blades.png'), '-resize', '4032x3024!', '-quality', '90', photo]);
const pageTiles = [], desktopTiles = [];
for (let i = 0; i < Math.min(rounds, 3); ++i) {
  const page = await h.open(browser, server.url, '', { frames: 3 });
  const start = Date.now();
  await h.giveFile(page, photo);
  await page.waitForFunction(() => Object.keys(Module.synthesisWorkers || {}).length === 0, { timeout: 600000, polling: 50 });
  pageTiles.push((Date.now() - start) / 1000);
  await page.close();
  const begin = process.hrtime.bigint();
  execFileSync('taskset', ['-c', '0', h.desktopProgram, 'forceref', 'width:640', 'height:480', `example:${photo}`, 'quitafterframe:1',
    'noerrormsgboxes'], { stdio: 'ignore', env: { ...process.env, DISPLAY: display } });
  desktopTiles.push(Number(process.hrtime.bigint() - begin) / 1e9 - desktopRun(1) / 1000);
}
rmSync(work, { recursive: true, force: true });
console.log(`tiles from a 12-megapixel photograph, one thread: page's worker ${spread(pageTiles)} s, desktop pinned to one ` +
            `core ${spread(desktopTiles)} s; page / desktop ${(median(pageTiles) / median(desktopTiles)).toFixed(2)}`);

await browser.close();
await server.close();
xvfb?.kill();
console.log(`load average after: ${loadavg().map((l) => l.toFixed(2)).join(' ')}`);
