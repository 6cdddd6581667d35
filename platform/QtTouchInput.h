#pragma once
// Touch on the Qt desktop: Qt's touch events turned into the touch engine's inputs.
#include <QTouchEvent>
#include <vector>

#include "ui/TouchTools.h"

namespace capyra {

// The points of a touch event as inputs: positions and sizes in hundredths of a physical
// pixel (the ratio is physical pixels per logical one).
std::vector<TTouchInput> TouchInputsFromEvent(const QTouchEvent& event, double pixelRatio);

}  // namespace capyra
