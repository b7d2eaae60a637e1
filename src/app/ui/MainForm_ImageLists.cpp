// The main window's image lists: the glyphs at the tool-button size with
// their disabled look for the four toolbars and the menus, and three glyphs
// at 19 pixels scaled to the screen for the windows that ask for them.
// Each toolbar button carries the index of its image in its "Glyph"
// property.
#include "app/ui/MainForm.h"

#include "ui/DlgColors.h"
#include "ui/PanelIcons.h"
#include "ui/ToolbarImages.h"
#include "ui/UtilsDPI.h"

#include <QAction>
#include <QToolBar>

#include <algorithm>

namespace {

// The glyphs are drawn in a 24 x 24 box.
constexpr int GlyphDesignSize = 24;
// The images of ImgList that the high-resolution lists hold.
constexpr int PPIGlyphs[] = {40, 41, 57};

// Every glyph drawn at Size, legible on the main window's panels.
TImageList PanelGlyphs(int Size) {
  TImageList List;
  for (int G = 0; G < static_cast<int>(TGlyph::GlyphCount); ++G)
    List.push_back(LegibleOnPanel(GlyphImage(static_cast<TGlyph>(G), Size), clDlgPanelLight));
  return List;
}

QIcon ListIcon(const TImageList& Normal, const TImageList& Disabled, int Index) {
  QIcon Icon;
  if (Index < 0 || size_t(Index) >= Normal.size() || size_t(Index) >= Disabled.size()) return Icon;
  Icon.addPixmap(QPixmap::fromImage(Normal[Index]), QIcon::Normal);
  Icon.addPixmap(QPixmap::fromImage(Disabled[Index]), QIcon::Disabled);
  return Icon;
}

} // namespace

void TMainForm::CreateImageLists() {
  ImgList = PanelGlyphs(GlyphDesignSize);
  // The glyphs are drawn, not copied: drawing them at the size is scaling
  // ImgList's images without loss.
  const int Size = std::max(FSettings.ToolButtonHeight - 8, 19);
  const TImageList Big = PanelGlyphs(Size);
  const TDisabledLook Look = PanelDisabledLook();
  ImgListBig = MakeScaledImageList(Big, Size, clBlack, true);
  ImgListDisabled =
      MakeDisabledImageList(Big, Size, clBlack, clDlgPanelLight, Look.TintPercent, Look.LightenPercent, true);
  for (QToolBar* Bar : FToolBars) SetImages(0, Bar);
  const int PPISize = ScaleByDPI(19);
  ImgListPPI = MakeScaledImageList(ImgList, PPISize, clBlack, true, PPIGlyphs);
  ImgListDisabledPPI = MakeDisabledImageList(ImgList, PPISize, clBlack, clDlgBorder, 50, 0, true, PPIGlyphs);
}

void TMainForm::SetImages(int Flag, QToolBar* ToolBar) {
  const TImageList& Normal = Flag == 0 ? ImgListBig : ImgListPPI;
  const TImageList& Disabled = Flag == 0 ? ImgListDisabled : ImgListDisabledPPI;
  if (!ToolBar || Normal.empty()) return;
  ToolBar->setIconSize(Normal.front().size());
  for (QAction* Button : ToolBar->actions())
    if (const QVariant Glyph = Button->property("Glyph"); Glyph.isValid())
      Button->setIcon(ListIcon(Normal, Disabled, Glyph.toInt()));
}
