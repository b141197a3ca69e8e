// Mip-mapped read with explicit gradients, shared by the filtered texture modes: with P and p the
// longer and shorter gradient in level-0 texels, the level is log2(max(p, P / 8)) + bias and
// ceil(P / 2^level) trilinear probes (1 to 8, one where P is within a texel) are averaged along
// the longer gradient. gfx/cpu_filtered_sampler.cpp does the same for the reference device.
const float kMaxAnisotropy = 8.0;
// The modes read a third of a level sharper than the footprint (trilinear filtering at the
// footprint's own level blurs more than a box over the pixel); the same as kModeLodBias.
const float kModeLodBias = -0.35;

// The level FilteredRead reads at (before it is held to the chain) and its number of probes.
vec2 FilteredLodAndProbes(sampler2D s, vec2 ddx, vec2 ddy, float lodBias) {
  vec2 size = vec2(textureSize(s, 0));
  float lx = length(ddx * size);
  float ly = length(ddy * size);
  float major = max(lx, ly);
  float minor = lx >= ly ? ly : lx;
  float footprint = max(max(minor, major / kMaxAnisotropy), 1e-20);
  float probes = major > 1.0 ? min(ceil(major / footprint), kMaxAnisotropy) : 1.0;
  return vec2(log2(footprint) + (kModeLodBias + lodBias), probes);
}

vec4 FilteredRead(sampler2D s, vec2 uv, vec2 ddx, vec2 ddy, float lodBias) {
  vec2 size = vec2(textureSize(s, 0));
  float lx = length(ddx * size);
  float ly = length(ddy * size);
  bool xMajor = lx >= ly;
  float major = xMajor ? lx : ly;
  float minor = xMajor ? ly : lx;
  float footprint = max(max(minor, major / kMaxAnisotropy), 1e-20);
  float lod = log2(footprint) + (kModeLodBias + lodBias);
  int probes = 1;
  vec2 step = vec2(0.0);
  if (major > 1.0) {
    float n = min(ceil(major / footprint), kMaxAnisotropy);
    probes = int(n);
    step = (xMajor ? ddx : ddy) / n;
  }
  vec2 first = uv - step * (0.5 * float(probes - 1));
  // Tested at the end of each probe, so that a single probe runs the body once.
  vec4 sum = vec4(0.0);
  int i = 0;
  do {
    sum += textureLod(s, first + step * float(i), lod);
    ++i;
  } while (i < probes);
  return sum / float(probes);
}
