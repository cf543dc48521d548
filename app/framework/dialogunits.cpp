/*
 * Converts template units to pixels and finds a scale at which template texts fit. DialogBaseUnits
 * starts from the font's own measures and enlarges them over all dialogs of the module; the
 * conversion functions then apply the result to positions and sizes.
 */
#include "app/framework/dialogunits.h"

#include <QFontMetrics>

namespace vellicor::framework {

namespace {

// Multiplies in 64 bits so the product cannot overflow, and rounds halves away from zero. 5 units
// at base 6 give (30 + 2) / 4 = 8, and -5 units give -8. The denominator must be positive.
int MulDivRounded(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator
                                       : (product - half) / denominator);
}

// Push buttons and list boxes are left out, so their texts do not influence the scale.
bool HasText(const TControlTemplate& control) {
  return !control.Text.empty() &&
         (SameName(control.ClassName, kStaticClass) ||
          (SameName(control.ClassName, kButtonClass) && (control.Style & kGroupBox) != 0));
}

}  // namespace

TBaseUnits FontBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  return {MulDivRounded(letters, 1, 52), metrics.height()};
}

TBaseUnits DialogBaseUnits(const QFont& font, const TResourceModule& module) {
  TBaseUnits base = FontBaseUnits(font);
  for (const auto& dialog : module.Dialogs) {
    for (const auto& control : dialog.Controls) {
      if (!HasText(control)) continue;
      const QSize needed = TextSize(font, control.Text);
      // Base 8 gives a width of 40 units 80 pixels; a text needing 85 raises it to 9, which gives
      // 90. The base only grows, so texts checked earlier still fit. Zero sizes are skipped
      // because no base could ever make them large enough.
      while (control.Rect.Width > 0 && UnitsToPixelsX(control.Rect.Width, base) < needed.width())
        ++base.X;
      while (control.Rect.Height > 0 && UnitsToPixelsY(control.Rect.Height, base) < needed.height())
        ++base.Y;
    }
  }
  return base;
}

int UnitsToPixelsX(int units, const TBaseUnits& base) { return MulDivRounded(units, base.X, 4); }
int UnitsToPixelsY(int units, const TBaseUnits& base) { return MulDivRounded(units, base.Y, 8); }

QRect UnitsToPixels(const TUnitRect& rect, const TBaseUnits& base) {
  return {UnitsToPixelsX(rect.X, base), UnitsToPixelsY(rect.Y, base),
          UnitsToPixelsX(rect.Width, base), UnitsToPixelsY(rect.Height, base)};
}

QSize TextSize(const QFont& font, std::string_view template_text) {
  return QFontMetrics(font).size(Qt::TextSingleLine, DisplayText(template_text));
}

}  // namespace vellicor::framework
