// The tile choice of the corner and three-colour sets, shared by their exact and filtered lookup:
// one read of the tile map (point, wrap), whose texel names its cell's tile (red its column,
// green its row, as bytes); the result is where the tile set, invTilesPerSide of it a tile, is
// read for texture coordinate texCoord.
vec2 TileMapTileSetCoord(sampler2D tileMap, vec2 texCoord, float texSize, float invTilesPerSide) {
  vec2 tile = floor(texture(tileMap, texCoord).rg * 255.0 + 0.5);
  vec2 inCell = fract(texCoord * texSize);
  return invTilesPerSide * inCell + tile * invTilesPerSide;
}
