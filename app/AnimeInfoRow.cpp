// A parsed page's record in the stored form of AnimeInfo.
#include "app/AnimeInfoRow.h"

#include "app/Markup.h"

namespace zemlato {

AnimeInfoRow StoredRow(const AnimeRecord& record) {
  AnimeInfoRow row;
  row.AID = record.AID;
  row.Title = record.Title;
  row.Picfile = record.Picfile;
  row.parts = record.parts;
  row.ryear = record.ryear;
  row.ann = record.ann;
  row.animenfo = record.animenfo;
  row.animeplanet = record.animeplanet;
  row.rating = record.rating;
  row.Jap = EncodeJapanese(record.Jap);
  row.Synonyms = record.Synonyms;
  row.Short = record.Short;
  row.type = record.type;
  row.Producer = record.Producer;
  row.URL = record.URL;
  row.genres = StoredGenres(record);
  return row;
}

}  // namespace zemlato
