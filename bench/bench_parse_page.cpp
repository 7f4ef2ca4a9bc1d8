// Pages parsed per second on a saved page of about 40 KB, built from the
// real title dump (the title with the most names) in the page layout the
// parser expects.  Beside it, one plain pass over the same bytes looking for
// tag brackets: the floor any parser of the raw text pays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "BenchTitles.h"
#include "app/Markup.h"
#include "app/PageParser.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"

namespace {

// One name from the dump: the second, third and remaining fields of a line, with the AID kept as
// the map key in RichestTitle.
struct Title {
  int type;
  std::string lang;
  std::string text;  // UTF-8
};

// The titles of the AID with the most names in the dump.
std::vector<Title> RichestTitle(int& aid) {
  std::ifstream in = bench::OpenTitles();
  std::map<int, std::vector<Title>> byAid;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // Fields split at the first three bars (AID|type|lang|text), so any later bar stays inside the
    // text; lines with fewer than three bars are skipped, and a non-numeric AID or type makes
    // std::stoi throw.
    std::size_t a = line.find('|'), b = line.find('|', a + 1), c = line.find('|', b + 1);
    if (c == std::string::npos) continue;
    byAid[std::stoi(line.substr(0, a))].push_back(
        {std::stoi(line.substr(a + 1, b - a - 1)), line.substr(b + 1, c - b - 1), line.substr(c + 1)});
  }
  // The map is ordered by AID and max_element keeps the first of equal maxima, so a tie on the
  // name count goes to the smallest AID.
  auto best = std::max_element(byAid.begin(), byAid.end(),
                               [](const auto& x, const auto& y) { return x.second.size() < y.second.size(); });
  // An empty or unreadable dump gives no titles and leaves `aid` as the caller set it.
  if (best == byAid.end()) return {};
  aid = best->first;
  return best->second;
}

// Label and value go in as they are, with no escaping, so a value can carry its own links, as the
// genre and company rows do.
std::string Row(const std::string& label, const std::string& value) {
  return "<tr><td class=\"field\"><b>" + label + "</b></td><td class=\"value\">" + value + "</td></tr>\n";
}

std::string BuildPage() {
  int aid = 0;
  std::vector<Title> titles = RichestTitle(aid);
  std::string main = "Untitled", english, synonyms, shorts, kanji;
  // Types 1 and 4 keep the last matching entry, types 2 and 3 join all entries with ", ", and the
  // title stays "Untitled" when no type 1 exists; only the ja name goes through ToStored, the
  // others through Utf8ToWin1251.
  for (const Title& t : titles) {
    std::string text = platform::Utf8ToWin1251(t.text);
    if (t.type == 1) main = text;
    if (t.type == 2) synonyms += (synonyms.empty() ? "" : ", ") + text;
    if (t.type == 3) shorts += (shorts.empty() ? "" : ", ") + text;
    if (t.type == 4 && t.lang == "en") english = text;
    if (t.type == 4 && t.lang == "ja") kanji = platform::ToStored(platform::Utf8ToWide(t.text)).bytes;
  }
  std::string page =
      "<html><head><title>AniDB.net :: Anime</title></head><body>\n"
      "<table class=\"header\"><tr><td><table><tr><td><a href=\"animedb.pl?show=main\">main</a></td>"
      "<td><a href=\"animedb.pl?show=search\">search</a></td></tr></table></td></tr></table>\n"
      "<table class=\"layout\"><tr><td class=\"main\">\n"
      "<form action=\"animedb.pl\"><input type=\"hidden\" name=\"aid\" value=\"" + std::to_string(aid) +
      "\"></form>\n<hr noshade>\n<table class=\"anime_main\"><tr><td>"
      "<img src=\"http://img7.anidb.net/pics/anime/" + std::to_string(aid) + ".jpg\" alt=\"\"></td><td>\n"
      "<table class=\"data\">\n" + Row("Title:", main) + Row("English:", english) + Row("Synonyms:", synonyms) +
      Row("Short:", shorts) + Row("Jap. Kanji:", kanji) + Row("Type:", "TV") + Row("Episodes:", "26") +
      Row("Year:", "1998") +
      Row("Genre:", "<a href=\"animedb.pl?show=animelist&amp;genid=1\">Action</a>, "
                    "<a href=\"animedb.pl?show=animelist&amp;genid=9\">SciFi</a>") +
      Row("Companies:", "<a href=\"animedb.pl?show=producer&amp;prid=1\">Studio One</a>") +
      Row("URL:", "<a href=\"http://www.example.jp/\">http://www.example.jp/</a>") +
      Row("ANN:", "<a href=\"http://ann.example/encyclopedia/anime.php?id=13\">ID: 13</a>") +
      Row("Animenfo:", "<a href=\"http://nfo.example/x\">ID: 44</a>") + Row("Rating:", "8.77 (4521 votes)") +
      Row("Tmp. Rating:", "8.70 (12 votes)") +
      Row("Similar Animes:", "<a href=\"http://planet.example/animerec/123.html\">list</a>") +
      Row("Awards:", "<table><tr><td>none</td></tr></table>") + "</table>\n</td></tr>\n<tr><td colspan=\"2\">";
  // The filler is appended a whole sentence at a time, so the page ends up just over 40,000 bytes
  // before the closing tags, never exactly at it.
  while (page.size() < 40000)
    page += "A bounty hunter and his partner roam the solar system in an old fishing trawler, chasing "
            "criminals for the rewards on their heads.<br>\n";
  page += "</td></tr></table>\n</td></tr></table>\n</body></html>\n";
  return page;
}

// Built once on first use, which happens before the timing loop, so building the page is never
// measured.
const std::string& Page() {
  static const std::string page = BuildPage();
  return page;
}

void BM_ParsePage(benchmark::State& state) {
  const std::string& page = Page();
  for (auto _ : state) {
    // Fresh record and report each pass, so no parsed state carries over between iterations.
    zemlato::AnimeRecord record;
    zemlato::CollectedReport report;
    zemlato::ParsePageText(page, record, report);
    benchmark::DoNotOptimize(record.AID);
    // An empty description is taken as a failed parse and marks the run as errored instead of
    // reporting a meaningless speed.
    if (record.Desc.empty()) state.SkipWithError("page not parsed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
  // kIsRate divides the iteration count by elapsed seconds, giving pages per second.
  state.counters["pages_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate);
  state.counters["page_bytes"] = static_cast<double>(page.size());
}
BENCHMARK(BM_ParsePage)->Name("parse-page/ours");

void BM_ScanPageOnce(benchmark::State& state) {
  const std::string& page = Page();
  for (auto _ : state) {
    // Counting '<' bytes touches every byte once; DoNotOptimize keeps the pass from being dropped.
    std::size_t tags = std::count(page.begin(), page.end(), '<');
    benchmark::DoNotOptimize(tags);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * page.size()));
  state.counters["pages_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                          benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScanPageOnce)->Name("scan-page/ours");

}  // namespace

// Supplies main, which runs both registered benchmarks.
BENCHMARK_MAIN();
