/*
 * Builds menu bars from resource templates, keeps window frames inside the screen, and gives
 * top-level windows numbered commands. The number travels as a property of the menu action:
 * AddItems stores it, FindMenuItem searches by it, and SetMenu's connection reads it back when an
 * item is triggered and hands it to Command, which runs the bound handler through Dispatch.
 * Placing works on the outer frame, so sizes are grown by FrameMargins for measuring and shrunk
 * again before a resize.
 */
#include "app/framework/window.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QWindow>
#include <algorithm>
#include <map>

#include "app/framework/application.h"

namespace vellicor::framework {

namespace {

constexpr const char* kCommandProperty = "vellicorCommand";

// A window manager's frame as most draw it: a title bar and thin borders.
constexpr QMargins kLikelyFrame(4, 30, 4, 4);

QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

namespace {

void AddItems(QMenu* menu, const std::vector<TMenuItemTemplate>& items) {
  // The map belongs to this call, so equal group numbers join radio items only within one pop-up;
  // a submenu starts with groups of its own.
  std::map<int, QActionGroup*> groups;
  for (const auto& item : items) {
    // Tested before the command: an item with items below it becomes a submenu whatever its
    // number, and only a childless 0 is a separator.
    if (!item.Items.empty()) {
      AddItems(menu->addMenu(Text(item.Text)), item.Items);
      continue;
    }
    if (item.Command == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(Text(item.Text));
    action->setProperty(kCommandProperty, item.Command);
    action->setEnabled(!item.Grayed);
    if (item.RadioGroup > 0) {
      QActionGroup*& group = groups[item.RadioGroup];
      if (group == nullptr) group = new QActionGroup(menu);
      action->setCheckable(true);
      action->setActionGroup(group);
    }
    if (!item.Shortcut.empty()) {
      action->setShortcut(QKeySequence(Text(item.Shortcut), QKeySequence::PortableText));
      // The window has the menu bar; its items' keys work wherever the focus is in it.
      action->setShortcutContext(Qt::WindowShortcut);
    }
  }
}

}  // namespace

QMenuBar* LoadMenu(const TResourceModule& module, std::string_view name) {
  const TMenuTemplate* menu = FindMenuTemplate(module, name);
  if (menu == nullptr) return nullptr;
  auto* bar = new QMenuBar();
  for (const auto& popup : menu->Popups) AddItems(bar->addMenu(Text(popup.Text)), popup.Items);
  return bar;
}

QAction* FindMenuItem(QMenuBar* menu, int command) {
  if (menu == nullptr) return nullptr;
  // The search goes down into submenus too, and the first item with the number wins.
  for (QAction* action : menu->findChildren<QAction*>()) {
    const QVariant c = action->property(kCommandProperty);
    // Separators and submenu titles lack the property; without isValid they would read as command
    // 0.
    if (c.isValid() && c.toInt() == command) return action;
  }
  return nullptr;
}

bool CheckMenuRadioItem(QMenuBar* menu, int command) {
  QAction* action = FindMenuItem(menu, command);
  if (action == nullptr || !action->isCheckable()) return false;
  action->setChecked(true);
  return true;
}

bool ModifyMenu(QMenuBar* menu, int command, bool enabled, const QString& text) {
  QAction* action = FindMenuItem(menu, command);
  if (action == nullptr) return false;
  action->setText(text);
  action->setEnabled(enabled);
  return true;
}

QRect FittedFrame(const QRect& frame, const QRect& available) {
  QRect fitted = frame;
  fitted.setWidth(std::min(frame.width(), available.width()));
  fitted.setHeight(std::min(frame.height(), available.height()));
  // The size was cut to the area first, so the upper limit of the clamp never falls below the
  // lower one. With an area from 0 to 1919 and a frame 400 wide at 1800, the limit is 1919 - 400 +
  // 1 = 1520, and the frame moves there.
  fitted.moveLeft(
      std::clamp(fitted.left(), available.left(), available.right() - fitted.width() + 1));
  fitted.moveTop(
      std::clamp(fitted.top(), available.top(), available.bottom() - fitted.height() + 1));
  return fitted;
}

QMargins FrameMargins(const QWidget& window) {
  const QWindow* handle = window.windowHandle();
  // Null margins count as not yet known, so even a visible window can get the likely frame.
  if (handle != nullptr && window.isVisible() && !handle->frameMargins().isNull())
    return handle->frameMargins();
  return kLikelyFrame;
}

void FitToScreen(QWidget& window, bool move) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const QMargins margins = FrameMargins(window);
  const QRect frame(window.pos(), window.size().grownBy(margins));
  const QRect fitted = FittedFrame(frame, screen->availableGeometry());
  const bool fixed = window.minimumSize() == window.maximumSize();
  if (!fixed && fitted.size() != frame.size()) window.resize(fitted.size().shrunkBy(margins));
  if (move && fitted.topLeft() != frame.topLeft()) window.move(fitted.topLeft());
}

TWindow::TWindow(QWidget* parent, const QString& caption) : QMainWindow(parent) {
  setWindowTitle(caption);
  // An accepted close destroys the object, so a window must be made with new, and pointers to it
  // are not to be used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setCentralWidget(new QWidget(this));
}

void TWindow::SetMenu(QMenuBar* menu) {
  menu_ = menu;
  setMenuBar(menu);
  if (menu == nullptr) return;
  // The title that Alt alone arms shows it, as the one under the mouse does; the style would
  // draw it plain.
  menu->setStyleSheet(
      QStringLiteral("QMenuBar::item:selected { background: palette(highlight); color: "
                     "palette(highlighted-text); }"));
  // F10 opens the first menu, as on other desktops; Alt with a mnemonic letter is Qt's own.
  if (f10_ == nullptr) {
    f10_ = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(f10_, &QShortcut::activated, this, [this] { OpenFirstMenu(); });
  }
  connect(menu, &QMenuBar::triggered, this, [this](QAction* action) {
    const QVariant c = action->property(kCommandProperty);
    if (c.isValid()) Command(c.toInt());
  });
}

void TWindow::OpenFirstMenu() {
  if (menu_ == nullptr || menu_->actions().isEmpty()) return;
  menu_->setActiveAction(menu_->actions().constFirst());
}

void TWindow::BindCommand(int command, std::function<void()> handler) {
  commands_[command] = std::move(handler);
}

void TWindow::Command(int command) {
  const auto it = commands_.find(command);
  if (it != commands_.end()) Dispatch(it->second);
}

void TWindow::Create() {
  if (const QIcon icon = ClassIcon(); !icon.isNull()) setWindowIcon(icon);
  // Unless placed already, in the middle of the screen: where a window manager would put it
  // is not known, and it might leave the window's lower edge off the screen.
  if (!testAttribute(Qt::WA_Moved) && screen() != nullptr) {
    const QRect frame(QPoint(), size().grownBy(FrameMargins(*this)));
    // The frame starts at the origin, so the difference of the centres is its top left: an 800 by
    // 600 frame in a 1920 by 1080 area goes to 959 - 399 = 560 and 539 - 299 = 240.
    move(screen()->availableGeometry().center() - frame.center());
  }
  // Centring a window taller than the area puts its title bar above the upper edge; this brings it
  // back.
  FitToScreen(*this);
  show();
}

void TWindow::closeEvent(QCloseEvent* event) {
  // Starts as a refusal, so only a CanClose that ran to its end and returned true closes the
  // window.
  bool agreed = false;
  Dispatch([&] { agreed = CanClose(); });
  if (agreed) {
    closed_ = true;
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace vellicor::framework
