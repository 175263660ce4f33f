// Going to a sprite named by its number or by a ROM file and an offset.
#pragma once

#include <string>

// What "&Go to..." does with the text typed: the sprite it names becomes the
// selected one, in view, its bank made current first when it is another.
// False when the text names no sprite (an alert said why) or the bank could
// not be switched; nothing changed then.
bool GoToText(const std::string& text);
