/*
 * Holds the menu, the dialogs and the portrait of the program as plain data. Each function builds
 * one template, and VellicorResources gathers them into the one module that the windows and
 * dialogs take theirs from. Dialog code reaches a control by the id given here and relies on its
 * class and style, so a change here must agree with that code. A control's four numbers are its
 * left, top, width and height within the dialog.
 */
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
// Leaves out kSorted, so a list with this style keeps the order in which its rows were added; a
// list to be sorted must ask for it.
constexpr unsigned kListStyle = kNotify | kBorder | kVerticalScroll | kTabStop;

// The radio groups of the menu.
constexpr int kSexGroup = 1;

// The menu bar of the main window, with mnemonics and the usual keys of a desktop.
framework::TMenuTemplate Menu() {
  // The true marks items that start grayed: they need an open document or characters in the view.
  // Empty braces hold the place of a shortcut, so that the group number after them lands in its
  // own field. The four choices of Sex share a group, so one is checked at a time, while Book
  // Rules has none and is checked by itself. Mnemonic letters differ within a menu, which is why
  // Print Preview takes the v and leaves the P to Print.
  return {kMenuName,
          {{"&File",
            {{"&New", kCmNew, false, "Ctrl+N"},
             {"&Close", kCmClose, false, "Ctrl+W"},
             {"&Export...", kCmExport, true, "Ctrl+E"},
             {"&Print...", kCmPrint, true, "Ctrl+P"},
             {"Print Pre&view...", kCmPrintPreview, true},
             {"", 0},
             {"E&xit", kCmExit, false, "Ctrl+Q"}}},
           {"&Item",
            {{"&Individual", kCmIndividual, true, "Ctrl+G"},
             {"&Party...", kCmParty, true, "Ctrl+Shift+G"}}},
           {"&Options",
            {{"&Sex",
              0,
              false,
              {},
              0,
              {{"As the &Tables Give", kCmSexAsTables, false, {}, kSexGroup},
               {"&Female", kCmSexFemale, false, {}, kSexGroup},
               {"&Male", kCmSexMale, false, {}, kSexGroup},
               {"&Random", kCmSexRandom, false, {}, kSexGroup}}},
             {"&Alignment...", kCmAlignment, false},
             {"&Book Rules", kCmBookRules}}},
           {"&Help", {{"&About...", kCmAbout, false, "F1"}}}}};
}

// The Generate Character dialog.
framework::TDialogTemplate CharGen() {
  // Only the race list here is sorted, so its row numbers follow the alphabet and say nothing of
  // the order in which the races were added. The ids 1 and 2 are the usual Windows ones for OK and
  // Cancel, here and in the other dialogs.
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

// The party's dialog: the classes of each row, how many of each, one race or random for all,
// one level position.
framework::TDialogTemplate Party() {
  // Both the race and the class list must stay unsorted, because TPartyDialog uses the number of a
  // row as the race or as an index into lines_. The columns run from 8 to 88, 96 to 188, 194 to
  // 236 and 242 to 318, which leaves 8 free at the right of a width of 326; the level bar ends at
  // 318 too. A wider column has to move those after it.
  return {kPartyDialog,
          "Party",
          kDialogFrame,
          {21, 35, 326, 178},
          {
              {kIdPartyRaceCaption, kStaticClass, "Race", 0, {8, 3, 60, 10}},
              {kIdPartyRaceList, kListBoxClass, "", kListStyle, {8, 14, 80, 112}},
              {kIdPartyClassCaption, kStaticClass, "Class", 0, {96, 3, 80, 10}},
              {kIdPartyClassList, kListBoxClass, "", kListStyle, {96, 14, 92, 112}},
              {kIdPartyAdd, kButtonClass, "&Add >", kTabStop, {194, 44, 42, 14}},
              {kIdPartyRemove, kButtonClass, "< Re&move", kTabStop, {194, 64, 42, 14}},
              {kIdPartyCaption, kStaticClass, "Party", 0, {242, 3, 76, 10}},
              {kIdPartyList, kListBoxClass, "", kListStyle, {242, 14, 76, 112}},
              {kIdPartyLevelCaption, kStaticClass, "Level position: ", 0, {8, 133, 52, 11}},
              {kIdPartyLevelLabel, kStaticClass, "1", kCentred, {60, 133, 20, 11}},
              {kIdPartyLevelBar, kScrollBarClass, "", kHorizontal | kTabStop, {84, 133, 234, 12}},
              {1, kBitButtonClass, "MyClass", kTabStop, {110, 152, 32, 20}},
              {2, kBitButtonClass, "MyClass", kTabStop, {184, 152, 32, 20}},
          }};
}

// Options > Alignment: any, one alignment, or a word several share.
framework::TDialogTemplate Alignment() {
  // The two buttons stand 28 from either side: the first starts at 28, and the second ends at 90 +
  // 32 = 122 of 150. The list ends at 144, 8 above them.
  return {kAlignmentDialog,
          "Alignment",
          kDialogFrame,
          {21, 35, 150, 178},
          {
              {kIdAlignmentCaption, kStaticClass, "The characters' alignment", 0, {8, 3, 134, 10}},
              {kIdAlignmentList, kListBoxClass, "", kListStyle, {8, 14, 134, 130}},
              {1, kBitButtonClass, "MyClass", kTabStop, {28, 152, 32, 20}},
              {2, kBitButtonClass, "MyClass", kTabStop, {90, 152, 32, 20}},
          }};
}

// The About box; the controls in template order, which is not their order from the top.
framework::TDialogTemplate About() {
  // The doubled ampersand shows as one; a single one would mark a mnemonic. The frame is a button
  // class control with the group box style, as Windows has it, and must enclose the title: it
  // spans 20 to 119 across and 2 to 25 down, the title 25 to 113 and 11 to 21. With one button
  // there is nothing to cancel, so id 2 is absent.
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
  // Built at the first call and kept until the program ends, so callers such as the main window
  // may hold the reference. A new dialog has to be listed here besides being written above. The
  // portrait's path starts with ":/", so it is read from the resources built into the program and
  // not from a folder on disk.
  static const TResourceModule module = {
      {Menu()},
      {CharGen(), About(), Party(), Alignment()},
      {{"PORTRAIT", ":/vellicor/PORTRAIT.png"}},
  };
  return module;
}

}  // namespace vellicor::app
