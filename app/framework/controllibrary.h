// What a control library and the windowing layer agree on.
//
// A control library is a shared library that the program loads with LoadLibrary. Loading it
// calls its attach function, which registers the window classes it provides; FreeLibrary calls
// its detach function, which unregisters them, before the library is released. A dialog
// template names a window class for each control, and the dialog makes the control through the
// class's factory. This header is all a control library needs of the layer.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace vellicor::framework {

// What the dialog gives the factory of a window class for one control of its template.
struct TControlParams {
  QWidget* Parent = nullptr;  // the dialog
  int Id = 0;
  QString Text;        // the template text, as it shows (see DisplayText)
  unsigned Style = 0;  // TControlStyle bits
  // Tells the dialog: a command (code 0, as a push button sends its id when clicked) or a
  // notification code of the control.
  std::function<void(int id, int code)> Notify;
  // Tells the dialog of a horizontal scroll: scroll code, thumb position, control id.
  std::function<void(int code, int thumb, int id)> HorizontalScroll;
};

// Makes the control as a child of params.Parent; the dialog places and sizes it afterwards.
using TControlFactory = QWidget* (*)(const TControlParams& params);

// The layer's class registry as a control library sees it.
struct TWindowClassTable {
  // Registers a class; false when a class of that name (case ignored) exists.
  bool (*Register)(const char* name, TControlFactory factory);
  void (*Unregister)(const char* name);
};

// The functions a control library exports with C linkage under these names.
using TLibraryAttach = bool (*)(const TWindowClassTable* classes);
using TLibraryDetach = void (*)(const TWindowClassTable* classes);
inline constexpr const char* kLibraryAttachName = "VellicorLibraryAttach";
inline constexpr const char* kLibraryDetachName = "VellicorLibraryDetach";

}  // namespace vellicor::framework
