// The program's resources as the windowing layer reads them: menus, dialog templates and icons,
// each found by name with case ignored.
//
// Dialog templates give positions and sizes in dialog units; the layer turns them into pixels
// from the dialog font (see dialogunits.h).
#pragma once

#include <QIcon>
#include <string_view>
#include <vector>

namespace vellicor::framework {

// Styles of a control in a dialog template; each says what the control's class makes of it.
enum TControlStyle : unsigned {
  kTabStop = 1u << 0,         // the Tab key stops at the control
  kBorder = 1u << 1,          // a frame around the control
  kVerticalScroll = 1u << 2,  // list box: a vertical scroll bar when the entries need one
  kSorted = 1u << 3,          // list box: entries are kept in sorted order
  kNotify = 1u << 4,          // list box: the dialog is told of selection changes
  kCentred = 1u << 5,         // static text: centred (left-aligned without it)
  kGroupBox = 1u << 6,        // button: a frame that groups other controls
  kHorizontal = 1u << 7,      // scroll bar: horizontal
};

// Styles of a dialog as a window.
enum TDialogStyle : unsigned {
  kPopup = 1u << 0,
  kCaptionBar = 1u << 1,
  kSystemMenu = 1u << 2,
  kModalFrame = 1u << 3,
};

// Built-in window classes of the layer; control libraries add others (see library.h).
inline constexpr std::string_view kStaticClass = "Static";
inline constexpr std::string_view kButtonClass = "Button";
inline constexpr std::string_view kListBoxClass = "ListBox";
inline constexpr std::string_view kScrollBarClass = "ScrollBar";

// A rectangle in dialog units.
struct TUnitRect {
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
};

// One control of a dialog template. Texts are UTF-8; "&&" shows as one "&" and a single "&"
// marks the next letter as the control's mnemonic.
struct TControlTemplate {
  int Id = 0;
  std::string_view ClassName;  // a window class, matched with case ignored
  std::string_view Text;
  unsigned Style = 0;  // TControlStyle bits
  TUnitRect Rect;
};

// A dialog template: its caption, place and size (from the parent's client area), and its
// controls in template order, which is also the order of the Tab key.
struct TDialogTemplate {
  std::string_view Name;
  std::string_view Caption;
  unsigned Style = 0;  // TDialogStyle bits
  TUnitRect Rect;
  std::vector<TControlTemplate> Controls;
};

// One item of a pop-up menu: a command, or when the command is 0 a separator, or a pop-up of
// its own when it has items. A "&" in a text marks the mnemonic, as in dialog templates.
struct TMenuItemTemplate {
  std::string_view Text;
  int Command = 0;
  bool Grayed = false;
  std::string_view Shortcut = {};  // a key sequence such as "Ctrl+N", shown beside the text
  // Above 0: a radio item, one of the items of its pop-up with the same number, of which one
  // is checked (CheckMenuRadioItem); none is until one is checked.
  int RadioGroup = 0;
  std::vector<TMenuItemTemplate> Items = {};  // the items of a pop-up within the pop-up
};

struct TPopupTemplate {
  std::string_view Text;
  std::vector<TMenuItemTemplate> Items;
};

// A menu bar.
struct TMenuTemplate {
  std::string_view Name;
  std::vector<TPopupTemplate> Popups;
};

// An icon: its name and the image in the program's Qt resources.
struct TIconResource {
  std::string_view Name;
  std::string_view ImagePath;  // e.g. ":/vellicor/PORTRAIT.png"
};

// All resources of one program (its instance, as the windowing system calls it).
struct TResourceModule {
  std::vector<TMenuTemplate> Menus;
  std::vector<TDialogTemplate> Dialogs;
  std::vector<TIconResource> Icons;
};

// Lookups by name, with case ignored; nullptr when there is no such resource.
const TMenuTemplate* FindMenuTemplate(const TResourceModule& module, std::string_view name);
const TDialogTemplate* FindDialogTemplate(const TResourceModule& module, std::string_view name);

// The icon of that name; a null icon when there is none or its image cannot be read.
QIcon LoadIcon(const TResourceModule& module, std::string_view name);

// True when two names are equal with case ignored (ASCII letters).
bool SameName(std::string_view a, std::string_view b);

// A template text as it shows: "&&" becomes "&", a single "&" is dropped.
QString DisplayText(std::string_view text);

}  // namespace vellicor::framework
