// What the title view shows for one AID: every text of its fields, read from
// the AnimeInfo row and the AnimeDesc description, and the addresses its
// buttons open.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/AnimeInfoRow.h"
#include "platform/StoredText.h"

namespace zemlato {

// The texts of the view (Windows-1251 except `japanese`).  What the title
// does not have is empty: the episodes, year and rating of a title whose
// row holds 0 for them, and the ids `ann`, `animenfo` and `animeplanet`,
// which are 0 then.  The title, synonyms and short names are stored text,
// which the view shows through platform::ShownText (platform/StoredText.h).
struct TitleViewTexts {
  platform::StoredText title;
  std::u16string japanese;
  platform::StoredText synonyms;
  platform::StoredText shortNames;
  std::string typeName;
  std::string parts;
  std::string year;
  std::string genres;
  std::string rating;  // RatingText, empty without a rating
  std::string pictureAddress;
  std::string producer;
  std::string description;
  int32_t ann = 0;
  int32_t animenfo = 0;
  int32_t animeplanet = 0;

  bool operator==(const TitleViewTexts&) const = default;
};

// The view for `row` (nothing: an AID the catalogue lacks) and its
// description `desc` (nothing: no description row).  Without a row every
// text is empty and the ids are 0.  With one: its title, DecodeJapanese(Jap)
// (JapaneseForm.h), synonyms,
// short names, the type's name (ShownTypeName), episodes and year
// (ShownNumber), the genre names each
// followed by two blanks, PictureAddress(Picfile) ("" without a Picfile),
// the producer, RatingText (empty without a rating) and the three ids.  The description, when there is one,
// is DescriptionText(desc); otherwise it stays empty.
TitleViewTexts ShowTitle(const std::optional<AnimeInfoRow>& row, const std::optional<std::string>& desc);

// A stored description as the view shows it: line feeds and carriage
// returns become blanks, then one left-to-right pass turns every two blanks
// into one (four become two), then "<br>" and "<BR>" become "\r\n".
std::string DescriptionText(std::string_view desc);

// The outside pages of a title.
enum class TitlePage { kAniDb, kAnimeNfo, kAnimePlanet, kAnimeNewsNetwork, kPartnerSite };

// The address of `page` for the id `id` (the AID for AniDB and the partner
// site, the service's own id otherwise); "" for an id below 1, which no
// title has:
//   AniDB             http://<host>/perl-bin/animedb.pl?show=anime&aid=<id>
//   AnimeNfo          http://<host>/anime.php?id=<id>
//   AnimePlanet       http://<host>/animerec/<id>.html
//   AnimeNewsNetwork  http://<host>/encyclopedia/anime.php?id=<id>
//   partner site      http://<host>/anidb-<id>.html
std::string TitlePageAddress(TitlePage page, int32_t id);

// The address of the picture file `picfile` on AniDB's picture host:
// "http://" + host + "/pics/anime/" + picfile.
std::string PictureAddress(std::string_view picfile);

}  // namespace zemlato
