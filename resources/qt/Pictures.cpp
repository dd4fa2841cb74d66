/*
 * Maps picture numbers to image files built into the program as Qt resources, with unknown numbers
 * giving null objects.
 */
#include "Pictures.h"

#include "ResourceIds.h"

QIcon LoadIconResource(int id) {
  QIcon icon;
  if (id == IDI_APP_ICON) {
    icon.addFile(QStringLiteral(":/images/app-icon-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/images/app-icon-32.png"), QSize(32, 32));
  }
  return icon;
}

QImage LoadBitmapResource(int id) {
  if (id == IDB_BUTTON_IMAGES) return QImage(QStringLiteral(":/images/button-images.bmp"));
  return {};
}
