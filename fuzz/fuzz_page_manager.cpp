// Loads arbitrary bytes as the stream form of a memory page manager (and of
// the definition lists stored beside it in a table file).  Damage must end
// in an engine error, never in a crash, a hang or an allocation that the
// input cannot back.  What loads must save to a form that loads back to the
// same bytes, and a loaded manager must keep working: pages are added,
// read, changed, removed and applied.
//
// Layout: [0] what the rest is: 0 page manager (4096-byte pages), 1 field
// definitions, 2 index definitions, 3 constraint definitions, 4 sequence
// definitions, 5 page manager with 64-byte pages (small inputs that reach
// the same code); then the stream form.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "db/storage/pages/KestrinPage.h"
#include "db/storage/schema/KestrinDefinitions.h"
#include "db/storage/streams/KestrinStream.h"
#include "db/values/KestrinException.h"

namespace {

using namespace kestrin;

std::vector<uint8_t> Contents(TKestrinMemoryStream& stream) {
  return std::vector<uint8_t>(stream.Memory(), stream.Memory() + stream.GetSize());
}

// Saves `saved`, loads that into `reloaded`, saves again: the two forms
// must agree.
template <typename T>
void CheckRoundTrip(T& saved, T& reloaded) {
  TKestrinMemoryStream first;
  saved.SaveToStream(first);
  first.SetPosition(0);
  reloaded.LoadFromStream(first);
  TKestrinMemoryStream second;
  reloaded.SaveToStream(second);
  if (Contents(first) != Contents(second)) std::abort();
}

// Adds pages, reads every allocated one, changes and removes some, applies.
void Exercise(TKestrinMemoryPageManager& pages) {
  constexpr int32_t session = 0;
  for (int i = 0; i < 3; ++i) {
    TKestrinPage* page = pages.AddPage(session);
    std::memset(page->GetPageData(), i, static_cast<size_t>(page->GetPageDataSize()));
    pages.PutPage(page);
  }
  pages.ApplyChanges(session);
  for (int32_t no = 0; no < pages.SlotCount(); ++no) {
    if (!pages.IsAllocated(no)) continue;
    TKestrinPage* page = pages.GetPage(session, no);
    page->GetPageData()[0] ^= 0xFF;
    page->IsDirty = true;
    pages.PutPage(page);
    if (no % 2) pages.RemovePage(session, no);
  }
  pages.ApplyChanges(session);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  TKestrinMemoryStream input;
  input.Write(data + 1, static_cast<int64_t>(size - 1));
  input.SetPosition(0);
  try {
    switch (data[0]) {
      case 0:
      case 5: {
        const uint16_t pageSize = data[0] == 0 ? KestrinDefaultMemoryPageSize : 64;
        TKestrinMemoryPageManager pages(pageSize), reloaded(pageSize);
        pages.LoadFromStream(input);
        CheckRoundTrip(pages, reloaded);
        Exercise(pages);
        break;
      }
      case 1: {
        TKestrinFieldDefs defs, reloaded;
        defs.LoadFromStream(input);
        CheckRoundTrip(defs, reloaded);
        break;
      }
      case 2: {
        TKestrinIndexDefs defs, reloaded;
        defs.LoadFromStream(input);
        CheckRoundTrip(defs, reloaded);
        break;
      }
      case 3: {
        TKestrinConstraintDefs defs, reloaded;
        defs.LoadFromStream(input);
        CheckRoundTrip(defs, reloaded);
        break;
      }
      case 4: {
        TKestrinSequenceDefs defs, reloaded;
        defs.LoadFromStream(input);
        CheckRoundTrip(defs, reloaded);
        break;
      }
      default:
        break;
    }
  } catch (const EKestrinException&) {
  }
  return 0;
}
