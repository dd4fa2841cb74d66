#pragma once

#include <windows.h>

// Icon `id` at the system's standard size, shared (never destroyed); null when there is none.
HICON LoadIconResource(int id);

// Bitmap `id`, which the caller deletes (DeleteObject); null when there is none.
HBITMAP LoadBitmapResource(int id);
