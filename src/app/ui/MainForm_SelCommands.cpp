// The Selection menu's commands beyond showing and hiding it: select the
// layer, invert, centre, proportions, the shape submenus, the options, the
// shape clipboard and the selection files, with their copies in the
// selection popups.
#include "app/SelectionPlacement.h"
#include "app/ui/MainForm.h"

#include "document/MyImageLayered.h"
#include "document/ShapeManager.h"
#include "document/ui/ImgForm.h"
#include "document/ui/MyImageLayeredView.h"
#include "document/ui/SelectionControl.h"
#include "files/ui/BmpOE2.h"
#include "i18n/LibLang.h"
#include "platform/ActionBracket.h"
#include "raster/FoncUtils.h"
#include "raster/GreyMasks.h"
#include "raster/Polygon24.h"
#include "raster/RectUtils.h"
#include "tools/ui/StrokeTools.h"
#include "ui/MsgDlg.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

#include <utility>

namespace {

// Carries out the Selection menu's commands on the active window's selection control. They build a
// selection from the current layer's mask, invert it, and place or size its rectangle. Others pick
// its shape, set options, copy the shape into a clipboard shared by all windows, and save it to or
// load it from files. ConnectSelectionMenuCommands wires each menu and popup item to these
// handlers, most of them behind ActionPossible. Handlers that change the shape hide the selection
// first (MasquerSelection) and show it again (AfficherSelection) afterwards. Most handlers do
// nothing without an image, but the divisor and smoothing choices are stored even then.
TMainForm::TMemSel SelShapeClipboard;

// Numbers the proposed name of the next selection file.
int SelFileCounter = 1;

// Only polygon and traced (bitmap) shapes carry point data; for the other shapes, copy and paste
// skip the points.
bool KeepsPoints(TMyShape Shape) { return Shape == ssPolygon || Shape == ssBitmap; }

} // namespace

const TMainForm::TMemSel& TMainForm::ShapeClipboard() { return SelShapeClipboard; }

// Flag holds the copied shape as an int, and -1 means nothing is there, so paste does nothing.
bool TMainForm::ShapeCopied() { return SelShapeClipboard.Flag != -1; }

void TMainForm::MenuSelCalqueClick() {
  if (!UneImage()) return;
  MasquerSelection();
  TMyImageLayered& Img = Image();
  TLayerItem& L = *Img.CurrentLayer();
  TSelectionControl* S = Sel();
  const TBitmap& Mask = L.Mask();
  // An empty mask, or one IsMaskUniform finds uniform at 0, gives a rectangle on the layer's
  // bounds; any other mask is traced into points at threshold 254 and becomes a bitmap shape.
  if (Mask.Empty() || IsMaskUniform(Mask, 0, {0, 0, Mask.Width(), Mask.Height()})) {
    S->SetShape(ssRect);
    S->SetBmpSelRect(L.BoundsRect());
  } else {
    // The trace is in layer coordinates, hence LayerToBmp below; an empty trace returns with the
    // selection already hidden.
    const TRect Traced = S->ShapeManager().MaskToPoints(&Mask, 254);
    if (Traced.IsEmpty()) return;
    S->SetShape(ssBitmap);
    S->SetBmpSelRect(Img.LayerToBmp(Traced));
  }
  S->SetInvert(false);
  AfficherSelection();
}

void TMainForm::MenuSelInverserClick() {
  if (!UneImage()) return;
  // A traced selection (magic wand) is inverted by the tools, as a new trace.
  if (TStrokeTools* Tools = StrokeTools(); Tools && Sel()->Shape() == ssBitmap)
    Tools->InverserBaguetteMagique();
  else
    Sel()->SetInvert(!Sel()->Invert());
}

void TMainForm::MenuSelCentreClick(TPosition Anchor) {
  if (!UneImage()) return;
  // Only the rectangle moves: PositionRect aligns it within the whole background by Anchor (both
  // ways, horizontally only or vertically only).
  TRect R = Sel()->BmpSelRect();
  PositionRect(R, {0, 0, LeFond().Width(), LeFond().Height()}, Anchor);
  Sel()->SetBmpSelRect(R);
}

void TMainForm::CentrerSel(TRect R) {
  // Needs an active window. R is centred on the visible part of the view, converted to bitmap
  // coordinates, then kept inside the image.
  const TMyImageLayeredView* View = EnfantActif()->Image;
  PositionRect(R, View->ClientToBmp(View->ImgVisibleRect()), poCenter);
  MoveRectInside(R, {0, 0, LeFond().Width(), LeFond().Height()}, false);
  Sel()->SetBmpSelRect(R);
}

// Width over height of the primary screen, e.g. 1920×1080 gives about 1.78; 0 when there is no
// screen or its height is 0.
double TMainForm::ScreenRatio() const {
  const QScreen* Screen = QGuiApplication::primaryScreen();
  const QSize Size = Screen ? Screen->size() : QSize();
  return Size.height() > 0 ? double(Size.width()) / Size.height() : 0;
}

void TMainForm::MenuSelAdapterClick(const QAction* Item) {
  // A traced selection keeps its outline, so no proportions are applied to it.
  if (!UneImage() || Sel()->Shape() == ssBitmap) return;
  const int W = LeFond().Width(), H = LeFond().Height();
  TRect R = Sel()->BmpSelRect();
  // The rectangle is brought inside the image before its proportions are computed.
  MoveRectInside(R, {0, 0, W, H}, true);
  MasquerSelection();
  // Item 0 makes a square; the others hand their Tag and the screen ratio to SelectionRatio, and
  // CalcRatioSelRect fits R to that ratio within W×H.
  if (Item->objectName() == QLatin1String("MenuSelAdapter0"))
    R = SquareRect(R, true, true);
  else
    CalcRatioSelRect(SelectionRatio(Item->property("Tag").toInt(), ScreenRatio()), R, W, H);
  Sel()->SetBmpSelRect(R);
  Sel()->AspectRatio = true;
  AfficherSelection();
}

void TMainForm::AfficherSelRatio(double Ratio) {
  // Acts only when the selection is hidden: the whole image is fitted to Ratio, centred and shown
  // as a rectangle.
  if (!UneImage() || Sel()->Visible()) return;
  const TRect Whole{0, 0, LeFond().Width(), LeFond().Height()};
  TRect R = Whole;
  CalcRatioSelRect(Ratio, R, Whole.Right, Whole.Bottom);
  PositionRect(R, Whole, poCenter);
  Sel()->SetBmpSelRect(R);
  Sel()->AspectRatio = true;
  Sel()->SetShape(ssRect);
  AfficherSelection();
}

// ---- Shapes --------------------------------------------------------------------

void TMainForm::MenuSelNouvelleFormeClick(const QAction* Item, bool FromImagePopup) {
  if (!UneImage()) return;
  // The item's Tag holds the TMyShape value.
  const auto Shape = static_cast<TMyShape>(Item->property("Tag").toInt());
  // From the Selection menu, with a selection visible, the choice reshapes that selection.
  // Otherwise it goes through ChangerForme's other mode; MajMenuForme uses the same rule to pick
  // which shape to check.
  if (!FromImagePopup && Sel()->Visible())
    ChangerForme(Shape, false, 1);
  else
    ChangerForme(Shape, true, 2);
}

void TMainForm::MajMenuForme(QMenu* Menu, bool ImagePopup) {
  if (!UneImage()) return;
  const bool OfSelection = !ImagePopup && Sel()->Visible();
  const int Current = int(OfSelection ? Sel()->Shape() : EnfantActif()->Image->SelShape());
  QAction* Last = nullptr;
  for (QAction* Item : Menu->actions()) {
    if (Item->isSeparator()) continue;
    // The current shape is checked and disabled, so it cannot be chosen again.
    const bool IsCurrent = Item->property("Tag").toInt() == Current;
    Item->setChecked(IsCurrent);
    Item->setEnabled(!IsCurrent);
    Last = Item;
  }
  // A polygon needs points to become one.
  if (Last && Last->isEnabled() && OfSelection &&
      (Sel()->ShapeManager().PointsCount() == 0 || Sel()->Shape() == ssBitmap))
    Last->setEnabled(false);
}

// ---- Options -------------------------------------------------------------------

void TMainForm::SetRoundRectDivisor(int Value) {
  // Both divisors always take the same value.
  RoundRectDivisor = Value;
  PolyRoundRectDivisor = Value;
}

void TMainForm::MenuSelRoundRectDivisor1Click(const QAction* Item) {
  if (!UneImage()) {
    SetRoundRectDivisor(Item->property("Tag").toInt());
    return;
  }
  // The selection is hidden around the change and shown again only if it was visible before.
  const bool WasVisible = Sel()->Visible();
  MasquerSelection();
  SetRoundRectDivisor(Item->property("Tag").toInt());
  if (WasVisible) AfficherSelection();
}

void TMainForm::MenuSelLissageClick(int Tag) {
  // Items are checked by position, counting separators too, so the Tag-th action of each menu must
  // be the matching one.
  SelLissage = Tag;
  for (const char* Name : {"MenuSelLissage", "PopSelLissage"}) {
    int I = 0;
    for (QAction* Item : MenuNamed(Name)->actions()) Item->setChecked(I++ == Tag);
  }
}

// ---- Shape clipboard -----------------------------------------------------------

void TMainForm::MenuSelCopierClick() {
  if (!UneImage() || !Sel()->Visible()) return;
  TSelectionControl* S = Sel();
  // The outline copied first: a copy short of memory leaves the shape
  // clipboard as it was.
  TPointsDataEx Points;
  if (KeepsPoints(S->Shape())) S->ShapeManager().GetPoints(Points, true);
  SelShapeClipboard.Flag = int(S->Shape());
  SelShapeClipboard.SelBounds = S->BmpSelRect();
  SelShapeClipboard.Invert = S->Invert();
  SelShapeClipboard.PointsData = std::move(Points);
}

// Without a visible selection there is no rectangle to keep, so the stored one is placed.
bool TMainForm::AskKeepStoredSize() {
  // Yes keeps the current rectangle, which then takes the stored shape.
  return !Sel()->Visible() || ShowMsgDlg(Tr(TrId::GetTrDlgSel1), mdkConfirmation, {mdbYes, mdbNo}) == mrNo;
}

void TMainForm::PlaceStored(const TRect& Stored, bool UseStoredPlace) {
  // PlaceStoredSelection decides from the stored rectangle, the image size and UseStoredPlace
  // whether to put it back as is, centre it, or scale it to P.Width×P.Height. When scaled, a
  // traced shape has its points scaled too.
  const TStoredPlacement P = PlaceStoredSelection(Stored, LeFond().Width(), LeFond().Height(), UseStoredPlace);
  switch (P.Place) {
  case TStoredPlace::Stored:
    Sel()->SetBmpSelRect(Stored);
    break;
  case TStoredPlace::Centred:
    CentrerSel(Stored);
    break;
  case TStoredPlace::Scaled:
    if (Sel()->Shape() == ssBitmap) Sel()->ShapeManager().ScaleEx(P.Width, P.Height);
    CentrerSel({0, 0, P.Width, P.Height});
    break;
  }
}

void TMainForm::MenuSelCollerClick() {
  if (!UneImage() || !ShapeCopied()) return;
  // Asked before hiding, since AskKeepStoredSize reads whether the selection is visible.
  const bool KeepStored = AskKeepStoredSize();
  MasquerSelection();
  TSelectionControl* S = Sel();
  const auto Shape = static_cast<TMyShape>(SelShapeClipboard.Flag);
  // The outline first, whole or not at all (it is the one change that asks
  // for memory): a paste short of it leaves the shape with its own points.
  if (KeepsPoints(Shape)) S->ShapeManager().SetPoints(SelShapeClipboard.PointsData);
  // When the stored size is declined, the current rectangle stays and takes the pasted shape.
  S->SetShape(Shape);
  if (KeepStored) PlaceStored(SelShapeClipboard.SelBounds, true);
  AfficherSelection();
}

// ---- Selection files -----------------------------------------------------------

namespace {
// The file dialogs preview selection files through the reader: its messages
// stay off while one is open.
struct TQuietShapeFiles {
  // The destructor turns messages back on at scope exit, also when the dialog throws.
  TQuietShapeFiles() { ShowLoadErrors = false; }
  ~TQuietShapeFiles() { ShowLoadErrors = true; }
};
const QString SelFileType = QStringLiteral("Lumaretique Sélection");
} // namespace

void TMainForm::MenuSelEnregistrerClick() {
  if (!UneImage() || !Sel()->Visible()) return;
  // With the counter at 3, the name is the translated label followed by "03.lms". The counter
  // rises only after a successful save, so a cancelled or failed one proposes the same name again.
  const QString Proposed = Tr(TrId::GetTrLblSelFileName) + QString::asprintf("%02d", SelFileCounter) + ".lms";
  QString Name;
  {
    // The quiet scope ends with the dialog, so errors from the save itself still show.
    const TQuietShapeFiles Quiet;
    Name = SaveFileDialogExt(Proposed, SelFileType, DataFolders().SelDir,
                             CleanMenuCaption(MenuItem("MenuSelEnregistrer")->text()));
  }
  if (Name.isEmpty()) return;
  if (Sel()->ShapeManager().SaveToFile(Name, Sel()->Shape(), Sel()->BmpSelRect())) ++SelFileCounter;
}

void TMainForm::ChargerForme(QString NomFichier) {
  if (!UneImage()) return;
  // A name starting with '.' is taken as the extension to browse for and opens the dialog; any
  // other name is loaded directly.
  if (NomFichier.startsWith(QLatin1Char('.'))) {
    const TQuietShapeFiles Quiet;
    NomFichier = OpenFileDialogExt(NomFichier, SelFileType, DataFolders().SelDir,
                                   CleanMenuCaption(MenuItem("MenuSelCharger")->text()));
    if (NomFichier.isEmpty()) return;
  }
  // Asked before hiding, as in paste.
  const bool KeepStored = AskKeepStoredSize();
  MasquerSelection();
  TSelectionControl* S = Sel();
  TMyShape Shape = ssRect;
  TRect Bounds;
  bool Ok = false;
  {
    const TActionBracket Busy(*this);
    Ok = S->ShapeManager().LoadFromFile(NomFichier, Shape, Bounds);
  }
  // A failed load falls back to a rectangle shape and leaves the selection hidden.
  if (!Ok) {
    S->SetShape(ssRect);
    return;
  }
  S->SetShape(Shape);
  // A loaded selection is centred in the view, never put back at its place.
  if (KeepStored) PlaceStored(Bounds, false);
  S->AspectRatio = true;
  AfficherSelection();
}

// ---- Wiring --------------------------------------------------------------------

void TMainForm::ConnectSelectionMenuCommands() {
  Connect("MenuSelCalque", [this] { if (ActionPossible(MenuItem("MenuSelCalque"))) MenuSelCalqueClick(); });
  for (const char* Name : {"MenuSelInverser", "PopSelInvert"})
    Connect(Name, [this, Name] { if (ActionPossible(MenuItem(Name))) MenuSelInverserClick(); });
  const std::pair<const char*, TPosition> Centres[] = {
      {"MenuSelCentre1", poCenter}, {"MenuSelCentre2", poCenterHorz}, {"MenuSelCentre3", poCenterVert}};
  for (const auto& [Name, Anchor] : Centres)
    Connect(Name, [this, Name, Anchor] { if (ActionPossible(MenuItem(Name))) MenuSelCentreClick(Anchor); });
  for (const char* Name : {"MenuSelAdapter0", "MenuSelAdapter1", "MenuSelAdapter2", "MenuSelAdapter3",
                           "MenuSelAdapter4", "MenuSelAdapterEcran"}) {
    QAction* Item = MenuItem(Name);
    // The item is captured so the handler can read its name and Tag.
    Connect(Name, [this, Item] { if (ActionPossible(Item)) MenuSelAdapterClick(Item); });
  }
  // The shape submenus: the Selection menu's and the two popups' copies.
  const std::pair<const char*, bool> ShapeMenus[] = {
      {"MenuSelForme", false}, {"PopSelForme", false}, {"PopImgForme", true}};
  for (const auto& [Name, ImagePopup] : ShapeMenus) {
    QMenu* Menu = MenuNamed(Name);
    connect(Menu, &QMenu::aboutToShow, this, [this, Menu, ImagePopup] { MajMenuForme(Menu, ImagePopup); });
    for (QAction* Item : Menu->actions()) {
      if (Item->isSeparator()) continue;
      Item->setProperty("Built", true);
      Item->setEnabled(true);
      connect(Item, &QAction::triggered, this, [this, Item, ImagePopup] {
        if (ActionPossible(Item)) MenuSelNouvelleFormeClick(Item, ImagePopup);
      });
    }
  }
  Connect("MenuSelReperes", [this] { if (UneImage()) Sel()->SetShowBounds(!Sel()->ShowBounds()); });
  Connect("MenuSelAnimer", [this] { if (UneImage()) Sel()->SetAnimated(!Sel()->Animated()); });
  // "Normal" draws the shapes from a corner, "Dilater" from their centre.
  for (const char* Name : {"MenuSelMode1", "MenuSelMode2"}) {
    // Index 11 is the digit after "MenuSelMode", so "MenuSelMode2" draws from the centre.
    const bool FromCentre = Name[11] == '2';
    Connect(Name, [this, FromCentre] { if (UneImage()) EnfantActif()->Image->OriginCenter = FromCentre; });
  }
  for (const char* Name : {"MenuSelRatio", "PopSelRatio"})
    Connect(Name, [this] { if (UneImage()) Sel()->AspectRatio = !Sel()->AspectRatio; });
  QMenu* Divisors = MenuNamed("MenuSelRoundRectDivisor");
  // The checks are refreshed from the shared RoundRectDivisor each time the menu opens.
  connect(Divisors, &QMenu::aboutToShow, this, [Divisors] {
    for (QAction* Item : Divisors->actions()) Item->setChecked(Item->property("Tag").toInt() == RoundRectDivisor);
  });
  for (const char* Name : {"MenuSelRoundRectDivisor1", "MenuSelRoundRectDivisor2", "MenuSelRoundRectDivisor3"}) {
    QAction* Item = MenuItem(Name);
    Connect(Name, [this, Item] { MenuSelRoundRectDivisor1Click(Item); });
  }
  for (const char* Menu : {"MenuSelLissage", "PopSelLissage"})
    for (QAction* Item : MenuNamed(Menu)->actions()) {
      const int Tag = Item->property("Tag").toInt();
      Item->setProperty("Built", true);
      Item->setEnabled(true);
      connect(Item, &QAction::triggered, this, [this, Tag] { MenuSelLissageClick(Tag); });
    }
  // Applies the stored smoothing once at wiring, so both menus start with it checked.
  MenuSelLissageClick(SelLissage);
  Connect("MenuSelCopier", [this] { if (ActionPossible(MenuItem("MenuSelCopier"))) MenuSelCopierClick(); });
  Connect("MenuSelColler", [this] { if (ActionPossible(MenuItem("MenuSelColler"))) MenuSelCollerClick(); });
  Connect("MenuSelEnregistrer",
          [this] { if (ActionPossible(MenuItem("MenuSelEnregistrer"))) MenuSelEnregistrerClick(); });
  // Passing ".lms" makes ChargerForme open the file dialog.
  Connect("MenuSelCharger", [this] { if (ActionPossible(MenuItem("MenuSelCharger"))) ChargerForme(".lms"); });
}
