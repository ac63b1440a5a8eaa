// The Windows Cyrillic code page 1251, as far as the program needs it: the byte that a typed
// character becomes. A character the code page cannot hold becomes "?" (63), as the system's own
// conversion does.
#pragma once

#include <QChar>

unsigned char ToCodePage1251(QChar ch);
