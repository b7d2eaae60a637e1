// Room on the stack for the working lists of one drawing call, the heap
// asked only past it: a repaint draws many small shapes, and lists grown on
// the heap asked for a block at each doubling, each a point where a shortage
// could break the paint. Lists made on it (std::pmr containers given
// Resource()) must not outlive it; nothing is given back before its end.
#pragma once

#include <cstddef>
#include <memory_resource>

template <std::size_t Bytes = 16384> class TScratchArena {
public:
  TScratchArena() = default;
  TScratchArena(const TScratchArena&) = delete;
  TScratchArena& operator=(const TScratchArena&) = delete;

  std::pmr::memory_resource* Resource() { return &FResource; }

private:
  alignas(std::max_align_t) std::byte FRoom[Bytes];
  // Past the room: blocks from operator new, each larger than the last.
  std::pmr::monotonic_buffer_resource FResource{FRoom, Bytes, std::pmr::new_delete_resource()};
};
