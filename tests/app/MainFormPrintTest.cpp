// File > Print from the main window: the dialog shows the active image, a
// cancelled print sends nothing, and without a printer the page goes to a
// PDF file named in the save dialog (no real printer is reached).
#include "app/ui/MainForm.h"

#include "../support/WaitFor.h"
#include "MainFormFixture.h"
#include "support/SpecialFiles.h"
#include "extensions/ui/Impr.h"
#include "extensions/ui/PrintDestination.h"
#include "files/ui/Annuler.h"
#include "platform/SafeFile.h"
#include "support/PdfPages.h"
#include "support/PipeWatchdog.h"
#include "ui/SpinEdit.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

class MainFormPrintTest : public MainFormFixture {};

// Watches the print wait box: whether it showed, and a click on its Cancel
// as soon as the sender handles messages, when asked.
class TWaitBoxWatch final : public QObject {
public:
  explicit TWaitBoxWatch(bool Cancel) : FCancel(Cancel) { qApp->installEventFilter(this); }
  ~TWaitBoxWatch() override { qApp->removeEventFilter(this); }
  bool Shown = false;

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    auto* Box = qobject_cast<TAnnulerForm*>(Watched);
    if (Box && Event->type() == QEvent::Show) {
      Shown = true;
      if (FCancel) QTimer::singleShot(0, Box, [Box] { QTest::mouseClick(Box->BAnnuler, Qt::LeftButton); });
    }
    return false;
  }

private:
  bool FCancel;
};

// Answers the print dialog once it is up: the printer set-up names the PDF
// file SetUp when given (no real printer is reached), Copies is typed when
// above 0, then Imprimer.
void AnswerPrintDialog(const QString& SetUp, int Copies) {
  QTimer::singleShot(0, [SetUp, Copies] {
    ASSERT_TRUE(WaitUntil([] { return qobject_cast<TImprForm*>(QApplication::activeModalWidget()) != nullptr; }));
    auto* Dialog = qobject_cast<TImprForm*>(QApplication::activeModalWidget());
    if (!SetUp.isEmpty()) {
      Dialog->RunPrinterSetup = [SetUp](QPrinter& P) {
        P.setOutputFormat(QPrinter::PdfFormat);
        P.setOutputFileName(SetUp);
        return true;
      };
      QTest::mouseClick(Dialog->BConfigurer, Qt::LeftButton);
    }
    if (Copies > 0) {
      Dialog->SECopies->setFocus();
      Dialog->SECopies->selectAll();
      QTest::keyClicks(Dialog->SECopies, QString::number(Copies));
    }
    QTest::mouseClick(Dialog->BImprimer, Qt::LeftButton);
  });
}

TEST_F(MainFormPrintTest, PrintCommandShowsTheActiveImageAndCancelSendsNothing) {
  auto Form = Start();
  QAction* Print = Form->MenuItem("MenuFichierImprimer");
  ASSERT_NE(Print, nullptr);
  TBitmap B(120, 80, pf24bit, 0x00FF00);
  Form->NouvelleImage(nullptr, &B, QString(), srcNew, 16777216);
  QCoreApplication::processEvents();
  Form->MenuFichierClick();
  EXPECT_TRUE(Print->isEnabled());
  QString Title, Prop;
  QRect Page, PropBox;
  QImage Preview;
  QColor Background;
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(WaitUntil([] { return qobject_cast<TImprForm*>(QApplication::activeModalWidget()) != nullptr; }));
    auto* Dialog = qobject_cast<TImprForm*>(QApplication::activeModalWidget());
    Title = Dialog->windowTitle();
    Prop = Dialog->LblProp->text();
    const TRect P = Dialog->Preview().Page;
    Page = QRect(P.Left, P.Top, P.Width(), P.Height());
    PropBox = Dialog->LblProp->geometry();
    auto* Area = Dialog->findChild<QWidget*>("Apercu");
    ASSERT_NE(Area, nullptr);
    ASSERT_EQ(Dialog->LblProp->parentWidget(), Area);
    Preview = Area->grab().toImage();
    Background = Dialog->palette().color(QPalette::Window);
    QTest::mouseClick(Dialog->BAnnuler, Qt::LeftButton);
  });
  Print->trigger();
  EXPECT_TRUE(Title.startsWith("Imprimer - ")) << Title.toStdString();
  EXPECT_TRUE(Prop.startsWith("120 x 80 pixels")) << Prop.toStdString();
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // The size label: 8 pixels under the page, 20 high, as wide as the page.
  ASSERT_FALSE(Page.isEmpty());
  EXPECT_EQ(PropBox, QRect(Page.left(), Page.bottom() + 1 + 8, Page.width(), 20));
  // The page's soft shadow: 4 pixels right of it and under it, fading out
  // from the page's edge to the plain background.
  ASSERT_FALSE(Preview.isNull());
  const auto Grey = [&](int X, int Y) { return qGray(Preview.pixel(X, Y)); };
  const int MidY = Page.center().y(), MidX = Page.center().x(), Right = Page.right() + 1, Below = Page.bottom() + 1;
  for (int K = 0; K < 4; ++K) {
    EXPECT_LT(Grey(Right + K, MidY), Grey(Right + K + 1, MidY)) << K;
    EXPECT_LT(Grey(MidX, Below + K), Grey(MidX, Below + K + 1)) << K;
  }
  EXPECT_EQ(Preview.pixel(Right + 4, MidY), Background.rgb());
  EXPECT_EQ(Preview.pixel(MidX, Below + 4), Background.rgb());
}

TEST_F(MainFormPrintTest, TheWaitBoxShowsWhileSendingAndItsCancelLeavesNoPrint) {
  auto Form = Start();
  TBitmap B(120, 80, pf24bit, 0x00FF00);
  Form->NouvelleImage(nullptr, &B, QString(), srcNew, 16777216);
  QCoreApplication::processEvents();
  const QString Pdf = Path("print.pdf");
  for (const bool Cancel : {false, true}) {
    SCOPED_TRACE(Cancel ? "cancelled" : "sent");
    QFile::remove(Pdf);
    TWaitBoxWatch Watch(Cancel);
    AnswerPrintDialog(Pdf, 3);
    Form->MenuItem("MenuFichierImprimer")->trigger();
    EXPECT_TRUE(Watch.Shown);
    auto* Box = Form->findChild<TAnnulerForm*>();
    ASSERT_NE(Box, nullptr);
    EXPECT_FALSE(Box->isVisible());
    EXPECT_EQ(QFile::exists(Pdf), !Cancel);
    EXPECT_EQ(Box->Flag(), Cancel ? -1 : 0);
  }
}

// No printer installed while it lives.
struct TNoPrinter {
  TPrinterList Previous = SetPrinterList([] { return QStringList(); });
  ~TNoPrinter() { SetPrinterList(Previous); }
};

// With no printer installed, Ctrl+P and "Imprimer" ask for a PDF file in the
// program's save dialog and write the page there; a cancelled save dialog
// prints nothing and says nothing.
TEST_F(MainFormPrintTest, WithoutAPrinterThePageGoesToThePdfFileNamedInTheSaveDialog) {
  const TNoPrinter NoPrinter;
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  auto Form = Start();
  TBitmap B(120, 80, pf24bit, 0x00FF00);
  Form->NouvelleImage(nullptr, &B, QString(), srcNew, 16777216);
  QCoreApplication::processEvents();
  const QString Pdf = Path("page.pdf");
  for (const bool Named : {false, true}) {
    SCOPED_TRACE(Named ? "named" : "cancelled");
    std::vector<TFileDialogState> Asked;
    SetFileDialogProvider([&](TFileDialogState& State) {
      Asked.push_back(State);
      return Named ? QStringList{Pdf} : QStringList();
    });
    // The key goes to the main window once it is active again.
    Form->activateWindow();
    ASSERT_TRUE(WaitUntil([&] { return QApplication::activeWindow() == Form.get(); }));
    bool Shown = false;
    QTimer::singleShot(0, [&] {
      ASSERT_TRUE(WaitUntil([] { return qobject_cast<TImprForm*>(QApplication::activeModalWidget()) != nullptr; }));
      Shown = true;
      QTest::mouseClick(qobject_cast<TImprForm*>(QApplication::activeModalWidget())->BImprimer, Qt::LeftButton);
    });
    Form->RefreshMenuStates();
    QTest::keyClick(Form.get(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_TRUE(Shown);
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_TRUE(Asked[0].Save);
    EXPECT_EQ(Asked[0].Title, "Imprimer");
    EXPECT_EQ(Asked[0].DefaultSuffix, "pdf");
    EXPECT_TRUE(Asked[0].FileName.endsWith(".pdf")) << Asked[0].FileName.toStdString();
    EXPECT_EQ(Messages.Shown, QStringList()) << "no error, no empty printer's name";
    EXPECT_EQ(QFile::exists(Pdf), Named);
  }
  // One page holding the green image, in its middle.
  EXPECT_EQ(PageCount(Pdf), 1);
  if (const std::optional<QImage> Page = RenderPage(Pdf, 1)) {
    const QColor Middle = Page->pixelColor(Page->width() / 2, Page->height() / 2);
    EXPECT_TRUE(Middle.green() > 200 && Middle.red() < 60 && Middle.blue() < 60) << Middle.name().toStdString();
    EXPECT_EQ(Page->pixelColor(1, 1), QColor(Qt::white));
  }
}

// A PDF file named as a named pipe, in the save dialog or by the printer
// set-up: refused at once with a message naming it, nothing sent, nothing
// waited on.
TEST_F(MainFormPrintTest, APipeNamedAsThePdfFileIsRefusedAtOnce) {
  const TNoPrinter NoPrinter;
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  auto Form = Start();
  TBitmap B(120, 80, pf24bit, 0x00FF00);
  Form->NouvelleImage(nullptr, &B, QString(), srcNew, 16777216);
  QCoreApplication::processEvents();
  const QString Pipe = Path("page.pdf");
  MakePipe(Pipe);
  SetFileDialogProvider([&](TFileDialogState&) { return QStringList{Pipe}; });
  for (const bool BySetUp : {false, true}) {
    SCOPED_TRACE(BySetUp ? "printer set-up" : "save dialog");
    Messages.Shown.clear();
    TWaitBoxWatch WaitBox(false);
    AnswerPrintDialog(BySetUp ? Pipe : QString(), 0);
    TPipeWatchdog Watch(Pipe);
    Form->MenuItem("MenuFichierImprimer")->trigger();
    EXPECT_FALSE(Watch.Stop()) << "waited on the pipe";
    EXPECT_EQ(Messages.Shown, QStringList{"Impossible d'imprimer dans \"" + Pipe +
                                          "\" : ce n'est pas un fichier ordinaire (un tube nommé, un "
                                          "périphérique ou un dossier)."});
    EXPECT_FALSE(WaitBox.Shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(QFileInfo(Pipe).isFile());
  }
}

// A print to a file is written whole or not at all. Printed onto an old
// file: a disk that fills up, a read-only file system, a folder that does
// not exist and a cancel each leave the old file as it was and nothing
// beside it, all but the cancel with a message that says why; a print that
// goes through replaces it with one page per copy.
TEST_F(MainFormPrintTest, APrintToAFileReplacesTheOldOneOnlyWhenWholeAndSaysWhyItFailed) {
  const TNoPrinter NoPrinter;
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  auto Form = Start();
  TBitmap B(120, 80, pf24bit, 0x00FF00);
  Form->NouvelleImage(nullptr, &B, QString(), srcNew, 16777216);
  QCoreApplication::processEvents();
  const QString Old = Path("old.pdf");
  const QByteArray OldBytes = "%PDF-1.4 the old file, which must stay";
  {
    QFile F(Old);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write(OldBytes);
  }
  const QString Missing = Path("missing/page.pdf");
  const QDir::Filters All = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
  const QStringList Before = QDir(Dir.path()).entryList(All, QDir::Name);
  SetFileDialogProvider([&](TFileDialogState&) { return QStringList{Old}; });
  // Prints Copies copies, the file named by the printer set-up when SetUp
  // is given, else in the save dialog.
  const auto Print = [&](int Copies, const QString& SetUp, bool Cancel) {
    Messages.Shown.clear();
    TWaitBoxWatch WaitBox(Cancel);
    AnswerPrintDialog(SetUp, Copies);
    Form->MenuItem("MenuFichierImprimer")->trigger();
    EXPECT_TRUE(WaitBox.Shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  };
  const auto Bytes = [](const QString& Name) {
    QFile F(Name);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
  };

  {
    SCOPED_TRACE("the disk fills up");
    SetSafeFileWriteLimit(4096);
    Print(30, QString(), false);
    SetSafeFileWriteLimit(-1);
    EXPECT_EQ(Messages.Shown, QStringList{"Impossible d'imprimer sur \"" + Old + "\".\rLe disque est plein."});
    EXPECT_EQ(Bytes(Old), OldBytes);
    EXPECT_EQ(QDir(Dir.path()).entryList(All, QDir::Name), Before);
  }
  {
    SCOPED_TRACE("the old file on a read-only file system");
    SetSafeFileAccessError(EROFS);
    Print(1, QString(), false);
    SetSafeFileAccessError(0);
    EXPECT_EQ(Messages.Shown,
              QStringList{"Impossible d'imprimer sur \"" + Old + "\".\rLe système de fichiers est en lecture seule."});
    EXPECT_EQ(Bytes(Old), OldBytes);
    EXPECT_EQ(QDir(Dir.path()).entryList(All, QDir::Name), Before);
  }
  {
    SCOPED_TRACE("cancelled");
    Print(30, QString(), true);
    EXPECT_EQ(Messages.Shown, QStringList());
    EXPECT_EQ(Bytes(Old), OldBytes);
    EXPECT_EQ(QDir(Dir.path()).entryList(All, QDir::Name), Before);
  }
  {
    SCOPED_TRACE("a missing folder");
    Print(1, Missing, false);
    EXPECT_EQ(Messages.Shown,
              QStringList{"Impossible d'imprimer sur \"" + Missing + "\".\rLe fichier ou le dossier n'existe pas."});
    EXPECT_EQ(QDir(Dir.path()).entryList(All, QDir::Name), Before);
  }
  {
    SCOPED_TRACE("printed");
    Print(30, Old, false);
    EXPECT_EQ(Messages.Shown, QStringList());
    EXPECT_EQ(QDir(Dir.path()).entryList(All, QDir::Name), Before);
    EXPECT_TRUE(Bytes(Old).endsWith("%%EOF\n")) << Bytes(Old).right(32).toStdString();
    EXPECT_EQ(PageCount(Old), 30);
  }
}

// The printer set to grey, printing to a file: the green image comes out
// grey.
TEST_F(MainFormPrintTest, AFilePrintedInGreyHasAGreyImage) {
  TScopedMsgDlgAnswers Answers(Messages.Provider());
  auto Form = Start();
  TBitmap B(120, 80, pf24bit, 0x00FF00);
  Form->NouvelleImage(nullptr, &B, QString(), srcNew, 16777216);
  QCoreApplication::processEvents();
  const QString Pdf = Path("grey.pdf");
  QTimer::singleShot(0, [&] {
    ASSERT_TRUE(WaitUntil([] { return qobject_cast<TImprForm*>(QApplication::activeModalWidget()) != nullptr; }));
    auto* Dialog = qobject_cast<TImprForm*>(QApplication::activeModalWidget());
    Dialog->RunPrinterSetup = [&Pdf](QPrinter& P) {
      P.setOutputFormat(QPrinter::PdfFormat);
      P.setOutputFileName(Pdf);
      P.setColorMode(QPrinter::GrayScale);
      return true;
    };
    QTest::mouseClick(Dialog->BConfigurer, Qt::LeftButton);
    QTest::mouseClick(Dialog->BImprimer, Qt::LeftButton);
  });
  Form->MenuItem("MenuFichierImprimer")->trigger();
  EXPECT_EQ(Messages.Shown, QStringList());
  EXPECT_EQ(PageCount(Pdf), 1);
  if (const std::optional<QImage> Page = RenderPage(Pdf, 1)) {
    const QColor Middle = Page->pixelColor(Page->width() / 2, Page->height() / 2);
    EXPECT_LE(std::abs(Middle.red() - Middle.green()), 2) << Middle.name().toStdString();
    EXPECT_LE(std::abs(Middle.blue() - Middle.green()), 2) << Middle.name().toStdString();
    EXPECT_NEAR(Middle.green(), qGray(0, 255, 0), 8) << Middle.name().toStdString();
  }
}

} // namespace
