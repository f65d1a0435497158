#pragma once

#include <QString>

namespace dom {

// A colour as the program writes it, "#RRGGBB", for the engine's "rgb(r, g, b)"; any other
// value (a name, a colour with transparency, the empty text) as it is.
QString HexColour(const QString& cssColour);

} // namespace dom
