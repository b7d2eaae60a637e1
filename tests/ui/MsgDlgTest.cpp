/*
 * Tests the message dialog in two ways. First, a scoped answer provider records each request
 * (title, buttons, input text) and answers it from a prepared list, so results come from the
 * provider. Second, the real form is driven: a before-show hook schedules an action to run inside
 * the form's modal loop, and a timeout closes a dialog left open with -1. Together they cover
 * default titles per kind, button sets and their left-to-right order, Return, Escape and
 * accelerator keys, translated labels, layout sizes at 96 and 144 dpi, and the input mode.
 */
#include "ui/MsgDlg.h"

#include "i18n/LibLang.h"
#include "support/TranslationReset.h"
#include "support/WaitFor.h"
#include "ui/MyBevel.h"
#include "ui/UtilsDPI.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Requests the provider saw, answered in turn from a list.
struct TRecorder {
  // Kept in call order; the nth request is answered by the nth entry of Answers.
  std::vector<TMsgDlgRequest> Requests;
  std::vector<TMsgDlgAnswer> Answers;
  TMsgDlgAnswerProvider Provider() {
    return [this](const TMsgDlgRequest& R) {
      // The dialog counts as showing while the provider answers, even though no form is driven.
      EXPECT_TRUE(IsMsgDlgShowing());
      Requests.push_back(R);
      // at() throws std::out_of_range when there are more calls than prepared answers.
      const TMsgDlgAnswer A = Answers.at(Requests.size() - 1);
      return A;
    };
  }
};

TEST(MsgDlgProviderTest, AnswersAndTitlesByKind) {
  TRecorder Rec;
  Rec.Answers = {{mrOk, {}}, {mrYes, {}}, {mrNo, {}}, {mrCancel, {}}, {mrOk, {}}, {mrOk, {}}};
  {
    TScopedMsgDlgAnswers Answers(Rec.Provider());
    EXPECT_EQ(ShowMsgDlg(QStringLiteral("Attention"), mdkWarning, {mdbOk}), mrOk);
    EXPECT_EQ(ShowMsgDlg(QStringLiteral("?"), mdkConfirmation, {mdbYes, mdbNo}), mrYes);
    EXPECT_EQ(ShowMsgDlg(QStringLiteral("!"), mdkError, {mdbYes, mdbNo, mdbCancel}), mrNo);
    // The provider's answer is returned as it is: mrCancel comes back although only Ok was
    // offered.
    EXPECT_EQ(ShowMsgDlg(QStringLiteral("i"), mdkInformation, {mdbOk}, QStringLiteral("Mon titre")), mrCancel);
    ShowMsgDlg(QStringLiteral("c"), mdkCustom, {mdbOk});
    ShowMsgDlg(QStringLiteral("i"), mdkInformation, {mdbOk});
  }
  ASSERT_EQ(Rec.Requests.size(), 6u);
  EXPECT_EQ(Rec.Requests[0].Title, QStringLiteral("Avertissement"));
  EXPECT_EQ(Rec.Requests[0].Buttons.Bits(), 4);
  EXPECT_EQ(Rec.Requests[1].Title, QStringLiteral("Confirmation"));
  EXPECT_EQ(Rec.Requests[1].Buttons.Bits(), 3);
  EXPECT_EQ(Rec.Requests[2].Title, QStringLiteral("Erreur"));
  EXPECT_EQ(Rec.Requests[2].Buttons.Bits(), 11);
  EXPECT_EQ(Rec.Requests[3].Title, QStringLiteral("Mon titre"));
  // The custom kind takes the program's file name as its title.
  EXPECT_EQ(Rec.Requests[4].Title, QFileInfo(QCoreApplication::applicationFilePath()).fileName());
  // A given title applies to its own call only; the next Information call is back to the default
  // title.
  EXPECT_EQ(Rec.Requests[5].Title, QStringLiteral("Information"));
  EXPECT_FALSE(Rec.Requests[0].Input);
  EXPECT_FALSE(IsMsgDlgShowing());
}

TEST(MsgDlgProviderTest, InputCancelledKeepsTheText) {
  TRecorder Rec;
  Rec.Answers = {{mrCancel, QStringLiteral("typed")}, {mrOk, QStringLiteral("new name")}, {mrCancel, {}}};
  TScopedMsgDlgAnswers Answers(Rec.Provider());
  QString Text = QStringLiteral("old");
  // A cancelled input returns false and leaves Text as "old", although the provider offered
  // "typed".
  EXPECT_FALSE(InputMsgDlg(QString(), QStringLiteral("Nom :"), Text));
  EXPECT_EQ(Text, QStringLiteral("old"));
  EXPECT_TRUE(InputMsgDlg(QStringLiteral("Renommer"), QStringLiteral("Nom :"), Text));
  EXPECT_EQ(Text, QStringLiteral("new name"));
  // InputMsgBox returns its default "abc" when cancelled.
  EXPECT_EQ(InputMsgBox(QString(), QStringLiteral("Nom :"), QStringLiteral("abc")), QStringLiteral("abc"));
  ASSERT_EQ(Rec.Requests.size(), 3u);
  EXPECT_TRUE(Rec.Requests[0].Input);
  // An empty title gives the input dialog its default title.
  EXPECT_EQ(Rec.Requests[0].Title, QStringLiteral("Saisie"));
  EXPECT_EQ(Rec.Requests[0].Text, QStringLiteral("old"));
  EXPECT_EQ(Rec.Requests[0].Buttons.Bits(), 12);
  EXPECT_EQ(Rec.Requests[1].Title, QStringLiteral("Renommer"));
  EXPECT_EQ(Rec.Requests[2].Text, QStringLiteral("abc"));
}

// Drives the real dialog: Action runs inside its modal loop once it is shown.
// A dialog that an action fails to close is closed after the generous wait
// timeout with -1, so a broken test fails instead of hanging.
class MsgDlgFormTest : public ::testing::Test {
protected:
  // Restores the hook, the 96 dpi screen and the translations, so no test leaks its settings into
  // the next.
  void TearDown() override {
    SetMsgDlgBeforeShow(nullptr);
    SetScreenPixelsPerInch(96);
    ResetTranslations();
  }
  // The hook stays installed until it is replaced or removed in TearDown, so each ShowMsgDlg call
  // runs the action set last.
  void WhenShown(std::function<void(TMsgDlgForm*)> Action) {
    SetMsgDlgBeforeShow([Action](TMsgDlgForm* Form) {
      // A zero timer fires only once the modal loop is running, so the form is visible by then.
      // Both timers use Form as their context and are dropped with it.
      QTimer::singleShot(0, Form, [Form, Action] {
        EXPECT_TRUE(Form->isVisible());
        EXPECT_TRUE(IsMsgDlgShowing());
        Action(Form);
      });
      QTimer::singleShot(WaitTimeout, Form, [Form] { Form->done(-1); });
    });
  }
  static void Key(TMsgDlgForm* Form, Qt::Key K) {
    // Keys go to the focused widget, so the default and Escape handling sees them as a real key
    // press.
    QWidget* Target = Form->focusWidget() ? Form->focusWidget() : Form;
    QTest::keyClick(Target, K);
  }
  // Visible buttons from left to right.
  static std::vector<QPushButton*> VisibleButtons(TMsgDlgForm* F) {
    std::vector<QPushButton*> List;
    for (QPushButton* B : {F->BtnYes, F->BtnNo, F->BtnOk, F->BtnCancel})
      if (!B->isHidden()) List.push_back(B);
    // Sorting by x gives screen order, not the order the buttons are declared in.
    std::sort(List.begin(), List.end(), [](QPushButton* A, QPushButton* B) { return A->x() < B->x(); });
    return List;
  }
};

TEST_F(MsgDlgFormTest, OneWordWarning) {
  WhenShown([](TMsgDlgForm* F) {
    EXPECT_EQ(F->width(), 377);
    EXPECT_EQ(F->LblCaption->text(), QStringLiteral("Avertissement"));
    EXPECT_EQ(F->windowTitle(), QStringLiteral("Lumaretique 11"));
    EXPECT_EQ(F->LblMsg->text(), QStringLiteral("Attention"));
    const auto Buttons = VisibleButtons(F);
    ASSERT_EQ(Buttons.size(), 1u);
    EXPECT_EQ(Buttons[0], F->BtnOk);
    EXPECT_EQ(F->BtnOk->text(), QStringLiteral("Ok"));
    // The button's right edge sits 15 pixels in from the 377-pixel minimum width.
    EXPECT_EQ(F->BtnOk->x() + F->BtnOk->width(), 377 - 15);
    EXPECT_EQ(F->BtnOk->width(), 75);
    EXPECT_EQ(F->BtnOk->height(), 25);
    EXPECT_TRUE(F->BtnOk->isDefault());
    EXPECT_FALSE(F->ResIcon->pixmap().isNull());
    EXPECT_EQ(F->ResIcon->size(), QSize(32, 32));
    // The button band: a one-pixel line, the buttons 16 pixels below it.
    EXPECT_EQ(F->ButtonsSep->height(), 1);
    EXPECT_EQ(F->BtnOk->y(), 17);
    EXPECT_EQ(F->PnlButtons->height(), 25 - 1 + 32);
    EXPECT_EQ(F->PnlButtons->y() + F->PnlButtons->height(), F->height());
    EXPECT_EQ(F->CaptionSep->y(), F->LblCaption->y() + F->LblCaption->height() + 3);
    // The separator keeps 16 pixels at each side: 377 - 32 = 345.
    EXPECT_EQ(F->CaptionSep->width(), 377 - 2 * 16);
    // With Ok as the only button, Escape answers mrOk.
    Key(F, Qt::Key_Escape); // a lone Ok: Esc answers it
  });
  EXPECT_EQ(ShowMsgDlg(QStringLiteral("Attention"), mdkWarning, {mdbOk}), mrOk);
  EXPECT_FALSE(IsMsgDlgShowing());
}

TEST_F(MsgDlgFormTest, YesNoCancelOrderAndKeys) {
  auto Check = [](TMsgDlgForm* F) {
    const auto Buttons = VisibleButtons(F);
    ASSERT_EQ(Buttons.size(), 3u);
    EXPECT_EQ(Buttons[0]->text(), QStringLiteral("&Oui"));
    EXPECT_EQ(Buttons[1]->text(), QStringLiteral("&Non"));
    EXPECT_EQ(Buttons[2]->text(), QStringLiteral("Annuler"));
    // Buttons are 75 wide with a gap of 5, so each starts 80 after the one before.
    EXPECT_EQ(Buttons[1]->x() - Buttons[0]->x(), 75 + 5);
    EXPECT_EQ(Buttons[2]->x() + 75, F->width() - 15);
    EXPECT_EQ(F->DefaultButton(), F->BtnYes);
    EXPECT_EQ(F->CancelButton(), F->BtnCancel);
    EXPECT_EQ(F->LblCaption->text(), QStringLiteral("Confirmation"));
  };
  const std::pair<Qt::Key, int> Cases[] = {
      {Qt::Key_Return, mrYes}, {Qt::Key_Escape, mrCancel}, {Qt::Key_N, mrNo}, {Qt::Key_O, mrYes}};
  for (const auto& [K, Expected] : Cases) {
    WhenShown([&, K = K](TMsgDlgForm* F) {
      Check(F);
      Key(F, K);
    });
    EXPECT_EQ(ShowMsgDlg(QStringLiteral("Enregistrer ?"), mdkConfirmation, {mdbYes, mdbNo, mdbCancel}), Expected) << K;
  }
}

TEST_F(MsgDlgFormTest, YesNoEscapeAnswersNoAndClosingAnswersCancel) {
  WhenShown([](TMsgDlgForm* F) {
    // Without a Cancel button, Escape goes to No. Closing the window still answers mrCancel, as
    // the next call shows.
    EXPECT_EQ(F->CancelButton(), F->BtnNo);
    Key(F, Qt::Key_Escape);
  });
  EXPECT_EQ(ShowMsgDlg(QStringLiteral("Continuer ?"), mdkConfirmation, {mdbYes, mdbNo}), mrNo);
  WhenShown([](TMsgDlgForm* F) { F->close(); });
  EXPECT_EQ(ShowMsgDlg(QStringLiteral("Continuer ?"), mdkConfirmation, {mdbYes, mdbNo}), mrCancel);
  WhenShown([](TMsgDlgForm* F) { F->BtnNo->click(); });
  EXPECT_EQ(ShowMsgDlg(QStringLiteral("Continuer ?"), mdkConfirmation, {mdbYes, mdbNo}), mrNo);
}

TEST_F(MsgDlgFormTest, TranslatedAcceleratorsAnswer) {
  ASSERT_TRUE(SetTranslation(TrId::GetDlgYes, QStringLiteral("&Yes")));
  ASSERT_TRUE(SetTranslation(TrId::GetDlgNo, QStringLiteral("N&o")));
  // After "N&o", O is the accelerator of No and answers mrNo.
  WhenShown([](TMsgDlgForm* F) { Key(F, Qt::Key_O); });
  EXPECT_EQ(ShowMsgDlg(QStringLiteral("?"), mdkConfirmation, {mdbYes, mdbNo}), mrNo);
  WhenShown([](TMsgDlgForm* F) {
    // The dialog stays open after N, and Y from "&Yes" then answers mrYes.
    Key(F, Qt::Key_N); // no longer an accelerator
    EXPECT_TRUE(F->isVisible());
    Key(F, Qt::Key_Y);
  });
  EXPECT_EQ(ShowMsgDlg(QStringLiteral("?"), mdkConfirmation, {mdbYes, mdbNo}), mrYes);
}

TEST_F(MsgDlgFormTest, LongAndManyLinedMessagesGrowTheDialog) {
  const QString Long(200, u'x');
  int OneLineHeight = 0;
  WhenShown([&](TMsgDlgForm* F) {
    // A 200-character line widens the form past 377: the label's right edge plus a right margin
    // equal to the icon's left offset.
    EXPECT_EQ(F->width(), F->LblMsg->x() + F->LblMsg->width() + F->ResIcon->x());
    EXPECT_GT(F->width(), 377);
    OneLineHeight = F->LblMsg->height();
    F->BtnOk->click();
  });
  ShowMsgDlg(Long, mdkInformation, {mdbOk});
  QString TenLines = QStringLiteral("ligne");
  for (int I = 1; I < 10; ++I) TenLines += QStringLiteral("\rligne");
  WhenShown([&](TMsgDlgForm* F) {
    // Each "\r" separator is shown as a line break: 10 lines give 9 breaks.
    EXPECT_EQ(F->LblMsg->text().count(u'\n'), 9);
    EXPECT_GE(F->LblMsg->height(), 10 * OneLineHeight - 9);
    // The bottom margin under the label equals the caption's top offset, and the button panel
    // comes after it.
    EXPECT_EQ(F->height(), F->LblMsg->y() + F->LblMsg->height() + F->LblCaption->y() + F->PnlButtons->height());
    EXPECT_EQ(F->width(), 377);
    F->BtnOk->click();
  });
  ShowMsgDlg(TenLines, mdkInformation, {mdbOk});
}

TEST_F(MsgDlgFormTest, EmptyMessageGivesTheMinimumDialog) {
  WhenShown([](TMsgDlgForm* F) {
    EXPECT_EQ(F->width(), 377);
    // The icon sets the least height: caption top + icon top + icon height.
    EXPECT_EQ(F->height(), 20 + 56 + 32 + F->PnlButtons->height());
    F->BtnOk->click();
  });
  EXPECT_EQ(ShowMsgDlg(QString(), mdkWarning, {mdbOk}), mrOk);
}

TEST_F(MsgDlgFormTest, InputModeTypesCancelsAndSelects) {
  WhenShown([](TMsgDlgForm* F) {
    EXPECT_EQ(F->Flag, 1);
    EXPECT_TRUE(F->EdiInput->isVisible());
    EXPECT_EQ(F->LblCaption->text(), QStringLiteral("Saisie"));
    EXPECT_EQ(F->EdiInput->width(), F->width() - 64 - 16);
    EXPECT_EQ(F->EdiInput->y(), F->LblMsg->y() + F->LblMsg->height() + F->BtnSpace);
    EXPECT_EQ(F->EdiInput->selectedText(), QStringLiteral("abc"));
    const auto Buttons = VisibleButtons(F);
    ASSERT_EQ(Buttons.size(), 2u);
    EXPECT_EQ(Buttons[0], F->BtnOk);
    EXPECT_EQ(Buttons[1], F->BtnCancel);
    QTest::keyClicks(F->EdiInput, QStringLiteral("xyz"));
    Key(F, Qt::Key_Escape);
  });
  // Escape returns the default "abc", not the typed text; Return in the second call accepts the
  // new text.
  EXPECT_EQ(InputMsgBox(QString(), QStringLiteral("Nom :"), QStringLiteral("abc")), QStringLiteral("abc"));

  WhenShown([](TMsgDlgForm* F) {
    QTest::keyClicks(F->EdiInput, QStringLiteral("nouveau")); // replaces the selected text
    QTest::keyClick(F->EdiInput, Qt::Key_Return);
  });
  EXPECT_EQ(InputMsgBox(QStringLiteral("Renommer"), QStringLiteral("Nom :"), QStringLiteral("abc")),
            QStringLiteral("nouveau"));
}

TEST_F(MsgDlgFormTest, ScaledLayoutAtOneHundredFortyFourDpi) {
  SetScreenPixelsPerInch(144);
  WhenShown([](TMsgDlgForm* F) {
    // At 144 dpi the 75-pixel button width scales to 112.5 and rounds to 113. The icon scales from
    // 32 to 48.
    EXPECT_EQ(F->BtnWidth, 113); // 112.5
    EXPECT_EQ(F->BtnSpace, 156 - 36 - 113);
    // Four button widths, 452, exceed the 377 minimum and set the form's width.
    EXPECT_EQ(F->width(), 4 * 113); // four buttons are wider than 377
    EXPECT_EQ(F->ResIcon->size(), QSize(48, 48));
    EXPECT_EQ(F->BtnOk->x() + F->BtnOk->width(), F->width() - 15);
    Key(F, Qt::Key_Return);
  });
  EXPECT_EQ(ShowMsgDlg(QStringLiteral("Attention"), mdkWarning, {mdbOk}), mrOk);
}

TEST_F(MsgDlgFormTest, CustomKindShowsTheProgramName) {
  WhenShown([](TMsgDlgForm* F) {
    EXPECT_EQ(F->LblCaption->text(), QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    F->BtnOk->click();
  });
  ShowMsgDlg(QStringLiteral("x"), mdkCustom, {mdbOk});
}

} // namespace
