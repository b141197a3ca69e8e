// Two built sites' frames side by side (run by hand: node compare_sites.mjs SITE_A SITE_B): the
// same views of each, at pixel ratio 1, on both devices, and how many pixels differ below the
// frame-rate line (which reads the clock). For holding a change's frames to those of a build from
// before it.
import * as h from './lib/harness.mjs';
import { differing } from './lib/pixels.mjs';
const [siteA, siteB] = process.argv.slice(2);
const a = await h.serve(siteA), b = await h.serve(siteB);
const browser = await h.launch();
const views = [
  ['', []], ['?mode=filtered', []], ['', ['F5']],
  ['?forceref', []], ['?forceref&mode=filtered', []], ['?forceref', ['F1']], ['?forceref', ['F5']], ['?forceref', ['F2']],
  ['?forceref&mode=hex', ['F8']], ['?forceref&width=800&height=500', []], ['?forceref', ['F4', 'F4', 'F4']],
];
for (const [query, keys] of views) {
  const frames = [];
  for (const server of [a, b]) {
    const page = await h.open(browser, server.url, query, { frames: 3 });
    await page.mouse.move(5, 600);
    for (const key of keys) { await page.keyboard.press(key); await h.settle(page, 3); }
    await h.settle(page, 3);
    frames.push(await h.readCanvas(page));
    await page.close();
  }
  const [x, y] = frames;
  const rest = { x: 0, y: 20, w: x.width, h: x.height - 20 };
  console.log(`${query} ${keys.join(' ')}: ${x.width}x${x.height} vs ${y.width}x${y.height}; differing below the frame-rate line: ${differing(x, y, rest)}`);
}
await browser.close(); await a.close(); await b.close();
