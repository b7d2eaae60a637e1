// The main window's services around modal forms, modules and colours, and
// the view's display switches.
#include "app/ui/MainForm.h"

#include "../support/WaitFor.h"
#include "ui/SpecialEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QMimeData>
#include <QToolBar>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh main window whose program folder and ini file lie in a temporary folder
// that goes away with the fixture, with one 120 x 90 image window open.
class MainFormServicesTest : public ::testing::Test {
protected:
  void SetUp() override {
    State.ProgramDir = Dir.path() + "/";
    State.MainIniFile = Dir.path() + "/Lumaretique.ini";
    Form = std::make_unique<TMainForm>(State);
    Form->show();
    // The later tests click, paint and read the visible part of the image, so the form is shown
    // and exposed before the image window is made.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    TBitmap Bitmap(120, 90);
    // 16777216 is 2^24, the count of colours of a 24-bit image; the paste test lowers it to 256 to
    // see pasting refused.
    Window = Form->NouvelleImage(nullptr, &Bitmap, QString(), srcNew, 16777216);
  }
  // Runs Answer on the modal dialog once it is up.
  static void WhenModal(std::function<void(QWidget*)> Answer) {
    // The dialog's own call blocks the caller, so this timer must be started before that call and
    // polls every 5 ms; it deletes itself with deleteLater once a modal widget is up.
    auto* Timer = new QTimer;
    Timer->setInterval(5);
    QObject::connect(Timer, &QTimer::timeout, [Timer, Answer] {
      if (QWidget* Modal = QApplication::activeModalWidget()) {
        // Stopped before Answer runs, so a later tick can never answer the same dialog twice.
        Timer->stop();
        Timer->deleteLater();
        Answer(Modal);
      }
    });
    Timer->start();
  }
  QTemporaryDir Dir;
  TStartupState State;
  std::unique_ptr<TMainForm> Form;
  TNewImgForm* Window = nullptr;
};

} // namespace

TEST_F(MainFormServicesTest, AModalFormCountsAsAnOpenDialogue) {
  QDialog Dialog(Form.get());
  // Set to values the handler must change, so a handler that never ran fails the checks.
  int During = -1;
  bool KeysDuring = true;
  WhenModal([&](QWidget* Modal) {
    During = Form->DialogueEnCours;
    KeysDuring = Form->CheckActionKey();
    static_cast<QDialog*>(Modal)->accept();
  });
  // Accept makes ShowModalForm answer true; during it DialogueEnCours is 1 and CheckActionKey
  // refuses keys, and both return to normal once it is back.
  EXPECT_TRUE(Form->ShowModalForm(&Dialog));
  EXPECT_EQ(During, 1);
  EXPECT_FALSE(KeysDuring);
  EXPECT_EQ(Form->DialogueEnCours, 0);
  WhenModal([](QWidget* Modal) { static_cast<QDialog*>(Modal)->reject(); });
  // The same dialog object is shown again; a reject makes the call answer false.
  EXPECT_FALSE(Form->ShowModalForm(&Dialog));
}

TEST_F(MainFormServicesTest, ThePaletteGivesTheChosenColourOnlyOnOk) {
  // Colour is both the dialog's starting colour and its result: it is written back only on accept,
  // so the reject after picking black keeps 200, 100, 50.
  TColor Colour = RGB(10, 20, 30);
  WhenModal([](QWidget* Modal) {
    auto* Dialog = qobject_cast<QColorDialog*>(Modal);
    ASSERT_NE(Dialog, nullptr);
    EXPECT_EQ(Dialog->currentColor(), QColor(10, 20, 30));
    Dialog->setCurrentColor(QColor(200, 100, 50));
    Dialog->accept();
  });
  Form->AfficherPalette(Colour);
  EXPECT_EQ(Colour, RGB(200, 100, 50));
  WhenModal([](QWidget* Modal) {
    static_cast<QColorDialog*>(Modal)->setCurrentColor(Qt::black);
    static_cast<QDialog*>(Modal)->reject();
  });
  Form->AfficherPalette(Colour);
  EXPECT_EQ(Colour, RGB(200, 100, 50));
}

TEST_F(MainFormServicesTest, AModuleFormOwnsTheImageUntilItGivesItBack) {
  QWidget Module;
  // Handing a module the image disables the image window, makes the zoom edit read-only and counts
  // one dialogue; PreparerModule(nullptr) undoes each of these.
  Form->PreparerModule(&Module);
  EXPECT_EQ(Form->DialogueForm(), &Module);
  EXPECT_FALSE(Window->isEnabled());
  EXPECT_TRUE(Form->EdiZoom()->ReadOnly());
  EXPECT_EQ(Form->DialogueEnCours, 1);
  // The zoom commands are refused while the zoom edit is read-only.
  EXPECT_FALSE(Form->ActionPossible(Form->ToolBar(2)->findChild<QAction*>("BtnZoomPlus")));
  Form->PreparerModule(nullptr);
  EXPECT_EQ(Form->DialogueForm(), nullptr);
  EXPECT_TRUE(Window->isEnabled());
  EXPECT_FALSE(Form->EdiZoom()->ReadOnly());
  EXPECT_EQ(Form->DialogueEnCours, 0);
}

// Grid switches belong to each image view: the new 50 x 50 window starts without GridAlign, and
// aboutToShow makes the menu read the active one.
TEST_F(MainFormServicesTest, GridSwitchesFollowTheActiveImage) {
  ASSERT_TRUE(Form->MenuItem("MenuAfficherGrille")->isEnabled());
  Form->MenuItem("MenuAfficherGrille")->trigger();
  EXPECT_TRUE(Window->Image->ShowGrid);
  Form->MenuItem("MenuAfficherMagnGrille")->trigger();
  EXPECT_TRUE(Window->Image->GridAlign);
  Form->MenuItem("MenuAfficherGrille")->trigger();
  EXPECT_FALSE(Window->Image->ShowGrid);
  // A second image has its own grid; the menu shows the active one's.
  TBitmap Bitmap(50, 50);
  Form->NouvelleImage(nullptr, &Bitmap, QString(), srcNew, 16777216);
  Form->MenuNamed("MenuAffichage")->aboutToShow();
  EXPECT_FALSE(Form->MenuItem("MenuAfficherMagnGrille")->isChecked());
}

TEST_F(MainFormServicesTest, PastingNeedsAPictureAndA16MImage) {
  // The clipboard is shared with the desktop, so it is emptied at the start and again at the end.
  QGuiApplication::clipboard()->clear();
  EXPECT_FALSE(Form->CollagePossible(false));
  QImage Picture(4, 4, QImage::Format_RGB32);
  Picture.fill(Qt::red);
  QGuiApplication::clipboard()->setImage(Picture);
  // Setting the clipboard can take effect later, hence the wait before asking.
  ASSERT_TRUE(WaitUntil([] { return QGuiApplication::clipboard()->mimeData()->hasImage(); }));
  EXPECT_TRUE(Form->CollagePossible(false));
  EXPECT_TRUE(Form->CollagePossible(true));
  // With true CollagePossible also needs a 16777216-colour image; at 256 colours it refuses even
  // with a picture on the clipboard.
  Form->SetNbCouleurs(256);
  EXPECT_FALSE(Form->CollagePossible(true));
  QGuiApplication::clipboard()->clear();
}

TEST_F(MainFormServicesTest, ShowingHidingAndTheShapeOfTheSelection) {
  // Show/hide on a window that never had a selection selects everything.
  Form->MenuSelSelectionClick(Form->MenuItem("MenuSelSelection"));
  ASSERT_TRUE(Form->Sel()->Visible());
  EXPECT_EQ(Form->Sel()->BmpSelRect(), (TRect{0, 0, 120, 90}));
  EXPECT_EQ(Form->ToolBar(1)->findChild<QAction*>("BtnSelection")->toolTip(),
            QString::fromUtf8("Masquer la sélection [%1]")
                .arg(QKeySequence("Ctrl+D").toString(QKeySequence::NativeText)));
  // nullptr toggles as well, hiding and then showing the selection again.
  Form->MenuSelSelectionClick(nullptr);
  EXPECT_FALSE(Form->Sel()->Visible());
  Form->MenuSelSelectionClick(nullptr);
  EXPECT_TRUE(Form->Sel()->Visible());

  // Flag 2 changes the tool's shape only, 1 the selection's only.
  Form->ChangerForme(ssEllipse, false, 2);
  EXPECT_EQ(Window->Image->SelShape(), ssEllipse);
  EXPECT_EQ(Form->Sel()->Shape(), ssRect);
  Form->ChangerForme(ssLosange, false, 1);
  EXPECT_EQ(Form->Sel()->Shape(), ssLosange);
  EXPECT_EQ(Window->Image->SelShape(), ssEllipse);
  // Flag 0 sets the selection's shape and the tool's together, and the true argument turns
  // MultiLine on.
  Form->ChangerForme(ssRect, true, 0);
  EXPECT_EQ(Form->Sel()->Shape(), ssRect);
  EXPECT_EQ(Window->Image->SelShape(), ssRect);
  EXPECT_TRUE(Window->Image->MultiLine);

  // The default rectangle: the visible image inset by a tenth of its
  // smaller side.
  const TRect V = Window->Image->ClientToBmp(Window->Image->ImgVisibleRect());
  const TRect D = Form->SelectionDefaut();
  // For example, with the whole 120 x 90 image in view the inset is 90 / 10 = 9, so Left is about
  // 9 and Bottom about 81; the one-pixel margin covers rounding in the client-to-bitmap
  // conversion.
  const int Inset = std::min(V.Width(), V.Height()) / 10;
  EXPECT_NEAR(D.Left, V.Left + Inset, 1);
  EXPECT_NEAR(D.Bottom, V.Bottom - Inset, 1);
}

TEST_F(MainFormServicesTest, DrawingASelectionReplacesTheShownOne) {
  Form->MenuSelToutClick();
  TMyImageLayeredView* View = Window->Image;
  View->SetSelectionMode(TSelMode::smShape);
  const TRect Client = View->BmpToClient(TRect{10, 20, 60, 50});
  // soStart hides the shown selection at once; soEnd shows the dragged rectangle in bitmap
  // coordinates.
  Form->ImageSelecting(Client, soStart);
  EXPECT_FALSE(Form->Sel()->Visible());
  Form->ImageSelecting(Client, soChanging);
  Form->ImageSelecting(Client, soEnd);
  ASSERT_TRUE(Form->Sel()->Visible());
  EXPECT_EQ(Form->Sel()->BmpSelRect(), (TRect{10, 20, 60, 50}));
  // A drag that came to nothing leaves no selection.
  Form->ImageSelecting(Client, soStart);
  Form->ImageSelecting(Client, soNoValid);
  EXPECT_FALSE(Form->Sel()->Visible());
  EXPECT_TRUE(Window->isEnabled());
}

// The image windows paint what is pending before a dialog of the Image menu
// shows only while the dialogs are alpha-blended.
TEST_F(MainFormServicesTest, ImageWindowsArePaintedBeforeADialogOnlyWhileDialogsAreBlended) {
  int Paints = 0;
  struct TPaintCounter : QObject {
    int& Count;
    explicit TPaintCounter(int& C) : Count(C) {}
    // Counts each Paint reaching the image window and returns false so the paint still happens.
    bool eventFilter(QObject*, QEvent* Event) override {
      if (Event->type() == QEvent::Paint) ++Count;
      return false;
    }
  } Counter(Paints);
  Window->installEventFilter(&Counter);
  for (const bool Blended : {false, true}) {
    SCOPED_TRACE(Blended);
    Form->DialogsAlphaBlend = Blended;
    // A paint is queued first and the count reset after it, so only paints done while the command
    // runs are counted.
    Window->update();
    Paints = 0;
    Form->MenuItem(QStringLiteral("MenuImageRedim"))->trigger();
    EXPECT_EQ(Paints > 0, Blended);
    QWidget* Dialog = nullptr;
    for (QWidget* W : QApplication::topLevelWidgets())
      if (W->objectName() == QLatin1String("RedimForm") && W->isVisible()) Dialog = W;
    ASSERT_TRUE(Dialog);
    Dialog->close();
  }
  // Removed here because the filter object dies with the test while the image window lives on with
  // the form.
  Window->removeEventFilter(&Counter);
}
