// The title view's texts and the addresses of its buttons.
#include "app/TitleView.h"

#include "app/CatalogueCodes.h"
#include "app/JapaneseForm.h"
#include "app/Markup.h"
#include "app/ServiceHosts.h"
#include "app/TitleDisplay.h"
#include "platform/Codepage.h"

namespace zemlato {

namespace {

// Replaces every occurrence of `from` in `text` by `to`, left to right,
// without looking again at what was put in.
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // Built by appending: the unchanged text between matches, then `to` for each match.
  std::string result;
  std::size_t start = 0;
  // Each search starts after the previous match, so text already put in is never searched again.
  for (std::size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
    result.append(text.substr(start, at - start)).append(to);
    // Skipping the whole match means overlapping matches count once: three blanks with `from` "  "
    // give two blanks.
    start = at + from.size();
  }
  result.append(text.substr(start));
  return result;
}

}  // namespace

TitleViewTexts ShowTitle(const std::optional<AnimeInfoRow>& row, const std::optional<std::string>& desc) {
  TitleViewTexts view;
  // Without a row the view stays default: empty texts and ids 0.
  if (!row) return view;
  view.title = {row->Title};
  view.japanese = DecodeJapanese(row->Jap);
  view.synonyms = {row->Synonyms};
  view.shortNames = {row->Short};
  view.typeName = ShownTypeName(row->type);
  view.parts = ShownNumber(row->parts);
  view.ann = row->ann;
  view.animenfo = row->animenfo;
  view.animeplanet = row->animeplanet;
  view.year = ShownNumber(row->ryear);
  view.genres = GenreNameList(row->genres, "  ");
  // An empty Picfile gives no address rather than one ending in "/pics/anime/".
  view.pictureAddress = row->Picfile.empty() ? std::string() : PictureAddress(row->Picfile);
  view.producer = row->Producer;
  // A rating of 0 leaves `rating` empty.
  if (row->rating) view.rating = RatingText(row->rating);
  if (desc) view.description = DescriptionText(*desc);
  return view;
}

std::string DescriptionText(std::string_view desc) {
  std::string text = ReplaceAll(desc, "\n", " ");
  text = ReplaceAll(text, "\r", " ");
  // Runs only after both line-break steps, so the blanks they leave shrink too: "a\r\n b" becomes
  // "a   b", then "a  b".
  text = ReplaceAll(text, "  ", " ");
  // Comes last, so the "\r\n" put in here are not turned into blanks by the steps above.
  text = ReplaceAll(text, "<br>", "\r\n");
  return ReplaceAll(text, "<BR>", "\r\n");
}

std::string TitlePageAddress(TitlePage page, int32_t id) {
  // An id below 1 gives "" for every page.
  if (id < 1) return {};
  const std::string n = std::to_string(id);
  switch (page) {
    case TitlePage::kAniDb:
      return std::string("http://") + kAniDbHost + "/perl-bin/animedb.pl?show=anime&aid=" + n;
    case TitlePage::kAnimeNfo:
      return std::string("http://") + kAnimeNfoHost + "/anime.php?id=" + n;
    case TitlePage::kAnimePlanet:
      return std::string("http://") + kAnimePlanetHost + "/animerec/" + n + ".html";
    case TitlePage::kAnimeNewsNetwork:
      return std::string("http://") + kAnimeNewsNetworkHost + "/encyclopedia/anime.php?id=" + n;
    case TitlePage::kPartnerSite:
      return std::string("http://") + kPartnerSiteHost + "/anidb-" + n + ".html";
  }
  // Reached only for a value outside the five named pages.
  return {};
}

std::string PictureAddress(std::string_view picfile) {
  return std::string("http://") + kAniDbPictureHost + "/pics/anime/" + std::string(picfile);
}

}  // namespace zemlato
