// The text-layer and retouch dialogs in the main window, as a user drives
// them: a text layer made through the dialog, saved as a layered file,
// reopened and edited keeps every field and shows the new text; the retouch
// applies what its engine gives and Cancel gives the pixels back exactly.
#include "MainFormFixture.h"

#include "../support/ImageCompare.h"
#include "../support/Pixels.h"
#include "../support/WaitFor.h"
#include "../support/WindowClick.h"
#include "platform/PixelMemory.h"
#include "support/AllocFault.h"
#include "document/Calque.h"
#include "document/ui/ImgForm.h"
#include "document/ui/LayerNavigator.h"
#include "document/ui/MyImageLayeredView.h"
#include "tools/RetouchArea.h"
#include "tools/ui/Outils.h"
#include "tools/ui/RTouch.h"
#include "tools/ui/Text.h"
#include "ui/ColorEdit.h"
#include "ui/SpinEdit.h"
#include "ui/TrackBar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

class MainFormTextTest : public MainFormFixture {
protected:
  std::unique_ptr<TMainForm> StartWithImage(const TBitmap& Picture) {
    auto Form = Start();
    // The retouch dialog offers the palette's blend modes.
    EXPECT_TRUE(WaitUntil([&Form] { return Form->Palette() != nullptr; }));
    Form->NouvelleImage(nullptr, &Picture, QString(), srcNew, 16777216);
    EXPECT_TRUE(Form->UneImage());
    return Form;
  }
  static TTextData* CurrentText(TMainForm& Form) {
    TLayerItem* L = Form.Image().CurrentLayer();
    return L ? dynamic_cast<TTextData*>(L->Data()) : nullptr;
  }
  static QString CurrentUndoCaption(TMainForm& Form) {
    const TUndoItem* U = Form.ListeUndo().CurrentUndo();
    return U ? U->Caption : QString();
  }
};

// The fields the dialog set, as the model holds them.
void ExpectFieldsKept(const TTextData& T) {
  EXPECT_EQ(T.TextSize, 30);
  EXPECT_EQ(T.TextStyle, fsBold | fsItalic);
  EXPECT_EQ(T.TextColor, RGB(200, 0, 0));
  EXPECT_EQ(T.TextAlign, 1);
  EXPECT_EQ(T.TextAngle, 15);
  EXPECT_EQ(T.Opacity, 80);
  EXPECT_EQ(T.SpacingX, 5);
  EXPECT_EQ(T.SpacingY, -3);
  EXPECT_TRUE(T.Shadow);
  EXPECT_EQ(T.ShadowDX, 4);
  EXPECT_EQ(T.ShadowDY, -6);
  EXPECT_EQ(T.ShadowColor, RGB(0, 0, 128));
  EXPECT_EQ(T.ShadowOpacity, 60);
  EXPECT_EQ(T.ShadowBlur, 4); // "Diffusion"
  EXPECT_EQ(T.ShadowStyle, lstDiffuse);
  EXPECT_TRUE(T.Border);
  EXPECT_EQ(T.BorderColor, RGB(0, 255, 0));
  EXPECT_EQ(T.Blur, 2);
  EXPECT_FALSE(T.Txt3D);
  EXPECT_FALSE(T.Invert);
  EXPECT_FALSE(T.UseBrush);
}

} // namespace

TEST_F(MainFormTextTest, ATextLayerMadeThroughTheDialogIsSavedReopenedAndEdited) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const PBitmap Picture = FromQImage(Photo(240, 160));
  auto Form = StartWithImage(*Picture);
  Form->MenuItem("MenuTexte")->trigger();
  auto* T = Form->findChild<TTextForm*>();
  ASSERT_TRUE(T && T->isVisible());
  T->Memo->setPlainText("Bonjour\nle monde\n  \n");
  T->SETaille->SetValue(30);
  T->CBGras->click();
  T->CBItalique->click();
  T->ColorText->SetColor(RGB(200, 0, 0));
  T->SBCentre->click();
  T->SEAngle->SetValue(15);
  T->TBOpacite->SetPosition(80);
  T->SESpacingX->SetValue(5);
  T->SESpacingY->SetValue(-3);
  T->CBOmbre->click();
  T->SEDX->SetValue(4);
  T->SEDY->SetValue(-6);
  T->ColorOmbre->SetColor(RGB(0, 0, 128));
  T->SEAlphaShadow->SetValue(60);
  T->CmbStyle->setCurrentIndex(2);
  T->CBContour->click();
  T->ColorContour->SetColor(RGB(0, 255, 0));
  T->CBFlou->click();
  T->RBFlouFort->click();
  const QString Font = T->CmbPolices->currentText();
  QTest::mouseClick(T->BOk, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !T->isVisible(); }));

  ASSERT_EQ(Form->Image().Layers().Count(), 2);
  TTextData* Made = CurrentText(*Form);
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->Lines, QStringList({"Bonjour", "le monde"}));
  EXPECT_EQ(Made->TextFont, Font);
  ExpectFieldsKept(*Made);
  EXPECT_GT(Form->Image().CurrentLayer()->Bitmap().Width(), 0);
  EXPECT_EQ(CurrentUndoCaption(*Form), "Nouveau > Texte");

  ASSERT_TRUE(Form->Enregistrer(Path("texte.lmi"), "", false, false));
  ASSERT_TRUE(Form->FermerImage(Form->EnfantActif(), true));
  Form->Ouvrir(Path("texte.lmi"), true, true);
  ASSERT_TRUE(Form->UneImage());
  ASSERT_EQ(Form->Image().Layers().Count(), 2);
  SelectLayer(*Form->LayerNav(), 1);
  ASSERT_TRUE(IsTextLayer(Form->Image()));

  // Layer > Options on a text layer opens its text dialog.
  Form->RefreshMenuStates();
  ASSERT_TRUE(Form->MenuItem("MenuCalqueOptions")->isEnabled());
  Form->MenuItem("MenuCalqueOptions")->trigger();
  ASSERT_TRUE(T->isVisible());
  EXPECT_EQ(T->Memo->toPlainText(), "Bonjour\nle monde");
  EXPECT_EQ(T->CmbStyle->currentIndex(), 2);
  EXPECT_TRUE(T->RBFlouFort->isChecked());
  EXPECT_TRUE(T->SBCentre->isChecked());
  EXPECT_EQ(T->SEDY->Value(), -6);
  T->Memo->setPlainText("Au revoir");
  QTest::mouseClick(T->BOk, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !T->isVisible(); }));

  TTextData* Edited = CurrentText(*Form);
  ASSERT_NE(Edited, nullptr);
  EXPECT_EQ(Edited->Lines, QStringList({"Au revoir"}));
  EXPECT_EQ(Edited->TextFont, Font);
  ExpectFieldsKept(*Edited);
  // The layer shows what the new text renders to.
  TTextData Copy;
  Copy.Assign(*Edited);
  TLayerItem Fresh;
  Fresh.LayerType = ltData;
  Copy.RenderTextLayer(Fresh);
  EXPECT_IMAGES_MATCH(Form->Image().CurrentLayer()->Bitmap(), Fresh.Bitmap());
  EXPECT_EQ(CurrentUndoCaption(*Form), "Texte > Options");
}

// A text layer's options are all or nothing: their Ok with each allocation
// failing in turn (the shortage lasting until the report) leaves the text,
// its pixels, its opacity and the history as they were, said once; the Ok
// that goes through is a step that Undo and Redo exchange while no pixel
// block can be had.
TEST_F(MainFormTextTest, ATextLayersOptionsAreAllOrNothingAndTheirUndoAsksForNoBlock) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const PBitmap Picture = FromQImage(Photo(120, 80));
  auto Form = StartWithImage(*Picture);
  Form->MenuItem("MenuTexte")->trigger();
  auto* T = Form->findChild<TTextForm*>();
  ASSERT_TRUE(T && T->isVisible());
  T->Memo->setPlainText("Lu");
  QTest::mouseClick(T->BOk, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !T->isVisible(); }));
  ASSERT_TRUE(IsTextLayer(Form->Image()));
  TLayerItem& L = *Form->Image().CurrentLayer();
  struct TText {
    QStringList Lines;
    int Opacity;
    PBitmap Pixels;
  };
  const auto Now = [&] { return TText{CurrentText(*Form)->Lines, L.Opacity, Copy(L.Bitmap())}; };
  const auto Expect = [&](const TText& Was) {
    const TText Is = Now();
    EXPECT_EQ(Is.Lines, Was.Lines);
    EXPECT_EQ(Is.Opacity, Was.Opacity);
    EXPECT_IMAGES_MATCH(*Is.Pixels, *Was.Pixels);
  };
  const TText Before = Now();
  const int Steps = Form->ListeUndo().Count();
  for (int64_t N = 1;; ++N) {
    ASSERT_LT(N, 5000) << "the Ok never goes through";
    SCOPED_TRACE("allocation " + std::to_string(N) + " failing");
    Form->MenuItem("MenuCalqueOptions")->trigger();
    ASSERT_TRUE(T->isVisible());
    T->Memo->setPlainText("LuLu");
    T->TBOpacite->SetPosition(40);
    Messages.Shown.clear();
    {
      const TAllocFault Fault(N, TAllocFaultMode::Persistent);
      FailingClickThroughWindow(T->BOk);
    }
    QCoreApplication::processEvents();
    // A failed Ok leaves the dialog, which a person then cancels.
    if (T->isVisible()) ClickThroughWindow(T->BAnnuler);
    if (Messages.Shown.isEmpty()) break;
    EXPECT_EQ(Messages.Shown.size(), 1);
    // A failure beside a whole change (a repaint) leaves the change whole.
    if (Form->ListeUndo().Count() == Steps + 1) {
      EXPECT_EQ(CurrentText(*Form)->Lines, QStringList({"LuLu"}));
      EXPECT_EQ(L.Opacity, 40);
      EXPECT_GT(L.Bitmap().Width(), Before.Pixels->Width());
      Form->Undo();
      Form->ListeUndo().DeleteUntilLast();
    }
    EXPECT_EQ(Form->ListeUndo().Count(), Steps);
    Expect(Before);
  }
  ASSERT_EQ(Form->ListeUndo().Count(), Steps + 1);
  EXPECT_EQ(CurrentUndoCaption(*Form), "Texte > Options");
  const TText After = Now();
  EXPECT_EQ(After.Lines, QStringList({"LuLu"}));
  EXPECT_EQ(After.Opacity, 40);
  Messages.Shown.clear();
  const auto NoBlock = [](const std::function<void()>& Work) {
    const TPixelAllocLimit Short(1);
    Work();
  };
  NoBlock([&] { Form->Undo(); });
  Expect(Before);
  NoBlock([&] { Form->Redo(); });
  Expect(After);
  NoBlock([&] { Form->Undo(); });
  Expect(Before);
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join(" | ").toStdString();
}

// The opacity set on the palette's layer page is the text's own: the text
// dialog shows it, its Ok keeps it, and the layered file stores it.
TEST_F(MainFormTextTest, TheLayerPagesOpacityIsTheTextsOwn) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const PBitmap Picture = FromQImage(Photo(160, 100));
  auto Form = StartWithImage(*Picture);
  Form->MenuItem("MenuTexte")->trigger();
  auto* T = Form->findChild<TTextForm*>();
  ASSERT_TRUE(T && T->isVisible());
  T->Memo->setPlainText("Texte");
  T->TBOpacite->SetPosition(100);
  QTest::mouseClick(T->BOk, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !T->isVisible(); }));
  ASSERT_NE(CurrentText(*Form), nullptr);

  // The layer tool's page: type 40 into "Opacité" and press Enter.
  TOutilsForm* P = Form->Palette();
  P->SetTool(13);
  auto* Alpha = P->Control<TSpinEdit2>("SELayerAlpha");
  ASSERT_TRUE(Alpha->isEnabled());
  Alpha->setFocus();
  Alpha->selectAll();
  QTest::keyClicks(Alpha, "40");
  QTest::keyClick(Alpha, Qt::Key_Return);
  ASSERT_EQ(Form->Image().CurrentLayer()->Opacity, 40);
  EXPECT_EQ(CurrentText(*Form)->Opacity, 40);

  Form->RefreshMenuStates();
  Form->MenuItem("MenuCalqueOptions")->trigger();
  ASSERT_TRUE(T->isVisible());
  EXPECT_EQ(T->TBOpacite->Position(), 40);
  QTest::mouseClick(T->BOk, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !T->isVisible(); }));
  EXPECT_EQ(Form->Image().CurrentLayer()->Opacity, 40);
  EXPECT_EQ(Alpha->Value(), 40);

  ASSERT_TRUE(Form->Enregistrer(Path("opacite.lmi"), "", false, false));
  ASSERT_TRUE(Form->FermerImage(Form->EnfantActif(), true));
  Form->Ouvrir(Path("opacite.lmi"), true, true);
  ASSERT_TRUE(Form->UneImage());
  SelectLayer(*Form->LayerNav(), 1);
  ASSERT_NE(CurrentText(*Form), nullptr);
  EXPECT_EQ(Form->Image().CurrentLayer()->Opacity, 40);
  EXPECT_EQ(CurrentText(*Form)->Opacity, 40);
}

// Undoing an opacity set on the layer page takes the text's own opacity back
// with the layer's, and Redo brings both again: the next edit of the text
// (double click on it, Ok) draws it at the opacity the page shows.
TEST_F(MainFormTextTest, UndoOfTheLayerPagesOpacityTakesTheTextsBackToo) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const PBitmap Picture = FromQImage(Photo(160, 100));
  auto Form = StartWithImage(*Picture);
  Form->MenuItem("MenuTexte")->trigger();
  auto* T = Form->findChild<TTextForm*>();
  ASSERT_TRUE(T && T->isVisible());
  T->Memo->setPlainText("Texte");
  T->SETaille->SetValue(40);
  T->TBOpacite->SetPosition(80);
  QTest::mouseClick(T->BOk, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !T->isVisible(); }));
  ASSERT_NE(CurrentText(*Form), nullptr);
  const TLayerItem& Layer = *Form->Image().CurrentLayer();

  TOutilsForm* P = Form->Palette();
  P->SetTool(13);
  auto* Alpha = P->Control<TSpinEdit2>("SELayerAlpha");
  for (const char* Value : {"40", "70"}) {
    Alpha->setFocus();
    Alpha->selectAll();
    QTest::keyClicks(Alpha, Value);
    QTest::keyClick(Alpha, Qt::Key_Return);
  }
  ASSERT_EQ(Layer.Opacity, 70);
  ASSERT_EQ(CurrentText(*Form)->Opacity, 70);

  // The keys pressed on the image, as after a click on it.
  TMyImageLayeredView* View = Form->EnfantActif()->Image;
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  const auto Key = [&](Qt::Key K) {
    Form->RefreshMenuStates();
    View->setFocus();
    ASSERT_TRUE(WaitUntil([View] { return View->hasFocus(); }));
    QTest::keyClick(View, K, Qt::ControlModifier);
  };
  Key(Qt::Key_Z);
  EXPECT_EQ(Layer.Opacity, 80);
  EXPECT_EQ(Alpha->Value(), 80);
  EXPECT_EQ(CurrentText(*Form)->Opacity, 80);
  Key(Qt::Key_Y);
  EXPECT_EQ(Layer.Opacity, 70);
  EXPECT_EQ(CurrentText(*Form)->Opacity, 70);
  Key(Qt::Key_Z);
  ASSERT_EQ(Layer.Opacity, 80);

  // A double click on a pixel of the text opens its dialog.
  TPoint On{-1, -1};
  for (int Y = 0; Y < Layer.Mask().Height() && On.X < 0; ++Y)
    for (int X = 0; X < Layer.Mask().Width() && On.X < 0; ++X)
      if (Px(Layer.Mask(), X, Y).Red == 0) On = {Layer.Pos.X + X, Layer.Pos.Y + Y};
  ASSERT_GE(On.X, 0);
  const TPoint C = View->BmpToClient(On);
  QTest::mouseDClick(View->viewport(), Qt::LeftButton, {}, QPoint(C.X, C.Y));
  ASSERT_TRUE(WaitUntil([&] { return T->isVisible(); }));
  EXPECT_EQ(T->TBOpacite->Position(), 80);
  QTest::mouseClick(T->BOk, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !T->isVisible(); }));
  EXPECT_EQ(Form->Image().CurrentLayer()->Opacity, 80);
  EXPECT_EQ(CurrentText(*Form)->Opacity, 80);
}

// The text of a new layer is that of the last one; a text of blank lines
// makes nothing.
TEST_F(MainFormTextTest, BlankTextMakesNoLayerAndTheNextOneStartsWithTheLastText) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const PBitmap Picture = FromQImage(Photo(120, 80));
  auto Form = StartWithImage(*Picture);
  Form->MenuItem("MenuTexte")->trigger();
  auto* T = Form->findChild<TTextForm*>();
  ASSERT_TRUE(T);
  T->Memo->setPlainText(" \n\t\n");
  QTest::mouseClick(T->BOk, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !T->isVisible(); }));
  EXPECT_EQ(Form->Image().Layers().Count(), 1);

  Form->MenuItem("MenuTexte")->trigger();
  T->Memo->setPlainText("Un");
  QTest::mouseClick(T->BOk, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !T->isVisible(); }));
  EXPECT_EQ(Form->Image().Layers().Count(), 2);
  Form->MenuItem("MenuTexte")->trigger();
  EXPECT_EQ(T->Memo->toPlainText(), "Un");
  QTest::mouseClick(T->BAnnuler, Qt::LeftButton);
}

TEST_F(MainFormTextTest, RetouchAppliesWhatTheEngineGivesAndCancelRestoresExactly) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  const PBitmap Picture = FromQImage(Photo(200, 150));
  auto Form = StartWithImage(*Picture);
  const PBitmap Before = Copy(Form->LeBitmap());
  const int Steps = Form->ListeUndo().Count();

  Form->MenuItem("MenuRTouch")->trigger();
  auto* R = Form->findChild<TRTouchForm*>();
  ASSERT_TRUE(R && R->isVisible());
  ASSERT_EQ(R->TagModes.size(), 8u);
  // A centre never set becomes the layer's, the radius half its smaller side.
  EXPECT_EQ(R->Center, (TPoint{100, 75}));
  EXPECT_EQ(R->TBRadius->Position(), 75);
  TMyImageLayeredView* View = Form->EnfantActif()->Image;
  const TPoint At = View->BmpToClient(TPoint{60, 40});
  QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, QPoint(At.X, At.Y));
  EXPECT_NEAR(R->Center.X, 60, 1);
  EXPECT_NEAR(R->Center.Y, 40, 1);
  R->CBFilter->setCurrentIndex(rfGrayscale);
  R->CBMode->setCurrentIndex(1);
  R->TBOpacity->SetPosition(70);
  QTest::mouseClick(R->BApercu, Qt::LeftButton);
  EXPECT_TRUE(R->Preview);
  QTest::mouseClick(R->BOk, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !R->isVisible(); }));

  TBitmap Expected;
  Expected.Assign(*Before);
  RetouchArea24(Expected, *Before, R->Center, 75, rfGrayscale, R->TagModes[1], 70, true);
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), Expected);
  EXPECT_EQ(Form->ListeUndo().Count(), Steps + 1);
  EXPECT_FALSE(Form->LastFilter().Event);

  // A preview cancelled gives the pixels back and leaves no step.
  const PBitmap Kept = Copy(Form->LeBitmap());
  Form->MenuItem("MenuRTouch")->trigger();
  ASSERT_TRUE(R->isVisible());
  R->CBPreview->click();
  R->CBFilter->setCurrentIndex(rfContrast);
  EXPECT_TRUE(R->Preview);
  EXPECT_FALSE(ImagesMatch(Form->LeBitmap(), *Kept));
  QTest::mouseClick(R->BAnnuler, Qt::LeftButton);
  ASSERT_TRUE(WaitUntil([&] { return !R->isVisible(); }));
  EXPECT_IMAGES_MATCH(Form->LeBitmap(), *Kept);
  EXPECT_EQ(Form->ListeUndo().Count(), Steps + 1);
}
