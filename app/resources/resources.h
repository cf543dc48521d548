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
  kCmParty = 110,
  kCmAlignment = 111,
  kCmBookRules = 112,
  // Options > Sex: the sex of the characters generated.
  kCmSexAsTables = 201,
  kCmSexFemale = 202,
  kCmSexMale = 203,
  kCmSexRandom = 204,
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

// Controls of the dialog PARTY: a race (or random), the rows of the party, a level position.
enum TPartyControl : int {
  kIdPartyRaceCaption = 201,
  kIdPartyRaceList = 202,
  kIdPartyClassCaption = 203,
  kIdPartyClassList = 204,
  kIdPartyAdd = 205,
  kIdPartyRemove = 206,
  kIdPartyCaption = 207,
  kIdPartyList = 208,
  kIdPartyLevelCaption = 209,
  kIdPartyLevelLabel = 210,
  kIdPartyLevelBar = 211,
};

// Controls of the dialog ALIGNMENT.
enum TAlignmentControl : int {
  kIdAlignmentCaption = 301,
  kIdAlignmentList = 302,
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
inline constexpr const char* kPartyDialog = "PARTY";
inline constexpr const char* kAlignmentDialog = "ALIGNMENT";
inline constexpr const char* kPortraitIcon = "Portrait";

// The window class of the OK and Cancel buttons, provided by BITBTN.DLL.
inline constexpr const char* kBitButtonClass = "BitButton";

// The resources of the program.
const framework::TResourceModule& VellicorResources();

}  // namespace vellicor::app
