// The program's pictures, painted in code so that they stay crisp at 16 x 16: the image list of
// the window (indexes 0 to 9), the hammer of the settings command, the stop button and the
// application icon.
#pragma once

#include <QIcon>
#include <QPixmap>

// Pictures of the image list: 0 life buoy, 1 globe, 2 letter with a green arrow, 3 light bulb,
// 4 green arrow pointing right, 5 sheet with a red cross, 6 sheet with a green plus, 7 red disc,
// 8 green disc, 9 yellow disc.
inline constexpr int kPictureCount = 10;

QPixmap ListPicture(int index, int size = 16);
// Shared: painted once per application.
QIcon ListIcon(int index);
QIcon HammerIcon();
QIcon StopIcon();
QIcon ApplicationIcon();
// The application icon at `size` x `size` pixels (the PNG icons of dist/icons are made from it).
QPixmap ApplicationPicture(int size);
