// The menus in the language module's words: each routine captions the items
// of its rows of the menu table (one group per routine), wherever the items
// stand. An item whose strings the module lacks gets an empty caption.
#include "app/MainMenuTable.h"
#include "app/ui/MainForm.h"
#include "i18n/LibLang.h"

#include <QAction>

namespace {

void TranslateMenuGroup(const TMainForm& Form, TMenuGroup Group) {
  if (!TranslationLoaded()) return;
  for (const TMenuEntry& E : MainMenuEntries())
    if (E.Group == Group && !IsSeparator(E))
      if (QAction* Item = Form.MenuItem(QString::fromLatin1(E.Name))) Item->setText(TranslatedCaption(E));
}

} // namespace

void TMainForm::TranslateMainMenu() {
  if (!TranslationLoaded()) return;
  TranslateFileMenu();
  TranslateEditMenu();
  TranslateLayerMenu();
  TranslateSelectionMenu();
  TranslateImageMenu();
  TranslateAdjustMenu();
  TranslateFilterMenu();
  TranslateToolsMenu();
  TranslateViewMenu();
  TranslateWindowMenu();
  TranslateHelpMenu();
}

void TMainForm::TranslateFileMenu() { TranslateMenuGroup(*this, mgFile); }
void TMainForm::TranslateEditMenu() { TranslateMenuGroup(*this, mgEdit); }
void TMainForm::TranslateLayerMenu() { TranslateMenuGroup(*this, mgLayer); }
void TMainForm::TranslateSelectionMenu() { TranslateMenuGroup(*this, mgSelection); }
void TMainForm::TranslateImageMenu() { TranslateMenuGroup(*this, mgImage); }
void TMainForm::TranslateAdjustMenu() { TranslateMenuGroup(*this, mgAdjust); }
void TMainForm::TranslateFilterMenu() { TranslateMenuGroup(*this, mgFilter); }
void TMainForm::TranslateToolsMenu() { TranslateMenuGroup(*this, mgTools); }
void TMainForm::TranslateViewMenu() { TranslateMenuGroup(*this, mgView); }
void TMainForm::TranslateWindowMenu() { TranslateMenuGroup(*this, mgWindow); }
void TMainForm::TranslateHelpMenu() { TranslateMenuGroup(*this, mgHelp); }
void TMainForm::TranslatePopupMenus() { TranslateMenuGroup(*this, mgPopups); }
