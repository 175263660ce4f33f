// The program's own 8x8 interface font: 224 glyphs for the character codes
// 32 to 255, one byte per pixel row from top to bottom, the most significant
// bit the leftmost pixel, and the Allegro font built from them.
#pragma once

#include <allegro.h>

constexpr int kNewFontFirstChar = 32;
constexpr int kNewFontGlyphCount = 224;   // codes 32..255
constexpr int kNewFontHeight = 8;
constexpr int kNewFontWidth = 8;

// Code c is at index c - kNewFontFirstChar.
extern const unsigned char NewFontGlyphs[kNewFontGlyphCount][kNewFontHeight];

// A monochrome Allegro font of height 8 with every glyph 8 pixels wide, or
// nullptr when memory runs out.  Characters outside 32..255 draw as the
// library's "not found" character.  Release it with DestroyNewFont or with
// destroy_font; both free all of it.
FONT* CreateNewFont();
void DestroyNewFont(FONT* f);
