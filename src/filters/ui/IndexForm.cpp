/*
 * Indexed colour mode: maps a tab page and a radio item to a colour count and to a reduction of a
 * 24-bit bitmap, and builds the dialog that picks them. IndexColorCount gives the count the choice
 * gives the image, NeedsReduction decides whether anything runs, and IndexColors24 runs it.
 * TIndexForm has an optimised page with six counts and a diffusion box, and a system page with
 * seven palettes. Any change of tab, item or diffusion calls ParamChanged. ApplyOperation reduces
 * the host's bitmap, and OkSteps then stores the new count in the colour host, refreshes its menus
 * and information, and signals the layer change.
 */
#include "filters/ui/IndexForm.h"

#include "files/ColorDepth.h"
#include "filters/Filtres24.h"
#include "filters/ui/ColorDialogHost.h"
#include "filters/ui/DialogTexts.h"
#include "platform/ActionBracket.h"
#include "ui/RadioGroup.h"

#include <QCheckBox>
#include <QTabWidget>

namespace {

// Counts of the optimised items in radio order; the same table also builds their labels.
constexpr int OptimizedCounts[6] = {8, 16, 32, 64, 128, 256};
// Monochrome, dithered monochrome, 4, 16 and 256 greys, Windows 20, web 216.
constexpr int SystemCounts[7] = {2, 2, 4, 16, 256, 20, 256};

// Out-of-range items are clamped: -1 gives 8, and 9 gives 256.
int ItemOf(const int (&Table)[6], int Item) { return Table[std::clamp(Item, 0, 5)]; }

} // namespace

int IndexColorCount(int Page, int Item) {
  // System items are clamped to 0..6; dithered monochrome (item 1) counts 2, like plain
  // monochrome.
  return Page == ipOptimized ? ItemOf(OptimizedCounts, Item) : SystemCounts[std::clamp(Item, 0, 6)];
}

bool NeedsReduction(int Page, int Item, int ImageColors) {
  // Optimised item 2 (32 colours) on a 20-colour image gives false, so nothing is reduced; on a
  // 1000-colour image it gives true.
  return Page != ipOptimized || ImageColors > ItemOf(OptimizedCounts, Item);
}

void IndexColors24(TBitmap& Bitmap, int Page, int Item, bool Diffusion, int ImageColors) {
  if (!NeedsReduction(Page, Item, ImageColors)) return;
  const TRect All{0, 0, Bitmap.Width(), Bitmap.Height()};
  if (Page == ipOptimized) {
    // Diffusion only chooses dithering on the optimised page; each system palette sets its own
    // flags.
    ReduceColors24(Bitmap, ItemOf(OptimizedCounts, Item), Diffusion ? ReduceDither : 0, nullptr);
    return;
  }
  // Item 6 and any value outside 0..5, negative included, fall to the default web palette.
  switch (Item) {
  case 1:
    // Dithered monochrome is Floyd-Steinberg followed by the same 128 threshold as plain
    // monochrome, through the fallthrough.
    DitherFloydSteinberg24(Bitmap, All);
    [[fallthrough]];
  case 0:
    ThresholdTwoColors24(Bitmap, 128, clBlack, clWhite, All);
    break;
  case 2:
    ReduceColors24(Bitmap, 4, ReduceDither | ReduceWindowsGray, nullptr);
    break;
  case 3:
    Grayscale24(Bitmap, All);
    ReduceColors24(Bitmap, 16, ReduceDither, nullptr);
    break;
  case 4:
    // A grey 24-bit image already has at most 256 levels, so no reduction follows.
    Grayscale24(Bitmap, All);
    break;
  case 5:
    ReduceColors24(Bitmap, 20, ReduceDither | ReduceWindows20, nullptr);
    break;
  default:
    ReduceColors24(Bitmap, 256, ReduceDither | ReduceWeb, nullptr);
    break;
  }
}

TIndexForm::TIndexForm(QWidget* Parent) : TColorPreviewForm(Parent) {
  setObjectName(QStringLiteral("IndexForm"));
  // The open dialog of the main window: its step stays open while it shows.
  DialogMode = TMainDialogMode::dmDialog;
  if (TFilterHost* H = FilterHost()) setWindowTitle(H->TitreMenu(QStringLiteral("MenuModeIndex")));
  const int Margin = Rescale(16);
  PageControl = new QTabWidget(this);
  PageControl->setObjectName(QStringLiteral("PageControl"));
  PageControl->setGeometry(Margin, Margin, Rescale(262), Rescale(250));
  // The form's own titles keep their blanks as they are; a module's are framed by one each side.
  const auto MakeGroup = [this](QWidget* Page, TrId TitleId, const QString& OwnTitle, const QStringList& Items,
                                int Index, const char* Name) {
    auto* G = new TRadioGroup(Page);
    G->setObjectName(QString::fromLatin1(Name));
    const QString Title = TrText(TitleId, OwnTitle);
    // If the translation equals the form's own title, it is used as it is; any other text is
    // framed by GroupTitle.
    G->setTitle(Title == OwnTitle ? OwnTitle : GroupTitle(Title));
    G->SetItems(Items);
    // The height allows one 24-pixel row per item plus one for the title: 6 items give 7 rows.
    G->setGeometry(Rescale(8), Rescale(8), Rescale(240), Rescale(24) * (int(Items.size()) + 1));
    // The starting item is set silently; later clicks go through OnClick to ParamChanged.
    SetRadioIndexSilent(G, Index);
    G->OnClick = [this](QObject*) { ParamChanged(true); };
    return G;
  };
  auto* Manual = new QWidget;
  Manual->setObjectName(QStringLiteral("TshMan"));
  QStringList Counts;
  const TrId CountIds[6] = {TrId::GetTrLblColor8,  TrId::GetTrLblColor16,  TrId::GetTrLblColor32,
                            TrId::GetTrLblColor64, TrId::GetTrLblColor128, TrId::GetTrLblColor256};
  for (int I = 0; I < 6; ++I) Counts << TrText(CountIds[I], QStringLiteral("%1 couleurs").arg(OptimizedCounts[I]));
  RGManuel =
      MakeGroup(Manual, TrId::GetTrLblOptimizedPalette, QStringLiteral(" Palette optimisée  "), Counts, 5, "RGManuel");
  CBDiffusion = new QCheckBox(TrText(TrId::GetTrLblDiffusion, u"Diffusion"), Manual);
  CBDiffusion->setObjectName(QStringLiteral("CBDiffusion"));
  CBDiffusion->setChecked(true);
  CBDiffusion->move(Rescale(16), RGManuel->y() + RGManuel->height() + Rescale(8));
  connect(CBDiffusion, &QCheckBox::toggled, this, [this] { ParamChanged(true); });
  PageControl->addTab(Manual, TrText(TrId::GetTrLblOptimizedMode, u"Optimisé"));

  auto* System = new QWidget;
  System->setObjectName(QStringLiteral("TshAuto"));
  RGAuto = MakeGroup(
      System, TrId::GetTrLblSystemPalette, QStringLiteral(" Palette système "),
      {TrText(TrId::GetTrLblMonochrom, u"Monochrome"), TrText(TrId::GetTrLblDithering, u"Monochrome tramé"),
       TrText(TrId::GetTrLblGray4, u"Gris 4 couleurs"), TrText(TrId::GetTrLblGray16, u"Gris 16 couleurs"),
       TrText(TrId::GetTrLblGray256, u"Gris 256 couleurs"), TrText(TrId::GetTrLblWindows20, u"Windows 20 couleurs"),
       TrText(TrId::WebPaletteCaption, u"Web 216 couleurs")},
      6, "RGAuto");
  PageControl->addTab(System, Tr(TrId::GetTrLblSystemMode));
  // The tab decides which group and which table are used, so switching tabs is a parameter change.
  connect(PageControl, &QTabWidget::currentChanged, this, [this] { ParamChanged(true); });

  AddLivePreviewBox(Margin, PageControl->y() + PageControl->height() + Rescale(12));
  PlaceButtons(CBPreview->y() + CBPreview->height() + Rescale(12));
}

void TIndexForm::AcceptIniControl(QWidget* Control, bool& Accept) {
  // Only the page control is accepted here; for any other control Accept keeps the value it came
  // with.
  if (Control == PageControl) Accept = true;
}

void TIndexForm::ApplyOperation() {
  TFilterHost& H = *FilterHost();
  const TColorDialogHost* C = ColorDialogHost();
  // The busy bracket shows the status text for the length of the reduction.
  const TActionBracket Busy(H, Tr(TrId::GetTrStaPreparingColor));
  IndexColors24(H.LeBitmap(), PageControl->currentIndex(),
                (PageControl->currentIndex() == ipOptimized ? RGManuel : RGAuto)->ItemIndex(), CBDiffusion->isChecked(),
                C ? C->NbCouleurs() : 16777216);
}

void TIndexForm::OkSteps() {
  // The base Ok steps run first; the colour count is set afterwards.
  TColorPreviewForm::OkSteps();
  if (TColorDialogHost* C = ColorDialogHost()) {
    // The count comes from the choice itself: Windows 20 stores 20, and dithered monochrome stores
    // 2.
    C->SetNbCouleurs(IndexColorCount(PageControl->currentIndex(),
                                     (PageControl->currentIndex() == ipOptimized ? RGManuel : RGAuto)->ItemIndex()));
    C->MajMenus();
    C->AfficherInfos();
  }
  if (TFilterHost* H = FilterHost()) H->LayerChanged();
}
