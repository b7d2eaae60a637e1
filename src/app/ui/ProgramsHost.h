// What the main window's outside-program commands share
// (MainForm_Programs.cpp for the filter, import and export programs,
// MainForm_Companions.cpp for the companion programs; the about items also
// for the 8BF host and FreeImage).
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class TMainForm;

// A command item with Caption ("..." added when Ellipsis) and Tag under the
// menu named Parent, which becomes visible and enabled; Owner's child
// handles its clicks.
QAction* AddExeMenuItem(TMainForm& F, QObject* Owner, const QString& Caption, const char* Parent,
                        std::function<void(QAction*)> OnClick, int Tag, bool Ellipsis);
// An item under Help > "A propos des modules" showing About; that submenu
// shows from its first item on.
QAction* AddAboutItem(TMainForm& F, QObject* Owner, const QString& Caption, const QString& About, int Tag);
// An outside program's items: its about item (ACaption, AboutTag, showing
// About); then for Mode 1 (new layer) a command ACaption + "..." under
// Layer > "Nouveau", for Mode 0 (filter) one under Filter > "Module
// externe" ("..." only when the program shows its window: Visible), each
// with MenuTag and ClickEvent and the separator above shown; Modes 2
// (import) and 3 (export) add only the about item. The command item, else
// nullptr.
QAction* AddPluginExeMenus(TMainForm& F, QObject* Owner, const QString& ACaption,
                           std::function<void(QAction*)> ClickEvent, int Mode, int MenuTag, int AboutTag,
                           const QString& About, bool Visible = true);
// Start 1: the outside-program state, the frame disabled (events go on while
// a program works for the window) and Msg in the status bar, all of it or,
// failing, none; 0 leaves it and brings the main window back
// (RestoreApplication).
void PreparerModuleExe(TMainForm& F, int Start, const QString& Msg);
// The main window un-minimised and in front, active or under the dialog
// that takes its keyboard: the user may have put it away while an outside
// program worked.
void RestoreApplication(TMainForm& F);

// The work rectangle of the current layer written as the layer exchange
// file (default path): Kind 1 with the layer's mask as alpha, 2 also with
// the selection's shape cut into it, else without alpha. False for an empty
// work rectangle, and after the message when the file could not be written.
bool ExportToModule(TMainForm& F, int Kind);

// The companion programs' commands and the channel they answer through.
void StartCompanionPrograms(TMainForm& F, const QString& SettingsFile);
