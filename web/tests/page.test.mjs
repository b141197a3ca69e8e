// The program in a web page, driven as a person would in headless Chromium: its first frame against
// the desktop reference device's, the keys, the mouse and the slider, options from the address,
// an image given by the page's button, and a browser without WebGL2. Needs the site built
// (scripts/build_web.sh) and the desktop program (scripts/build.sh) for its reference frames.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import * as h from './lib/harness.mjs';
import { agreement, differing, meanColour, notColour } from './lib/pixels.mjs';

// Places in the 640 x 480 frame, as the desktop's tests name them.
const LABEL = { x: 505, y: 420, w: 125, h: 22 };     // "SIZE:  32"
const PLANE = { x: 170, y: 150, w: 300, h: 200 };    // the plane at the starting view
const SCENE = { x: 0, y: 55, w: 490, h: 340 };       // the plane's surroundings, clear of text and controls
const HELP = { x: 0, y: 400, w: 300, h: 65 };        // the help lines at the bottom left
const DEVICE_LINE = { x: 0, y: 20, w: 300, h: 14 };  // the statistics' second line, naming the device
const BACKGROUND = [45, 50, 170];
const SLIDER_Y = 455;
// The thumb's centre for value v, and where a drag must end for it to show v.
const thumbX = (v) => 320 + Math.trunc(((v - 1) * 300) / 255);
const dragEndX = (v) => 320 + Math.trunc(((v * 2 - 3) * 300 + 509) / 510);

let server, browser;
const reference = {};

before(async () => {
  server = await h.serve();
  browser = await h.launch();
  reference.exact = await h.desktopReferenceFrame(browser);
  reference.filtered = await h.desktopReferenceFrame(browser, ['mode:filtered']);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// Mouse input at the window's units, its CSS pixels (the centre of the unit): at pixel ratio 1 the
// canvas's pixels.
async function at(page, x, y) {
  const origin = await h.canvasOrigin(page);
  return [origin.x + x + 0.5, origin.y + y + 0.5];
}

async function key(page, name, frames = 3) {
  await page.keyboard.press(name);
  await h.settle(page, frames);
}

describe('the first frame', () => {
  // Where the page's OpenGL device may differ from the reference device: the plane, and the top
  // lines (the frame rate, and the device's name).
  const PLANE_BOX = { x: 150, y: 145, w: 345, h: 220 };
  const TOP_LINES = { x: 0, y: 0, w: 640, h: 36 };
  const outside = (frame, reference) =>
    differing(frame, reference, undefined, 2) - differing(frame, reference, PLANE_BOX, 2) -
    differing(frame, reference, TOP_LINES, 2);

  test('in filtered mode matches the desktop reference device\'s within 2/255 on 99 % of pixels', async () => {
    const page = await h.open(browser, server.url, '?mode=filtered');
    const frame = await h.readCanvas(page);
    assert.deepEqual([frame.width, frame.height], [640, 480]);
    const figure = agreement(frame, reference.filtered);
    console.log(`first frame, filtered: ${(figure.share * 100).toFixed(2)} % of pixels within 2/255, ` +
                `${figure.differing} beyond, largest step ${figure.largest}`);
    assert.ok(figure.share >= 0.99, `${(figure.share * 100).toFixed(2)} % within 2/255`);
    assert.equal(outside(frame, reference.filtered), 0, 'no pixel differs beyond the plane and the top lines');
    assert.ok(!/error/.test((await h.statusLine(page)).kind), page.lines.join('\n'));
    await page.close();
  });

  // In the exact mode SwiftShader's bilinear reads of the tile set's first level, far smaller on
  // the screen than the texture, land a few steps from the reference device's exact weights on
  // about a sixth of the plane (95.4 % of the frame within 2/255 here; 99.3 % on the desktop's
  // llvmpipe): held to 15/255 on 99 %, and to the reference device everywhere off the plane.
  test('in exact mode matches it within 15/255 on 99 % of pixels, and off the plane within 2/255', async () => {
    const page = await h.open(browser, server.url, '');
    const frame = await h.readCanvas(page);
    assert.deepEqual([frame.width, frame.height], [640, 480]);
    const figure = agreement(frame, reference.exact), near = agreement(frame, reference.exact, undefined, 15);
    console.log(`first frame, exact: ${(figure.share * 100).toFixed(2)} % of pixels within 2/255, ` +
                `${(near.share * 100).toFixed(2)} % within 15/255, largest step ${figure.largest}`);
    assert.ok(near.share >= 0.99, `${(near.share * 100).toFixed(2)} % within 15/255`);
    assert.equal(outside(frame, reference.exact), 0, 'no pixel differs beyond the plane and the top lines');
    assert.ok(!/error/.test((await h.statusLine(page)).kind), page.lines.join('\n'));
    await page.close();
  });

  test('of the threaded build, where the page is cross-origin isolated, is the one-thread build\'s', async () => {
    const isolated = await h.serve(h.siteDir, { isolate: true });
    try {
      const plain = await h.open(browser, server.url, '?forceref');
      const one = await h.readCanvas(plain);
      await plain.close();
      const page = await h.open(browser, isolated.url, '?forceref');
      assert.equal(await page.evaluate(() => Module.program), 'wangtiles-threads.js');
      assert.equal(differing(one, await h.readCanvas(page), { x: 0, y: 20, w: 640, h: 460 }), 0);
      // Its main thread waits for the reference device's workers, which the runtime remarks on:
      // no line under the window for that.
      assert.deepEqual(await h.statusLine(page), { text: '', kind: '' }, page.lines.join('\n'));
      await page.close();
    } finally {
      await isolated.close();
    }
  });

  test('of the reference device in the page is the desktop\'s, but for the frame rate', async () => {
    const page = await h.open(browser, server.url, '?forceref');
    const frame = await h.readCanvas(page);
    assert.equal(differing(frame, reference.exact, { x: 0, y: 40, w: 640, h: 440 }), 0);
    await page.close();
  });
});

// The same presses at pixel ratio 1 and 2: at 2 the canvas has twice the pixels a side, and the
// overlay and its controls are drawn twice as large at the same places in CSS pixels.
for (const ratio of [1, 2]) describe(`keys and mouse at pixel ratio ${ratio}`, () => {
  const px = (r) => ({ x: r.x * ratio, y: r.y * ratio, w: r.w * ratio, h: r.h * ratio });  // a region's pixels
  const area = (count) => count * ratio * ratio;  // a count of pixels at ratio 1, at this ratio
  const [LABEL_, PLANE_, SCENE_, HELP_, DEVICE_LINE_] = [LABEL, PLANE, SCENE, HELP, DEVICE_LINE].map(px);
  let page, start;
  before(async () => {
    page = await h.open(browser, server.url, '', { frames: 3, viewport: { width: 1200, height: 900, deviceScaleFactor: ratio } });
    // Off the controls, so that no thumb or button is lit.
    await page.mouse.move(...(await at(page, 100, 300)));
    await h.settle(page);
    start = await h.readCanvas(page);
  });
  after(() => page.close());

  test('F3 goes to the reference device and back', async () => {
    const planeAtStart = notColour(start, SCENE_, BACKGROUND);
    await key(page, 'F3');
    const ref = await h.readCanvas(page);
    assert.ok(differing(start, ref, DEVICE_LINE_) > area(50), 'the device line names the reference device');
    // Each device gets a new edge map: another arrangement of the same plane.
    assert.ok(Math.abs(notColour(ref, SCENE_, BACKGROUND) - planeAtStart) < planeAtStart / 50, 'the plane as it stood');
    await key(page, 'F3');
    const back = await h.readCanvas(page);
    assert.equal(differing(start, back, DEVICE_LINE_), 0, 'the device line of the start');
    assert.ok(!/error/.test((await h.statusLine(page)).kind), page.lines.join('\n'));
    start = back;
  });

  test('F4 steps through the five modes and back to the first', async () => {
    let previous = start;
    for (let i = 0; i < 4; ++i) {
      await key(page, 'F4');
      const mode = await h.readCanvas(page);
      assert.ok(differing(previous, mode, PLANE_, 2) > area(5000), `mode ${i + 2} draws another picture`);
      previous = mode;
    }
    await key(page, 'F4');
    assert.equal(differing(start, await h.readCanvas(page), SCENE_, 2), 0);
  });

  test('F8 draws the plane in wireframe, and solid again', async () => {
    await key(page, 'F8');
    const wire = await h.readCanvas(page);
    const solid = notColour(start, SCENE_, BACKGROUND), lines = notColour(wire, SCENE_, BACKGROUND);
    assert.ok(lines * 10 < solid && lines > 500, `plane pixels ${solid} solid, ${lines} in wireframe`);
    await key(page, 'F8');
    assert.equal(differing(start, await h.readCanvas(page), SCENE_, 2), 0);
  });

  test('the slider dragged to a new N relabels and regrids; dragged back, the label is the first', async () => {
    const slide = async (from, to) => {
      await page.mouse.move(...(await at(page, thumbX(from), SLIDER_Y)));
      await page.mouse.down();
      await page.mouse.move(...(await at(page, dragEndX(to), SLIDER_Y)), { steps: 8 });
      await page.mouse.up();
      await page.mouse.move(...(await at(page, 100, 300)));
      await h.settle(page);
      return h.readCanvas(page);
    };
    const n83 = await slide(32, 83);
    assert.ok(differing(start, n83, LABEL_) > area(50), 'the label reads another N');
    assert.ok(differing(start, n83, PLANE_, 2) > area(20000), 'the plane shows a finer grid');
    const n32 = await slide(83, 32);
    assert.equal(differing(start, n32, LABEL_), 0, 'the label of N = 32 again');
    start = n32;  // a new N is a new edge map: the arrangement from here on
  });

  // Keys that show something and take it away again: the first press changes the region, the
  // second (or Esc for the settings dialog) gives the frame of the start back.
  for (const [name, press, undo, region, what] of [
    ['F1', 'F1', 'F1', HELP_, 'the help lines give way to the hint'],
    ['F5', 'F5', 'F5', PLANE_, 'the split view shows another mode on the right'],
    ['F2', 'F2', 'Escape', SCENE_, 'the settings dialog covers the plane'],
  ]) {
    test(`${name} ${what}, and ${undo} takes it away`, async () => {
      await key(page, press);
      assert.ok(differing(start, await h.readCanvas(page), region, 2) > area(200), what);
      await key(page, undo);
      assert.equal(differing(start, await h.readCanvas(page), SCENE_, 2), 0);
      assert.equal(differing(start, await h.readCanvas(page), HELP_, 2), 0);
    });
  }

  test('without a touch screen the page shows no touch bar', async () => {
    assert.equal(await page.$eval('#touchbar', (element) => getComputedStyle(element).display), 'none');
  });

  test('Esc leaves the program running', async () => {
    const before = await h.turns(page);
    await key(page, 'Escape');
    assert.ok((await h.turns(page)) > before);
    assert.ok(!/error/.test((await h.statusLine(page)).kind));
  });
  test('Alt+Enter takes the browser\'s full screen at the screen\'s size, and gives it back', async () => {
    const altEnter = async () => {
      await page.keyboard.down('Alt');
      await page.keyboard.press('Enter');
      await page.keyboard.up('Alt');
      await h.settle(page, 5);
    };
    const state = () => page.evaluate(() => ({
      full: document.fullscreenElement?.id ?? null,
      size: [document.getElementById('canvas').width, document.getElementById('canvas').height],
      screen: [screen.width, screen.height],
    }));
    await altEnter();
    const full = await state();
    assert.equal(full.full, 'window');
    assert.deepEqual(full.size, full.screen.map((side) => side * ratio));
    await altEnter();
    assert.deepEqual(await state(), { ...full, full: null, size: [640 * ratio, 480 * ratio] });
    await page.mouse.move(...(await at(page, 100, 300)));
    await h.settle(page);
    // The same view of the plane (a reset device gets a new edge map: another arrangement).
    const before = notColour(start, SCENE_, BACKGROUND), after = notColour(await h.readCanvas(page), SCENE_, BACKGROUND);
    assert.ok(Math.abs(after - before) < before / 50, `plane pixels ${before} before, ${after} after`);
  });

  test('a wheel notch away from the user brings the plane nearer', async () => {
    await page.mouse.move(...(await at(page, 320, 250)));
    // (Puppeteer's wheel moves by screen pixels: the browser reports a 100-pixel notch as 100 / ratio.)
    await page.mouse.wheel({ deltaY: -100 * ratio });
    await page.mouse.move(...(await at(page, 100, 300)));
    await h.settle(page);
    const before = notColour(start, SCENE_, BACKGROUND), after = notColour(await h.readCanvas(page), SCENE_, BACKGROUND);
    assert.ok(after * 10 > before * 11, `plane pixels ${before} before, ${after} after`);
  });

  test('a left drag turns the plane, and Home gives the edge-on view', async () => {
    const before = await h.readCanvas(page);
    await page.mouse.move(...(await at(page, 320, 250)));
    await page.mouse.down();
    await page.mouse.move(...(await at(page, 420, 300)), { steps: 8 });
    await page.mouse.up();
    await page.mouse.move(...(await at(page, 100, 300)));
    await h.settle(page);
    const turned = await h.readCanvas(page);
    assert.ok(differing(before, turned, SCENE_, 2) > area(10000), 'the plane stands otherwise');
    assert.equal(differing(before, turned, LABEL_), 0, 'the controls stay');
    // Home resets the view while it is held.
    await page.keyboard.down('Home');
    await h.settle(page);
    await page.keyboard.up('Home');
    await h.settle(page);
    assert.ok(notColour(await h.readCanvas(page), SCENE_, BACKGROUND) < 500 * ratio, 'edge-on, the plane all but vanishes');
  });
});

describe('on screens of a higher pixel ratio', () => {
  const viewport = (ratio) => ({ width: 1200, height: 900, deviceScaleFactor: ratio });

  // The canvas has its CSS size times the ratio in pixels, but never more than 4096 a side (at
  // ratio 8 the 640 x 480 box would be 5120 wide).
  for (const [ratio, query, css, pixels] of [
    [2, '', [640, 480], [1280, 960]],
    [2, '?width=800&height=500', [800, 500], [1600, 1000]],
    [3, '', [640, 480], [1920, 1440]],
    [8, '', [640, 480], [4096, 3072]],
  ]) {
    test(`at ratio ${ratio} a ${css.join(' x ')} window draws ${pixels.join(' x ')} pixels`, async () => {
      const page = await h.open(browser, server.url, query, { frames: 3, viewport: viewport(ratio) });
      const canvas = await page.$eval('#canvas', (element) => ({ css: [element.clientWidth, element.clientHeight],
                                                                 size: [element.width, element.height] }));
      assert.deepEqual(canvas, { css, size: pixels });
      const frame = await h.readCanvas(page);
      assert.deepEqual([frame.width, frame.height], pixels);
      assert.ok(!/error/.test((await h.statusLine(page)).kind), page.lines.join('\n'));
      await page.close();
    });
  }

  // The device line, yellow on the background: drawn from a font built for the pixels, its
  // glyphs' edges are as sharp as at ratio 1, so that a smaller share of the text's pixels is
  // partly covered than at ratio 1 (the edges are as wide, the strokes twice as wide). The
  // ratio-1 line blown up to twice its size, as a browser shows a canvas of too few pixels, has
  // as large a share as at ratio 1.
  test('at ratio 2 the overlay\'s text is drawn at twice the size, as sharp as at ratio 1', async () => {
    const YELLOW = [255, 255, 0];
    const near = (rgba, i, [r, g, b]) => Math.max(Math.abs(rgba[i] - r), Math.abs(rgba[i + 1] - g), Math.abs(rgba[i + 2] - b)) <= 24;
    const partShare = ({ rgba }) => {
      let text = 0, part = 0;
      for (let i = 0; i < rgba.length; i += 4) {
        if (near(rgba, i, YELLOW)) ++text;
        else if (!near(rgba, i, BACKGROUND)) ++part;
      }
      return { share: part / (text + part), inked: text + part };
    };
    const line = async (ratio) => {
      const page = await h.open(browser, server.url, '', { frames: 3, viewport: viewport(ratio) });
      const region = await h.readRegion(page, { x: 0, y: 20 * ratio, w: 300 * ratio, h: 14 * ratio });
      await page.close();
      return region;
    };
    const one = await line(1), two = await line(2);
    // The ratio-1 line at twice the size, each pixel between the four nearest of the line's.
    const blown = { width: one.width * 2, height: one.height * 2, rgba: Buffer.alloc(one.rgba.length * 4) };
    for (let y = 0; y < blown.height; ++y)
      for (let x = 0; x < blown.width; ++x) {
        const sx = Math.max(0, (x - 0.5) / 2), sy = Math.max(0, (y - 0.5) / 2);
        const x0 = Math.floor(sx), y0 = Math.floor(sy), x1 = Math.min(x0 + 1, one.width - 1), y1 = Math.min(y0 + 1, one.height - 1);
        const fx = sx - x0, fy = sy - y0;
        for (let c = 0; c < 4; ++c) {
          const at = (px, py) => one.rgba[(py * one.width + px) * 4 + c];
          blown.rgba[(y * blown.width + x) * 4 + c] = Math.round((at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) +
                                                                (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy);
        }
      }
    const [sharp1, sharp2, soft2] = [one, two, blown].map(partShare);
    console.log(`device line: partly covered ${(sharp1.share * 100).toFixed(1)} % of its pixels at ratio 1, ` +
                `${(sharp2.share * 100).toFixed(1)} % at ratio 2, ${(soft2.share * 100).toFixed(1)} % for ratio 1 blown up`);
    assert.ok(sharp2.inked > sharp1.inked * 3.5 && sharp2.inked < sharp1.inked * 4.5,
              `${sharp2.inked} pixels of text at ratio 2, ${sharp1.inked} at ratio 1`);
    assert.ok(sharp2.share < sharp1.share * 0.75, 'fewer partly covered pixels than at ratio 1');
    assert.ok(sharp2.share < soft2.share * 0.75, 'fewer than the ratio-1 line blown up');
  });

  // The browser's zoom, or a window moved to another screen: the canvas takes the new pixels, and
  // the overlay is drawn as in a page opened at the new ratio (its fonts built anew).
  test('a change of the ratio from 1 to 2 draws what a page opened at 2 draws', async () => {
    const overlay = { device: { x: 0, y: 40, w: 600, h: 28 }, buttons: { x: 1000, y: 0, w: 280, h: 170 },
                      label: { x: 1010, y: 840, w: 250, h: 44 }, help: { x: 0, y: 800, w: 600, h: 130 } };
    const frameAt = async (page) => {
      await page.mouse.move(...(await at(page, 100, 300)));
      await h.settle(page, 3);
      return h.readCanvas(page);
    };
    const page = await h.open(browser, server.url, '', { frames: 3, viewport: viewport(1) });
    await page.setViewport(viewport(2));
    await h.settle(page, 5);
    const changed = await frameAt(page);
    const fresh = await h.open(browser, server.url, '', { frames: 3, viewport: viewport(2) });
    const opened = await frameAt(fresh);
    assert.deepEqual([changed.width, changed.height], [1280, 960]);
    for (const [name, region] of Object.entries(overlay)) assert.equal(differing(changed, opened, region), 0, name);
    await fresh.close();
    await page.close();
  });

  test('at ratio 2 the overlay\'s buttons take their clicks where they are drawn', async () => {
    const page = await h.open(browser, server.url, '', { frames: 3, viewport: viewport(2) });
    const click = async (x, y) => {
      await page.mouse.click(...(await at(page, x, y)));
      await page.mouse.move(...(await at(page, 100, 300)));
      await h.settle(page, 4);
      return h.readCanvas(page);
    };
    await page.mouse.move(...(await at(page, 100, 300)));
    await h.settle(page);
    const start = await h.readCanvas(page);
    const deviceLine = { x: 0, y: 40, w: 600, h: 28 };
    // "Toggle REF (F3)": the reference device, named in the device line; again, the OpenGL one.
    const ref = await click(567, 45);
    assert.ok(differing(start, ref, deviceLine) > 200, 'the device line names the reference device');
    const back = await click(567, 45);
    assert.equal(differing(start, back, deviceLine), 0, 'and the OpenGL device again');
    // "Change device (F2)": the settings dialog over the frame; its Cancel button takes it away.
    const scene = { x: 0, y: 110, w: 980, h: 680 };
    assert.ok(differing(back, await click(567, 69), scene, 2) > 20000, 'the settings dialog is shown');
    assert.equal(differing(back, await click(364, 331), scene, 2), 0, 'Cancel closes it');
    await page.close();
  });
});

test('full screen keeps the box\'s shape: the canvas as large as fits, in the middle of the screen', async () => {
  const page = await h.open(browser, server.url, '?width=800&height=400', { frames: 3 });
  await page.keyboard.down('Alt');
  await page.keyboard.press('Enter');
  await page.keyboard.up('Alt');
  await h.settle(page, 5);
  const state = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const rect = canvas.getBoundingClientRect(), box = document.getElementById('window').getBoundingClientRect();
    return { full: document.fullscreenElement?.id ?? null, size: [canvas.width, canvas.height],
             rect: [rect.left, rect.top, rect.width, rect.height], box: [box.width, box.height],
             screen: [screen.width, screen.height] };
  });
  assert.equal(state.full, 'window');
  const [sw, sh] = state.screen;
  const scale = Math.min(sw / 800, sh / 400);
  const expected = [Math.round(800 * scale), Math.round(400 * scale)];
  assert.deepEqual(state.size, expected, `on a ${sw} x ${sh} screen`);
  // (Headless, the full-screen box is the browser window, larger than the screen it reports.)
  const [bw, bh] = state.box;
  assert.deepEqual(state.rect, [(bw - expected[0]) / 2, (bh - expected[1]) / 2, ...expected]);
  const frame = await h.readCanvas(page);
  assert.deepEqual([frame.width, frame.height], expected);
  await page.close();
});

// At pixel ratio 1 and 2: the box is dragged in CSS pixels, the canvas takes its new CSS size
// times the ratio in pixels.
for (const ratio of [1, 2]) {
  test(`the box's corner dragged resizes the window, and the plane stands as a window of that size shows it, at pixel ratio ${ratio}`, async () => {
    const viewport = { width: 1200, height: 900, deviceScaleFactor: ratio };
    const page = await h.open(browser, server.url, '', { frames: 3, viewport });
    const box = await page.$eval('#window', (element) => {
      const rect = element.getBoundingClientRect();
      return { right: rect.right, bottom: rect.bottom };
    });
    await page.mouse.move(box.right - 4, box.bottom - 4);
    await page.mouse.down();
    await page.mouse.move(box.right + 96, box.bottom + 56, { steps: 8 });
    await page.mouse.up();
    await page.mouse.move(5, 5);
    await h.settle(page, 5);
    const frame = await h.readCanvas(page);
    assert.deepEqual([frame.width, frame.height], [740 * ratio, 540 * ratio]);
    // The drag turned nothing: the plane covers what it covers in a window opened at that size (a
    // reset device gets a new edge map: another arrangement).
    const fresh = await h.open(browser, server.url, '?width=740&height=540', { frames: 3, viewport });
    const scene = { x: 0, y: 55 * ratio, w: 590 * ratio, h: 400 * ratio };
    const resized = notColour(frame, scene, BACKGROUND), opened = notColour(await h.readCanvas(fresh), scene, BACKGROUND);
    assert.ok(Math.abs(resized - opened) < opened / 50, `plane pixels ${resized} resized, ${opened} opened at that size`);
    await fresh.close();
    await page.close();
  });
}

describe('options and files', () => {
  test('an unknown or malformed option is a line on the page, and the program goes on', async () => {
    const page = await h.open(browser, server.url, '?bogus=1&constantframetime=x', { frames: 3 });
    const { text, kind } = await h.statusLine(page);
    const log = await page.$eval('#log', (element) => element.textContent);
    assert.match(log, /ignoring unknown option 'bogus=1'/);
    assert.match(log, /ignoring option '[-]*constantframetime=x' without a usable value/);
    assert.ok(text && !/error/.test(kind), `the line under the window: ${text}`);
    assert.ok(page.lines.some((line) => /ignoring unknown option/.test(line)), 'on the console too');
    const frame = await h.readCanvas(page);
    assert.deepEqual([frame.width, frame.height], [640, 480]);
    await page.close();
  });

  test('the size asked for in the address is the window\'s', async () => {
    const page = await h.open(browser, server.url, '?width=800&height=500');
    const frame = await h.readCanvas(page);
    assert.deepEqual([frame.width, frame.height], [800, 500]);
    await page.close();
  });

  test('example= names a photograph on the server: the program shows tiles made from it', async () => {
    const name = 'test-example-grass.png';
    copyFileSync(join(h.repository, 'tests/fixtures/textures/grass_blades.png'), join(h.siteDir, name));
    try {
      // The first frames show the usual set while the tiles are made; then the made set.
      const page = await h.open(browser, server.url, `?example=${name}`, { timeout: 120000 });
      await h.settleGivenWork(page);
      const [r, g, b] = meanColour(await h.readCanvas(page), { x: 270, y: 220, w: 100, h: 60 });
      assert.ok(g > r && g > b, `the plane's middle is ${r}, ${g}, ${b}: grass`);
      await page.close();
    } finally {
      rmSync(join(h.siteDir, name), { force: true });
    }
  });

  test('?help and ?version answer in the log and leave no empty box', async () => {
    for (const [query, said] of [['?help', /--forceref/], ['?version', /wangtiles \d+\.\d+/]]) {
      const page = await h.open(browser, server.url, query, { frames: 0 });
      await page.waitForFunction(() => document.getElementById('log').textContent.length > 0 &&
        getComputedStyle(document.getElementById('window')).display === 'none', { timeout: 30000 });
      assert.match(await page.$eval('#log', (element) => element.textContent), said, query);
      assert.equal(await page.$eval('#window', (element) => element.getBoundingClientRect().height), 0, query);
      await page.close();
    }
  });

  test('the page asks its server for nothing that is not there (its icon is the program\'s)', async () => {
    const page = await browser.newPage();
    const missing = [];
    page.on('response', (response) => { if (response.status() >= 400) missing.push(`${response.status()} ${response.url()}`); });
    await page.goto(server.url);
    await h.waitForTurns(page, 3);
    await new Promise((done) => setTimeout(done, 500));  // the icon is asked for after the load
    assert.deepEqual(missing, []);
    assert.equal(await page.$eval('link[rel="icon"]', (link) => link.href), `${server.url}favicon.png`);
    await page.close();
  });

  test('tileset= naming nothing on the server: the page says so, and why the program ended', async () => {
    const page = await h.open(browser, server.url, '?tileset=no-such-set.bmp', { frames: 0 });
    await page.waitForFunction(() => /ended/.test(document.getElementById('status').textContent), { timeout: 30000 });
    const { text, kind } = await h.statusLine(page);
    assert.equal(kind, 'error');
    assert.match(text, /Could not find the tile set \/given\/no-such-set.bmp/);
    const log = await page.$eval('#log', (element) => element.textContent);
    assert.match(log, /cannot fetch no-such-set.bmp for tileset: 404/);
    await page.close();
  });

  test('an image chosen with the page\'s button becomes the tile set', async () => {
    const work = mkdtempSync(join(tmpdir(), 'wangtiles-web-'));
    try {
      // One colour is a tile set whose tiles all match: the plane takes its colour.
      const file = join(work, 'red tiles.bmp');
      execFileSync('convert', ['-size', '64x64', 'xc:rgb(200,40,30)', '-type', 'TrueColor', file]);
      const page = await h.open(browser, server.url, '', { frames: 3 });
      await h.giveFile(page, file);
      await h.settleGivenWork(page, { count: 5 });
      const middle = { x: 270, y: 220, w: 100, h: 60 };
      const [r, g, b] = meanColour(await h.readCanvas(page), middle);
      assert.ok(r > 150 && g < 80 && b < 80, `the plane's middle is ${r}, ${g}, ${b}`);
      await page.close();
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  });

  test('a photograph chosen with the button is made into a tile set', async () => {
    const page = await h.open(browser, server.url, '', { frames: 3 });
    const start = await h.readCanvas(page);
    await h.giveFile(page, join(h.repository, 'tests/fixtures/textures/grass_blades.png'));
    await h.settleGivenWork(page);
    const made = await h.readCanvas(page);
    const [r, g, b] = meanColour(made, { x: 270, y: 220, w: 100, h: 60 });
    assert.ok(g > r && g > b, `the plane's middle is ${r}, ${g}, ${b}: grass`);
    const note = { x: 5, y: 52, w: 300, h: 14 };  // where the overlay says "Making tiles from ..."
    assert.equal(differing(start, made, note), 0, 'no line is left of the making');
    assert.ok(!/error/.test((await h.statusLine(page)).kind), page.lines.join('\n'));
    await page.close();
  });

  test('a long note wraps short of the buttons, within the canvas', async () => {
    const work = mkdtempSync(join(tmpdir(), 'wangtiles-web-'));
    try {
      const file = join(work, 'a picture with a rather long name that the note has to carry along.png');
      execFileSync('sh', ['-c', `printf '\\211PNG\\r\\n\\032\\nnot a picture at all' > '${file}'`]);
      const page = await h.open(browser, server.url, '', { frames: 3 });
      await page.mouse.move(...(await at(page, 100, 300)));
      await h.settle(page);
      const start = await h.readCanvas(page);
      await h.giveFile(page, file);
      await h.settleGivenWork(page);
      const told = await h.readCanvas(page);
      const BUTTONS = { x: 505, y: 0, w: 135, h: 90 };
      const NOTES = { x: 0, y: 52, w: 500, h: 80 };
      assert.ok(differing(start, told, NOTES) > 500, 'the note is shown');
      assert.equal(differing(start, told, BUTTONS), 0, 'nothing of it over the buttons');
      await page.close();
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  });

  test('a file that is no image leaves the tile set and says so', async () => {
    const work = mkdtempSync(join(tmpdir(), 'wangtiles-web-'));
    try {
      const file = join(work, 'notes.png');
      execFileSync('sh', ['-c', `printf 'not a picture' > '${file}'`]);
      const page = await h.open(browser, server.url, '', { frames: 3 });
      const start = await h.readCanvas(page);
      await (await page.$('#file')).uploadFile(file);
      await page.waitForFunction(() => /cannot be the tile set/.test(document.getElementById('log').textContent),
        { timeout: 10000 });
      await h.settle(page);
      assert.equal(differing(start, await h.readCanvas(page), PLANE, 2), 0);
      await page.close();
    } finally {
      rmSync(work, { recursive: true, force: true });
    }
  });
});

test('files given one after another leave the page\'s memory as it was after the first', async () => {
  const work = mkdtempSync(join(tmpdir(), 'wangtiles-web-'));
  try {
    // Ten files of 10 MB, in turn tile sets of one colour each (1824 x 1824 BMPs), shown, and files
    // that are no picture (PNG's signature, then nothing of a PNG), refused.
    const { writeFileSync } = await import('node:fs');
    const files = [];
    for (let i = 0; i < 10; ++i) {
      const file = join(work, `given ${i}.${i % 2 ? 'png' : 'bmp'}`);
      if (i % 2) {
        const bytes = Buffer.alloc(10 << 20, i);
        Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]).copy(bytes);
        writeFileSync(file, bytes);
      } else {
        execFileSync('convert', ['-size', '1824x1824', `xc:rgb(${20 * i + 40},60,90)`, '-type', 'TrueColor', file]);
      }
      files.push(file);
    }
    const page = await h.open(browser, server.url, '', { frames: 3 });
    // The page's heap after a collection of garbage: its JavaScript objects, the memory behind its
    // arrays (the program's file system's files among them) and the program's memory in use.
    const session = await page.target().createCDPSession();
    const memory = async () => {
      await session.send('HeapProfiler.collectGarbage');
      const { usedSize, backingStorageSize } = await session.send('Runtime.getHeapUsage');
      return usedSize + backingStorageSize + (await page.evaluate(() => Module._ProgramHeapInUse()));
    };
    const sizes = [];
    for (const file of files) {
      await h.giveFile(page, file);
      await h.settleGivenWork(page);
      sizes.push(await memory());
    }
    const mb = (bytes) => (bytes / 1048576).toFixed(1);
    console.log(`memory after each of ten 10 MB files: ${sizes.map(mb).join(', ')} MB`);
    assert.ok(sizes[9] <= sizes[0] * 1.2, `${mb(sizes[0])} MB after the first file, ${mb(sizes[9])} MB after the tenth`);
    assert.match(await page.$eval('#log', (element) => element.textContent), /given 9.png cannot be the tile set/);
    await page.close();
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});

describe('long work on given pictures', () => {
  const NOTE = { x: 5, y: 52, w: 300, h: 14 };  // where the overlay says "Making tiles from ..."
  let work;
  before(() => {
    work = mkdtempSync(join(tmpdir(), 'wangtiles-web-'));
  });
  after(() => rmSync(work, { recursive: true, force: true }));

  // On both builds: the one-thread build's Web Worker (a plain host) and the threaded build's
  // worker thread (an isolating host). The longest gap between frames while the tiles are made is
  // held to a second (no freeze); with the made set's arrival (one frame that makes the device anew, 41 to 71 ms of work
  // at load 47 to 93) it is printed, as is how long the tiles took.
  for (const [build, isolate] of [['the one-thread build', false], ['the threaded build', true]]) {
    test(`a 12-megapixel photograph becomes tiles while the frames go on, the overlay saying so, on ${build}`, async () => {
      const photo = join(work, 'phone photo.jpg');
      execFileSync('convert', [join(h.repository, 'tests/fixtures/textures/grass_blades.png'), '-resize', '4032x3024!',
        '-quality', '90', photo]);
      const host = isolate ? await h.serve(h.siteDir, { isolate: true }) : server;
      const page = await h.open(browser, host.url, '', { frames: 3 });
      assert.equal(await page.evaluate(() => Module.program), isolate ? 'wangtiles-threads.js' : 'wangtiles.js');
      await page.mouse.move(...(await at(page, 100, 300)));
      await h.settle(page);
      const start = await h.readCanvas(page), startNote = await h.readRegion(page, NOTE);
      await h.watchFrameGaps(page);
      const given = Date.now();
      await h.giveFile(page, photo);
      // The longest gap while the overlay says the tiles are being made, and once the set is shown.
      let noted = false, making = null;
      for (const until = Date.now() + 300000; Date.now() < until; await new Promise((done) => setTimeout(done, 250))) {
        const gap = await h.frameGap(page);
        const shown = differing(startNote, await h.readRegion(page, NOTE)) > 50;
        if (shown) making = gap;
        else if (noted) break;
        noted = noted || shown;
      }
      const seconds = (Date.now() - given) / 1000;
      assert.ok(noted, 'the overlay says the tiles are being made');
      await h.settleGivenWork(page, { timeout: 240000 });
      const made = await h.readCanvas(page);
      const [r, g, b] = meanColour(made, { x: 270, y: 220, w: 100, h: 60 });
      assert.ok(g > r && g > b, `the plane's middle is ${r}, ${g}, ${b}: grass`);
      assert.equal(differing(start, made, NOTE), 0, 'no line is left of the making');
      const gap = await h.frameGap(page);
      const load = (await import('node:os')).loadavg()[0].toFixed(1);
      console.log(`12-megapixel photograph on ${build}, load ${load}: tiles in ${seconds.toFixed(1)} s; while they were ` +
                  `made the longest gap between frames ${making.longest.toFixed(1)} ms over ${making.frames} frames and ` +
                  `the longest task ${making.longestTask.toFixed(1)} ms; with the made set's arrival ` +
                  `${gap.longest.toFixed(1)} ms and ${gap.longestTask.toFixed(1)} ms`);
      // Held to what tells a frozen page (tiles made on the main thread stop it for 14 s or more), not
      // to a speed: the gaps' figures depend on the machine's load and are printed above.
      assert.ok(making.longestTask <= 1000, `a task of ${making.longestTask.toFixed(1)} ms while the tiles were made`);
      assert.ok(making.longest <= 1000, `a gap of ${making.longest.toFixed(1)} ms between frames while the tiles were made`);
      await page.close();
      if (isolate) await host.close();
    });
  }

  test('a 24-megapixel picture is scaled down to fit, with a line saying so, not refused', async () => {
    // One colour: a tile set whose tiles all match, shown at once.
    const picture = join(work, 'camera picture.jpg');
    execFileSync('convert', ['-size', '6000x4000', 'xc:rgb(200,40,30)', '-quality', '95', picture]);
    const page = await h.open(browser, server.url, '', { frames: 3 });
    await h.watchFrameGaps(page);
    await h.giveFile(page, picture);
    await h.settleGivenWork(page, { count: 5 });
    const [r, g, b] = meanColour(await h.readCanvas(page), { x: 270, y: 220, w: 100, h: 60 });
    assert.ok(r > 150 && g < 80 && b < 80, `the plane's middle is ${r}, ${g}, ${b}`);
    // (Its 4096 x 4096 set's upload to the device takes one frame: the figure is printed, not held.)
    const gap = await h.frameGap(page);
    console.log(`24-megapixel picture, load ${(await import('node:os')).loadavg()[0].toFixed(1)}: with its set's arrival the ` +
                `longest gap between frames ${gap.longest.toFixed(1)} ms, the longest task ${gap.longestTask.toFixed(1)} ms`);
    assert.match(await page.$eval('#log', (element) => element.textContent),
      /camera picture.jpg: scaled down from 6000 x 4000 to 4096 x 2730 texels to fit the limits/);
    await page.close();
  });

  // The page's worker that makes tiles fails to start, dies, or answers nonsense: the line under the
  // window says so, the tile set stays, and the page goes on.
  for (const [what, script, said] of [
    ['a worker whose script is missing', 'no-such-worker.js', /worker that makes tiles was lost/],
    ['a worker that fails', 'test-failing-worker.js', /worker that makes tiles was lost/],
    ['a worker that answers nonsense', 'test-nonsense-worker.js', /worker that makes tiles answered something unreadable/],
  ]) {
    test(`${what}: a line says so, the set stays, the page goes on`, async () => {
      const { writeFileSync } = await import('node:fs');
      writeFileSync(join(h.siteDir, 'test-failing-worker.js'), "onmessage = () => { throw new Error('failed'); };\n");
      writeFileSync(join(h.siteDir, 'test-nonsense-worker.js'),
        'onmessage = (e) => postMessage({ callbackId: e.data.callbackId, finalResponse: true, data: new Uint8Array([9, 9]) });\n');
      try {
        const page = await h.open(browser, server.url, '', { frames: 3 });
        await page.evaluate((name) => { Module.synthesisWorkerScript = name; }, script);
        await page.mouse.move(...(await at(page, 100, 300)));
        await h.settle(page);
        const start = await h.readCanvas(page);
        await h.giveFile(page, join(h.repository, 'tests/fixtures/textures/grass_blades.png'));
        await page.waitForFunction((pattern) => new RegExp(pattern).test(document.getElementById('status').textContent),
          { timeout: 30000 }, said.source);
        await h.settleGivenWork(page);
        assert.equal(differing(start, await h.readCanvas(page), PLANE, 2), 0, 'the tile set stays');
        assert.match(await page.$eval('#log', (element) => element.textContent), /the tile set stays/);
        await page.close();
      } finally {
        rmSync(join(h.siteDir, 'test-failing-worker.js'), { force: true });
        rmSync(join(h.siteDir, 'test-nonsense-worker.js'), { force: true });
      }
    });
  }
});

describe('on a phone (390 x 844 at pixel ratio 3, touch)', () => {
  const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  let page, cdp, frame0;
  // Fingers at client points, as the browser's touch events give them.
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y], id) => ({ x, y, id })),
  });
  // The canvas has three pixels to a CSS pixel; the scene lies below the overlay's top lines and
  // above its help lines.
  const r = PHONE.deviceScaleFactor;
  const plane = (frame) => notColour(frame, { x: 0, y: 55 * r, w: frame.width, h: frame.height - 140 * r }, BACKGROUND);
  before(async () => {
    page = await h.open(browser, server.url, '', { frames: 3, viewport: PHONE });
    cdp = await page.target().createCDPSession();
    await h.settle(page, 5);
    frame0 = await h.readCanvas(page);
  });
  after(() => page.close());

  test('one finger turns the plane as the left button does', async () => {
    const [x, y] = await at(page, 150, 250);
    await touch('touchStart', [[x, y]]);
    for (let i = 1; i <= 8; ++i) await touch('touchMove', [[x + 8 * i, y + 5 * i]]);
    await touch('touchEnd', []);
    await h.settle(page);
    const turned = await h.readCanvas(page);
    assert.ok(differing(frame0, turned, { x: 0, y: 55 * r, w: turned.width, h: 300 * r }, 2) > 5000 * r * r,
              'the plane stands otherwise');
    await page.keyboard.down('Home');
    await h.settle(page);
    await page.keyboard.up('Home');
    await h.settle(page);
  });

  test('two fingers pinch the plane nearer, and the page itself does not zoom', async () => {
    // From the edge-on view of Home: turned a little first, so that the plane shows.
    const [x, y] = await at(page, 150, 250);
    await touch('touchStart', [[x, y]]);
    for (let i = 1; i <= 6; ++i) await touch('touchMove', [[x, y + 6 * i]]);
    await touch('touchEnd', []);
    await h.settle(page);
    const before = plane(await h.readCanvas(page));
    await touch('touchStart', [[x - 30, y], [x + 30, y]]);
    for (let i = 1; i <= 10; ++i) await touch('touchMove', [[x - 30 - 5 * i, y], [x + 30 + 5 * i, y]]);
    await touch('touchEnd', []);
    await h.settle(page);
    const after = plane(await h.readCanvas(page));
    assert.ok(after * 10 > before * 12, `plane pixels ${before} before the pinch, ${after} after`);
    assert.equal(await page.evaluate(() => window.visualViewport.scale), 1, 'the page keeps its scale');
  });

  test('the touch bar\'s buttons, tapped or pressed from the keyboard, do what the keys do', async () => {
    const bar = await page.$eval('#touchbar', (element) => ({
      shown: getComputedStyle(element).display !== 'none',
      labels: [...element.querySelectorAll('button')].map((button) => button.getAttribute('aria-label')),
    }));
    assert.ok(bar.shown, 'the bar shows on a touch screen');
    assert.equal(bar.labels.length, 5);
    assert.ok(bar.labels.every((label) => label && label.length > 8), bar.labels.join(' | '));
    const start = await h.readCanvas(page);
    const region = { x: 0, y: 0, w: start.width, h: start.height };
    for (const key of ['F4', 'F5', 'F8', 'F3', 'F1']) {
      const button = `#touchbar button[data-key="${key}"]`;
      const before = await h.readCanvas(page);
      await page.tap(button);
      await h.settle(page, 4);
      assert.ok(differing(before, await h.readCanvas(page), region, 2) > 100, `${key}'s button changes the frame`);
    }
    // From the keyboard: the focused button, Enter. The program sees F8, not the Enter.
    const before = await h.readCanvas(page);
    await page.focus('#touchbar button[data-key="F8"]');
    await page.keyboard.press('Enter');
    await h.settle(page, 4);
    assert.ok(differing(before, await h.readCanvas(page), region, 2) > 100, 'Enter on the wireframe button');
    assert.ok(!/error/.test((await h.statusLine(page)).kind), page.lines.join('\n'));
  });
});

test('a browser without WebGL2 gets a line that says so', async () => {
  const plain = await h.launch(['--disable-webgl2']);
  try {
    const page = await h.open(plain, server.url, '', { frames: 0 });
    await page.waitForFunction(() => document.getElementById('status').className === 'error', { timeout: 10000 });
    assert.match((await h.statusLine(page)).text, /needs WebGL2/);
    assert.ok(page.lines.some((line) => /needs WebGL2/.test(line)));
  } finally {
    await plain.close();
  }
});
