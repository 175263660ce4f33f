// The fixed interface colours: screen colour indices 0 to 16, below the
// game's own colours, which start at kColorBase (17). Every level names them
// from here instead of writing their numbers.
#pragma once

#include <allegro.h>

// The widget kit's eight-colour scheme, entries 1 to 8.
constexpr int kKitText = 1;        // text and outlines
constexpr int kKitDark = 2;        // dark grey
constexpr int kKitFace = 3;        // general background
constexpr int kKitLight = 4;       // light bevel edge
constexpr int kKitShadow = 5;      // dark bevel edge
constexpr int kKitSelect = 6;      // selection fill (green-grey)
constexpr int kKitHighlight = 7;   // pale face of a pressed or hot widget
constexpr int kKitDisabled = 8;    // disabled text

// Entry 0 is black; bitmaps drawn with masked blits and mouse pointers take
// it as transparent.
constexpr int kColorBlack = 0;
// The mouse pointers' colours.
constexpr int kPointerBlack = 9;
constexpr int kPointerRed = 10;
constexpr int kPointerCream = 11;
// The frames of the bank view: the selected sprite and the one under the mouse.
constexpr int kSelectedFrame = 12;
constexpr int kHoveredFrame = 13;
// Dark red, green and blue.
constexpr int kDarkRed = 14;
constexpr int kDarkGreen = 15;
constexpr int kDarkBlue = 16;

// The RGB levels (0 to 63) of the entries that are not the kit's scheme:
// 0 and 9 to 16, loaded once the graphics mode is set.
struct InterfaceColor {
    int index;
    RGB rgb;
};
inline constexpr InterfaceColor kInterfaceColors[] = {
    {kColorBlack, {0, 0, 0, 0}},      {kPointerBlack, {0, 0, 0, 0}},
    {kPointerRed, {56, 16, 16, 0}},   {kPointerCream, {56, 56, 48, 0}},
    {kSelectedFrame, {63, 63, 30, 0}}, {kHoveredFrame, {30, 30, 63, 0}},
    {kDarkRed, {40, 0, 0, 0}},        {kDarkGreen, {0, 40, 0, 0}},
    {kDarkBlue, {0, 0, 40, 0}},
};
