// Textures made from the image loader's pictures (power-of-two sides, full mip chain): the
// decoded levels on a device texture.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <vector>
#include "gfx/device.h"
#include "image/image.h"

namespace gfx {

// A texture of the loader's levels, decoded already (on any thread).
Status CreateTextureFromImages(Device& device, const std::vector<Image>& levels, std::unique_ptr<Texture>* out);
// The same, freeing each level once it is on the device (a large set is then held once, not twice,
// while it goes up). `levels` is left empty, also on failure.
Status CreateTextureFromImages(Device& device, std::vector<Image>&& levels, std::unique_ptr<Texture>* out);

// The same a part at a time, so that a large texture goes up over several frames: Begin takes the
// levels, the first Continue makes the texture (a part of its own: the driver may clear all of its
// memory), each later one uploads about `texels` texels more (whole rows, at least one), and the
// texture is the caller's once Done. Each level is freed once it is up. Moves, never copies.
class TextureUpload {
 public:
  void Begin(Device& device, std::vector<Image>&& levels);
  // `texels` below 0: everything that is left, the texture's making included. Any failure ends
  // the upload (nothing is kept).
  Status Continue(long long texels);
  bool Done() const { return texture_ && next_ == levels_.size(); }
  bool Started() const { return device_ != nullptr; }
  // The finished texture (null before Done); the upload is empty again.
  std::unique_ptr<Texture> Take();

 private:
  Device* device_ = nullptr;
  std::vector<Image> levels_;  // from the first level the device takes; those up are empty
  std::unique_ptr<Texture> texture_;
  std::size_t next_ = 0;  // the level going up
  int row_ = 0;           // its first row not yet up
};

}  // namespace gfx
