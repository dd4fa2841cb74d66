#pragma once

#include <QIcon>
#include <QImage>

// Icon `id` with all its sizes; a null icon when there is none by that number.
QIcon LoadIconResource(int id);

// Bitmap `id`; a null image when there is none by that number.
QImage LoadBitmapResource(int id);
