#include "editor/sprite_transforms.h"

#include <algorithm>

#include "model/game_model.h"

namespace {

// A copy of the sprite to build the result from; null when it cannot be made.
BitmapPtr Scratch(BITMAP* sprite) {
    BitmapPtr copy(create_bitmap_ex(8, sprite->w, sprite->h));
    if (copy) blit(sprite, copy.get(), 0, 0, 0, 0, sprite->w, sprite->h);
    return copy;
}

// Fills the sprite with `background`, then blits the copy at (dx, dy) and a
// second time one whole width or height further, so that what a one-pixel
// shift pushes out on one side comes in on the other.
void Roll(BITMAP* sprite, int background, int dx, int dy) {
    BitmapPtr old = Scratch(sprite);
    if (!old) return;
    const int w = sprite->w, h = sprite->h;
    clear_to_color(sprite, background);
    blit(old.get(), sprite, 0, 0, dx, dy, w, h);
    const int wrapX = dx < 0 ? dx + w : dx > 0 ? dx - w : 0;
    const int wrapY = dy < 0 ? dy + h : dy > 0 ? dy - h : 0;
    blit(old.get(), sprite, 0, 0, wrapX, wrapY, w, h);
}

}  // namespace

void ClearSprite(BITMAP* sprite, int background) {
    if (sprite) clear_to_color(sprite, background);
}

void FlipSpriteHorizontal(BITMAP* sprite) {
    if (!sprite) return;
    for (int y = 0; y < sprite->h; ++y) std::reverse(sprite->line[y], sprite->line[y] + sprite->w);
}

void FlipSpriteVertical(BITMAP* sprite) {
    if (!sprite) return;
    for (int top = 0, bottom = sprite->h - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(sprite->line[top], sprite->line[top] + sprite->w, sprite->line[bottom]);
}

void RotateSprite90(BITMAP* sprite, int background) {
    if (!sprite) return;
    BitmapPtr old = Scratch(sprite);
    if (!old) return;
    const int w = sprite->w, h = sprite->h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int sx = y, sy = w - 1 - x;
            sprite->line[y][x] = sx < w && sy < h ? old->line[sy][sx]
                                                  : static_cast<unsigned char>(background);
        }
}

void RotateSprite45(BITMAP* sprite, int background) {
    if (!sprite) return;
    BitmapPtr old = Scratch(sprite);
    if (!old) return;
    clear_to_color(sprite, background);
    rotate_sprite(sprite, old.get(), 0, 0, itofix(32));
}

void RollSpriteLeft(BITMAP* sprite, int background) {
    if (sprite) Roll(sprite, background, -1, 0);
}
void RollSpriteRight(BITMAP* sprite, int background) {
    if (sprite) Roll(sprite, background, 1, 0);
}
void RollSpriteUp(BITMAP* sprite, int background) {
    if (sprite) Roll(sprite, background, 0, -1);
}
void RollSpriteDown(BITMAP* sprite, int background) {
    if (sprite) Roll(sprite, background, 0, 1);
}

bool StepSpriteLife(BITMAP* sprite, int colors) {
    if (!sprite) return false;
    BitmapPtr next(create_bitmap_ex(8, sprite->w, sprite->h));
    if (!next) return false;
    const int w = sprite->w, h = sprite->h;
    // The top colour a cell can climb to; a pixel holds at most 255.
    const int top = std::min(kColorBase - 1 + colors, 255);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int alive = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if (dx == 0 && dy == 0) continue;
                    const int nx = (x + dx + w) % w, ny = (y + dy + h) % h;
                    alive += sprite->line[ny][nx] > kColorBase;
                }
            const int v = sprite->line[y][x];
            int result = kColorBase;
            if (alive == 2)
                result = v;
            else if (alive == 3)
                result = std::min(v + 1, top);
            next->line[y][x] = static_cast<unsigned char>(result);
        }
    }
    blit(next.get(), sprite, 0, 0, 0, 0, w, h);
    return true;
}
