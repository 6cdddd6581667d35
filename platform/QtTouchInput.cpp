/*
 * Turns each point of a Qt touch event into one touch input. The point's state becomes down, up or
 * move flags, the event's first point is marked primary, and positions and contact sizes are
 * scaled to hundredths of a physical pixel.
 */
#include "platform/QtTouchInput.h"

#include <cmath>

namespace capyra {

std::vector<TTouchInput> TouchInputsFromEvent(const QTouchEvent& event, double ratio) {
  std::vector<TTouchInput> out;
  for (const QEventPoint& p : event.points()) {
    TTouchInput in;
    in.Id = p.id();
    switch (p.state()) {
      case QEventPoint::Pressed:
        in.Flags = kTouchDown | kTouchInRange;
        break;
      case QEventPoint::Released:
        in.Flags = kTouchUp;
        break;
      // Any state other than pressed or released, including a point that did not move, is reported
      // as a move in range.
      default:
        in.Flags = kTouchMove | kTouchInRange;
        break;
    }
    if (p.id() == event.points().front().id()) in.Flags |= kTouchPrimary;
    // For example, a global x of 10.5 with ratio 2 gives 2100.
    const QPointF g = p.globalPosition() * ratio * 100.0;
    in.X = static_cast<int32_t>(std::lround(g.x()));
    in.Y = static_cast<int32_t>(std::lround(g.y()));
    in.Time = static_cast<uint32_t>(p.timestamp());
    const QSizeF d = p.ellipseDiameters();
    // Without both diameters, Width and Height keep their default values.
    in.SizeValid = d.width() > 0 && d.height() > 0;
    if (in.SizeValid) {
      in.Width = static_cast<int32_t>(std::lround(d.width() * ratio * 100.0));
      in.Height = static_cast<int32_t>(std::lround(d.height() * ratio * 100.0));
    }
    out.push_back(in);
  }
  return out;
}

}  // namespace capyra
