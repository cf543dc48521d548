// The desktop program's resources: the menu MENU, the dialogs CHARGEN and ABOUT, and the icon
// Portrait, with the numbers of their commands and controls.
#pragma once

#include "app/framework/resources.h"

namespace vellicor::app {

// Commands of the menu MENU.
enum TMenuCommand : int {
  kCmNew = 101,
  kCmClose = 102,
  kCmExit = 103,
  kCmExport = 104,
  kCmIndividual = 105,
  kCmAbout = 107,
  kCmPrint = 108,
  kCmPrintPreview = 109,
  kCmBookRules = 110,
};

// Controls of the dialog CHARGEN.
enum TCharGenControl : int {
  kIdRaceCaption = 102,
  kIdLevelCaption = 104,
  kIdLevelBar = 122,
  kIdLevelLabel = 123,
  kIdRaceList = 124,
  kIdClassCaption = 125,
  kIdClassList = 126,
};

// Controls of the dialog ABOUT.
enum TAboutControl : int {
  kIdAboutTitle = 101,
  kIdAboutGame = 102,
  kIdAboutFrame = 103,
  kIdAboutPlatform = 104,
  kIdAboutCredits = 105,
  kIdAboutPurpose = 106,
};

inline constexpr const char* kMenuName = "MENU";
inline constexpr const char* kCharGenDialog = "CHARGEN";
inline constexpr const char* kAboutDialog = "ABOUT";
inline constexpr const char* kPortraitIcon = "Portrait";

// The window class of the OK and Cancel buttons, provided by BITBTN.DLL.
inline constexpr const char* kBitButtonClass = "BitButton";

// The resources of the program.
const framework::TResourceModule& VellicorResources();

}  // namespace vellicor::app
