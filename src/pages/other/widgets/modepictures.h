// The mode pictures: a small monochrome drawing of the scanner's display in each job mode.
#pragma once

#include <QPixmap>
#include <QSize>

inline constexpr QSize kModePictureSize(195, 103);

// The picture of mode index 0 to 8; a null pixmap for an index that names no mode.
QPixmap modePicture(int index);
