// The menu and toolbar state of the main window: the state snapshot the
// rules read, the top menus' opening handlers, the toolbar buttons' rules,
// and the refresh before every short-cut, so that the short-cut of an item
// the menu would show disabled runs nothing and beeps.
#include "app/MenuState.h"
#include "app/ZoomSteps.h"
#include "app/ui/MainForm.h"

#include "document/Calque.h"
#include "document/Pattern.h"
#include "i18n/LibLang.h"
#include "platform/Beep.h"
#include "ui/SpecialEdit.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolBar>
#include <QVarLengthArray>

#include <algorithm>
#include <new>

namespace {

// Runs the rules before the application matches a key against the
// short-cuts.
class TShortCutGate final : public QObject {
public:
  explicit TShortCutGate(TMainForm& Form) : QObject(&Form), FForm(Form) {}

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    // A refresh that ran out of memory leaves stale states, under which a
    // disabled item's short-cut could run: the short-cut that follows
    // refreshes them first, and its failure is the short-cut's, which then
    // runs nothing. A key that is no short-cut does its own work, which
    // says whether memory is short: the refresh's failure is not its.
    if (Event->type() == QEvent::Shortcut) {
      if (FStale) Refresh();
      return false;
    }
    // The key's override goes from the focus widget up through its parents,
    // with no event between: the states are refreshed once for it.
    if (Event->type() != QEvent::ShortcutOverride || !Watched->isWidgetType()) {
      FRefreshedFor = nullptr;
      return false;
    }
    if (Event == FRefreshedFor) return false;
    FRefreshedFor = Event;
    try {
      Refresh();
    } catch (const std::bad_alloc&) {
    }
    return false;
  }

private:
  void Refresh() {
    FStale = true;
    FForm.RefreshMenuStates();
    FStale = false;
  }

  TMainForm& FForm;
  bool FStale = false;
  const QEvent* FRefreshedFor = nullptr;
};

// The top menus with rules here (the file menu has its own, MenuFichierClick).
constexpr const char* RuledMenus[] = {"MenuEdition",   "MenuSelection", "MenuImage", "MenuReglage", "MenuFiltre",
                                      "MenuAffichage", "MenuOutils",    "MenuAide",  "MenuCalque"};

} // namespace

TMenuSnapshot TMainForm::MenuSnapshot() const {
  TMenuSnapshot S;
  S.DialogueForm = !FDialogueForm.isNull();
  S.Blocked = DisableMenu();
  S.ClipboardImage = CollagePossible(false);
  S.ModulesPresent = FlagPlugins;
  S.ImpressionPossible = ImpressionPossible;
  S.MasksFolderSet = !FDataFolders.MasqueDir.isEmpty();
  S.ImageWindowCount = static_cast<int>(ImageWindows().size());
  S.AnyWindowUndo = AnyUndoLeft();
  S.ToolPaletteShown = FSettings.ToolsPalette;
  S.CadreOmbre = FSettings.CadreOmbre;
  S.LastFilter = static_cast<bool>(FLastFilter.Event);
  S.LastFilterCaption = FLastFilter.Caption;
  S.LastFilterFlag = FLastFilter.Flag;
  S.PatternStored = !CurrentPattern().BmpEmpty();
  if (!UneImage()) return S;
  const TNewImgForm* W = EnfantActif();
  const TMyImageLayered& Img = Image();
  const TLayerItem* L = Img.CurrentLayer();
  const TLayerItem& Bkg = Img.Layers()[0];
  S.Image = true;
  S.Mode16M = Mode16M();
  S.RGBA = ModeRGBA(true);
  S.BkgMask = ModeRGBA(false);
  S.LayerEditable = L && !IsLayerLockedOrHidden(Img);
  S.PixelLayer = L && !IsNonBitmapLayer(Img);
  S.LayerVisible = IsLayerVisible(Img);
  S.LayerHasMask = HasAlpha();
  S.CurrentIsBackground = IsBackgroundLayer(Img);
  S.LayerCount = Img.Layers().Count();
  S.AnyLayerVisible = AnyLayerVisible(Img);
  S.BkgTransparent = Bkg.Bitmap().Transparent;
  S.BkgNeedsTransparency = Img.NeedBkgTransparency();
  S.BkgLocked = Bkg.Locked;
  S.BkgVisible = Bkg.Visible;
  S.LayerIndex = Img.LayerIndex();
  S.LayerLocked = IsLayerLocked(Img);
  S.TextLayer = L && L->LayerType == ltData;
  S.LayerShadow = L && L->ShadowInfos.DrawShadow;
  if (S.LayerIndex > 0) {
    const TLayerItem& Below = Img.Layers()[S.LayerIndex - 1];
    S.BelowMergeable = Below.LayerType == ltBitmap && !Below.Locked && Below.Visible;
  }
  S.VisibleAndHidden = HasVisibleAndHiddenLayers(Img);
  S.ClipboardMask = CollagePossible(true);
  if (const TSelectionControl* Sl = Sel()) {
    S.Selection = Sl->Visible();
    S.ShapeCopied = ShapeCopied();
    S.SelInverted = Sl->Invert();
    S.SelShape = Sl->Shape();
    S.SelShowBounds = Sl->ShowBounds();
    S.SelAnimated = Sl->Animated();
    S.SelAspectRatio = Sl->AspectRatio;
  }
  S.SelFromCentre = W->Image->OriginCenter;
  const TUndoItem* Current = W->ListeUndo->CurrentUndo();
  S.HasUndo = Current != nullptr;
  S.HasRedo = W->ListeUndo->NextUndo() != nullptr;
  if (Current) {
    S.UndoCaption = Current->Caption;
    S.UndoKind = Current->GetFlag(2);
    S.UndoNoFade = Current->GetFlag(8) == 1;
  }
  const double Zoom = W->Image->Zoom();
  S.ZoomInPossible = NextZoomStep(Zoom, true) >= 0;
  S.ZoomOutPossible = NextZoomStep(Zoom, false) >= 0;
  S.ZoomStep = ZoomEditStep();
  S.FromFile = W->IsFileSource();
  S.Modified = W->Modified();
  S.ShowGrid = W->Image->ShowGrid;
  S.GridAlign = W->Image->GridAlign;
  return S;
}

void TMainForm::ApplyMenuRules(const QString& MenuName) { ApplyMenuRules(MenuName, MenuSnapshot()); }

void TMainForm::ApplyMenuRules(const QString& MenuName, const TMenuSnapshot& S) {
  TMenuState M;
  if (MenuName == QLatin1String("MenuEdition"))
    M = EditionMenuState(S, {Tr(TrId::GetTrMnuRepeat), Tr(TrId::GetTrMnuFade)});
  else if (MenuName == QLatin1String("MenuSelection"))
    M = SelectionMenuState(S, Tr(TrId::GetTrMnuSelShow), Tr(TrId::GetTrMnuSelHide));
  else if (MenuName == QLatin1String("MenuImage"))
    M = ImageMenuState(S);
  else if (MenuName == QLatin1String("MenuReglage"))
    M = ReglageMenuState(S);
  else if (MenuName == QLatin1String("MenuFiltre"))
    M = FiltreMenuState(S);
  else if (MenuName == QLatin1String("MenuAffichage"))
    M = AffichageMenuState(S);
  else if (MenuName == QLatin1String("MenuOutils"))
    M = OutilsMenuState(S);
  else if (MenuName == QLatin1String("MenuAide"))
    M = AideMenuState(S);
  else if (MenuName == QLatin1String("MenuCalque"))
    M = CalqueMenuState(S);
  else if (MenuName == QLatin1String("PopCalque"))
    M = PopCalqueState(S);
  else if (MenuName == QLatin1String("MenuCalqueOrdre") || MenuName == QLatin1String("PopCalqueOrdre"))
    M = CalqueOrdreState(S);
  else if (MenuName == QLatin1String("PopForm"))
    M = PopFormMenuState(S);
  else if (MenuName == QLatin1String("PopImg"))
    M = PopImgMenuState(S);
  else if (MenuName == QLatin1String("PopSel"))
    M = PopSelMenuState(S, Tr(TrId::GetTrMnuCropImage), Tr(TrId::GetTrMnuCropLayer));
  else
    return;
  // A command: enabled only once built; a submenu: with its condition, unless
  // nothing fills it yet.
  const auto SetEnabled = [this](QAction* Item, bool Enabled) {
    if (Item->isSeparator()) return;
    if (QMenu* Sub = Item->menu())
      Item->setEnabled(Enabled && !Sub->isEmpty());
    else if (Item->property("Built").toBool())
      Item->setEnabled(Enabled);
  };
  // The items set apart take their own state at once: turned on with their
  // menu and off by their rule, they would tell their widgets twice, at
  // every short-cut.
  struct TApart {
    QAction* Item;
    size_t Rule;
    bool Enabled;
  };
  QVarLengthArray<TApart, 64> Apart;
  for (const auto& [Name, Enabled] : M.Enabled)
    if (QAction* Item = MenuItem(Name)) Apart.push_back({Item, Apart.size(), Enabled && !M.DisableEverything});
  // By item, then by rule: of an item's rules, the last holds.
  std::sort(Apart.begin(), Apart.end(),
            [](const TApart& A, const TApart& B) { return A.Item != B.Item ? A.Item < B.Item : A.Rule < B.Rule; });
  const auto StateOf = [&Apart](QAction* Item, bool Enabled) {
    const auto End =
        std::upper_bound(Apart.begin(), Apart.end(), Item, [](QAction* I, const TApart& A) { return I < A.Item; });
    return End != Apart.begin() && std::prev(End)->Item == Item ? std::prev(End)->Enabled : Enabled;
  };
  // Submenus' items too: those disabled with the whole menu come back with it.
  const auto SetAll = [&](const auto& Self, QMenu* Menu, bool Enabled) -> void {
    for (QAction* Item : Menu->actions()) {
      SetEnabled(Item, StateOf(Item, Enabled));
      if (Item->menu()) Self(Self, Item->menu(), Enabled);
    }
  };
  SetAll(SetAll, MenuNamed(MenuName), M.All && !M.DisableEverything);
  // Those of other menus (a state set twice tells no widget twice).
  for (const TApart& A : Apart) SetEnabled(A.Item, StateOf(A.Item, A.Enabled));
  for (const auto& [Name, Checked] : M.Checked)
    if (QAction* Item = MenuItem(Name)) Item->setChecked(Checked);
  for (const auto& [Name, Caption] : M.Captions)
    if (QAction* Item = MenuItem(Name)) Item->setText(Caption);
}

void TMainForm::RefreshMenuStates() {
  // One state for every rule: it runs before every short-cut.
  const TMenuSnapshot S = MenuSnapshot();
  UpdateToolButtonRules(S);
  MenuFichierClick();
  for (const char* Name : RuledMenus) ApplyMenuRules(ItemName(Name), S);
}

bool TMainForm::RefuseDisabledShortCut(const QKeyEvent& Key) {
  // A mode that owns the image's keys takes them all, Delete and Enter
  // included: the path, the distortion frame, a selection being drawn.
  if (VerticesMode > 0 || SelectingWithMouse()) return false;
  constexpr Qt::KeyboardModifiers Modifiers =
      Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
  const QKeySequence Pressed(QKeyCombination(Key.modifiers() & Modifiers, Qt::Key(Key.key())));
  bool Refused = false;
  for (const QAction* Item : std::as_const(FItems))
    if (Item->shortcuts().contains(Pressed)) {
      // An enabled item of that key took it before it came here.
      if (Item->isEnabled()) return false;
      Refused = true;
    }
  if (Refused) Beep();
  return Refused;
}

void TMainForm::UpdateToolButtonRules() { UpdateToolButtonRules(MenuSnapshot()); }

void TMainForm::UpdateToolButtonRules(const TMenuSnapshot& S) {
  for (const auto& [Name, Enabled] : ToolButtonStates(S)) EnableButton(Name, Enabled);
  FEdiZoom->setEnabled(S.Image);
}

void TMainForm::EnableButton(const QString& Name, bool Enabled) {
  QAction* Button = ToolButton(Name);
  if (!Button) return;
  // A button works once the command it runs, its menu item's or its own,
  // is built.
  const QAction* Item = MenuItem(Button->property("Command").toString());
  Button->setEnabled(Enabled && (Button->property("Built").toBool() || (Item && Item->property("Built").toBool())));
}

void TMainForm::ConnectMenuRules() {
  for (const char* Name : RuledMenus)
    connect(MenuNamed(QString::fromLatin1(Name)), &QMenu::aboutToShow, this,
            [this, Menu = QString::fromLatin1(Name)] { ApplyMenuRules(Menu); });
  // The context popups are ruled as they open (they have no short-cuts).
  for (const char* Name : {"PopForm", "PopImg", "PopSel"})
    connect(MenuNamed(QString::fromLatin1(Name)), &QMenu::aboutToShow, this,
            [this, Menu = QString::fromLatin1(Name)] { ApplyMenuRules(Menu); });
  qApp->installEventFilter(new TShortCutGate(*this));
  RefreshMenuStates();
}
