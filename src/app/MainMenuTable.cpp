/*
 * Builds the menu table at compile time by expanding each LUMA_MENU row of MainMenuTable.inc into
 * a TMenuEntry, casting the group and the string keys. The table, the top-menu names and the popup
 * names are exposed as spans over static arrays. The helpers read one entry at a time: the
 * separator test, the hidden-at-start names and the translated caption. The caption falls back to
 * the French text when a row has no first key.
 */
#include "app/MainMenuTable.h"

#include "app/Commun.h"
#include "i18n/TraductionMnu.h"

#include <string_view>

namespace {

constexpr int TrNone = TrNoneValue;

// Each row of the .inc becomes one element, in file order. The macro's twelve arguments map one to
// one onto TMenuEntry's fields in declaration order, so a new field needs a new macro argument in
// the same place.
constexpr TMenuEntry Entries[] = {
#define LUMA_MENU(Group, Name, Parent, Caption, Key1, Key2, Joiner, Mode, Dialog, ShortCut, Again, Tag)                \
  {static_cast<TMenuGroup>(Group),                                                                                     \
   Name,                                                                                                               \
   Parent,                                                                                                             \
   Caption,                                                                                                            \
   static_cast<int>(Key1),                                                                                             \
   static_cast<int>(Key2),                                                                                             \
   Joiner,                                                                                                             \
   Mode,                                                                                                               \
   Dialog,                                                                                                             \
   ShortCut,                                                                                                           \
   Again,                                                                                                              \
   Tag},
#include "app/MainMenuTable.inc"
#undef LUMA_MENU
};

constexpr const char* TopMenus[] = {"MenuFichier",   "MenuEdition", "MenuImage",  "MenuCalque",
                                    "MenuSelection", "MenuReglage", "MenuFiltre", "MenuAffichage",
                                    "MenuOutils",    "MenuFenetre", "MenuAide"};

constexpr const char* Popups[] = {"PopImg", "PopSel", "PopForm", "PopZoom", "PopTortion", "PopCalque", "PopPath"};

constexpr const char* HiddenSeparators[] = {"SepExtensionShell", "SepLumaBridge", "MenuSepPluginCalqueNew", "ImgSep"};

// TrNone maps to an empty string, so an unused Key2 adds nothing to a cmPlain caption.
QString TrText(int Key) { return Key == TrNone ? QString() : Tr(static_cast<TrId>(Key)); }

} // namespace

std::span<const TMenuEntry> MainMenuEntries() { return Entries; }
std::span<const char* const> TopMenuNames() { return TopMenus; }
std::span<const char* const> PopupMenuNames() { return Popups; }

// The caption must be exactly "-". The && stops at a first character other than '-', so an empty
// caption never reads index 1.
bool IsSeparator(const TMenuEntry& Entry) { return Entry.Caption[0] == u'-' && Entry.Caption[1] == 0; }

bool StartsHidden(const TMenuEntry& Entry) {
  for (const char* Name : HiddenSeparators)
    if (std::string_view(Name) == Entry.Name) return true;
  return false;
}

QString TranslatedCaption(const TMenuEntry& Entry) {
  QString Text;
  if (Entry.Mode == cmBeforeColon) {
    Text = TextBeforeColon(TrText(Entry.Key1));
  } else {
    Text = TrText(Entry.Key1) + QString::fromUtf8(Entry.Joiner) + TrText(Entry.Key2);
    // A row without Key1 keeps its French caption and discards whatever Joiner and Key2 gave.
    if (Entry.Key1 == TrNone) Text = QString::fromUtf16(Entry.Caption);
  }
  return Entry.Dialog ? FormatCaption(Text, 1) : Text;
}
