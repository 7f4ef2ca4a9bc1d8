// Names as the catalogue stores and searches them: fields cut without
// splitting a reference or a compact triple, and the search key of a name
// per script — whole and as a run of two characters, in both stored forms
// and in the form older versions stored, in either letter case, and a Latin
// name typed without its diacritics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AnimeInfoRow.h"
#include "app/JapaneseForm.h"
#include "app/NameSearch.h"
#include "platform/Codepage.h"
#include "platform/StoredText.h"

namespace zemlato {
namespace {

TEST(StoredRow, CutsFieldsBeforeAReferenceAndKeepsTheWholeNamesApart) {
  AnimeRecord record;
  record.AID = 5;
  const std::string atSize = std::string(94, 'a') + "&#233;";  // 100 bytes: fits
  record.Title = atSize;
  record.Jap = std::u16string(49, u'語');  // "#" and 49 triples: 148 of 150
  AnimeInfoRow row = StoredRow(record);
  EXPECT_EQ(row.Title, atSize);
  EXPECT_EQ(DecodeJapanese(row.Jap), record.Jap);
  EXPECT_TRUE(ExtraNamesOf(record, row).empty());

  record.Title = std::string(95, 'a') + "&#233;";  // one past: cut before the reference
  record.Jap += u"語";                             // one triple past
  record.Synonyms = std::string(290, 's') + "|tail &#12354;";
  row = StoredRow(record);
  EXPECT_EQ(row.Title, std::string(95, 'a'));
  EXPECT_EQ(DecodeJapanese(row.Jap), std::u16string(49, u'語'));
  EXPECT_EQ(row.Synonyms, std::string(290, 's') + "|tail ");
  EXPECT_EQ(ExtraNamesOf(record, row),
            (std::vector<std::string>{record.Title, "tail &#12354;", platform::ToStored(record.Jap).bytes}));
}

// A name per script: found by its whole text and by a run of two of its
// characters, typed in another letter case where the script has case, and
// from both stored forms.
TEST(SearchKey, FindsANameOfEveryScriptFromAnyRunOfItsCharacters) {
  struct Case {
    std::u16string name;
    std::vector<std::u16string> typed;  // each must be found
  };
  const Case cases[] = {
      {u"Pokémon", {u"Pokémon", u"POKEMON", u"pokemon", u"ké", u"KE", u"mo"}},
      {u"Ævar Ørsted Łódź", {u"aevar", u"ORSTED", u"lodz", u"Łó"}},
      {u"Евангелион", {u"евангелион", u"ЕВАНГЕЛИОН", u"ге", u"ЛИ"}},
      {u"Ёжик в тумане", {u"ежик", u"ЁЖИК", u"в т"}},
      {u"Ελληνικά Σ", {u"ΕΛΛΗΝΙΚΆ", u"ΛΛ", u"σ"}},
      {u"進撃の巨人", {u"進撃の巨人", u"進撃", u"巨人", u"の巨"}},
      {u"せいかいのもんしょう", {u"せい", u"しょう", u"もん"}},
      {u"ポケットモンスター", {u"ポケ", u"ﾎﾟｹｯﾄ", u"スター"}},
      {u"하이큐!!", {u"하이", u"이큐"}},
      {u"Ｆｕｌｌ　Ｍｅｔａｌ", {u"full", u"METAL"}},
      {u"ก ข ฃ", {u"ข"}},
      {u"😀 Smile", {u"😀", u"smile"}},
  };
  for (const Case& c : cases) {
    const std::string stored = platform::ToStored(c.name).bytes;
    for (const std::string& key :
         {StoredSearchKey(stored), SearchKey(DecodeJapanese(EncodeJapanese(c.name)))}) {
      for (const std::u16string& typed : c.typed)
        EXPECT_NE(key.find(TypedSearchKey(typed)), std::string::npos)
            << platform::WideToUtf8(c.name) << " / " << platform::WideToUtf8(typed);
    }
  }
}

// Names stored by older versions, which wrote characters the code page
// holds as references, have the key of the same name stored now, so the
// quick filter finds them by what is typed.
TEST(SearchKey, OlderStoredFormsHaveTheSameKey) {
  const std::pair<std::string, std::u16string> cases[] = {
      {"Kaze &#8212; Tachinu", u"Kaze — Tachinu"},
      {"&#1055;&#1088;&#1080;&#1074;&#1077;&#1090;", u"Привет"},
      {"&#55357;&#56832;", u"😀"},
  };
  for (const auto& [older, name] : cases) {
    EXPECT_EQ(StoredSearchKey(older), StoredSearchKey(platform::ToStored(name).bytes)) << older;
    EXPECT_NE(StoredSearchKey(older).find(TypedSearchKey(name)), std::string::npos) << older;
  }
}

TEST(SearchKey, NeverMatchesInsideACharacter) {
  // Digits and letters of a reference, and the bytes of an encoded
  // character, are no part of a plain run.
  struct Case {
    std::string stored;
    std::u16string typed;
  };
  const Case cases[] = {
      {"Na&#239;ve", u"239"}, {"&#12379;", u"12379"}, {"&#12379;", u"&#"}, {"&#12379;&#12356;", u"せ\u3043"},
      {"Kiss&#239;", u"ss2"}, {"Ä", u"A\u0308x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StoredSearchKey(c.stored).find(TypedSearchKey(c.typed)), std::string::npos)
        << c.stored << " / " << platform::WideToUtf8(c.typed);
  // Case folds letters, not kana into each other.
  EXPECT_NE(SearchKey(u"せ"), SearchKey(u"セ"));
  EXPECT_NE(SearchKey(u"が"), SearchKey(u"か"));
}

TEST(SearchKey, BadInputGivesAKeyAndNeverFails) {
  for (const std::u16string& text : {std::u16string(u"\xD800"), std::u16string(u"a\xDC00z"),
                                     std::u16string(u"\uFFFF"), std::u16string()}) {
    const std::string key = SearchKey(text);
    EXPECT_EQ(key.find('\0'), std::string::npos);
  }
  EXPECT_EQ(SearchKey(u"\xD800"), SearchKey(u"\uFFFD"));
  const std::u16string pasted(1 << 20, u'進');
  EXPECT_EQ(SearchKey(pasted).size(), 3u << 20);
}

}  // namespace
}  // namespace zemlato
