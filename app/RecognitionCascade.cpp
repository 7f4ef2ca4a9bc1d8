// The search cascade of title recognition.
#include "app/RecognitionCascade.h"

#include <unordered_set>

#include "app/Markup.h"
#include "app/RecognitionSql.h"
#include "platform/TextCase.h"

namespace zemlato {
namespace {

// The searches of one cascade: the titles of the last one run and of the
// remembered one.  The tables do not change while a cascade runs, so the
// remembered search's titles are kept rather than fetched again.
class Searches {
 public:
  Searches(ITitleQueries& queries, const CascadeStep& step) : queries_(queries), step_(step) {}

  // Runs `sql` after showing `label`; the count of the last search is its.
  std::size_t Run(std::u16string_view label, const std::string& sql) {
    if (step_) step_(label);
    lastLabel_ = label;
    last_ = queries_.SelectAids(sql);
    return last_.size();
  }
  // Runs `sql` and remembers it whatever its count.
  void RunAndRemember(std::u16string_view label, const std::string& sql) {
    Run(label, sql);
    remembered_ = last_;
  }
  // Runs `sql` and remembers it when it narrows the titles down.
  void RunAndKeepIfBetter(std::u16string_view label, const std::string& sql) {
    std::size_t count = Run(label, sql);
    if (count != 0 && (remembered_.empty() || count < remembered_.size())) remembered_ = last_;
  }

  bool Found() const { return last_.size() == 1; }
  bool Empty() const { return last_.empty(); }

  CascadeOutcome Outcome() const {
    if (!Found()) return CascadeOutcome{false, remembered_, {}};
    // The label without its line break and question mark.
    std::string step;
    for (char16_t c : lastLabel_)
      if (c != u'\n' && c != u'?') step.push_back(static_cast<char>(c));
    return CascadeOutcome{true, last_, step};
  }

 private:
  ITitleQueries& queries_;
  const CascadeStep& step_;
  std::u16string_view lastLabel_;
  std::vector<int32_t> last_;
  std::vector<int32_t> remembered_;
};

std::string Upper(std::string_view word) { return platform::AnsiUpperCase(word); }

// The words of one growing word search.  A word whose condition is already
// there adds nothing, so the search would be the one just run.
class WordConditions {
 public:
  // Adds `word`; false when its condition was there already.
  bool Add(const std::string& word) {
    if (!upper_.insert(Upper(word)).second) return false;
    words_.push_back(word);
    return true;
  }
  std::string Sql() const { return WordsSql(words_); }

 private:
  std::unordered_set<std::string> upper_;
  std::vector<std::string_view> words_;
};

}  // namespace

// Both word searches only ever add conditions, so a search that adds none
// gives the titles of the one before it, and once a search gives no title
// every later one gives none either: neither can change the outcome, and
// skipping them keeps a line of thousands of words from running thousands
// of ever longer searches.
CascadeOutcome RunCascade(const TitleSearch& search, std::vector<std::string> words, ITitleQueries& queries,
                          const CascadeStep& step) {
  Searches searches(queries, step);
  searches.RunAndRemember(u"\nexact?", ExactTitleSql(search.title));
  if (!searches.Found()) searches.RunAndRemember(u"\ninclude?", IncludeTitleSql(search.title));
  if (!searches.Found() && search.type != 0)
    searches.RunAndRemember(u"\nexact+type?", ExactTypeSql(search.type, search.bare));
  if (searches.Found() || words.empty()) return searches.Outcome();

  // Forward: word 1, then each further word that is not a short stop word.
  WordConditions forward;
  forward.Add(words[0]);
  searches.RunAndKeepIfBetter(u"\nwords-->?", forward.Sql());
  for (std::size_t k = 2; k <= words.size() && !searches.Found() && !searches.Empty(); ++k)
    if (!IsShortStopWord(Upper(words[k - 1])) && forward.Add(words[k - 1]))
      searches.RunAndKeepIfBetter(u"\nwords-->?", forward.Sql());
  if (searches.Found()) return searches.Outcome();

  // Backward: the last word, then the words before it down to the second
  // (counting from 1: at step v the words v+1 .. n-1) that are not long
  // stop words.  A final stop word or number goes first.
  if (IsLongStopWord(Upper(words.back())) || LeadingInt(words.back()) != 0) words.pop_back();
  if (words.size() < 2) return searches.Outcome();
  WordConditions backward;
  backward.Add(words.back());
  searches.RunAndKeepIfBetter(u"\n<--words?", backward.Sql());
  for (std::size_t v = words.size() - 2; v >= 1 && !searches.Found() && !searches.Empty(); --v)
    if (!IsLongStopWord(Upper(words[v])) && backward.Add(words[v]))
      searches.RunAndKeepIfBetter(u"\n<--words?", backward.Sql());
  return searches.Outcome();
}

}  // namespace zemlato
