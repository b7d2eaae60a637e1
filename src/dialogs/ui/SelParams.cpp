/*
 * One dialog with three uses chosen by Flag: 0 edits the selection's bounds, shape and inversion,
 * 1 moves or resizes the current layer, and 2 creates a blank layer. FormShow shows the groups
 * that Flag needs and loads a rectangle, while EdiL and EdiH keep the proportions through Ratio.
 * BOkClick checks the fields and the size, builds TargetRect and hands it to ApplySelection,
 * ApplyLayer or ApplyNewLayer. Memory is checked before any pixels are made.
 */
#include "dialogs/ui/SelParams.h"

#include "dialogs/ui/AnchorBar.h"
#include "dialogs/ui/DialogParts.h"
#include "dialogs/ui/ImageResize.h"
#include "dialogs/ui/LayerDialogHost.h"
#include "dialogs/ui/OpCalque.h"
#include "document/Calque.h"
#include "platform/ActionBracket.h"
#include "platform/Rounding.h"
#include "raster/RectUtils.h"
#include "ui/ColorEdit.h"
#include "ui/SpecialEdit.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QAction>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>
#include <new>
#include <optional>

namespace {

// The order follows the shape menu: the nine shapes of the Shapes list, then the Bitmap action.
// PolygonItem and BitmapItem are indices into this table.
constexpr TMyShape ItemShapes[] = {ssRect,      ssEllipse,   ssRoundRect, ssLosange, ssTriangle1,
                                   ssTriangle2, ssTriangle3, ssTriangle4, ssPolygon, ssBitmap};
constexpr int PolygonItem = 8;
constexpr int BitmapItem = 9;

} // namespace

// A shape missing from the table gives -1.
int ShapeItemOf(TMyShape Shape) {
  const auto* It = std::find(std::begin(ItemShapes), std::end(ItemShapes), Shape);
  return It == std::end(ItemShapes) ? -1 : int(It - std::begin(ItemShapes));
}

// An item out of range is clamped, so -1 gives the rectangle and 12 the bitmap.
TMyShape ShapeOfItem(int Item) { return ItemShapes[std::clamp(Item, 0, BitmapItem)]; }

TSelParamsForm::TSelParamsForm(QWidget* Parent) : TPipetteForm(Parent) {
  setObjectName(QStringLiteral("SelParamsForm"));
  setWindowTitle(QStringLiteral("Paramétrage manuel"));
  DialogMode = TMainDialogMode::dmDialog;
  auto* Main = new QVBoxLayout(this);
  BuildPositionGroup(*Main);
  BuildSizeGroup(*Main);
  BuildShapeGroup(*Main);
  BuildLayerGroup(*Main);
  const TOkCancel Buttons = AddOkCancel(*this, *Main);
  BOk = Buttons.BOk;
  BAnnuler = Buttons.BAnnuler;

  // Auto transparency starts from the host's alpha drawing setting when a host exists.
  if (TLayerDialogHost* Host = LayerDialogHostSlot()) CBTransp->setChecked(Host->DessinAlpha());
  RBPosClick();
  const TImageDialogHost* Base = ImageDialogHost();
  // The unit follows the image's default unit, or unit 0 without an image.
  FSize->SwitchTo(ImageUnitOf(Base ? Base->UniteDefaut() : 0));
  ConnectControls();
}

// Typed, or anchored to a side of the image.
void TSelParamsForm::BuildPositionGroup(QVBoxLayout& Main) {
  GroupBox1 = new QGroupBox(TrText(TrId::GetTrLblPosition, QStringLiteral(" Position ")), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* Pos = new QGridLayout(GroupBox1);
  RBPos1 = new QRadioButton(TrText(TrId::GetTrLblManual, QStringLiteral("Manuelle")), GroupBox1);
  RBPos1->setObjectName(QStringLiteral("RBPos1"));
  RBPos1->setChecked(true);
  RBPos2 = new QRadioButton(TrText(TrId::GetTrLblAuto, QStringLiteral("Automatique")), GroupBox1);
  RBPos2->setObjectName(QStringLiteral("RBPos2"));
  // Positions are not limited: a rectangle may start outside the image.
  EdiX = NewSpinEdit2(GroupBox1, "EdiX", INT_MIN / 2, INT_MAX / 2, 0, 5);
  EdiY = NewSpinEdit2(GroupBox1, "EdiY", INT_MIN / 2, INT_MAX / 2, 0, 5);
  LblX = new QLabel(QStringLiteral("X : "), GroupBox1);
  LblY = new QLabel(QStringLiteral("Y : "), GroupBox1);
  Anchors = new TAnchorBar(GroupBox1);
  Anchors->OnClick = [this](TPosition Tag) { TBClick(Tag); };
  // The anchor starts at the centre.
  TBClick(poCenter);
  Pos->addWidget(RBPos1, 0, 0, 1, 2);
  Pos->addWidget(LblX, 1, 0);
  Pos->addWidget(EdiX, 1, 1);
  Pos->addWidget(LblY, 2, 0);
  Pos->addWidget(EdiY, 2, 1);
  Pos->addWidget(RBPos2, 0, 2);
  Pos->addWidget(Anchors, 1, 2, 2, 1);
  Main.addWidget(GroupBox1);
}

void TSelParamsForm::BuildSizeGroup(QVBoxLayout& Main) {
  const TSizeGroup Size = MakeSizeGroup(
      this, "GroupBox2", {TSizeUnit::Pixels, TSizeUnit::Percent, TSizeUnit::Centimetres, TSizeUnit::Inches});
  GroupBox2 = Size.Group;
  GroupBox2->setTitle(TrText(TrId::GetTrLblSize, QStringLiteral(" Taille ")));
  EdiL = Size.EdiL;
  EdiH = Size.EdiH;
  CmbUnit = Size.CmbUnit;
  // Here the percentage is one of the image's size.
  CmbUnit->setItemText(1, TrText(TrId::GetTrLblPct, QStringLiteral("%")) + QStringLiteral(" / ") +
                              TrText(TrId::GetTrMnuImage, QStringLiteral("image")).toLower());
  CBProportions = new QCheckBox(TrText(TrId::GetTrLblAspectRation, QStringLiteral("Conserver les proportions")), GroupBox2);
  CBProportions->setObjectName(QStringLiteral("CBProportions"));
  Size.Form->addRow(CBProportions);
  Main.addWidget(GroupBox2);
  // Centimetres and inches convert with the image's horizontal resolution, or 96 without an image.
  FSize = std::make_unique<TSizeFields>(EdiL, EdiH, CmbUnit, std::vector<TSizeUnit>{TSizeUnit::Pixels, TSizeUnit::Percent,
                                                                                    TSizeUnit::Centimetres, TSizeUnit::Inches},
                                        [] {
                                          TImageDialogHost* Host = ActiveImageDialogHost();
                                          return Host ? Host->Image().ResolutionX : 96.0;
                                        });
}

void TSelParamsForm::BuildShapeGroup(QVBoxLayout& Main) {
  GroupBox3 = new QGroupBox(TrText(TrId::GetTrLblShape, QStringLiteral(" Forme ")), this);
  GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
  auto* Shape = new QVBoxLayout(GroupBox3);
  PopForme = new QMenu(this);
  PopForme->setObjectName(QStringLiteral("PopForme"));
  const std::pair<TrId, const char*> Shapes[] = {
      {TrId::GetTrMnuSelRect, "Rectangle"},
      {TrId::GetTrMnuSelEllipse, "Ellipse"},
      {TrId::GetTrMnuSelRoundRect, "Coins arrondis"},
      {TrId::GetTrMnuSelRhombus, "Losange"},
      {TrId::GetTrMnuSelTriangle1, "Triangle base en bas"},
      {TrId::GetTrMnuSelTriangle2, "Triangle base à gauche"},
      {TrId::GetTrMnuSelTriangle3, "Triangle base en haut"},
      {TrId::GetTrMnuSelTriangle4, "Triangle bas à droite"},
      {TrId::GetTrMnuSelPolygon, "Polygone"}};
  for (const auto& [Id, French] : Shapes) {
    // Separators set the triangles and the polygon apart in the menu.
    if (Id == TrId::GetTrMnuSelTriangle1 || Id == TrId::GetTrMnuSelPolygon) PopForme->addSeparator();
    // Ampersands and trailing dots are taken out of the menu captions.
    PopForme->addAction(TrText(Id, QString::fromUtf8(French)).remove(u'&').remove(QStringLiteral("...")));
  }
  PopForme->addSeparator();
  PopForme->addAction(QStringLiteral("Bitmap"));
  EdiForme = new TSpecialEdit(GroupBox3);
  EdiForme->setObjectName(QStringLiteral("EdiForme"));
  PreparePopupLikeMain(PopForme);
  EdiForme->SetDropDownMenu(PopForme);
  EdiForme->SetShowButton(true);
  EdiForme->SetItemIndex(0);
  Shape->addWidget(EdiForme);
  CBInverser = new QCheckBox(TrText(TrId::GetTrMnuSelInvert, QStringLiteral("Inverser")).remove(u'&'), GroupBox3);
  CBInverser->setObjectName(QStringLiteral("CBInverser"));
  Shape->addWidget(CBInverser);
  Main.addWidget(GroupBox3);
}

// The new layer's colour, transparency and options.
void TSelParamsForm::BuildLayerGroup(QVBoxLayout& Main) {
  GroupBox4 = new QGroupBox(TrText(TrId::GetTrMnuLayer, QStringLiteral(" Calque ")), this);
  GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
  auto* Layer = new QFormLayout(GroupBox4);
  ColorEdit = new TColorEdit(GroupBox4);
  ColorEdit->setObjectName(QStringLiteral("ColorEdit"));
  ColorEdit->SetColor(clWhite);
  LblColor = new QLabel(TrLabel(TrId::GetTrLblColor, QStringLiteral("Couleur :")), GroupBox4);
  Layer->addRow(LblColor, ColorEdit);
  CBTransp = new QCheckBox(TrText(TrId::GetTrMnuAutoTransparency, QStringLiteral("Transparence automatique")), GroupBox4);
  CBTransp->setObjectName(QStringLiteral("CBTransp"));
  Layer->addRow(CBTransp);
  CBOptions = new QCheckBox(TrText(TrId::GetTrLblLayerOptions, QStringLiteral("Appliquer les options de calque")), GroupBox4);
  CBOptions->setObjectName(QStringLiteral("CBOptions"));
  CBOptions->setChecked(true);
  Layer->addRow(CBOptions);
  Main.addWidget(GroupBox4);
}

void TSelParamsForm::ConnectControls() {
  connect(RBPos1, &QRadioButton::toggled, this, [this] { RBPosClick(); });
  connect(CmbUnit, &QComboBox::currentIndexChanged, this, [this] { FSize->UnitChange(); });
  EdiL->OnChange = [this](QObject*) { EdiLChange(); };
  EdiH->OnChange = [this](QObject*) { EdiHChange(); };
  connect(CBTransp, &QCheckBox::clicked, this, [this] { CBTranspClick(); });
  connect(PopForme, &QMenu::aboutToShow, this, [this] { PopFormePopup(); });
  connect(BOk, &QPushButton::clicked, this, [this] { BOkClick(); });
}

TSelParamsForm::~TSelParamsForm() = default;

void TSelParamsForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  TMainDialogForm::AcceptIniControl(Control, Accept);
  // Only the new layer's colour, transparency and options are remembered.
  Accept = Accept && Flag == 2 && Control->parentWidget() == GroupBox4;
}

void TSelParamsForm::ChangerCouleur(TColor Couleur) { ColorEdit->SetColor(Couleur); }

// ---- Opening ----------------------------------------------------------------------------

void TSelParamsForm::FormShow() {
  TLayerDialogHost* Host = ActiveLayerDialogHost();
  TImageDialogHost* Base = ActiveImageDialogHost();
  if (!Host) return;
  const TLayerItem* Layer = Base->Image().CurrentLayer();
  // The title depends on the use: the selection's menu entry, a fixed title for the layer, or the
  // new layer's menu entry.
  setWindowTitle(Flag == 0   ? Base->TitreMenu(QStringLiteral("MenuSelParams"))
                 : Flag == 1 ? QStringLiteral("Paramétrage manuel")
                             : Base->TitreMenu(QStringLiteral("MenuCalqueNouveau")));
  (Host->SelVisible() || Flag == 0 ? RBPos1 : RBPos2)->setChecked(true);
  RBPosClick();
  // The size fields take the combo's unit before their formats are set.
  FSize->IndexUnit = CmbUnit->currentIndex();
  FSize->SetFormats();
  if (Flag == 0) {
    GroupBox2->setEnabled(true);
    CBProportions->setChecked(Host->SelVisible());
    GroupBox3->show();
    GroupBox4->hide();
    LoadSelection();
  } else {
    // A data layer cannot be resized under Flag 1, so its size group is disabled.
    GroupBox2->setEnabled(!(Flag == 1 && Layer && Layer->LayerType == ltData));
    CBProportions->setChecked(Flag == 1);
    GroupBox3->hide();
    GroupBox4->setVisible(Flag == 2);
    // Layer options can be applied only with DialogParams; without it the box is also unchecked.
    CBOptions->setEnabled(DialogParams);
    if (!DialogParams) CBOptions->setChecked(false);
    // Under Flag 1 the layer's bounds are used. Otherwise the visible selection's bounds are used,
    // or else the whole background.
    if (Flag == 1 && Layer)
      LoadRect(Layer->BoundsRect());
    else if (Host->SelVisible())
      LoadRect(Host->SelBounds());
    else
      LoadRect({0, 0, Base->LeFond().Width(), Base->LeFond().Height()});
  }
  // The pipette is active only when the new layer's group shows (Flag 2).
  DialogMode = GroupBox4->isVisibleTo(this) ? TMainDialogMode::dmPipette : TMainDialogMode::dmDialog;
  adjustSize();
}

void TSelParamsForm::UpdateControls() { CBTranspClick(); }

void TSelParamsForm::LoadRect(const TRect& R) {
  TImageDialogHost& Base = *ActiveImageDialogHost();
  // The background's size is the base of the percentages, as the unit's text says.
  FSize->L = Base.LeFond().Width();
  FSize->H = Base.LeFond().Height();
  // Ratio is width over height, so 200×100 gives 2. A zero height gives 1.
  Ratio = R.Height() > 0 ? double(R.Width()) / R.Height() : 1.0;
  EdiX->SetValue2(R.Left);
  EdiY->SetValue2(R.Top);
  // The loaded size is kept so that Ok can tell whether the layer is resized.
  OldL = R.Width();
  OldH = R.Height();
  FSize->SetNewWidth(OldL);
  FSize->SetNewHeight(OldH);
}

void TSelParamsForm::LoadSelection() {
  TLayerDialogHost& Host = *ActiveLayerDialogHost();
  // With no visible selection, the host's default selection is loaded.
  LoadRect(Host.SelVisible() ? Host.SelBounds() : Host.SelectionDefaut());
  CBInverser->setChecked(Host.SelInvert());
  const TMyShape Shape = Host.SelShape();
  // A polygon needs points and a shape that is not a bitmap. A bitmap needs a visible bitmap
  // selection.
  PolygonePossible = Host.SelHasPoints() && Shape != ssBitmap;
  BitmapPossible = Host.SelVisible() && Shape == ssBitmap;
  const int Item = ShapeItemOf(Shape);
  // A shape that exists only while drawing keeps the item shown before.
  // A polygon or bitmap shape that cannot be kept shows the rectangle but
  // keeps its own item as the old one, so that Ok makes it a rectangle.
  if (Item >= 0) {
    const bool Kept = (Item != PolygonItem || PolygonePossible) && (Item != BitmapItem || BitmapPossible);
    EdiForme->SetItemIndex(Kept ? Item : 0);
  }
  // OldIndex keeps the shape's own item, or the shown item when the shape has none.
  OldIndex = Item >= 0 ? Item : EdiForme->ItemIndex();
}

// ---- Rules while open -----------------------------------------------------------------

void TSelParamsForm::RBPosClick() {
  const bool Manual = RBPos1->isChecked();
  Anchors->setEnabled(!Manual);
  for (QWidget* W : {static_cast<QWidget*>(EdiX), static_cast<QWidget*>(EdiY), static_cast<QWidget*>(LblX),
                     static_cast<QWidget*>(LblY)})
    W->setEnabled(Manual);
}

void TSelParamsForm::TBClick(TPosition Tag) {
  SelPos = Tag;
  Anchors->ShowPosition(SelPos);
}

void TSelParamsForm::EdiLChange() {
  // With proportions kept and Ratio 2, a width of 300 gives a height of 150. The Ratio test keeps
  // the division from running on zero.
  if (EdiL->text().isEmpty() || !CBProportions->isChecked() || Ratio <= 0) return;
  FSize->SetNewHeight(Round(FSize->GetNewWidth() / Ratio));
}

void TSelParamsForm::EdiHChange() {
  if (EdiH->text().isEmpty() || !CBProportions->isChecked()) return;
  FSize->SetNewWidth(Round(FSize->GetNewHeight() * Ratio));
}

void TSelParamsForm::PopFormePopup() {
  EdiForme->IndexToItem(PolygonItem)->setEnabled(PolygonePossible);
  QAction* Bitmap = EdiForme->IndexToItem(BitmapItem);
  Bitmap->setVisible(BitmapPossible);
  // The separator just before "Bitmap" goes with it.
  const QList<QAction*> Items = PopForme->actions();
  // The menu's separators are actions too, so the one just before Bitmap is found by its place in
  // the list.
  Items[Items.indexOf(Bitmap) - 1]->setVisible(BitmapPossible);
}

void TSelParamsForm::CBTranspClick() {
  // A transparent layer needs no colour. Layer options need both DialogParams and a colour.
  const bool Colour = !CBTransp->isChecked();
  ColorEdit->setEnabled(Colour);
  LblColor->setEnabled(Colour);
  CBOptions->setEnabled(DialogParams && Colour);
}

// ---- Ok ------------------------------------------------------------------------------------

TRect TSelParamsForm::TargetRect() const {
  // Each side is kept between 1 and MaxImageSide, so an empty or huge entry still gives a valid
  // rectangle.
  const int W = std::clamp(FSize->GetNewWidth(), 1, MaxImageSide);
  const int H = std::clamp(FSize->GetNewHeight(), 1, MaxImageSide);
  // An anchored rectangle is placed inside the background by SelPos. For example, 100×50 centred
  // on 400×300 starts at (150,125).
  if (RBPos1->isChecked()) return {EdiX->Value(), EdiY->Value(), EdiX->Value() + W, EdiY->Value() + H};
  TImageDialogHost& Base = *ActiveImageDialogHost();
  TRect R{0, 0, W, H};
  PositionRect(R, {0, 0, Base.LeFond().Width(), Base.LeFond().Height()}, SelPos);
  return R;
}

void TSelParamsForm::BOkClick() {
  // Any empty field warns and keeps the dialog open.
  if (EdiX->text().isEmpty() || EdiY->text().isEmpty() || !FSize->Filled()) {
    WarnEmptyFields();
    return;
  }
  if (!ActiveLayerDialogHost()) {
    close();
    return;
  }
  const TRect T = TargetRect();
  // A layer of more pixels than the readers accept could be saved but never
  // opened again: the dialog stays open, as the new image's does.
  const bool NewPixels = Flag == 2 || (Flag == 1 && (T.Width() != OldL || T.Height() != OldH));
  // A selection makes no pixels, and a moved layer of the same size none either.
  if (NewPixels && !AcceptImageSize(T.Width(), T.Height())) return;
  CloseOk();
  if (Flag == 0)
    ApplySelection(T);
  else if (Flag == 1)
    ApplyLayer(T);
  else
    ApplyNewLayer(T);
}

void TSelParamsForm::ApplySelection(const TRect& T) {
  TLayerDialogHost& Host = *ActiveLayerDialogHost();
  Host.MasquerSelection();
  Host.SetSelBounds(T);
  // The inversion is toggled only when the box differs from the selection.
  if (CBInverser->isChecked() != Host.SelInvert()) Host.InverserSelection();
  // The shape changes only when its item changed and is not Bitmap. A polygon shown as a rectangle
  // keeps its own item in OldIndex, so Ok makes it a rectangle.
  if (EdiForme->ItemIndex() != OldIndex && EdiForme->ItemIndex() != BitmapItem)
    Host.ChangerForme(ShapeOfItem(EdiForme->ItemIndex()));
  Host.AfficherSelection();
}

void TSelParamsForm::ApplyLayer(const TRect& T) {
  TLayerDialogHost& Host = *ActiveLayerDialogHost();
  TImageDialogHost& Base = *ActiveImageDialogHost();
  TLayerItem* Layer = Base.Image().CurrentLayer();
  if (!Layer) return;
  // A layer of the same size only moves. Its undo keeps the old position, and no memory is needed.
  const bool SameSize = T.Width() == OldL && T.Height() == OldH;
  const int64_t Needed = LayerBytes(T.Width(), T.Height(), !Layer->Mask().Empty());
  if (!SameSize && !MemoryAvailable(Needed)) return;
  TActionBracket Action(Base);
  if (SameSize)
    Host.PrepareLayerPosUndo(Layer->Pos);
  else
    Base.PreparerUndo(UndoKindLayerAll, windowTitle());
  Layer = Base.Image().CurrentLayer();
  // Scaling runs inside NeedingMemory, with the needed bytes checked above.
  if (!SameSize) NeedingMemory(Needed, [&] { Layer->Scale(T.Width(), T.Height()); });
  Layer->Pos = {T.Left, T.Top};
  Base.RefreshBitmap();
  Base.LayerChanged();
  Host.AfficherInfosCalque();
}

void TSelParamsForm::ApplyNewLayer(const TRect& T) {
  TLayerDialogHost& Host = *ActiveLayerDialogHost();
  TImageDialogHost& Base = *ActiveImageDialogHost();
  const bool Transparent = CBTransp->isChecked();
  // The layer and the copy its undo step keeps.
  const int64_t Needed = 2 * LayerBytes(T.Width(), T.Height(), Transparent);
  if (!MemoryAvailable(Needed)) return;
  std::optional<TIniBmpInfo> Options;
  // Options are read only when the box is enabled and checked.
  if (CBOptions->isEnabled() && CBOptions->isChecked()) Host.LoadIniBmp(Options.emplace());
  // The layer is whole, options included, when its step is made; a step that
  // cannot be made takes the layer away again (PreparerUndo).
  NeedingMemory(Needed, [&] {
    // A transparent layer is white under an all-white mask. Otherwise it is filled with the chosen
    // colour.
    TBitmap Bmp(T.Width(), T.Height(), pf24bit, Transparent ? clWhite : ColorEdit->Color());
    TBitmap Mask;
    if (Transparent) Mask.Assign(TBitmap(T.Width(), T.Height(), pf24bit, clWhite));
    // The layer goes in at the rectangle's corner at full opacity, with the next free layer name.
    Base.LayerNav().AddLayer(&Bmp, Transparent ? &Mask : nullptr, {T.Left, T.Top}, 100, NextLayerName(Base.Image()));
    if (Options) {
      TLayerItem& Layer = *Base.Image().CurrentLayer();
      Layer.Opacity = Options->Opacity;
      Layer.ShadowInfos = Options->Shadow;
    }
    Base.PreparerUndo(UndoKindCreateLayer, Base.TitreMenu(QStringLiteral("MenuCalqueNouveau")) + QStringLiteral(" > ") +
                                               Base.TitreMenu(QStringLiteral("MenuCalqueVierge")));
  });
  // Only a layer that took options needs LayerChanged.
  if (Options) Base.LayerChanged();
  Base.RefreshBitmap();
  Host.SelectLayerTool();
  Base.MajMenus();
}
