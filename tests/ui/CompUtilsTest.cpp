/*
 * Checks the combo-box and tool-button helpers: edit heights derived from font metrics, the pen,
 * brush, colour and font combos and the values their items answer, and the painters for
 * tool-button frames and shadowed faces. Painting is checked by grabbing widgets or painting into
 * images and reading single pixels. One case installs a counting progress sink to see when the pen
 * sample in the edit part is drawn again and when it is reused.
 */
#include "ui/CompUtils.h"

#include "QtPrinters.h"
#include "UiTestSupport.h"
#include "platform/Bitmap.h"
#include "platform/FontUtils.h"
#include "raster/FilterEvent.h"
#include "ui/DlgColors.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>

#include <gtest/gtest.h>

namespace {

// With a 12-pixel font the framed edit is 8 pixels taller than one text line and the frameless one
// 6, and a QLineEdit without a frame must give the same height as FontEditHeight(Font, false).
TEST(CompUtilsTest, EditHeights) {
  QFont Font("DejaVu Sans");
  Font.setPixelSize(12);
  const int H = QFontMetrics(Font).height();
  EXPECT_EQ(FontEditHeight(Font, true), H + 8);
  EXPECT_EQ(FontEditHeight(Font, false), H + 6);
  QLineEdit Flat;
  Flat.setFont(Font);
  Flat.setFrame(false);
  EXPECT_EQ(ControlEditHeight(&Flat), H + 6);
}

TEST(CompUtilsTest, StyleCombosAnswerTheirStyles) {
  QComboBox Pens;
  InitPenStyleCombo(&Pens, true);
  ASSERT_EQ(Pens.count(), 8);
  EXPECT_EQ(Pens.currentIndex(), 0);
  // With the two extra items, indexes 0 and 1 both answer PenStyleUser and the plain styles start
  // at index 2, so index 7 answers style 5.
  EXPECT_EQ(ComboPenStyle(&Pens, 0), PenStyleUser);
  EXPECT_EQ(ComboPenStyle(&Pens, 1), PenStyleUser);
  EXPECT_EQ(ComboPenStyle(&Pens, 2), 0); // solid
  EXPECT_EQ(ComboPenStyle(&Pens, 7), 5); // clear
  QComboBox Plain;
  InitPenStyleCombo(&Plain, false);
  EXPECT_EQ(Plain.count(), 6);
  Plain.setCurrentIndex(3);
  // An index of -1 reads the current item, and with nothing selected the answer falls back to 0.
  EXPECT_EQ(ComboPenStyle(&Plain, -1), 3);
  Plain.setCurrentIndex(-1);
  EXPECT_EQ(ComboPenStyle(&Plain, -1), 0);

  QComboBox Brushes;
  InitBrushStyleCombo(&Brushes);
  EXPECT_EQ(Brushes.itemText(6), "bsDiagCross");
  // -1 again reads the current item, which is bsSolid right after the combo is filled.
  EXPECT_EQ(ComboBrushStyle(&Brushes, -1), TComboBrushStyle::bsSolid);
  EXPECT_EQ(ComboBrushStyle(&Brushes, 1), TComboBrushStyle::bsHorizontal);
  EXPECT_EQ(ComboBrushStyle(&Brushes, 6), TComboBrushStyle::bsDiagCross);
  EXPECT_EQ(ComboBrushStyle(&Brushes, 7), TComboBrushStyle::bsClear);
}

// The 3D tube's sample blurs a stamp, which reports progress: it is drawn
// once for each look and copied at each paint after.
TEST(CompUtilsTest, PenStyleSamplesAreDrawnOnceForEachLook) {
  // Counts only the begin stage of each report, so Count is the number of samples drawn and not
  // the number of progress steps.
  struct TBeginCount : TProgressSink {
    int Count = 0;
    void ProgressCallback(uint8_t Stage, int, int) override { Count += Stage == ProgressStageBegin; }
    void HandlePendingMessages() override {}
  } Sink;
  TProgressSink* Previous = ProgressSink();
  SetProgressSink(&Sink);
  // Clearing the cache makes the first grab draw the sample rather than reuse one left by an
  // earlier test.
  QPixmapCache::clear();
  QComboBox Pens;
  InitPenStyleCombo(&Pens, true);
  Pens.setCurrentIndex(7);
  Pens.resize(120, 26);
  const QImage First = Pens.grab().toImage();
  const int Drawn = Sink.Count;
  EXPECT_GE(Drawn, 1);
  // A second grab at the same size must give the same image without drawing again.
  EXPECT_EQ(Pens.grab().toImage(), First);
  EXPECT_EQ(Sink.Count, Drawn) << "the kept sample";
  Pens.resize(160, 26);
  Pens.grab();
  EXPECT_GT(Sink.Count, Drawn) << "a new size, a new sample";
  // Puts back the sink that was installed before, so later tests keep their own reporting.
  SetProgressSink(Previous);
}

TEST(CompUtilsTest, ColorComboHoldsAndPaintsItsColours) {
  QComboBox Colors;
  InitColorCombo(&Colors);
  ASSERT_EQ(Colors.count(), 6);
  const TColor Expected[] = {0x0000FF, 0x008000, 0xFF0000, 0x00FFFF, 0xFF00FF, 0xFFFF00};
  // Each item answers its colour by index, in the order InitColorCombo adds them.
  for (int I = 0; I < 6; ++I) EXPECT_EQ(ComboColor(&Colors, I), Expected[I]);
  Colors.setCurrentIndex(-1);
  EXPECT_EQ(ComboColor(&Colors, -1), 0x0000FF); // item 0 when nothing is selected
  Colors.setCurrentIndex(2);
  Colors.resize(120, 26);
  const QImage Image = GrabWidget(Colors);
  // The swatch of the selected colour fills the middle of the edit part.
  EXPECT_EQ(PixelAt(Image, 30, 13), clBlue);
}

TEST(CompUtilsTest, FontListAndDefaultFont) {
  QComboBox Fonts;
  InitFontCombo(&Fonts);
  ASSERT_GT(Fonts.count(), 0);
  for (int I = 0; I < Fonts.count(); ++I) {
    EXPECT_FALSE(Fonts.itemText(I).startsWith('@'));
    if (I > 0) {
      // Neighbours are in ascending order, and no two neighbours are equal when case is ignored.
      EXPECT_LE(Fonts.itemText(I - 1).compare(Fonts.itemText(I)), 0);
      EXPECT_NE(Fonts.itemText(I - 1).compare(Fonts.itemText(I), Qt::CaseInsensitive), 0);
    }
    // Every listed font must report the TrueType or the raster type bit.
    EXPECT_NE(ComboFontType(&Fonts, I) & (TRUETYPE_FONTTYPE | RASTER_FONTTYPE), 0);
  }
  Fonts.setCurrentIndex(-1);
  SelectDefaultFont(&Fonts);
  const int Arial = Fonts.findText("Arial");
  // The default is Arial when it is installed and otherwise the first item.
  EXPECT_EQ(Fonts.currentIndex(), Arial >= 0 ? Arial : 0);
  Fonts.setCurrentIndex(-1);
  // With nothing selected the font type is 0, unlike ComboColor, which falls back to item 0.
  EXPECT_EQ(ComboFontType(&Fonts, -1), 0);
}

TEST(CompUtilsTest, ToolButtonPainters) {
  QPixmap Glyph(4, 4);
  Glyph.fill(Qt::red);
  // The same bitmap is passed to every shadow paint, so the last check makes sure a new background
  // isn't carried over from it.
  TBitmap Face; // one button's, from paint to paint
  auto Paint = [&](bool Shadow, uint8_t State, TColor Back = clSilver) {
    QImage Image(24, 22, QImage::Format_RGB32);
    Image.fill(Qt::cyan);
    QPainter P(&Image);
    if (Shadow)
      DrawToolButtonShadow(P, QRect(0, 0, 24, 22), State, Back, Glyph, QPixmap(), Face);
    else
      DrawToolButtonFrame(P, QRect(0, 0, 24, 22), State, Glyph, QPixmap());
    P.end();
    return Image;
  };
  const QImage Hot = Paint(false, tbsHot);
  EXPECT_EQ(PixelAt(Hot, 0, 0), RGB(0, 255, 255)); // outside the shrunk rectangle
  EXPECT_EQ(PixelAt(Hot, 1, 1), ColorToRGB(clDlgBorder));
  EXPECT_EQ(PixelAt(Hot, 2, 2), clBlack);
  EXPECT_EQ(PixelAt(Hot, 5, 5), clWhite);
  // A 4 x 4 glyph centred in 24 x 22 starts at (24 - 4) / 2 = 10 and (22 - 4) / 2 = 9.
  EXPECT_EQ(PixelAt(Hot, 10, 9), clRed); // the glyph, centred
  // The checked state paints the inner border in the accent colour instead of black.
  EXPECT_EQ(PixelAt(Paint(false, tbsChecked | tbsHot), 2, 2), ColorToRGB(clDlgAccent));
  // The selected button shows no highlight unless it is down.
  EXPECT_EQ(PixelAt(Paint(false, tbsSelected | tbsHot), 2, 2), clWhite);
  EXPECT_EQ(PixelAt(Paint(false, tbsSelected | tbsHot | tbsDown), 2, 2), clBlack);

  const QImage Plain = Paint(true, 0);
  // With no state the shadow painter leaves the whole rectangle in the background colour, corners
  // included.
  EXPECT_EQ(PixelAt(Plain, 0, 0), clSilver);
  EXPECT_EQ(PixelAt(Plain, 23, 21), clSilver);
  const QImage Raised = Paint(true, tbsChecked);
  EXPECT_EQ(PixelAt(Raised, 0, 0), 0x474747);
  EXPECT_EQ(PixelAt(Raised, 21, 19), 0x474747); // the face ends 2 pixels short
  EXPECT_EQ(PixelAt(Raised, 5, 5), clWhite);
  // At x = 23, right of where the face ends at 21, the pixel belongs to the shadow.
  const TColor Shade = PixelAt(Raised, 23, 12);
  EXPECT_LT(GetRValue(Shade), GetRValue(clSilver)); // the shadow darkens the background
  // The next paint over another background keeps none of the last one's.
  EXPECT_EQ(PixelAt(Paint(true, tbsChecked, clTeal), 23, 0), clTeal);
}

} // namespace
