#include "app/resources/resources.h"

namespace vellicor::app {

namespace {

using framework::kBorder;
using framework::kButtonClass;
using framework::kCaptionBar;
using framework::kCentred;
using framework::kGroupBox;
using framework::kHorizontal;
using framework::kListBoxClass;
using framework::kModalFrame;
using framework::kNotify;
using framework::kPopup;
using framework::kScrollBarClass;
using framework::kSorted;
using framework::kStaticClass;
using framework::kSystemMenu;
using framework::kTabStop;
using framework::kVerticalScroll;
using framework::TResourceModule;

constexpr unsigned kDialogFrame = kPopup | kCaptionBar | kSystemMenu | kModalFrame;
constexpr unsigned kListStyle = kNotify | kBorder | kVerticalScroll | kTabStop;

// The menu bar of the main window, with mnemonics and the usual keys of a desktop.
framework::TMenuTemplate Menu() {
  return {kMenuName,
          {{"&File",
            {{"&New", kCmNew, false, "Ctrl+N"},
             {"&Close", kCmClose, false, "Ctrl+W"},
             {"&Export...", kCmExport, true, "Ctrl+E"},
             {"&Print...", kCmPrint, true, "Ctrl+P"},
             {"Print Pre&view...", kCmPrintPreview, true},
             {"", 0},
             {"E&xit", kCmExit, false, "Ctrl+Q"}}},
           {"&Item", {{"&Individual", kCmIndividual, true, "Ctrl+G"}}},
           {"&Options", {{"&Book Rules", kCmBookRules}}},
           {"&Help", {{"&About...", kCmAbout, false, "F1"}}}}};
}

// The Generate Character dialog.
framework::TDialogTemplate CharGen() {
  return {kCharGenDialog,
          "Generate Character",
          kDialogFrame,
          {21, 35, 212, 178},
          {
              {kIdRaceCaption, kStaticClass, "Race", 0, {12, 3, 56, 12}},
              {kIdRaceList, kListBoxClass, "", kListStyle | kSorted, {11, 16, 77, 107}},
              {kIdClassCaption, kStaticClass, "Class", 0, {104, 3, 65, 12}},
              {kIdClassList, kListBoxClass, "", kListStyle, {103, 16, 98, 104}},
              {kIdLevelCaption, kStaticClass, "Level: ", 0, {12, 133, 19, 11}},
              {kIdLevelLabel, kStaticClass, "1", kCentred, {33, 133, 31, 11}},
              {kIdLevelBar, kScrollBarClass, "", kHorizontal | kTabStop, {70, 133, 134, 12}},
              {1, kBitButtonClass, "MyClass", kTabStop, {58, 152, 32, 20}},
              {2, kBitButtonClass, "MyClass", kTabStop, {123, 152, 32, 20}},
          }};
}

// The About box; the controls in template order, which is not their order from the top.
framework::TDialogTemplate About() {
  return {
      kAboutDialog,
      "About Vellicor",
      kDialogFrame,
      {10, 35, 140, 106},
      {
          {kIdAboutTitle, kStaticClass, "Vellicor", kCentred, {25, 11, 88, 10}},
          {kIdAboutGame, kStaticClass, "Advanced Dungeons && Dragons", kCentred, {4, 28, 131, 9}},
          {kIdAboutFrame, kButtonClass, "", kGroupBox, {20, 2, 99, 23}},
          {kIdAboutPlatform, kStaticClass, "For Windows", kCentred, {44, 54, 50, 12}},
          {kIdAboutCredits, kStaticClass, "By the Vellicor team", kCentred, {19, 67, 100, 11}},
          {1, kBitButtonClass, "MyClass", 0, {53, 80, 32, 20}},
          {kIdAboutPurpose, kStaticClass, "Game Playing Aid", kCentred, {24, 41, 91, 12}},
      }};
}

}  // namespace

const TResourceModule& VellicorResources() {
  static const TResourceModule module = {
      {Menu()},
      {CharGen(), About()},
      {{"PORTRAIT", ":/vellicor/PORTRAIT.png"}},
  };
  return module;
}

}  // namespace vellicor::app
