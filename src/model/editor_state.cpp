/*
 * Holds the shared editing state; a failed allocation leaves EditSprite null.
 */
#include "model/editor_state.h"

EditorStateRecord EditorState;

void ResetEditSprite(int w, int h) {
    EditorState.EditSprite.reset(create_bitmap_ex(8, w, h));
    if (EditorState.EditSprite) clear_to_color(EditorState.EditSprite.get(), kColorBase);
}
