/*
 * Searches the resource lists by name and converts template texts and images to Qt types. The
 * lookups share one linear search, in which the first match wins.
 */
#include "app/framework/resources.h"

#include <QFile>
#include <QPixmap>
#include <algorithm>
#include <cctype>

namespace vellicor::framework {

bool SameName(std::string_view a, std::string_view b) {
  // Names of different length compare unequal. The casts are needed because std::tolower is
  // undefined for negative char values.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

namespace {

template <typename T>
const T* FindByName(const std::vector<T>& all, std::string_view name) {
  const auto it =
      std::find_if(all.begin(), all.end(), [&](const T& r) { return SameName(r.Name, name); });
  // The pointer goes into the module's own vector, so it is valid only while that vector is
  // unchanged.
  return it == all.end() ? nullptr : &*it;
}

}  // namespace

const TMenuTemplate* FindMenuTemplate(const TResourceModule& module, std::string_view name) {
  return FindByName(module.Menus, name);
}

const TDialogTemplate* FindDialogTemplate(const TResourceModule& module, std::string_view name) {
  return FindByName(module.Dialogs, name);
}

QIcon LoadIcon(const TResourceModule& module, std::string_view name) {
  const TIconResource* icon = FindByName(module.Icons, name);
  if (icon == nullptr) return {};
  const QPixmap image(
      QString::fromUtf8(icon->ImagePath.data(), static_cast<qsizetype>(icon->ImagePath.size())));
  if (image.isNull()) return {};
  return QIcon(image);
}

// "Save && &Exit" becomes "Save & Exit": the pair gives one "&" and skips its second half, the
// single one is dropped. An "&" at the very end is dropped too.
QString DisplayText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        shown += '&';
        ++i;
      }
      continue;
    }
    shown += text[i];
  }
  return QString::fromStdString(shown);
}

}  // namespace vellicor::framework
