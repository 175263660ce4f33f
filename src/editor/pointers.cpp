// Placeholder until the pointer images land.
#include "editor/pointers.h"
namespace { PointerKind g_current = PointerKind::Arrow; }
void CreatePointers() {}
void DestroyPointers() {}
// The Show and Hide calls only record a kind, which CurrentPointer hands back. No image changes,
// as PointerBitmap returns null for whatever kind is asked.
void ShowBusyPointer() { g_current = PointerKind::Busy; }
void ShowModePointer() { g_current = PointerKind::Arrow; }
void HidePointer() { g_current = PointerKind::Blank; }
BITMAP* PointerBitmap(PointerKind) { return nullptr; }
void PointerHotSpot(PointerKind, int& x, int& y) { x = y = 0; }
PointerKind CurrentPointer() { return g_current; }
