// The brackets of a command, each ending what it began however the scope
// ends (a return, a refusal or an exception). Depends on QtCore and the
// dropped-failure line of platform; used by every layer that runs commands.
//
// TActionBracket: the host's DebutAction on entry, its FinAction at the end,
// so that a failed command leaves no busy cursor or status behind: it ends
// as the failure leaves its scope, before any report. A bracket inside an
// event that a running command lets through ends only its own action, not
// that command's (the main window nests them by event). THost is
// anything with DebutAction and FinAction: the main window, or one of the
// interfaces it serves the lower layers through. The arguments after the
// host are those of its DebutAction; where that takes a status text and a
// cursor choice, the text may be left out (the default text) and the choice
// too (the busy cursor).
//
// TDialogueBracket: the host's DebutDialogueEx on entry, its FinDialogueEx at
// the end, so that a failed command leaves no dialogue open behind it (the
// main window's count of open dialogues holds its shortcuts, its tool
// cursors and the files of later starts). THost is anything with
// DebutDialogueEx and FinDialogueEx. A dialogue whose end comes from a later
// event (a form shown and closed later) is no scope and takes no bracket.
//
// The end never lets an exception out of the destructor: a failure there is
// written to stderr and dropped (platform/DroppedFailure.h), and the scope's
// own exception, if any, goes on.
#pragma once

#include "platform/DroppedFailure.h"

#include <QString>

#include <utility>

template <class THost> class TActionBracket {
public:
  template <class... TArgs> explicit TActionBracket(THost& Host, TArgs&&... Args) : FHost(Host) {
    if constexpr (requires { Host.DebutAction(std::forward<TArgs>(Args)...); })
      Host.DebutAction(std::forward<TArgs>(Args)...);
    else if constexpr (sizeof...(TArgs) == 0)
      Host.DebutAction(QString(), true);
    else
      Host.DebutAction(std::forward<TArgs>(Args)..., true);
  }
  ~TActionBracket() {
    try {
      FHost.FinAction();
    } catch (...) {
      DropFailure("the end of a command failed");
    }
  }
  TActionBracket(const TActionBracket&) = delete;
  TActionBracket& operator=(const TActionBracket&) = delete;

private:
  THost& FHost;
};

template <class THost> class TDialogueBracket {
public:
  explicit TDialogueBracket(THost& Host) : FHost(Host) { Host.DebutDialogueEx(); }
  ~TDialogueBracket() {
    try {
      FHost.FinDialogueEx();
    } catch (...) {
      DropFailure("the end of a dialogue failed");
    }
  }
  TDialogueBracket(const TDialogueBracket&) = delete;
  TDialogueBracket& operator=(const TDialogueBracket&) = delete;

private:
  THost& FHost;
};
