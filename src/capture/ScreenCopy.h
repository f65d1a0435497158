#pragma once

#include <QImage>

class QScreen;

// The whole of `screen` copied at one instant, in device pixels (its device pixel ratio
// tells how many per logical pixel), 32-bit; null when the screen cannot be read.
QImage CopyScreen(QScreen* screen);
