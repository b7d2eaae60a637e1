// A person's view of file permissions for a test run by the superuser: while
// it lives, the calling thread's reads and writes no longer pass over them
// (CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH leave its effective set), so
// that a file without read permission is refused as a person meets it. For
// anyone else it changes nothing. The program opens its files on the
// interface thread, which is the tests' thread. The system's access() check
// still answers for the superuser.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

class TNoFileOverride {
public:
  TNoFileOverride() {
    if (::syscall(SYS_capget, &FHeader, FSaved) != 0) return;
    __user_cap_data_struct Reduced[2] = {FSaved[0], FSaved[1]};
    Reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    FDropped = ::syscall(SYS_capset, &FHeader, Reduced) == 0;
  }
  ~TNoFileOverride() {
    if (FDropped) ::syscall(SYS_capset, &FHeader, FSaved);
  }
  TNoFileOverride(const TNoFileOverride&) = delete;
  TNoFileOverride& operator=(const TNoFileOverride&) = delete;

private:
  __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct FSaved[2]{};
  bool FDropped = false;
};
