// The tool palette's brush pages in the real main window, as the brush tools
// and the eraser show them on a picture with transparency: no control covers
// another, each lies where it can be seen, and the eraser's page switch and
// "Inverser" stay at hand on both of its pages.
#include "MainFormFixture.h"

#include "tools/ui/Outils.h"

#include <QCheckBox>
#include <QStackedWidget>
#include <QToolButton>

#include <vector>

namespace {

constexpr TToolId Brush = 6, AdvancedBrush = 7, Eraser = 12;

struct TPlaced {
  QString Name;
  QRect Rect; // in the palette's content
};

class MainFormPaletteLayoutTest : public MainFormFixture {
protected:
  // The controls a user sees on the shown page, each brush button on its
  // own, and the eraser's two controls below the pages.
  static std::vector<TPlaced> Shown(TOutilsForm& P, QWidget* Content) {
    QList<QWidget*> Controls;
    for (QWidget* W : P.NbkOptions()->currentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (W->objectName() == "TlbDessin")
        for (QToolButton* B : W->findChildren<QToolButton*>()) Controls << B;
      else
        Controls << W;
    }
    Controls << P.Control<QWidget>("BtnGommePlus") << P.Control<QWidget>("CBInvertGomme");
    std::vector<TPlaced> Placed;
    for (QWidget* W : Controls)
      if (W->isVisible()) Placed.push_back({W->objectName(), QRect(W->mapTo(Content, QPoint(0, 0)), W->size())});
    return Placed;
  }
};

} // namespace

TEST_F(MainFormPaletteLayoutTest, NoControlOfTheBrushPagesCoversAnother) {
  auto Form = Start();
  ASSERT_TRUE(WaitUntil([&] { return Form->Palette() && Form->Palette()->isVisible(); }));
  TOutilsForm& P = *Form->Palette();
  // A picture with transparent pixels: the eraser offers to restore them.
  QImage Picture(60, 40, QImage::Format_ARGB32);
  Picture.fill(qRgba(200, 80, 20, 255));
  for (int X = 0; X < 20; ++X) Picture.setPixel(X, 5, qRgba(0, 0, 0, 0));
  ASSERT_TRUE(Picture.save(Path("alpha.png"), "PNG"));
  SetFileDialogProvider([this](TFileDialogState&) { return QStringList{Path("alpha.png")}; });
  Form->MenuItem("MenuFichierOuvrir")->trigger();
  ASSERT_TRUE(Form->UneImage());
  ASSERT_TRUE(WaitUntil([&] { return P.ToolButton(Eraser)->isEnabled(); }));

  QWidget* Content = P.NbkOptions()->parentWidget();
  auto* Plus = P.Control<QToolButton>("BtnGommePlus");
  struct TStep {
    const char* Label;
    QAbstractButton* Click;
    int Page;
    bool EraserShown;
  };
  const TStep Steps[] = {{"brush", P.ToolButton(Brush), pgDessin, false},
                         {"eraser", P.ToolButton(Eraser), pgDessin, true},
                         {"eraser, brush list", Plus, pgDessin2, true},
                         {"advanced brush", P.ToolButton(AdvancedBrush), pgDessin2, false},
                         {"eraser again, brush list", P.ToolButton(Eraser), pgDessin2, true},
                         {"eraser, built-in brushes", Plus, pgDessin, true}};
  for (const TStep& S : Steps) {
    SCOPED_TRACE(S.Label);
    QTest::mouseClick(S.Click, Qt::LeftButton);
    ASSERT_EQ(P.NbkOptions()->currentIndex(), S.Page);
    EXPECT_EQ(Plus->isVisible(), S.EraserShown);
    EXPECT_EQ(P.Control<QWidget>("CBInvertGomme")->isVisible(), S.EraserShown);
    const std::vector<TPlaced> Placed = Shown(P, Content);
    const QRect Notebook = P.NbkOptions()->geometry();
    for (size_t I = 0; I < Placed.size(); ++I) {
      const TPlaced& A = Placed[I];
      EXPECT_TRUE(Content->rect().contains(A.Rect)) << A.Name.toStdString();
      const bool OnPage = A.Name != "BtnGommePlus" && A.Name != "CBInvertGomme";
      // A page control cut by the notebook's edge would be half hidden.
      if (OnPage) EXPECT_TRUE(Notebook.contains(A.Rect)) << A.Name.toStdString();
      for (size_t J = I + 1; J < Placed.size(); ++J)
        EXPECT_FALSE(A.Rect.intersects(Placed[J].Rect)) << A.Name.toStdString() << " covers "
                                                        << Placed[J].Name.toStdString();
    }
  }
}
