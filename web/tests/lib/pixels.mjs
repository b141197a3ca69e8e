// Pixel counts over RGBA frames ({ width, height, rgba }) and rectangles of them ({ x, y, w, h }):
// how many pixels two frames differ in, and by how much.

export const whole = (frame) => ({ x: 0, y: 0, w: frame.width, h: frame.height });

function* pixelsOf(frame, rect) {
  for (let y = rect.y; y < rect.y + rect.h; ++y)
    for (let x = rect.x; x < rect.x + rect.w; ++x) yield (y * frame.width + x) * 4;
}

// The largest difference of the colour channels of pixel i of a and b.
const step = (a, b, i) => Math.max(Math.abs(a.rgba[i] - b.rgba[i]), Math.abs(a.rgba[i + 1] - b.rgba[i + 1]),
  Math.abs(a.rgba[i + 2] - b.rgba[i + 2]));

// Pixels of `rect` whose colours differ by more than `tolerance` (0..255) in some channel.
export function differing(a, b, rect = whole(a), tolerance = 0) {
  if (a.width !== b.width || a.height !== b.height) throw new Error(`${a.width}x${a.height} against ${b.width}x${b.height}`);
  let count = 0;
  for (const i of pixelsOf(a, rect)) if (step(a, b, i) > tolerance) ++count;
  return count;
}

// The share of `rect`'s pixels within `tolerance` of each other, and the largest difference.
export function agreement(a, b, rect = whole(a), tolerance = 2) {
  let within = 0, largest = 0, all = 0;
  for (const i of pixelsOf(a, rect)) {
    const d = step(a, b, i);
    if (d <= tolerance) ++within;
    largest = Math.max(largest, d);
    ++all;
  }
  return { share: within / all, largest, differing: all - within };
}

// Pixels of `rect` farther than `tolerance` from the colour [r, g, b].
export function notColour(frame, rect, [r, g, b], tolerance = 8) {
  let count = 0;
  for (const i of pixelsOf(frame, rect)) {
    const d = Math.max(Math.abs(frame.rgba[i] - r), Math.abs(frame.rgba[i + 1] - g), Math.abs(frame.rgba[i + 2] - b));
    if (d > tolerance) ++count;
  }
  return count;
}

// The mean colour of `rect`.
export function meanColour(frame, rect) {
  const sum = [0, 0, 0];
  let n = 0;
  for (const i of pixelsOf(frame, rect)) {
    for (let c = 0; c < 3; ++c) sum[c] += frame.rgba[i + c];
    ++n;
  }
  return sum.map((s) => Math.round(s / n));
}
