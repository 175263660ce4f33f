// The mouse pointers: one per drawing mode, the busy pointer shown while an
// operation works, and an invisible one.
#pragma once

#include <allegro.h>

enum class PointerKind { Arrow, Bucket, Dropper, Busy, Blank };

void CreatePointers();
void DestroyPointers();

void ShowBusyPointer();
void ShowModePointer();   // the pointer of EditorState.DrawMode
void HidePointer();

// For tests and for whoever needs the images themselves.
BITMAP* PointerBitmap(PointerKind kind);
void PointerHotSpot(PointerKind kind, int& x, int& y);
// The pointer most recently selected by one of the Show/Hide calls.
PointerKind CurrentPointer();
