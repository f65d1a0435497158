#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>

// An animated PNG of `frames` (all of one size), each shown `delayMs`, looping for ever; a
// browser that knows no animation shows the first frame.
QByteArray AnimatedPng(const QList<QImage>& frames, int delayMs);
