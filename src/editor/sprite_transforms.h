// Whole-sprite transforms on an 8-bit bitmap, each taking everything it needs
// (the sprite, the background colour, the palette's colour count), so they
// work the same on the edit sprite and on a memory bitmap in a test. Every
// transform keeps the sprite's width and height.
#pragma once

#include <allegro.h>

// Every pixel becomes `background`.
void ClearSprite(BITMAP* sprite, int background);

// Exact mirrors, whatever the pixel values (colour 0 included).
void FlipSpriteHorizontal(BITMAP* sprite);
void FlipSpriteVertical(BITMAP* sprite);

// A clockwise quarter turn: new(x, y) = old(y, w-1-x). On a sprite whose
// width and height differ, the pixels whose source lies outside the sprite
// take `background`.
void RotateSprite90(BITMAP* sprite, int background);

// An eighth of a turn clockwise about the centre through the library's
// rotate_sprite: pixels of colour 0 are not drawn, parts turned past the
// edges are lost and the uncovered corners take `background`.
void RotateSprite45(BITMAP* sprite, int background);

// Cyclic shifts by one pixel: what leaves one edge comes in at the other.
void RollSpriteLeft(BITMAP* sprite, int background);
void RollSpriteRight(BITMAP* sprite, int background);
void RollSpriteUp(BITMAP* sprite, int background);
void RollSpriteDown(BITMAP* sprite, int background);

// One generation of Conway's Life on a torus. A pixel above 17 is alive.
// With c live neighbours: c <= 1 or c >= 4 gives 17, c = 2 keeps the value,
// c = 3 gives the value plus one, at most 16 + `colors`. Returns false and
// changes nothing when its scratch bitmap cannot be made.
bool StepSpriteLife(BITMAP* sprite, int colors);
