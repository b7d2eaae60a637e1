// The bracket of a command on each kind of host: the main window's kind (a
// status text and a cursor choice, both optional in the bracket), the tools'
// (nothing) and the browser's (a text): DebutAction on entry, FinAction on a
// return and on an exception alike. The dialogue's bracket the same way. An
// end that fails is written to stderr and dropped, never ends the program.
#include "platform/ActionBracket.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

struct TTextAndCursorHost {
  QStringList Calls;
  void DebutAction(const QString& Msg, bool ChangerCurseur) {
    Calls << QStringLiteral("Debut(%1,%2)").arg(Msg, ChangerCurseur ? "busy" : "plain");
  }
  void FinAction() { Calls << QStringLiteral("Fin"); }
};

struct TBareHost {
  QStringList Calls;
  void DebutAction() { Calls << QStringLiteral("Debut"); }
  void FinAction() { Calls << QStringLiteral("Fin"); }
};

struct TTextHost {
  QStringList Calls;
  void DebutAction(const QString& Msg) { Calls << QStringLiteral("Debut(%1)").arg(Msg); }
  void FinAction() { Calls << QStringLiteral("Fin"); }
};

// A command in a bracket on Host that fails once its work began, caught
// outside the bracket.
template <class THost, class... TArgs> void FailIn(THost& Host, TArgs&&... Args) {
  try {
    const TActionBracket Busy(Host, std::forward<TArgs>(Args)...);
    Host.Calls << QStringLiteral("work");
    throw std::runtime_error("failed");
  } catch (const std::runtime_error&) {
    Host.Calls << QStringLiteral("caught");
  }
}

TEST(ActionBracketTest, EndsTheCommandHoweverItEndsOnEveryKindOfHost) {
  TTextAndCursorHost Main;
  { const TActionBracket Busy(Main); }
  { const TActionBracket Busy(Main, QStringLiteral("Flou")); }
  FailIn(Main, QStringLiteral("Ouverture"), false);
  EXPECT_EQ(Main.Calls, QStringList({"Debut(,busy)", "Fin", "Debut(Flou,busy)", "Fin", "Debut(Ouverture,plain)", "work",
                                     "Fin", "caught"}));

  TBareHost Tool;
  FailIn(Tool);
  EXPECT_EQ(Tool.Calls, QStringList({"Debut", "work", "Fin", "caught"}));

  TTextHost Browser;
  FailIn(Browser, QStringLiteral("Exploration"));
  EXPECT_EQ(Browser.Calls, QStringList({"Debut(Exploration)", "work", "Fin", "caught"}));
}

struct TDialogueHost {
  QStringList Calls;
  void DebutDialogueEx() { Calls << QStringLiteral("Debut"); }
  void FinDialogueEx() { Calls << QStringLiteral("Fin"); }
};

TEST(DialogueBracketTest, EndsTheDialogueHoweverTheScopeEnds) {
  TDialogueHost Host;
  { const TDialogueBracket Dialogue(Host); }
  try {
    const TDialogueBracket Dialogue(Host);
    Host.Calls << QStringLiteral("work");
    throw std::runtime_error("failed");
  } catch (const std::runtime_error&) {
    Host.Calls << QStringLiteral("caught");
  }
  EXPECT_EQ(Host.Calls, QStringList({"Debut", "Fin", "Debut", "work", "Fin", "caught"}));
}

// Ends that fail as when memory runs out in them.
struct TFailingEndHost {
  int Ends = 0;
  void DebutAction() {}
  void FinAction() {
    ++Ends;
    throw std::bad_alloc();
  }
  void DebutDialogueEx() {}
  void FinDialogueEx() {
    ++Ends;
    throw std::runtime_error("the cursor could not be restored");
  }
};

// The end's failure goes to stderr; a failure of the scope itself still
// reaches its caller, the end's being dropped.
TEST(ActionBracketTest, AnEndThatFailsIsWrittenToStderrAndDropped) {
  TFailingEndHost Host;
  testing::internal::CaptureStderr();
  { const TActionBracket Busy(Host); }
  { const TDialogueBracket Dialogue(Host); }
  std::string Caught;
  try {
    const TDialogueBracket Dialogue(Host);
    const TActionBracket Busy(Host);
    throw std::runtime_error("the command failed");
  } catch (const std::exception& E) {
    Caught = E.what();
  }
  const std::string Written = testing::internal::GetCapturedStderr();
  EXPECT_EQ(Host.Ends, 4);
  EXPECT_EQ(Caught, "the command failed");
  EXPECT_NE(Written.find("the end of a command failed: std::bad_alloc"), std::string::npos) << Written;
  EXPECT_NE(Written.find("the end of a dialogue failed: the cursor could not be restored"), std::string::npos)
      << Written;
}

} // namespace
