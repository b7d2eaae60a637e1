// A step just made is taken back by Ctrl+Z with the pixel allocator
// refusing every block, thumbnails included: each command's record keeps
// the blocks its layers had, or exchanges in place what kept its size, so
// that its Undo, and then its Redo, ask for none; a change of the image's
// size finds the composite's block of the other size kept. Driven in the
// real main window through the menus.
#include "MainFormFixture.h"

#include "../support/AllocFault.h"
#include "../support/ImageCompare.h"
#include "../support/Pixels.h"
#include "document/TxtData.h"
#include "filters/ui/ThumbDistortForms.h"

#include <QPushButton>

#include <memory>
#include <optional>
#include <vector>

namespace {

struct TCase {
  const char* Name;
  QStringList Path;
  // The layer made current before the command.
  int Layer;
  // What the command needs of the picture, done before it.
  void (*Prepare)(TMainForm& Form) = nullptr;
  // Once the item is clicked, a person's gesture (a frame's corner
  // dragged), then the confirmation that makes the step (Enter, a dialog's
  // Ok).
  void (*Gesture)(TMainForm&) = nullptr;
  void (*Confirm)(TMainForm&) = nullptr;
};

void PrintTo(const TCase& C, std::ostream* Os) { *Os << C.Name; }

// A text layer on top, rendered: a turn of every layer renders it anew.
void AddTextLayer(TMainForm& F) {
  auto Text = std::make_unique<TTextData>();
  Text->Lines = QStringList{QStringLiteral("Lu")};
  Text->TextSize = 8;
  TTextData& Lines = *Text;
  const int Index = F.LayerNav()->AddLayerData(std::move(Text), QStringLiteral("T"));
  Lines.RenderTextLayer(F.Image().Layers()[Index]);
  F.LayerNav()->Synchronize(true);
}

void DragFrameCorner(TMainForm& F) { DragLayerFrameCorner(F); }

void PressEnterOnFrame(TMainForm& F) {
  ASSERT_NE(F.VerticesSel, nullptr);
  FailingKeyThroughWindow(F.VerticesSel, Qt::Key_Return);
}

// The distortion dialog the item opened, confirmed by its Ok.
void ClickOk(TMainForm&) {
  TThumbDistortForm* Dialog = nullptr;
  ASSERT_TRUE(WaitUntil([&Dialog] {
    for (QWidget* W : QApplication::topLevelWidgets())
      if (auto* D = qobject_cast<TThumbDistortForm*>(W); D && D->isVisible()) Dialog = D;
    return Dialog != nullptr;
  }));
  FailingClickThroughWindow(Dialog->BOk);
}

class MainFormShortUndoTest : public ActiveMainFormFixture, public ::testing::WithParamInterface<TCase> {
protected:
  // A background, a layer with a graded mask of its own (wider than high,
  // so that a quarter turn changes its size), a layer without a mask that
  // casts a shadow, and a hidden one.
  void MakePicture() {
    const PBitmap Picture = Bands(60, 40);
    Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
    TLayerNavigator& Nav = *Form->LayerNav();
    const PBitmap A = Bands(30, 20), B = Bands(16, 12), C = Bands(10, 10);
    Nav.AddLayer(A.get(), nullptr, {5, 4}, 100, QStringLiteral("A"));
    TLayerItem& Masked = Form->Image().Layers()[1];
    Masked.CheckCreateMask(false);
    for (int Y = 0; Y < 20; ++Y)
      for (int X = 0; X < 30; ++X) std::fill_n(Masked.Mask().ScanLine(Y) + 3 * X, 3, uint8_t(X * 8));
    // A transparent colour of its own, which a command must keep or give back.
    Masked.Mask().SetTransparentColor(TColor(0x636363));
    Nav.AddLayer(B.get(), nullptr, {20, 10}, 70, QStringLiteral("B"));
    TLayerShadowInfos& Shadow = Form->Image().Layers()[2].ShadowInfos;
    Shadow.DrawShadow = true;
    Shadow.DX = 3;
    Shadow.DY = 2;
    Nav.AddLayer(C.get(), nullptr, {40, 25}, 100, QStringLiteral("C"));
    Form->Image().Layers()[3].Visible = false;
    Nav.Synchronize(true);
  }

  // Every layer's pixels, mask and switches, and the history.
  struct TState {
    std::vector<std::shared_ptr<TBitmap>> Bitmaps, Masks;
    std::vector<bool> Visible;
    std::vector<TPoint> Positions;
    int Steps = 0, Cursor = -1;
    // The composite, which the view paints, at the background's size.
    QSize Composite;
    explicit TState(TMainForm& F) {
      for (int I = 0; I < F.Image().Layers().Count(); ++I) {
        const TLayerItem& L = F.Image().Layers()[I];
        Bitmaps.push_back(Copy(L.Bitmap()));
        Masks.push_back(Copy(L.Mask()));
        Visible.push_back(L.Visible);
        Positions.push_back(L.Pos);
      }
      Composite = QSize(F.Image().Bitmap().Width(), F.Image().Bitmap().Height());
      Steps = F.ListeUndo().Count();
      Cursor = F.ListeUndo().ItemIndex();
    }
  };
  void ExpectState(const TState& Expected, int Cursor) {
    const TState S(*Form);
    ASSERT_EQ(S.Bitmaps.size(), Expected.Bitmaps.size());
    for (size_t I = 0; I < S.Bitmaps.size(); ++I) {
      SCOPED_TRACE("layer " + std::to_string(I));
      EXPECT_IMAGES_MATCH(*S.Bitmaps[I], *Expected.Bitmaps[I]);
      EXPECT_IMAGES_MATCH(*S.Masks[I], *Expected.Masks[I]);
    }
    EXPECT_EQ(S.Visible, Expected.Visible);
    EXPECT_EQ(S.Positions, Expected.Positions);
    EXPECT_EQ(S.Composite, Expected.Composite);
    EXPECT_EQ(S.Composite, QSize(Form->LeFond().Width(), Form->LeFond().Height()));
    EXPECT_EQ(S.Cursor, Cursor);
  }

  // Every block refused, however small.
  static constexpr TShortMemory NoBlock{0, 0};
};

TEST_P(MainFormShortUndoTest, TheStepJustMadeGoesBackAndComesAgainWithNoNewBlock) {
  MakePicture();
  if (GetParam().Prepare) GetParam().Prepare(*Form);
  SelectLayer(*Form->LayerNav(), GetParam().Layer);
  QStringList Shown;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
    Shown << R.Msg;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  const TState Before(*Form);
  ClickMenuPath(*Form, GetParam().Path);
  if (GetParam().Gesture) GetParam().Gesture(*Form);
  if (GetParam().Confirm) GetParam().Confirm(*Form);
  const TState Done(*Form);
  ASSERT_EQ(Done.Cursor, Before.Cursor + 1) << "no step";
  PressKeys(*Form, "Ctrl+Z", NoBlock);
  ExpectState(Before, Before.Cursor);
  PressKeys(*Form, "Ctrl+Y", NoBlock);
  ExpectState(Done, Done.Cursor);
  PressKeys(*Form, "Ctrl+Z", NoBlock);
  ExpectState(Before, Before.Cursor);
  EXPECT_EQ(Shown.size(), 0) << Shown.join(u'|').toStdString();
}

const TCase Cases[] = {
    // A quarter turn replaces the layer's blocks, mask included.
    {"TurnClockwise", {"MenuCalque", "MenuCalqueTransform", "MenuCalque90h"}, 1},
    {"TurnAnticlockwise", {"MenuCalque", "MenuCalqueTransform", "MenuCalque90a"}, 2},
    // The background's new mask, its bitmap changed in place.
    {"AlphaChannel", {"MenuImage", "MenuImageMode", "MenuModeRGBA"}, 1},
    // Properties only: the layers panel's thumbnails are redrawn.
    {"ShowAll", {"MenuCalque", "MenuCalqueAfficherTout"}, 1},
    {"HideAll", {"MenuCalque", "MenuCalqueMasquerTout"}, 1},
    // The layer comes back in the stack with its thumbnail.
    {"Delete", {"MenuCalque", "MenuCalqueSupprimer"}, 1},
    // The layer grows over its shadow.
    {"MergeShadow", {"MenuCalque", "MenuCalqueFusionOmbre"}, 2},
    // The lower layer takes new blocks, the upper one goes.
    {"MergeDown", {"MenuCalque", "MenuCalqueFusionPrev"}, 2},
    // The background changed in place, the upper layer gone.
    {"MergeIntoBackground", {"MenuCalque", "MenuCalqueFusionPrev"}, 1},
    // Every layer, or every visible one, gone into the background; a text
    // layer comes back with its rendering, not rendered again.
    {"MergeAll", {"MenuCalque", "MenuCalqueFusionAll"}, 1, AddTextLayer},
    {"MergeVisible", {"MenuCalque", "MenuCalqueFusionAllVisible"}, 1, AddTextLayer},
    // The image turned: the background's blocks, and the composite's, of
    // the other size.
    {"TurnImageClockwise", {"MenuImage", "MenuImageTransform", "MenuImageRot90", "MenuImageRot90_1"}, 0},
    {"TurnImageAnticlockwise", {"MenuImage", "MenuImageTransform", "MenuImageRot270", "MenuImageRot270_1"}, 0},
    // Every layer turned, a text rendered anew: each layer's record keeps
    // what it had.
    {"TurnAllLayersClockwise",
     {"MenuImage", "MenuImageTransform", "MenuImageRot90", "MenuImageRot90_2"},
     0,
     AddTextLayer},
    {"TurnAllLayersHalf", {"MenuImage", "MenuImageTransform", "MenuImageRot180", "MenuImageRot180_2"}, 0, AddTextLayer},
    // The image cropped to the default selection a first use shows.
    {"Crop",
     {"MenuImage", "MenuImageRecadrer"},
     0,
     [](TMainForm& F) { F.MenuItem("MenuImageRecadrer")->trigger(); }},
    {"AutomaticCrop",
     {"MenuImage", "MenuImageRecadrerAuto"},
     0,
     [](TMainForm& F) {
       TBitmap& B = F.LeFond();
       for (int Y = 0; Y < B.Height(); ++Y)
         for (int X = 0; X < B.Width(); ++X)
           if (X < 4 || Y < 3) SetPx(B, X, Y, Grey(255));
     }},
    // The background's mask goes.
    {"NoAlphaChannel",
     {"MenuImage", "MenuImageMode", "MenuModeRGB"},
     0,
     [](TMainForm& F) { F.MenuItem("MenuModeRGBA")->trigger(); }},
    // The layer's transparent columns go.
    {"CropTransparentEdges",
     {"MenuCalque", "MenuCalqueTransp", "MenuCalqueCropTrans"},
     1,
     [](TMainForm& F) {
       TBitmap& M = F.Image().Layers()[1].Mask();
       for (int Y = 0; Y < M.Height(); ++Y)
         for (int X = 0; X < 2; ++X) SetPx(M, X, Y, Grey(255));
     }},
};

// The layer's new size built apart and swapped in, its old blocks kept by
// the record.
const TCase LayerTransforms[] = {
    {"ScaleByItsFrame", {"MenuCalque", "MenuCalqueTransformEchelle"}, 1, nullptr, DragFrameCorner,
     PressEnterOnFrame},
    {"DistortByItsFrame", {"MenuCalque", "MenuCalqueTransform", "MenuCalqueTransformDistort"}, 1, nullptr, DragFrameCorner,
     PressEnterOnFrame},
    {"Twirl", {"MenuCalque", "MenuCalqueTransform", "MenuCalqueTransformSpirale"}, 1, nullptr, nullptr, ClickOk},
};

const auto CaseName = [](const auto& Info) { return std::string(Info.param.Name); };
INSTANTIATE_TEST_SUITE_P(Commands, MainFormShortUndoTest, ::testing::ValuesIn(Cases), CaseName);
INSTANTIATE_TEST_SUITE_P(LayerTransforms, MainFormShortUndoTest, ::testing::ValuesIn(LayerTransforms), CaseName);

// A layer transformation confirmed while the pixel allocator refuses its
// Nth block and every later one, for N = 1, 2 ... until none is refused:
// each failure leaves the layer (pixels, mask, their transparency settings,
// place), the history and the frame as they were, its take-back asking for
// nothing, or, when it came in an event after the command's or once the
// frame was gone (the view following), the command done whole.
using MainFormShortTransformTest = MainFormShortUndoTest;

TEST_P(MainFormShortTransformTest, AConfirmationShortOfMemoryIsAllOrNothing) {
  MakePicture();
  const int Index = GetParam().Layer;
  SelectLayer(*Form->LayerNav(), Index);
  const TScopedMsgDlgAnswers Answers([](const TMsgDlgRequest&) { return TMsgDlgAnswer{mrOk, QString()}; });
  const auto Settings = [this, Index] {
    const TLayerItem& L = Form->Image().Layers()[Index];
    std::vector<int64_t> S{L.Pos.X, L.Pos.Y};
    for (const TBitmap* B : {&L.Bitmap(), &L.Mask()})
      S.insert(S.end(), {B->Transparent, int64_t(B->TransparentMode()), int64_t(B->TransparentColor())});
    return S;
  };
  // Whether the frame stood once the confirmation returned.
  bool FrameStood = false;
  const auto Run = [this, &FrameStood](std::optional<int> N) {
    ClickMenuPath(*Form, GetParam().Path);
    if (GetParam().Gesture) GetParam().Gesture(*Form);
    bool Struck = false;
    {
      std::optional<TAllocFault> Fault;
      if (N) Fault.emplace(*N, TAllocFaultMode::Persistent, true);
      GetParam().Confirm(*Form);
      Struck = Fault && Fault->Struck();
    }
    // The frame stands after a failed Enter, as a dialog that stays: Escape
    // leaves it.
    FrameStood = Form->VerticesMode > 0;
    if (FrameStood) PressKeys(*Form, "Escape");
    return Struck;
  };
  const TState Before(*Form);
  const std::vector<int64_t> SettingsBefore = Settings();
  Run(std::nullopt);
  const TState Done(*Form);
  const std::vector<int64_t> SettingsDone = Settings();
  ASSERT_EQ(Done.Cursor, Before.Cursor + 1) << "no step";
  PressKeys(*Form, "Ctrl+Z");
  int N = 1;
  for (; Run(N); ++N) {
    SCOPED_TRACE(N);
    const bool Whole = Form->ListeUndo().ItemIndex() == Done.Cursor;
    ExpectState(Whole ? Done : Before, Whole ? Done.Cursor : Before.Cursor);
    EXPECT_EQ(Settings(), Whole ? SettingsDone : SettingsBefore);
    // A failed Enter leaves the frame as it was dragged, to be confirmed
    // again; it goes only with the change made.
    if (GetParam().Gesture) EXPECT_EQ(FrameStood, !Whole);
    // The step's own Redo record, which a failed step gives back.
    EXPECT_EQ(Form->ListeUndo().Count(), Done.Steps);
    if (HasFailure()) return;
    if (Whole) PressKeys(*Form, "Ctrl+Z");
  }
  EXPECT_GT(N, 1) << "no block asked for";
}

INSTANTIATE_TEST_SUITE_P(LayerTransforms, MainFormShortTransformTest, ::testing::ValuesIn(LayerTransforms), CaseName);

} // namespace
