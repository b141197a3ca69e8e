// Batches screen-space textured, coloured quads and draws them with alpha blending, on either
// device. Used for text (glyphs from a font atlas) and for the GUI's shapes (a white texel).
// Begin saves the device's render and shader states; End draws the batch and restores them.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>
#include "gfx/device.h"

namespace gfx {

struct RectF {
  float left = 0, top = 0, right = 0, bottom = 0;
};

class Sprite {
 public:
  // Fails when the device cannot make the sprite's program or its white texture.
  static Status Create(Device& device, std::unique_ptr<Sprite>* out);
  ~Sprite();

  void Begin();
  // Queues a quad: `uv` in the texture's 0..1 coordinates; colour multiplies the texel.
  // A null texture draws the colour alone (a solid rectangle).
  void Draw(Texture* texture, const RectF& screen, const RectF& uv, std::uint32_t argb);
  // Until End, solid rectangles read the opaque white texel at (u, v) of `texture` (point
  // sampled, as every sprite read is) instead of the sprite's own white texture: the same
  // pixels, in the same run as that texture's quads. A font lends its atlas's (Font::LendSolidTexel).
  void SetSolidTexel(Texture* texture, float u, float v);
  void DrawRect(const RectF& screen, std::uint32_t argb) { Draw(nullptr, screen, {0, 0, 1, 1}, argb); }
  // Draws what is queued so far (also done by End); use before changing the scissor.
  void Flush();
  void SetScissor(const ScissorRect* rect);  // null: no scissor
  void End();

 private:
  explicit Sprite(Device& device);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gfx
