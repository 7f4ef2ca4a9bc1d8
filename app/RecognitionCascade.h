// The cascade of searches that finds the title one recognised line names:
// the exact title, the title contained in a name, the title with its type,
// then growing word lists forward and backward, until one search gives
// exactly one title.  While no search does, the cascade remembers the
// narrowest non-empty one so that its titles can be offered as variants.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/TitleQueries.h"
#include "app/TitleText.h"

namespace zemlato {

// How a cascade ended.
struct CascadeOutcome {
  // True when the last search run gave exactly one title.
  bool found = false;
  // Found: that title.  Otherwise: the titles of the remembered search in
  // its result order (empty when no search gave any).
  std::vector<int32_t> aids;
  // Found: the step whose search gave the title ("exact", "include",
  // "exact+type", "words-->", "<--words"); otherwise empty.
  std::string step;

  bool operator==(const CascadeOutcome&) const = default;
};

// Called with each step's label (each beginning with a line break:
// "\nexact?", "\ninclude?", "\nexact+type?", "\nwords-->?", "\n<--words?")
// before its search runs.
using CascadeStep = std::function<void(std::u16string_view label)>;

// Runs the cascade for `search` (from PrepareTitleLine) and its `words`
// (SplitWords of its title, not empty).
//  1. exact, then (count not 1) include, then (count not 1, a type found)
//     exact+type; each replaces the remembered search;
//  2. forward: for k = 1.. words, while the count is not 1, word 1 and those
//     of words 2..k not in the short stop list; keep if better;
//  3. count not 1: the last word goes when it is a long stop word or starts
//     with a non-zero number; backward: for v = words-1 down to 1, while the
//     count is not 1, the last word and those of words v+1..words-1 not in
//     the long stop list; keep if better.
// "Keep if better": a search with a non-zero count replaces the remembered
// one when that had 0 titles or more than it.  Engine errors propagate.
CascadeOutcome RunCascade(const TitleSearch& search, std::vector<std::string> words, ITitleQueries& queries,
                          const CascadeStep& step = {});

}  // namespace zemlato
