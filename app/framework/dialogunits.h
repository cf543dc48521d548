// Dialog units: positions and sizes in dialog templates are given in units of the dialog font,
// a horizontal unit a quarter of the font's average character width and a vertical unit an
// eighth of its height, so that a dialog keeps its proportions in any font.
#pragma once

#include <QFont>
#include <QRect>

#include "app/framework/resources.h"

namespace vellicor::framework {

// The font's average character width and height in pixels.
struct TBaseUnits {
  int X = 0;
  int Y = 0;
};

// The base units of a font as the font itself gives them: the average width of the 52 letters
// A to Z and a to z, and the font's height.
TBaseUnits FontBaseUnits(const QFont& font);

// The base units for the dialogs of a module in a font: the font's own, made wider or taller
// where a text of a static control or group box would not show whole in the space its template
// gives it, so that no template text is clipped and all the dialogs share one scale.
TBaseUnits DialogBaseUnits(const QFont& font, const TResourceModule& module);

// Dialog units to pixels, rounded to the nearest pixel.
int UnitsToPixelsX(int units, const TBaseUnits& base);
int UnitsToPixelsY(int units, const TBaseUnits& base);
QRect UnitsToPixels(const TUnitRect& rect, const TBaseUnits& base);

// The size in pixels that a template text needs in a font, on one line.
QSize TextSize(const QFont& font, std::string_view template_text);

}  // namespace vellicor::framework
