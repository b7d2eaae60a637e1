// Every filter and adjustment dialog a user opens from the main window's
// menus keeps each of its controls whole inside it, gives each caption the
// room its text needs and lets no two controls of a group overlap, at the
// default resolution and at one and a half times it: the items of Filtre and
// Réglage and every parameterised filter dialog elsewhere (Calque >
// Transparence ...) are triggered on a picture, then on a layer with a
// transparency mask; each dialog is looked at as it shows, then with every
// slider at its maximum, then cancelled. The parameterised dialogs keep
// their designed width.
#include "MainFormFixture.h"

#include "app/MainMenuTable.h"
#include "document/ui/LayerNavigator.h"
#include "filters/ui/CourbesForm.h"
#include "filters/ui/FilterNForm.h"
#include "filters/ui/FiltreDiv.h"
#include "support/CutCaptions.h"
#include "support/DialogWalker.h"
#include "ui/MyUpDown.h"
#include "ui/UtilsDPI.h"

#include <QGroupBox>
#include <QSet>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <map>

namespace {

QString Describe(const QWidget* W, const QRect& R) {
  return QStringLiteral("%1 %2 at %3,%4 %5x%6")
      .arg(QString::fromLatin1(W->metaObject()->className()), W->objectName())
      .arg(R.x())
      .arg(R.y())
      .arg(R.width())
      .arg(R.height());
}

// The visible controls of Dialog that a parent's edge cuts (a scrolled
// content and the half-shown up-down of an arrow button excepted), each
// with its rectangle in the dialog.
QStringList CutControls(const QWidget* Dialog) {
  QStringList Cut;
  for (const QWidget* W : Dialog->findChildren<QWidget*>()) {
    if (W->isWindow() || !W->isVisible() || qobject_cast<const TPrevNextButton*>(W->parentWidget())) continue;
    if (cut_captions::VisiblePart(W) != W->rect()) Cut << Describe(W, QRect(W->mapTo(Dialog, QPoint(0, 0)), W->size()));
  }
  return Cut;
}

// The visible controls of each visible group of Dialog that overlap another
// control of the group.
QStringList OverlapsInGroups(const QWidget* Dialog) {
  QStringList Out;
  for (const QGroupBox* G : Dialog->findChildren<QGroupBox*>()) {
    if (!G->isVisible()) continue;
    QList<const QWidget*> Controls;
    for (const QObject* O : G->children())
      if (const auto* W = qobject_cast<const QWidget*>(O); W && !W->isWindow() && W->isVisible()) Controls << W;
    for (qsizetype I = 0; I < Controls.size(); ++I)
      for (qsizetype J = I + 1; J < Controls.size(); ++J)
        if (Controls[I]->geometry().intersects(Controls[J]->geometry()))
          Out << QStringLiteral("in %1: %2 overlaps %3")
                     .arg(Describe(G, QRect(G->mapTo(Dialog, QPoint(0, 0)), G->size())),
                          Describe(Controls[I], Controls[I]->geometry()),
                          Describe(Controls[J], Controls[J]->geometry()));
  }
  return Out;
}

// What Dialog shows cut or crowded: controls its parents cut, captions
// short of the room their text needs, controls of a group on one another.
QStringList LayoutFaults(const QWidget* Dialog) {
  return CutControls(Dialog) + CutCaptions(Dialog) + OverlapsInGroups(Dialog);
}

// The slider's thumb, in the slider, as its style draws it.
QRect Thumb(const QSlider* S) {
  QStyleOptionSlider O;
  O.initFrom(S);
  O.orientation = S->orientation();
  O.minimum = S->minimum();
  O.maximum = S->maximum();
  O.sliderPosition = S->sliderPosition();
  O.sliderValue = S->value();
  O.singleStep = S->singleStep();
  O.pageStep = S->pageStep();
  O.tickPosition = S->tickPosition();
  O.tickInterval = S->tickInterval();
  O.upsideDown = S->orientation() == Qt::Horizontal ? S->invertedAppearance() : !S->invertedAppearance();
  O.subControls = QStyle::SC_All;
  return S->style()->subControlRect(QStyle::CC_Slider, &O, QStyle::SC_SliderHandle, S);
}

// Each visible slider moved to its maximum with the End key: the thumbs
// that do not lie inside the dialog, then what the new values cut or crowd.
QStringList ThumbsAtMaximumOutside(QWidget* Dialog) {
  QStringList Out;
  for (QSlider* S : Dialog->findChildren<QSlider*>()) {
    if (!S->isVisible() || !S->isEnabled()) continue;
    QTest::keyClick(S, Qt::Key_End);
    const QRect R = Thumb(S).translated(S->mapTo(Dialog, QPoint(0, 0)));
    if (S->value() != S->maximum() || !Dialog->rect().contains(R))
      Out << QStringLiteral("thumb of ") + Describe(S, R) + QStringLiteral(" at ") + QString::number(S->value());
  }
  for (const QString& Line : LayoutFaults(Dialog)) Out << QStringLiteral("at the maximum: ") + Line;
  return Out;
}

// The items of these menus and their submenus open filter and adjustment
// dialogs.
bool InFilterMenus(const char* Name) {
  std::map<QString, QString> Parents;
  for (const TMenuEntry& E : MainMenuEntries())
    if (!E.Again) Parents[QString::fromLatin1(E.Name)] = QString::fromLatin1(E.Parent);
  for (QString N = QString::fromLatin1(Name); !N.isEmpty(); N = Parents[N])
    if (N == QLatin1String("MenuFiltre") || N == QLatin1String("MenuReglage")) return true;
  return false;
}

using MainFormFilterDialogsLayoutTest = MainFormFixture;

TEST_F(MainFormFilterDialogsLayoutTest, EveryControlLiesInsideItsDialogAndEverySliderShowsItsThumbAtItsMaximum) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  QStringList Items;
  for (const TMenuEntry& E : MainMenuEntries())
    if (E.Dialog && !E.Again && !QByteArray(E.Name).startsWith("Pop")) Items << QString::fromLatin1(E.Name);

  for (const int Dpi : {96, 144}) {
    SCOPED_TRACE(Dpi);
    SetScreenPixelsPerInch(Dpi);
    const struct TResetDpi {
      ~TResetDpi() { SetScreenPixelsPerInch(96); }
    } ResetDpi;
    std::map<QString, QStringList> Faults; // by dialog
    QSet<QString> Inspected;
    QString Item; // the item that opened the dialog
    TModalWalker Walker([&](QWidget* Dialog, const QString& Name) {
      auto* Filter = qobject_cast<TFilterNForm*>(Dialog);
      if (!Filter && !InFilterMenus(Item.toLatin1().constData())) return;
      Inspected << QString::fromLatin1(Dialog->metaObject()->className());
      QStringList Lines = LayoutFaults(Dialog);
      // The designed width; the curves dialog has a layout of its own, and
      // the cross-point dialog grows when its style list, shown whole, is
      // wider in this font than designed.
      if (Filter && !qobject_cast<TCourbesForm*>(Dialog) && !qobject_cast<TCrossPointForm*>(Dialog) &&
          Dialog->width() != ScaleByDPI(298))
        Lines << QStringLiteral("width %1 instead of %2").arg(Dialog->width()).arg(ScaleByDPI(298));
      Lines << ThumbsAtMaximumOutside(Dialog);
      if (!Lines.isEmpty()) Faults[Item + u' ' + Name] = Lines;
    });
    auto Form = Start();
    Form->ShellOpener = [](const QString&) { return true; };
    OpenThroughMenu(*Form, "photo.png", *FromQImage(Photo(200, 150)));
    ASSERT_TRUE(Form->UneImage());
    // Every file dialog is cancelled.
    SetFileDialogProvider([](TFileDialogState&) { return QStringList{}; });

    // Each item opens on layer Current (an item of the Image menu makes the
    // background current).
    const auto WalkItems = [&](int Current) {
      for (const QString& Name : Items) {
        QAction* A = Form->MenuItem(Name);
        RefreshOnLayerWithASelection(*Form, Current);
        if (!A || !A->isEnabled() || !A->isVisible()) continue;
        Item = Name;
        A->trigger();
        ASSERT_TRUE(WaitUntil([] { return DialogShown() == nullptr; })) << Name.toStdString();
        ASSERT_TRUE(Form->UneImage()) << Name.toStdString();
      }
    };
    // The picture alone, its background current; then a layer with a
    // transparency mask, current.
    WalkItems(0);
    TBitmap Layer(60, 40, pf24bit, 0x0000FF);
    TBitmap Mask(60, 40, pf24bit, clBlack);
    WalkItems(Form->LayerNav()->AddLayer(&Layer, &Mask, {10, 20}, 100, "#1"));
    SetFileDialogProvider(nullptr);

    std::string Report;
    for (const auto& [Dialog, Lines] : Faults)
      Report += Dialog.toStdString() + ":\n  " + Lines.join(QStringLiteral("\n  ")).toStdString() + "\n";
    EXPECT_TRUE(Faults.empty()) << Dpi << " dpi:\n" << Report;
    // Among them the dialogs whose main slider sits beside a direction
    // picker or between swatches.
    for (const char* Class : {"TDirectionBlurForm", "TAlphaGradientForm", "TReliefForm", "TRGBForm", "TGammaForm"})
      EXPECT_TRUE(Inspected.contains(QString::fromLatin1(Class))) << Class;
  }
}

} // namespace
