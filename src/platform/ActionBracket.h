// The bracket of a command: the host's DebutAction on entry, its FinAction
// however the scope ends (a return, a refusal or an exception), so that a
// failed command leaves no busy cursor or status behind. Depends on QtCore
// only; used by every layer that runs commands.
//
// THost is anything with DebutAction and FinAction: the main window, or one
// of the interfaces it serves the lower layers through. The arguments after
// the host are those of its DebutAction; where that takes a status text and
// a cursor choice, the text may be left out (the default text) and the
// choice too (the busy cursor).
#pragma once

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
  ~TActionBracket() { FHost.FinAction(); }
  TActionBracket(const TActionBracket&) = delete;
  TActionBracket& operator=(const TActionBracket&) = delete;

private:
  THost& FHost;
};
