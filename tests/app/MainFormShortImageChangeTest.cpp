// A change of the whole picture that runs out of memory changes nothing:
// each command's dialog opened through the real menus, its Ok clicked with
// the large blocks short from one of its requests on, through the report's
// take-back (which must ask for none). The layers' pixels and places, the
// background's size and transparency settings, the history and the current
// layer are as they were, with one message.
#include "MainFormFixture.h"

#include "../support/ImageCompare.h"
#include "platform/PixelMemory.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QPushButton>

#include <sstream>

namespace {

class MainFormShortImageChangeTest : public ActiveMainFormFixture {
protected:
  // A background with a layer above it, a negative in the history and a
  // picture of another program copied (what the assembly adds).
  void MakeDocument() {
    TBitmap Copied(9, 7);
    FillRandom(Copied, 3);
    QGuiApplication::clipboard()->setImage(Copied.QImageView().copy());
    const PBitmap Picture = Bands(160, 120);
    Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
    ASSERT_TRUE(Form->UneImage());
    TBitmap A(14, 10);
    FillRandom(A, 1);
    Form->LayerNav()->AddLayer(&A, nullptr, {3, 2}, 100, QStringLiteral("Calque A"));
    ClickMenuPath(*Form, {"MenuReglage", "MenuReglageNegatif"});
  }

  // What a failed change must leave as it found it.
  struct TState {
    std::vector<PBitmap> Pixels;
    std::vector<TPoint> Places;
    QString Transparency;
    int Current = 0;
    QString History;
    int UndoIndex = 0;

    explicit TState(TMainForm& F) {
      for (int I = 0; I < F.Image().Layers().Count(); ++I) {
        const TLayerItem& L = F.Image().Layers()[I];
        Pixels.push_back(Copy(L.Bitmap()));
        Pixels.push_back(Copy(L.Mask()));
        Places.push_back(L.Pos);
      }
      const TBitmap& Bkg = F.LeFond();
      Transparency = QStringLiteral("%1 %2 %3").arg(Bkg.Transparent).arg(int(Bkg.TransparentMode())).arg(Bkg.TransparentColor());
      Current = F.Image().LayerIndex();
      History = F.ListeUndo().ActionList();
      UndoIndex = F.ListeUndo().ItemIndex();
    }
    // How After differs from this, "" when it does not.
    std::string Differences(const TState& After) const {
      std::ostringstream Out;
      if (After.Places.size() != Places.size()) return "layers changed\n";
      for (size_t I = 0; I < Pixels.size(); ++I) {
        if (!ImagesMatch(*After.Pixels[I], *Pixels[I]))
          Out << (I % 2 ? "mask" : "pixels") << " of layer " << I / 2 << ": " << After.Pixels[I]->Width() << "x"
              << After.Pixels[I]->Height() << ", was " << Pixels[I]->Width() << "x" << Pixels[I]->Height() << "\n";
        if (I % 2 == 0 && !(After.Places[I / 2] == Places[I / 2])) Out << "place of layer " << I / 2 << "\n";
      }
      const auto Field = [&](const char* Name, const auto& Was, const auto& Is) {
        if (!(Was == Is)) Out << Name << " changed\n";
      };
      Field("background's transparency", Transparency, After.Transparency);
      Field("current layer", Current, After.Current);
      Field("history", History, After.History);
      Field("history's present", UndoIndex, After.UndoIndex);
      return Out.str();
    }
  };

  // The dialog of Path opened through the menus, then its Ok clicked; with
  // Granted, every pixel request of the background's size or more fails
  // after that many, while the Ok's click is handled.
  void RunOk(const QStringList& Path, std::optional<int64_t> Granted = {}) {
    ClickMenuPath(*Form, Path);
    QPointer<QWidget> Dialog;
    ASSERT_TRUE(WaitUntil([&] {
      Dialog = QApplication::activeWindow();
      return Dialog && Dialog != Form.get() && Dialog->isVisible();
    })) << "no dialog";
    QPushButton* Ok = nullptr;
    for (QPushButton* B : Dialog->findChildren<QPushButton*>())
      if (B->isVisible() && (B->objectName() == QLatin1String("BOk") || B->text() == QLatin1String("Ok"))) Ok = B;
    ASSERT_NE(Ok, nullptr);
    {
      // Until the dialog is gone: what its closing runs is the Ok's too.
      std::optional<TPixelAllocLimit> Short;
      if (Granted) Short.emplace(int64_t(Form->LeFond().RowStride()) * Form->LeFond().Height(), *Granted);
      FailingClickThroughWindow(Ok);
      WaitUntil([&] { return !Dialog || !Dialog->isVisible(); });
      QCoreApplication::processEvents();
    }
    // A dialog that stays after its Ok failed is cancelled.
    if (Dialog && Dialog->isVisible()) Dialog->close();
    QCoreApplication::processEvents();
  }
};

TEST_F(MainFormShortImageChangeTest, AChangeShortOfMemoryForItsResultChangesNothing) {
  struct TCase {
    QStringList Path;
    // The background made current first (the command works on it).
    bool OnBackground;
  };
  const TCase Cases[] = {
      {{"MenuImage", "MenuImageFisheye"}, false},
      {{"MenuImage", "MenuImageTransform", "MenuImageSpirale"}, true},
      {{"MenuEdition", "MenuEditionCollageSpecial", "MenuEditionAssembler"}, true},
  };
  MakeDocument();
  int Reports = 0;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest&) {
    ++Reports;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Path.last().toStdString());
    SelectLayer(*Form->LayerNav(), C.OnBackground ? 0 : 1);
    const TState Before(*Form);
    for (int64_t Granted = 0;; ++Granted) {
      ASSERT_LT(Granted, 40) << "the command never completes";
      SCOPED_TRACE("short after " + std::to_string(Granted) + " large blocks");
      Reports = 0;
      RunOk(C.Path, Granted);
      if (Reports == 0) break;
      EXPECT_EQ(Reports, 1);
      EXPECT_EQ(Before.Differences(TState(*Form)), "");
    }
    // Done with memory enough: its undo gives the picture back.
    ClickMenuPath(*Form, {"MenuEdition", "MenuEditionUndo"});
    SelectLayer(*Form->LayerNav(), C.OnBackground ? 0 : 1);
    const TState Undone(*Form);
    for (size_t I = 0; I < Before.Pixels.size(); ++I) EXPECT_TRUE(ImagesMatch(*Undone.Pixels[I], *Before.Pixels[I]));
  }
}

} // namespace
