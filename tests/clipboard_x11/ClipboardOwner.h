// The peer program as another program's owner of the clipboard, for the
// tests that drive the real main window beside it.
#pragma once

#include "support/WaitFor.h"

#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

// The peer as an owner of the clipboard (its modes "hang", "late", "text",
// "image", maybe "every"): the requests it took.
class THungOwner {
public:
  // Unheard: its taking is awaited without handling this program's events,
  // so that the news of it has not reached the program yet.
  enum class TNews { Heard, Unheard };
  explicit THungOwner(const QStringList& Mode = {QStringLiteral("hang")}, TNews News = TNews::Heard) {
    FPeer.start(QStringLiteral(LUMA_CLIPBOARD_PEER), Mode);
    EXPECT_TRUE(FPeer.waitForStarted());
    if (News == TNews::Unheard) {
      while (Read(), !FReady && FPeer.waitForReadyRead(10000)) {
      }
      EXPECT_TRUE(FReady);
      return;
    }
    EXPECT_TRUE(WaitUntil([this] { return Read(), FReady || FPeer.state() == QProcess::NotRunning; }));
  }
  ~THungOwner() {
    FPeer.closeWriteChannel();
    EXPECT_TRUE(WaitUntil([this] { return FPeer.state() == QProcess::NotRunning; }));
  }
  bool Ready() const { return FReady; }
  // The requests so far, as the peer printed them.
  int Seen() {
    Read();
    return FRequests;
  }
  // Every request the X server gave the peer before now.
  int Counted() {
    FCounted = false;
    FPeer.write("count\n");
    EXPECT_TRUE(WaitUntil([this] { return Read(), FCounted; }));
    return FRequests;
  }
  // The requests for the list of types among them.
  int CountedLists() {
    Counted();
    return FLists;
  }
  // The times it took the clipboard again so far.
  int Taken() {
    Read();
    return FTaken;
  }
  // Stops taking the clipboard again.
  void Still() {
    FCounted = false;
    FPeer.write("still\n");
    EXPECT_TRUE(WaitUntil([this] { return Read(), FCounted; }));
  }

private:
  void Read() {
    while (FPeer.canReadLine()) {
      const QByteArray Line = FPeer.readLine().trimmed();
      FReady = FReady || Line == "ready";
      FRequests += Line.startsWith("request");
      FLists += Line == "request TARGETS";
      FTaken += Line == "taken";
      FCounted = FCounted || Line == "counted";
    }
  }

  QProcess FPeer;
  bool FReady = false, FCounted = false;
  int FRequests = 0, FLists = 0, FTaken = 0;
};

