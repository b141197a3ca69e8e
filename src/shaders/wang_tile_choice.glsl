// The Wang tile lookup's choice of tile, shared by the exact and the filtered lookup: three
// reads of the edge map (point, wrap) give the cell's four edge colours, which pick the tile;
// the result is where the tile set is read for texture coordinate texCoord.
vec2 WangTileSetCoord(sampler2D edgeMap, vec2 texCoord, float texSize, float invTexSize) {
  // Three independent reads: the east neighbour, the cell itself, the south neighbour.
  vec4 east = texture(edgeMap, texCoord + vec2(invTexSize, 0.0));
  vec4 centre = texture(edgeMap, texCoord);
  vec4 south = texture(edgeMap, texCoord + vec2(0.0, invTexSize));

  // Position inside the cell, scaled to one tile of the 4 x 4 set.
  vec2 inTile = 0.25 * fract(texCoord * texSize);

  // Column: (west, east) = (0,0) 0, (0,1) 1, (1,1) 2, (1,0) 3.
  bool eastOne = east.r - 0.5 >= 0.0;
  float columnIfWestZero = eastOne ? 0.25 : 0.0;
  float columnIfWestOne = eastOne ? 0.5 : 0.75;
  float column = (centre.r - 0.5 >= 0.0) ? columnIfWestOne : columnIfWestZero;

  // Row: (north, south) = (0,1) 0, (1,1) 1, (1,0) 2, (0,0) 3.
  bool northOne = centre.g - 0.5 >= 0.0;
  float rowIfSouthOne = northOne ? 0.25 : 0.0;
  float rowIfSouthZero = northOne ? 0.5 : 0.75;
  float row = (south.g - 0.5 >= 0.0) ? rowIfSouthOne : rowIfSouthZero;

  return inTile + vec2(column, row);
}
