// Font: the glyph atlas (gfx/glyph_atlas.h) held by the device as a texture. Drawing only queues
// sprite quads at whole pixels, so one texel lands on one pixel; it allocates nothing.
#include "gfx/font.h"

#include <cmath>
#include <string>

namespace gfx {
struct Font::Impl {
  Device* device = nullptr;
  FontDesc desc;
  GlyphAtlas atlas;
  std::unique_ptr<Texture> texture;
  std::unique_ptr<Sprite> ownSprite;  // for drawing without a caller's batch; made on first use

  // The member is replaced only after both device calls succeed, so a failed upload never leaves a
  // half-filled texture behind.
  Status Upload() {
    std::unique_ptr<Texture> tex;
    if (Status st = device->CreateTexture(atlas.image.width, atlas.image.height, 1, Format::A8R8G8B8, &tex);
        Failed(st)) {
      return st;
    }
    if (Status st = tex->Upload(0, atlas.image); Failed(st)) return st;
    texture = std::move(tex);
    return kOk;
  }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

Status Font::Create(Device& device, const FontDesc& desc, std::unique_ptr<Font>* out, std::string* error) {
  return Create(device, PrepareGlyphAtlas(desc), out, error);
}

Status Font::Create(Device& device, PreparedGlyphAtlas prepared, std::unique_ptr<Font>* out, std::string* error) {
  out->reset();
  const FontDesc& desc = prepared.desc;
  if (Failed(prepared.status)) {
    if (error) {
      *error = "no usable font (asked for \"" + (desc.file.empty() ? desc.face : desc.file) + "\"" +
               (desc.bold ? ", bold, " : ", ") + std::to_string(desc.height) + " pixels)";
    }
    return prepared.status;
  }
  std::unique_ptr<Font> font(new Font());
  font->impl_->device = &device;
  font->impl_->desc = desc;
  font->impl_->atlas = std::move(prepared.atlas);
  if (Status st = font->impl_->Upload(); Failed(st)) {
    if (error) *error = "cannot make the font's texture on the device";
    return st;
  }
  *out = std::move(font);
  return kOk;
}

void Font::OnLostDevice() {
  impl_->texture.reset();
  // Dropped with the texture; the next draw without a caller's sprite makes it again, once a
  // texture exists.
  impl_->ownSprite.reset();
}

Status Font::OnResetDevice() {
  // Nothing was lost, so a repeated call does no work.
  if (impl_->texture) return kOk;
  return impl_->Upload();
}

int Font::DrawText(Sprite& sprite, std::string_view text, float x, float y, std::uint32_t argb) {
  const GlyphAtlas& a = impl_->atlas;
  if (text.empty()) return 0;
  Texture* texture = impl_->texture.get();
  const float invW = 1.0f / float(a.image.width), invH = 1.0f / float(a.image.height);
  const float left = std::round(x);
  float baseline = std::round(y) + float(a.ascent);
  float pen = left;
  int lines = 1;
  // No increment here: NextCodePoint moves i past the bytes it decodes.
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = NextCodePoint(text, i);
    if (cp == U'\n') {
      ++lines;
      pen = left;
      baseline += float(a.lineHeight);
      continue;
    }
    if (cp == U'\r') continue;
    const Glyph& g = a.GlyphFor(cp);
    // Blank glyphs and a lost texture queue nothing, but the pen and line count still advance, so
    // the returned height stays the same.
    if (g.width > 0 && texture) {
      // With pen 10, baseline 32, left 1, top 12 and a 7 by 9 glyph, the quad spans x 11 to 18 and
      // y 20 to 29.
      RectF screen{pen + float(g.left), baseline - float(g.top), 0, 0};
      screen.right = screen.left + float(g.width);
      screen.bottom = screen.top + float(g.height);
      RectF uv{float(g.x) * invW, float(g.y) * invH, float(g.x + g.width) * invW, float(g.y + g.height) * invH};
      sprite.Draw(texture, screen, uv, argb);
    }
    pen += float(g.advance);
  }
  // A trailing newline counts as a line: "a\n" at line height 18 returns 36.
  return lines * a.lineHeight;
}

int Font::DrawText(Sprite* sprite, std::string_view text, float x, float y, std::uint32_t argb) {
  if (sprite) return DrawText(*sprite, text, x, y, argb);
  if (!impl_->ownSprite && impl_->texture) {
    // Without a caller's sprite the glyphs still go through one; if it cannot be made they are missing.
    Sprite::Create(*impl_->device, &impl_->ownSprite);
  }
  // Reached while lost or when the sprite could not be made; the caller's layout still gets the
  // measured height.
  if (!impl_->ownSprite) {
    int height = 0;
    MeasureText(text, nullptr, &height);
    return height;
  }
  impl_->ownSprite->Begin();
  int height = DrawText(*impl_->ownSprite, text, x, y, argb);
  impl_->ownSprite->End();
  return height;
}

void Font::MeasureText(std::string_view text, int* width, int* height) const {
  impl_->atlas.Measure(text, width, height);
}

int Font::LineHeight() const { return impl_->atlas.lineHeight; }
const GlyphAtlas& Font::Atlas() const { return impl_->atlas; }
const FontDesc& Font::Desc() const { return impl_->desc; }

void Font::LendSolidTexel(Sprite& sprite) const {
  const Impl& f = *impl_;
  if (!f.texture) return;
  // The half aims at the texel's centre, so filtering does not mix in its neighbours: solidX 3 in
  // a 256 wide atlas gives 3.5 / 256.
  const float u = (float(f.atlas.solidX) + 0.5f) / float(f.atlas.image.width);
  const float v = (float(f.atlas.solidY) + 0.5f) / float(f.atlas.image.height);
  sprite.SetSolidTexel(f.texture.get(), u, v);
}

}  // namespace gfx
