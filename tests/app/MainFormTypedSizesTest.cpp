// Sizes a person types in the layer and image dialogs of the main window: a
// size of more pixels than the readers open is refused with the dialog
// still open, and a change whose pictures cannot all have their memory at
// once (the layers that follow the background counted together) is refused
// with the no-memory message; either way nothing changes and no undo step
// is left behind. Memory running out is made by the pixel allocator's
// testing limit, never by a real huge allocation.
#include "MainFormFixture.h"

#include "app/ModifInfo.h"
#include "dialogs/SizeUnits.h"
#include "dialogs/ui/Redim.h"
#include "dialogs/ui/Rot.h"
#include "dialogs/ui/SelParams.h"
#include "i18n/Format.h"
#include "i18n/LibLang.h"
#include "platform/PixelMemory.h"
#include "raster/FoncUtils.h"
#include "support/ImageCompare.h"
#include "support/WaitFor.h"
#include "support/WindowClick.h"
#include "ui/SpinEdit.h"

#include <QCheckBox>
#include <QPushButton>

#include <functional>
#include <ostream>

namespace {

struct TLayerPicture {
  int X = 0, Y = 0, W = 0, H = 0;
  QByteArray Bits, Mask;
  bool operator==(const TLayerPicture&) const = default;
};

void PrintTo(const TLayerPicture& L, std::ostream* Out) {
  *Out << L.W << "x" << L.H << " at " << L.X << "," << L.Y << " mask " << L.Mask.size();
}

QByteArray Bytes(const TBitmap& B) {
  QByteArray A;
  for (int Y = 0; Y < B.Height(); ++Y) A.append(reinterpret_cast<const char*>(B.ScanLine(Y)), 3 * B.Width());
  return A;
}

QString NoMemoryText(int64_t Bytes) {
  return Format(Tr(TrId::GetOeMsgNoMemoryNew), {FormatByteSize(Bytes, false)});
}

class MainFormTypedSizesTest : public MainFormFixture {
protected:
  void SetUp() override {
    MainFormFixture::SetUp();
    Form = Start();
    OpenThroughMenu(*Form, "photo.png", *Bands(200, 150));
    ASSERT_TRUE(Form->UneImage());
    // #1: 100 x 80 at (10, 20), current; the panel gives it an opaque mask.
    TBitmap Layer(100, 80, pf24bit);
    FillRandom(Layer, 5);
    Form->LayerNav()->AddLayer(&Layer, nullptr, {10, 20}, 100, "#1");
    SelectLayer(*Form->LayerNav(), 1);
    Before = Stack();
    UndoBefore = Form->ListeUndo().Count();
  }
  void TearDown() override {
    Form.reset();
    MainFormFixture::TearDown();
  }
  std::vector<TLayerPicture> Stack() {
    std::vector<TLayerPicture> S;
    for (int I = 0; I < Form->Image().Layers().Count(); ++I) {
      const TLayerItem& L = Form->Image().Layers()[I];
      S.push_back({L.Pos.X, L.Pos.Y, L.Bitmap().Width(), L.Bitmap().Height(), Bytes(L.Bitmap()), Bytes(L.Mask())});
    }
    return S;
  }
  void ExpectNothingChanged() {
    EXPECT_EQ(Stack(), Before);
    EXPECT_EQ(Form->ListeUndo().Count(), UndoBefore);
  }
  // Layer > New > "Vierge..." from its menu, or Layer > "Paramétrage
  // manuel..." from its keys, Ctrl+Shift+G.
  TSelParamsForm* OpenLayerDialog(bool Blank) {
    Form->RefreshMenuStates();
    if (Blank)
      TriggerItem(*Form, Form->MenuItem("MenuCalqueVierge"), "MenuCalqueVierge");
    else {
      // The keys go to the main window, active again once a dialog closed.
      Form->activateWindow();
      EXPECT_TRUE(WaitUntil([this] { return Form->isActiveWindow(); }));
      QTest::keyClick(Form.get(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    }
    auto* D = Form->findChild<TSelParamsForm*>();
    EXPECT_TRUE(D && WaitUntil([D] { return D->isVisible(); }));
    return D;
  }
  // Image > "Taille de l'image..." from its menu.
  TRedimForm* OpenRedim() {
    TriggerItem(*Form, Form->MenuItem("MenuImageRedim"), "MenuImageRedim");
    auto* D = Form->findChild<TRedimForm*>();
    EXPECT_TRUE(D && D->isVisible());
    return D;
  }
  // Ctrl+Z on the main window, active again once a dialog closed.
  void PressUndo() {
    Form->activateWindow();
    EXPECT_TRUE(WaitUntil([this] { return Form->isActiveWindow(); }));
    QTest::keyClick(Form.get(), Qt::Key_Z, Qt::ControlModifier);
  }
  // Text typed into a size field over what it held, as a user would.
  static void Type(TFloatSpinEdit* Edit, const QString& Text) {
    Edit->setFocus();
    Edit->selectAll();
    QTest::keyClick(Edit, Qt::Key_Delete);
    QTest::keyClicks(Edit, Text);
  }

  TScopedMsgDlgAnswers Answers{Messages.Provider()};
  std::unique_ptr<TMainForm> Form;
  std::vector<TLayerPicture> Before;
  int UndoBefore = 0;
};

// 60000 x 60000 is a size the fields take but no reader opens again: the
// check refuses it before a pixel is allocated, as the new image's does.
TEST_F(MainFormTypedSizesTest, ALayerLargerThanTheReadersOpenIsRefusedWithTheDialogOpen) {
  struct TCase {
    bool Blank;
    const char* Height; // nullptr: the proportions set it
    int ExpectedHeight;
  };
  for (const TCase& C : {TCase{true, "60000", 60000}, TCase{false, nullptr, 48000}}) {
    SCOPED_TRACE(C.Blank ? "new blank layer" : "manual parameters");
    TSelParamsForm* D = OpenLayerDialog(C.Blank);
    ASSERT_NE(D, nullptr);
    if (C.Blank) D->CBProportions->setChecked(false);
    Type(D->EdiL, "60000");
    if (C.Height) Type(D->EdiH, C.Height);
    Messages.Shown.clear();
    QTest::mouseClick(D->BOk, Qt::LeftButton);
    EXPECT_EQ(Messages.Shown, QStringList{SizeCheckMessage(TSizeCheck::TooLarge, 60000, C.ExpectedHeight)});
    EXPECT_TRUE(D->isVisible());
    ExpectNothingChanged();
    QTest::mouseClick(D->BAnnuler, Qt::LeftButton);
    EXPECT_FALSE(D->isVisible());
  }
}

// A size within the readers' limit whose memory cannot be had: the
// no-memory message names what the layer needs, and the image and its
// history stay as they were.
TEST_F(MainFormTypedSizesTest, ALayerWhoseMemoryCannotBeHadIsRefusedBeforeAnythingChanges) {
  struct TCase {
    bool Blank;
    int64_t Needed; // bytes the message names
  };
  // A 300 x 300 blank layer and the copy its undo step keeps; #1 typed 450
  // wide, 360 high with its proportions, and its mask.
  for (const TCase& C : {TCase{true, 2 * 900 * 300}, TCase{false, 2 * 1352 * 360}}) {
    SCOPED_TRACE(C.Blank ? "new blank layer" : "manual parameters");
    TSelParamsForm* D = OpenLayerDialog(C.Blank);
    ASSERT_NE(D, nullptr);
    if (C.Blank) {
      D->CBProportions->setChecked(false);
      if (D->CBTransp->isChecked()) D->CBTransp->click();
      Type(D->EdiH, "300");
      Type(D->EdiL, "300");
    } else {
      Type(D->EdiL, "450");
      ASSERT_EQ(D->EdiH->text(), "360");
    }
    Messages.Shown.clear();
    {
      const TPixelAllocLimit Short(C.Needed - 1000);
      QTest::mouseClick(D->BOk, Qt::LeftButton);
    }
    EXPECT_EQ(Messages.Shown.join('|').toStdString(), NoMemoryText(C.Needed).toStdString());
    ExpectNothingChanged();
    EXPECT_EQ(Form->Image().LayerIndex(), 1);
  }
}

// Image > "Taille de l'image..." and "Rotation paramétrée..." with every
// layer: the background's result and each layer's fit in memory alone, but
// not together, and together is what the change needs.
TEST_F(MainFormTypedSizesTest, EveryLayerFollowingCountsTheirMemoryTogether) {
  struct TCase {
    const char* Item;
    int64_t Limit;
    int64_t Needed; // 0: only the message's text is checked
  };
  // 400 x 300 and #1 at 200 x 160 with its mask; 150 x 200 and #1 at 80 x
  // 100 with its mask.
  for (const TCase& C :
       {TCase{"MenuImageRedim", 400000, 1200 * 300 + 2 * 600 * 160}, TCase{"MenuImageRotLibre", 100000, 0}}) {
    SCOPED_TRACE(C.Item);
    SelectLayer(*Form->LayerNav(), 1);
    TriggerItem(*Form, Form->MenuItem(C.Item), C.Item);
    QPushButton* Ok = nullptr;
    if (auto* D = Form->findChild<TRedimForm*>(); D && D->isVisible()) {
      ASSERT_TRUE(D->CBTous->isVisible() && D->CBTous->isChecked());
      Type(D->EdiL, "400");
      ASSERT_EQ(D->EdiH->text(), "300");
      Ok = D->BOk;
    } else if (auto* R = Form->findChild<TRotForm*>(); R && R->isVisible()) {
      ASSERT_TRUE(R->CBTous->isVisible());
      if (!R->CBTous->isChecked()) R->CBTous->click();
      if (!R->CBAjuster->isChecked()) R->CBAjuster->click();
      Type(R->SEAngle, "90");
      Ok = R->BOk;
    }
    ASSERT_NE(Ok, nullptr);
    Messages.Shown.clear();
    {
      const TPixelAllocLimit Short(C.Limit);
      QTest::mouseClick(Ok, Qt::LeftButton);
    }
    ASSERT_EQ(Messages.Shown.size(), 1);
    if (C.Needed)
      EXPECT_EQ(Messages.Shown[0].toStdString(), NoMemoryText(C.Needed).toStdString());
    else
      EXPECT_TRUE(Messages.Shown[0].startsWith(NoMemoryText(0).section(u'(', 0, 0))) << Messages.Shown[0].toStdString();
    ExpectNothingChanged();
    EXPECT_EQ(Form->Image().Layers().Count(), 2);
  }
}

// Image > "Taille de l'image..." with a new resolution typed beside a size
// that is refused (its memory, or more pixels than the readers open): the
// resolution goes with the size, and neither the image nor its history
// changes. A resolution applied, with a new size or alone, is one step that
// Ctrl+Z takes back.
TEST_F(MainFormTypedSizesTest, ARefusedResizeKeepsTheResolutionAndAnAppliedOneIsUndone) {
  TMyImageLayered& Img = Form->Image();
  const double Resolution = Img.ResolutionX;
  ASSERT_NE(Resolution, 300);

  TRedimForm* D = OpenRedim();
  ASSERT_NE(D, nullptr);
  Type(D->EdiRes, "300");
  Type(D->EdiL, "400");
  ASSERT_EQ(D->EdiH->text(), "300");
  Messages.Shown.clear();
  {
    // The background at 400 x 300, #1 at 200 x 160 with its mask.
    const TPixelAllocLimit Short(400000);
    QTest::mouseClick(D->BOk, Qt::LeftButton);
  }
  EXPECT_EQ(Messages.Shown.join('|').toStdString(), NoMemoryText(1200 * 300 + 2 * 600 * 160).toStdString());
  ExpectNothingChanged();
  EXPECT_EQ(Img.ResolutionX, Resolution);

  D = OpenRedim();
  ASSERT_NE(D, nullptr);
  Type(D->EdiRes, "300");
  D->CBProportions->setChecked(false);
  Type(D->EdiL, "60000");
  Type(D->EdiH, "60000");
  Messages.Shown.clear();
  QTest::mouseClick(D->BOk, Qt::LeftButton);
  EXPECT_EQ(Messages.Shown, QStringList{SizeCheckMessage(TSizeCheck::TooLarge, 60000, 60000)});
  EXPECT_TRUE(D->isVisible());
  QTest::mouseClick(D->BAnnuler, Qt::LeftButton);
  EXPECT_FALSE(D->isVisible());
  ExpectNothingChanged();
  EXPECT_EQ(Img.ResolutionX, Resolution);

  // Memory running out on the way: the background alone at 400 x 75 has its
  // memory, but the resampling's work rows (400 wide, 150 high) do not; the
  // change is taken back, and the resolution with it.
  D = OpenRedim();
  ASSERT_NE(D, nullptr);
  Type(D->EdiRes, "300");
  D->CBProportions->setChecked(false);
  D->CBTous->setChecked(false);
  Type(D->EdiL, "400");
  Type(D->EdiH, "75");
  Messages.Shown.clear();
  {
    const TPixelAllocLimit Short(150000);
    FailingClickThroughWindow(D->BOk);
  }
  EXPECT_EQ(Messages.Shown.join('|').toStdString(), NoMemoryText(1200 * 75).toStdString());
  ExpectNothingChanged();
  EXPECT_EQ(Img.ResolutionX, Resolution);

  // Applied with a new size: one step, which gives both back.
  D = OpenRedim();
  ASSERT_NE(D, nullptr);
  Type(D->EdiRes, "300");
  Type(D->EdiL, "100");
  ASSERT_EQ(D->EdiH->text(), "75");
  Messages.Shown.clear();
  QTest::mouseClick(D->BOk, Qt::LeftButton);
  EXPECT_TRUE(Messages.Shown.isEmpty()) << Messages.Shown.join('|').toStdString();
  EXPECT_EQ(Form->LeFond().Width(), 100);
  EXPECT_EQ(Img.ResolutionX, 300);
  EXPECT_EQ(Form->ListeUndo().Count(), UndoBefore + 1);
  PressUndo();
  EXPECT_EQ(Img.ResolutionX, Resolution);
  EXPECT_EQ(Stack(), Before);
  EXPECT_EQ(Form->ListeUndo().ItemIndex(), UndoBefore - 1);

  // The resolution alone: a step that keeps it, and no pixel changed.
  D = OpenRedim();
  ASSERT_NE(D, nullptr);
  Type(D->EdiRes, "150");
  ASSERT_EQ(D->EdiL->text(), "200");
  QTest::mouseClick(D->BOk, Qt::LeftButton);
  EXPECT_EQ(Img.ResolutionX, 150);
  EXPECT_EQ(Stack(), Before);
  ASSERT_EQ(Form->ListeUndo().Count(), UndoBefore + 1);
  EXPECT_EQ(Form->ListeUndo().CurrentUndo()->GetFlag(2), miBkgNone);
  PressUndo();
  EXPECT_EQ(Img.ResolutionX, Resolution);
  EXPECT_EQ(Stack(), Before);
}

} // namespace
