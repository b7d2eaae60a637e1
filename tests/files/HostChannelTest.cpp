// The wire to the FreeImage host: a frame and the descriptor riding with it
// arrive whole; a frame's control bytes carry nothing left unset.
#include "files/HostChannel.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <thread>

#include <gtest/gtest.h>

namespace {

struct TSocketPair {
  TSocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, Ends), 0); }
  ~TSocketPair() {
    for (int End : Ends)
      if (End >= 0) close(End);
  }
  int Ends[2] = {-1, -1};
};

} // namespace

// Every byte of the control block is set: the header, the descriptor, and
// the alignment padding after it (zeros), whatever the memory held before.
TEST(HostChannel, ControlBytesHaveNoUnsetPadding) {
  static_assert(CMSG_SPACE(sizeof(int)) > CMSG_LEN(sizeof(int)), "no padding on this system");
  alignas(TFdControl) unsigned char Memory[sizeof(TFdControl)];
  std::memset(Memory, 0xA5, sizeof Memory); // what the stack held before
  const TFdControl& Control = *new (Memory) TFdControl(7);
  cmsghdr Header;
  std::memcpy(&Header, Control.Bytes, sizeof Header);
  EXPECT_EQ(Header.cmsg_level, SOL_SOCKET);
  EXPECT_EQ(Header.cmsg_type, SCM_RIGHTS);
  EXPECT_EQ(Header.cmsg_len, CMSG_LEN(sizeof(int)));
  int Fd = -1;
  std::memcpy(&Fd, Control.Bytes + CMSG_LEN(0), sizeof Fd);
  EXPECT_EQ(Fd, 7);
  for (size_t I = CMSG_LEN(sizeof(int)); I < sizeof Control.Bytes; ++I) EXPECT_EQ(Control.Bytes[I], 0) << I;
}

// A frame with a descriptor: the bytes and the very file arrive; a frame
// without one brings none; then a silent peer times out and a gone one is
// closed.
TEST(HostChannel, FramesAndTheirDescriptorArriveWhole) {
  TSocketPair Pair;
  const int File = memfd_create("host-channel-test", MFD_CLOEXEC);
  ASSERT_GE(File, 0);
  ASSERT_EQ(ftruncate(File, 4096), 0);
  const QByteArray Big(300000, 'x'); // more than one socket buffer: sent in parts
  QByteArray Payload;
  int Fd = -1;

  ASSERT_TRUE(SendFrame(Pair.Ends[0], "with a file", File));
  ASSERT_EQ(ReceiveFrame(Pair.Ends[1], Payload, Fd, 5000), TReceiveResult::Ok);
  EXPECT_EQ(Payload, "with a file");
  ASSERT_GE(Fd, 0);
  struct stat Sent {}, Got {};
  ASSERT_EQ(fstat(File, &Sent), 0);
  ASSERT_EQ(fstat(Fd, &Got), 0);
  EXPECT_EQ(Got.st_ino, Sent.st_ino);
  EXPECT_EQ(Got.st_size, 4096);
  close(Fd);
  close(File);

  bool SentBig = false;
  std::thread Sender([&] { SentBig = SendFrame(Pair.Ends[0], Big); });
  EXPECT_EQ(ReceiveFrame(Pair.Ends[1], Payload, Fd, 5000), TReceiveResult::Ok);
  Sender.join();
  EXPECT_TRUE(SentBig);
  EXPECT_EQ(Payload, Big);
  EXPECT_EQ(Fd, -1);

  EXPECT_EQ(ReceiveFrame(Pair.Ends[1], Payload, Fd, 20), TReceiveResult::TimedOut);
  close(Pair.Ends[0]);
  Pair.Ends[0] = -1;
  EXPECT_EQ(ReceiveFrame(Pair.Ends[1], Payload, Fd, 5000), TReceiveResult::Closed);
  EXPECT_FALSE(SendFrame(Pair.Ends[1], "to no one"));
}
