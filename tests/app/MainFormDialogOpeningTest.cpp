// A dialog's opening is part of its command: its menu item clicked through
// the real menus with the pixel allocator failing at a request of its
// opening (the shortage lasting until the report gives memory back) leaves
// the picture, the layers, the current layer, the selection shown, the
// history with its Redo record and Repeat as they were, with one message
// and no dialog shown, or one half made (an overlay dialog without the
// picture its settings name).
#include "MainFormFixture.h"

#include "../support/ImageCompare.h"
#include "dialogs/ui/OpCalque.h"
#include "dialogs/ui/OverlayForm.h"
#include "support/AllocFault.h"
#include "support/DialogWalker.h"
#include "tools/ui/Outils.h"
#include "ui/Application.h"
#include "ui/SpecialEdit.h"
#include "ui/TrackBar.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include <optional>
#include <sstream>

namespace {

class MainFormDialogOpeningTest : public ActiveMainFormFixture {
protected:
  // A background with transparency, two layers (the first current), a
  // selection shown, and a history of a negative and a blur undone: Redo
  // gives the blur back, Repeat runs it again.
  void MakeDocument() {
    const PBitmap Picture = Bands(48, 32);
    Form->NouvelleImage(nullptr, Picture.get(), QString(), srcNew, 16777216);
    ASSERT_TRUE(Form->UneImage());
    Form->MenuItem("MenuModeRGBA")->trigger();
    TLayerNavigator& Nav = *Form->LayerNav();
    TBitmap A(20, 14), B(16, 12);
    FillRandom(A, 1);
    FillRandom(B, 2);
    const int First = Nav.AddLayer(&A, nullptr, {3, 2}, 100, QStringLiteral("Calque A"));
    Nav.AddLayer(&B, nullptr, {12, 9}, 70, QStringLiteral("Calque B"));
    SelectLayer(Nav, First);
    Form->Sel()->SetBmpSelRect({2, 2, 30, 20});
    Form->AfficherSelection();
    ClickMenuPath(*Form, {"MenuReglage", "MenuReglageNegatif"});
    ClickMenuPath(*Form, {"MenuFiltre", "MenuAttenuation", "MenuFiltreFlou"});
    ClickMenuPath(*Form, {"MenuEdition", "MenuEditionUndo"});
    Form->RefreshMenuStates();
    ASSERT_EQ(Form->MenuItem("MenuEditionRedo")->text(), QStringLiteral("Refaire Flou"));
    ASSERT_EQ(Form->LastFilter().Caption, QStringLiteral("Flou"));
    ASSERT_TRUE(Form->Sel()->Visible());
    ASSERT_EQ(Form->Image().LayerIndex(), First);
  }

  // The texture, mask and PNG dialogs each given a picture (with
  // transparency, which the PNG one needs) and accepted on a picture of
  // their own: their next openings read it again.
  void StoreOverlayPictures() {
    QImage Picture(24, 16, QImage::Format_ARGB32);
    Picture.fill(qRgba(10, 200, 30, 128));
    const QString File = Path("overlay.png");
    ASSERT_TRUE(Picture.save(File, "PNG"));
    SetFileDialogProvider([File](TFileDialogState&) { return QStringList{File}; });
    const PBitmap Scratch = Bands(40, 30);
    Form->NouvelleImage(nullptr, Scratch.get(), QString(), srcNew, 16777216);
    for (const auto& [Item, Name] : {std::pair{"MenuLumaMasque", "LQForm"}, std::pair{"MenuLumaPng", "TubeForm"},
                                     std::pair{"MenuTextureAutre", "TextureForm"}}) {
      TriggerItem(*Form, Form->MenuItem(Item), Item);
      auto* Dialog = Form->findChild<TOverlayForm*>(QString::fromLatin1(Name));
      ASSERT_TRUE(Dialog && Dialog->isVisible()) << Item;
      QTest::mouseClick(Dialog->Browse, Qt::LeftButton);
      ASSERT_EQ(Dialog->PictureEdit->Text(), File) << Item;
      QTest::mouseClick(Dialog->BOk, Qt::LeftButton);
      ASSERT_TRUE(WaitUntil([Dialog] { return !Dialog->isVisible(); })) << Item;
    }
    SetFileDialogProvider(nullptr);
  }

  // What a failed opening must leave as it found it.
  struct TState {
    std::vector<PBitmap> Pixels;
    std::vector<TPoint> Places;
    int Current = 0;
    bool SelectionShown = false;
    TRect Selection;
    QString History, UndoText, RedoText, RepeatText;
    int UndoIndex = 0, Tool = 0;
    bool Repeats = false, RepeatEnabled = false;

    explicit TState(TMainForm& F) {
      F.RefreshMenuStates();
      for (int I = 0; I < F.Image().Layers().Count(); ++I) {
        const TLayerItem& L = F.Image().Layers()[I];
        Pixels.push_back(Copy(L.Bitmap()));
        Pixels.push_back(Copy(L.Mask()));
        Places.push_back(L.Pos);
      }
      Current = F.Image().LayerIndex();
      SelectionShown = F.Sel()->Visible();
      Selection = F.Sel()->BmpSelRect();
      History = F.ListeUndo().ActionList();
      UndoIndex = F.ListeUndo().ItemIndex();
      UndoText = F.MenuItem("MenuEditionUndo")->text();
      RedoText = F.MenuItem("MenuEditionRedo")->text();
      RepeatText = F.MenuItem("MenuEditionRepeter")->text();
      Repeats = bool(F.LastFilter().Event);
      RepeatEnabled = F.MenuItem("MenuEditionRepeter")->isEnabled();
      Tool = F.Palette()->Tool();
    }
    // How After differs from this, "" when it does not; the current layer,
    // the tool and Repeat left out with Cancelled (what a dialog's cancel
    // may change).
    std::string Differences(const TState& After, bool Cancelled = false) const {
      std::ostringstream Out;
      if (After.Places.size() != Places.size())
        Out << "layers " << Places.size() << " -> " << After.Places.size() << "\n";
      else
        for (size_t I = 0; I < Pixels.size(); ++I) {
          if (!ImagesMatch(*After.Pixels[I], *Pixels[I])) Out << "pixels of layer " << I / 2 << "\n";
          if (I % 2 == 0 && !(After.Places[I / 2] == Places[I / 2])) Out << "place of layer " << I / 2 << "\n";
        }
      const auto Field = [&](const char* Name, const auto& Was, const auto& Is) {
        if (!(Was == Is)) Out << Name << " changed\n";
      };
      if (!Cancelled) {
        Field("current layer", Current, After.Current);
        Field("tool", Tool, After.Tool);
      }
      Field("selection shown", SelectionShown, After.SelectionShown);
      Field("selection", Selection, After.Selection);
      Field("history", History, After.History);
      Field("history's present", UndoIndex, After.UndoIndex);
      Field("Undo item", UndoText, After.UndoText);
      Field("Redo item", RedoText, After.RedoText);
      if (!Cancelled) {
        Field("Repeat item", RepeatText, After.RepeatText);
        Field("Repeat item's enabled state", RepeatEnabled, After.RepeatEnabled);
        Field("Repeat's command", Repeats, After.Repeats);
      }
      return Out.str();
    }
  };

  // Path's item clicked through the menu bar, pixel request N (with
  // Pixels, else allocation N) and every later allocation failing while the
  // click is handled (until the report gives memory back); the dialog that
  // shows, inside the click or after it, is cancelled with memory enough.
  // Answers whether it showed.
  bool OpenArmed(const QStringList& Path, int64_t N, bool Pixels = true) {
    HalfMade = false;
    Form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    QMenu* Menu = OpenTopMenu(*Form, Path.first().toLatin1().constData());
    for (int I = 1; I + 1 < Path.size(); ++I) {
      QAction* Sub = Form->MenuItem(Path[I]);
      ClickThroughWindow(Menu, Menu->actionGeometry(Sub).center());
      EXPECT_TRUE(WaitUntil([Sub] { return Sub->menu()->isVisible(); })) << Path[I].toStdString();
      Menu = Sub->menu();
    }
    QAction* Item = Form->MenuItem(Path.last());
    EXPECT_TRUE(Item->isEnabled()) << Path.last().toStdString();
    std::optional<TAllocFault> Fault;
    bool Shown = false;
    const auto CancelShown = [&] {
      // A failure being reported deals with its dialog itself.
      const auto* App = dynamic_cast<const TApplication*>(QCoreApplication::instance());
      if (App && App->FailedEventNumber() != 0) return;
      QPointer<QWidget> Dialog = DialogShown();
      if (!Dialog || !Dialog->isVisible()) return;
      Shown = true;
      // Its show event stopped short (Updating is cleared at its end).
      if (const auto* D = qobject_cast<const TMainDialogForm*>(Dialog.data())) HalfMade = HalfMade || D->Updating;
      // An overlay dialog without the picture its settings name.
      if (const auto* D = qobject_cast<const TOverlayForm*>(Dialog.data()))
        HalfMade = HalfMade || D->Picture.Empty();
      Fault.reset();
      if (auto* D = qobject_cast<QDialog*>(Dialog.data()))
        D->reject();
      else
        Dialog->close();
    };
    // A dialog waited on inside the click.
    QTimer Inside;
    Inside.setInterval(5);
    QObject::connect(&Inside, &QTimer::timeout, CancelShown);
    Inside.start();
    Fault.emplace(N, TAllocFaultMode::Persistent, Pixels);
    FailingClickThroughWindow(Menu, Menu->actionGeometry(Item).center());
    Fault.reset();
    Inside.stop();
    EXPECT_TRUE(WaitUntil([] { return !QApplication::activePopupWidget(); }));
    QCoreApplication::processEvents();
    CancelShown();
    QCoreApplication::processEvents();
    return Shown;
  }

  // The dialog the last OpenArmed found shown had not ended its showing.
  bool HalfMade = false;
};

// (A new colour or adjustment layer's dialog asks for no block but the
// panel's row thumbnail, which the panel makes again when it is next drawn:
// no pixel request fails its opening.)
TEST_F(MainFormDialogOpeningTest, AnOpeningThatRunsOutOfMemoryChangesNothing) {
  // Each item with whether every allocation fails in turn, not only every
  // pixel request.
  const std::pair<QStringList, bool> Items[] = {
      {{"MenuReglage", "MenuReglageCourbes"}, false},
      {{"MenuFiltre", "MenuDeformation", "MenuFiltreCourbe"}, false},
      {{"MenuFiltre", "MenuLumaMasque"}, false},
      {{"MenuFiltre", "MenuLumaPng"}, false},
      {{"MenuFiltre", "MenuTexture", "MenuTextureAutre"}, false},
      // Hides the selection and picks the layer tool as it opens.
      {{"MenuCalque", "MenuCalqueTransform", "MenuCalqueTransformSpirale"}, false},
      {{"MenuCalque", "MenuCalqueTransform", "MenuCalqueTransformSpirale"}, true},
  };
  ASSERT_NO_FATAL_FAILURE(StoreOverlayPictures());
  MakeDocument();
  int Reports = 0;
  QStringList Messages;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest& R) {
    ++Reports;
    Messages << R.Msg;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  for (const auto& [Path, ByAllocation] : Items) {
    SCOPED_TRACE(Path.last().toStdString());
    int Failed = 0;
    for (int64_t N = 1;; ++N) {
      ASSERT_LT(N, ByAllocation ? 2000 : 100) << "the dialog never shows";
      SCOPED_TRACE((ByAllocation ? "allocation " : "pixel request ") + std::to_string(N) + " failing");
      // A cancel may leave another layer current and the layer tool picked,
      // and forgets Repeat's command: each run starts on the first layer,
      // the selection tool picked, with the blur to repeat (made again and
      // undone, the history is as it was).
      SelectLayer(*Form->LayerNav(), 1);
      Form->Palette()->SetTool(0);
      if (!Form->LastFilter().Event) {
        ClickMenuPath(*Form, {"MenuFiltre", "MenuAttenuation", "MenuFiltreFlou"});
        ClickMenuPath(*Form, {"MenuEdition", "MenuEditionUndo"});
      }
      const TState Before(*Form);
      Reports = 0;
      Messages.clear();
      const bool Shown = OpenArmed(Path, N, !ByAllocation);
      if (Reports == 0) {
        EXPECT_TRUE(Shown) << "neither shown nor reported";
        break;
      }
      EXPECT_EQ(Reports, 1) << Messages.join(" | ").toStdString();
      const TState After(*Form);
      if (Shown) {
        EXPECT_FALSE(HalfMade) << "the dialog stayed, half made, after its opening failed";
        // A repaint that failed on the way does not fail the opening, which
        // goes on once the report gave memory back; the dialog's cancel
        // then leaves all as it was but the layer it made current and
        // Repeat, which a cancel forgets.
        EXPECT_EQ(Before.Differences(After, true), "");
        continue;
      }
      ++Failed;
      EXPECT_EQ(Before.Differences(After), "");
    }
    EXPECT_GE(Failed, 1) << "nothing of the opening failed";
  }
}

// A new colour or adjustment layer shows in its dialog as its command's
// step: an opening that runs out of memory anywhere, from the layer's row
// in the panel on, takes the layer away with the step, said once.
TEST_F(MainFormDialogOpeningTest, ANewLayerGoesWithItsFailedOpening) {
  MakeDocument();
  int Reports = 0;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest&) {
    ++Reports;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  for (const char* Item : {"MenuCalqueCouleur", "MenuCalqueReglage"}) {
    SCOPED_TRACE(Item);
    for (int64_t N = 1;; ++N) {
      ASSERT_LT(N, 2000) << "the dialog never shows";
      SCOPED_TRACE("allocation " + std::to_string(N) + " failing");
      const TState Before(*Form);
      Reports = 0;
      const bool Shown = OpenArmed({"MenuCalque", "MenuCalqueNouveau", Item}, N, false);
      if (Reports == 0) {
        EXPECT_TRUE(Shown) << "neither shown nor reported";
        break;
      }
      EXPECT_EQ(Reports, 1);
      // A repaint's failure beside the opening: the dialog showed, and its
      // cancel took the layer away.
      EXPECT_EQ(Before.Differences(TState(*Form), Shown), "");
    }
  }
}

// The new colour layer in its dialog is its command's step: an Ok that
// runs out of memory anywhere (the shortage lasting until the report) takes
// the step back, the layer with it, said once; one that failed before the
// dialog went is then cancelled, which does as much. An Ok that goes through
// (maybe after a repaint's failure beside it) keeps the layer as the dialog
// left it: Undo takes it away and Redo gives it back so.
TEST_F(MainFormDialogOpeningTest, ANewLayerGoesWithItsFailedOk) {
  MakeDocument();
  int Reports = 0;
  const TScopedMsgDlgAnswers Answers([&](const TMsgDlgRequest&) {
    ++Reports;
    return TMsgDlgAnswer{mrOk, QString()};
  });
  const int Layers = Form->Image().Layers().Count();
  const auto Listed = [&] {
    Form->RefreshMenuStates();
    EXPECT_EQ(Form->Image().Layers().Count(), Layers + 1);
    EXPECT_EQ(Form->MenuItem("MenuEditionUndo")->text(), QStringLiteral("Défaire Nouveau > Couleur"));
    Form->Undo();
    EXPECT_EQ(Form->Image().Layers().Count(), Layers);
    Form->Redo();
    ASSERT_EQ(Form->Image().Layers().Count(), Layers + 1);
    EXPECT_EQ(Form->Image().CurrentLayer()->LayerType, ltColor);
    EXPECT_EQ(Form->Image().CurrentLayer()->Opacity, 30);
  };
  for (int64_t N = 1;; ++N) {
    ASSERT_LT(N, 2000) << "the Ok never goes through";
    SCOPED_TRACE("allocation " + std::to_string(N) + " failing");
    const TState Start(*Form);
    ClickMenuPath(*Form, {"MenuCalque", "MenuCalqueNouveau", "MenuCalqueCouleur"});
    auto* D = qobject_cast<TOpCalqueForm*>(DialogShown());
    ASSERT_TRUE(D);
    D->TBOpacite->SetPosition(30);
    QTest::keyClick(D->TBOpacite, Qt::Key_Shift);
    ASSERT_EQ(Form->Image().Layers().Count(), Layers + 1);
    Reports = 0;
    {
      const TAllocFault Fault(N, TAllocFaultMode::Persistent);
      FailingClickThroughWindow(D->BOk);
    }
    QCoreApplication::processEvents();
    if (D->isVisible()) ClickThroughWindow(D->BAnnuler);
    if (Reports == 0) {
      Listed();
      break;
    }
    EXPECT_EQ(Reports, 1);
    if (Form->Image().Layers().Count() == Layers) {
      EXPECT_EQ(Start.Differences(TState(*Form)), "");
      continue;
    }
    Listed();
    Form->Undo();
  }
}

} // namespace
