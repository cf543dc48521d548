// Window objects: a top-level window with a caption, a menu loaded from a resource, the icon of
// its window class, a close query, and its commands routed by number.
#pragma once

#include <QIcon>
#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>
#include <string_view>

#include "app/framework/resources.h"

class QAction;
class QMenuBar;
class QShortcut;

namespace vellicor::framework {

// Makes a menu bar from the menu resource of that name; nullptr when there is none. Each item
// carries its command number; grayed items are disabled.
QMenuBar* LoadMenu(const TResourceModule& module, std::string_view name);
// The item of a menu with that command number, or nullptr.
QAction* FindMenuItem(QMenuBar* menu, int command);
// Checks the radio item with that command number, and so unchecks the others of its group;
// false when the menu has no such radio item.
bool CheckMenuRadioItem(QMenuBar* menu, int command);
// Changes the text and the enabled or grayed state of the item with that command number;
// false when the menu has no such item.
bool ModifyMenu(QMenuBar* menu, int command, bool enabled, const QString& text);

// The frame of a window as a screen's available area holds it: moved inside where it sticks
// out, and made smaller, as little as needed, where it is larger than the area.
QRect FittedFrame(const QRect& frame, const QRect& available);
// The frame a window has, or, before the window manager has framed it, a likely one.
QMargins FrameMargins(const QWidget& window);
// Fits a top-level window into its screen's available area (FittedFrame): a window of a fixed
// size is only moved; with move false a window not yet shown keeps the place it will get.
void FitToScreen(QWidget& window, bool move = true);

class TWindow : public QMainWindow {
 public:
  TWindow(QWidget* parent, const QString& caption);

  // Gives the window its menu (it takes the menu over); the menu's commands reach Command.
  void SetMenu(QMenuBar* menu);
  [[nodiscard]] QMenuBar* Menu() const { return menu_; }
  // Opens the menu bar's first pop-up, as F10 does.
  void OpenFirstMenu();

  // Binds a handler to a command number.
  void BindCommand(int command, std::function<void()> handler);
  // Runs the handler bound to the command; other commands do nothing.
  void Command(int command);

  // Asked before the window closes: by its system menu, by CloseWindow, or when the desktop
  // session ends. Only true lets it close.
  virtual bool CanClose() { return true; }
  // The icon of the window's class, asked for when the window is created.
  [[nodiscard]] virtual QIcon ClassIcon() const { return {}; }

  // Creates the window with its class's icon and shows it, fitted to the screen.
  void Create();
  // Closes the window, after the close query.
  void CloseWindow() { close(); }
  // True once the window has agreed to close; it is then destroyed.
  [[nodiscard]] bool Closed() const { return closed_; }

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QMenuBar* menu_ = nullptr;
  QShortcut* f10_ = nullptr;
  bool closed_ = false;
  std::map<int, std::function<void()>> commands_;
};

}  // namespace vellicor::framework
