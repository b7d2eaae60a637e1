#include "platform/MemoryRoom.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The first bytes of a file of /proc, null-terminated; no allocation, since
// memory may be what ran out. False when it cannot be read.
bool ReadHead(const char* Path, char* Buffer, size_t Size) {
  const int Fd = ::open(Path, O_RDONLY | O_CLOEXEC);
  if (Fd < 0) return false;
  size_t Got = 0;
  while (Got + 1 < Size) {
    const ssize_t N = ::read(Fd, Buffer + Got, Size - 1 - Got);
    if (N <= 0) break;
    Got += size_t(N);
  }
  ::close(Fd);
  Buffer[Got] = '\0';
  return Got > 0;
}

// MemAvailable of the system; INT64_MAX when the system does not say.
int64_t AvailableMemory() {
  // It comes third, within the first lines.
  char Text[512];
  if (!ReadHead("/proc/meminfo", Text, sizeof Text)) return INT64_MAX;
  const char* Line = std::strstr(Text, "MemAvailable:");
  if (!Line) return INT64_MAX;
  return std::strtoll(Line + std::strlen("MemAvailable:"), nullptr, 10) * 1024;
}

// The bytes of address space mapped now (the first field of statm); -1
// when unknown.
int64_t MappedBytes() {
  char Text[128];
  if (!ReadHead("/proc/self/statm", Text, sizeof Text)) return -1;
  return std::strtoll(Text, nullptr, 10) * int64_t(sysconf(_SC_PAGESIZE));
}

// The limit TAddressSpaceLimit sets, or 0.
std::atomic<int64_t> SeamLimit{0};

} // namespace

int64_t AddressSpaceRoom() {
  int64_t Cap = SeamLimit.load(std::memory_order_relaxed);
  if (Cap == 0) {
    rlimit Limit{};
    if (getrlimit(RLIMIT_AS, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY) return INT64_MAX;
    Cap = int64_t(std::min<rlim_t>(Limit.rlim_cur, rlim_t(INT64_MAX)));
  }
  const int64_t Mapped = MappedBytes();
  if (Mapped < 0) return INT64_MAX;
  return std::max<int64_t>(Cap - Mapped, 0);
}

int64_t MemoryRoom() { return std::min(AddressSpaceRoom(), AvailableMemory()); }

TAddressSpaceLimit::TAddressSpaceLimit(int64_t Room) {
  SeamLimit.store(std::max<int64_t>(MappedBytes(), 0) + Room, std::memory_order_relaxed);
}

TAddressSpaceLimit::~TAddressSpaceLimit() { SeamLimit.store(0, std::memory_order_relaxed); }
