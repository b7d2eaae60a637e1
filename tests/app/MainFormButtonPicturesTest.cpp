// The pipette and the small button pictures where the user meets them: the
// colour strips of the palette, the hue ramps and the gradient's target
// buttons show the pipette cursor and picture; no button of the palette or
// of the dialogs that had one shows a text character in place of a picture.
#include "MainFormFixture.h"

#include "app/ui/Cursors.h"
#include "filters/ui/ChgCouleur2Form.h"
#include "filters/ui/CustomFilterForms.h"
#include "filters/ui/VarianteForm.h"
#include "raster/ui/FoncUtils.h"
#include "tools/ui/Outils.h"
#include "ui/GlyphButtons.h"
#include "ui/MyImage.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QToolButton>

namespace {

class MainFormButtonPicturesTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    Form = Start();
    OpenThroughMenu(*Form, "picture.png", *Bands(60, 40));
    ASSERT_TRUE(WaitUntil([this] { return Form->UneImage() && Form->Palette() && Form->Palette()->isVisible(); }));
  }
  // The window of class TForm that Item shows.
  template <class TForm> TForm* Open(const char* Item) {
    TriggerItem(*Form, Form->MenuItem(Item), Item);
    TForm* Shown = nullptr;
    EXPECT_TRUE(WaitUntil([&Shown] {
      for (QWidget* W : QApplication::topLevelWidgets())
        if (auto* F = qobject_cast<TForm*>(W); F && F->isVisible()) Shown = F;
      return Shown != nullptr;
    })) << Item;
    return Shown;
  }
  // The window that Item shows, whatever its class.
  QWidget* OpenAny(const char* Item) {
    QSet<QWidget*> Before;
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->isVisible()) Before.insert(W);
    TriggerItem(*Form, Form->MenuItem(Item), Item);
    QWidget* Shown = nullptr;
    EXPECT_TRUE(WaitUntil([&] {
      for (QWidget* W : QApplication::topLevelWidgets())
        if (W->isVisible() && !Before.contains(W)) Shown = W;
      return Shown != nullptr;
    })) << Item;
    return Shown;
  }
  std::unique_ptr<TMainForm> Form;
};

// Every button of Window that shows a character standing for a picture.
QStringList ButtonsWithCharacters(const QWidget* Window) {
  static const QStringList Characters = {"→", "↔", "↕", "…", "...", "↻", "◐", "⊙", "⁄", "⇤", "⇥", "▾"};
  QStringList Found;
  for (const QAbstractButton* B : Window->findChildren<QAbstractButton*>())
    if (Characters.contains(B->text().trimmed())) Found << B->objectName() + " " + B->text();
  return Found;
}

void ExpectPipetteCursor(const QWidget* W) {
  ASSERT_NE(W, nullptr);
  const QCursor C = W->cursor();
  EXPECT_EQ(C.shape(), Qt::BitmapCursor) << W->objectName().toStdString();
  EXPECT_EQ(C.hotSpot(), ToolCursorHotSpot(crPipette));
  EXPECT_EQ(C.pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), ToolCursorImage(crPipette));
}

} // namespace

TEST_F(MainFormButtonPicturesTest, StripsRampsAndTargetButtonsShowThePipette) {
  for (const char* Strip : {"ImgGrad", "ImgGrad2"}) ExpectPipetteCursor(Form->Palette()->findChild<QWidget*>(Strip));

  auto* Replace = Open<TChgCouleur2Form>("MenuReglageRemplacer2");
  ASSERT_NE(Replace, nullptr);
  ExpectPipetteCursor(Replace->ImgDegrade);
  Replace->close();
  auto* Variation = Open<TVarianteForm>("MenuFiltreVariante");
  ASSERT_NE(Variation, nullptr);
  ExpectPipetteCursor(Variation->ImgDegrade);
  Variation->close();

  // The gradient's two target buttons carry the same picture as every other
  // colour edit's pipette button.
  auto* Gradient = Open<TGradientForm>("MenuFiltreDegrade");
  ASSERT_NE(Gradient, nullptr);
  QToolButton Reference;
  SetupColorButton(&Reference, nullptr);
  for (const QToolButton* B : {Gradient->SB1, Gradient->SB2}) {
    EXPECT_TRUE(B->text().isEmpty());
    EXPECT_EQ(B->icon().pixmap(B->iconSize()).toImage(), Reference.icon().pixmap(B->iconSize()).toImage());
  }
  Gradient->close();
}

TEST_F(MainFormButtonPicturesTest, ButtonsShowPicturesNotTextCharacters) {
  TOutilsForm* Palette = Form->Palette();
  EXPECT_EQ(ButtonsWithCharacters(Palette), QStringList());
  // The pictures that took their place, with names for the screen reader.
  for (const char* Name : {"TBSymHorz", "TBSymVert", "TBBrushOpen", "TBOpenPattern1", "TBSymHorzPattern1",
                           "TBSymVertPattern2", "ImgFleche1", "ImgFleche2"}) {
    const auto* B = Palette->findChild<QAbstractButton*>(Name);
    ASSERT_NE(B, nullptr) << Name;
    EXPECT_FALSE(B->icon().isNull()) << Name;
    EXPECT_FALSE(B->accessibleName().isEmpty()) << Name;
  }
  // The two arrow boxes still exclude each other.
  auto* Arrow1 = Palette->findChild<QCheckBox*>("CBFleche1");
  auto* Arrow2 = Palette->findChild<QCheckBox*>("CBFleche2");
  Arrow1->click();
  Arrow2->click();
  EXPECT_FALSE(Arrow1->isChecked());
  EXPECT_TRUE(Arrow2->isChecked());
  // A click on an arrow picture ticks its box; the boxes keep the names.
  Palette->findChild<QAbstractButton*>("ImgFleche1")->click();
  EXPECT_TRUE(Arrow1->isChecked());
  EXPECT_FALSE(Arrow2->isChecked());
  EXPECT_EQ(Arrow1->accessibleName(), QStringLiteral("Flèches aux deux bouts"));
  EXPECT_EQ(Arrow2->accessibleName(), QStringLiteral("Flèche à la fin"));

  // The outline dialog asks for a selection; the others work without one.
  for (const char* Item : {"MenuFiltreDegrade", "MenuImageCopyright", "MenuImageOmbrageExt", "MenuImageEncadrerExt",
                           "MenuTextureAutre", "MenuLumaPng", "MenuLumaMasque", "MenuEditionContourRempl"}) {
    SCOPED_TRACE(Item);
    if (QLatin1String(Item) == QLatin1String("MenuEditionContourRempl")) Form->MenuSelToutClick();
    QWidget* Dialog = OpenAny(Item);
    ASSERT_NE(Dialog, nullptr);
    EXPECT_EQ(ButtonsWithCharacters(Dialog), QStringList());
    for (const QToolButton* B : Dialog->findChildren<QToolButton*>())
      if (B->isVisible() && B->arrowType() == Qt::NoArrow)
        EXPECT_FALSE(B->icon().isNull() && B->text().isEmpty()) << B->objectName().toStdString();
    Dialog->close();
    ASSERT_TRUE(WaitUntil([Dialog] { return !Dialog->isVisible(); }));
  }
}
