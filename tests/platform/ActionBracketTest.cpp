// The bracket of a command on each kind of host: the main window's kind (a
// status text and a cursor choice, both optional in the bracket), the tools'
// (nothing) and the browser's (a text): DebutAction on entry, FinAction on a
// return and on an exception alike.
#include "platform/ActionBracket.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>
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

} // namespace
