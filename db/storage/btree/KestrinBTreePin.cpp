// The memory of pinned pages: a per-thread free list, so that the pins
// every key insert or lookup takes per tree level do not go back to the
// allocator each time.
#include <cstddef>
#include <new>
#include <vector>

#include "db/storage/btree/KestrinBTreeInternals.h"

namespace kestrin {

namespace {

constexpr size_t kMaxSparePins = 64;

// Freed with the thread.
struct TSparePins : std::vector<void*> {
  ~TSparePins() {
    for (void* memory : *this) ::operator delete(memory);
  }
};

std::vector<void*>& SparePins() {
  thread_local TSparePins spare;
  return spare;
}

}  // namespace

void* TKestrinBTreeIndex::TPin::operator new(size_t size) {
  std::vector<void*>& spare = SparePins();
  if (size != sizeof(TPin) || spare.empty()) return ::operator new(size);
  void* memory = spare.back();
  spare.pop_back();
  return memory;
}

void TKestrinBTreeIndex::TPin::operator delete(void* memory, size_t size) {
  std::vector<void*>& spare = SparePins();
  if (size == sizeof(TPin) && spare.size() < kMaxSparePins) {
    spare.push_back(memory);
    return;
  }
  ::operator delete(memory);
}

}  // namespace kestrin
