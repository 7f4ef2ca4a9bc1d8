// Names as text and as search keys: display decoding of each stored form,
// bad input shown sensibly, cuts that never split a reference or a compact
// triple, and the search key of a name per script — whole and as a run of
// two characters, in both stored forms, in either letter case, and a Latin
// name typed without its diacritics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AnimeInfoRow.h"
#include "app/Markup.h"
#include "app/NameSearch.h"
#include "app/NameText.h"
#include "platform/Codepage.h"

namespace zemlato {
namespace {

// A stored name and what it shows.
struct ShownCase {
  std::string stored;
  NameForm form;
  std::u16string shown;
};

void ExpectShown(const std::vector<ShownCase>& cases) {
  for (const ShownCase& c : cases)
    EXPECT_EQ(NameText(c.stored, c.form), c.shown) << platform::Win1251ToUtf8(c.stored);
}

TEST(NameText, DecodesEachStoredForm) {
  ExpectShown({
      {"Pok&#233;mon", NameForm::kReferences, u"Pokémon"},
      {"&#12379;&#12356;", NameForm::kReferences, u"せい"},
      {platform::Utf8ToWin1251("Ёжик"), NameForm::kReferences, u"Ёжик"},
      {"A # B", NameForm::kReferences, u"A # B"},
      // The two halves of a pair, and a supplementary reference.
      {"&#55357;&#56832;|&#128512;", NameForm::kReferences, u"😀|😀"},
      {EncodeJapanese(u"東京 Tokyo"), NameForm::kCompact, u"東京 Tokyo"},
      {EncodeJapanese(u"日本 é"), NameForm::kCompact, u"日本 é"},
      // Cyrillic in the compact form is Windows-1251 here.
      {EncodeJapanese(u"Ёж日"), NameForm::kCompact, u"Ёж日"},
      {"#f1Fu4C06E", NameForm::kCompact, u"星界の"},
  });
  EXPECT_EQ(NameUtf8("Pok&#233;mon"), "Pokémon");
}

TEST(NameText, ShowsBadInputSensiblyAndWhole) {
  ExpectShown({
      {"&#;", NameForm::kReferences, u"&#;"},
      {"a&#99999999;b", NameForm::kReferences, u"a&#99999999;b"},
      {"&#1114112;", NameForm::kReferences, u"&#1114112;"},
      {"&#0;", NameForm::kReferences, u"&#0;"},
      {"x&#12", NameForm::kReferences, u"x&#12"},
      {"&#x41;", NameForm::kReferences, u"&#x41;"},
      // Lone surrogates, written as references or met in the compact form.
      {"a&#55357;b", NameForm::kReferences, u"a\uFFFDb"},
      {"&#56832;", NameForm::kReferences, u"\uFFFD"},
      {"#\xD8" "00", NameForm::kCompact, u"\uFFFD"},
      // A compact run cut short ends the name there.
      {"#eE5g2", NameForm::kCompact, u"日"},
      {"#f1Fu4C06E}", NameForm::kCompact, u"星界の"},
      {"#e", NameForm::kCompact, u""},
      {"#", NameForm::kCompact, u""},
      {"\x98", NameForm::kReferences, u"\uFFFD"},
  });
}

TEST(NameText, CutsBeforeAReferenceOrATriple) {
  struct Case {
    std::string text;
    std::size_t size;
    NameForm form;
    std::size_t kept;
  };
  const std::string refs = "ab&#12379;cd";  // the reference spans bytes 2..9
  const Case cases[] = {
      {refs, refs.size(), NameForm::kReferences, refs.size()},      // at the size: whole
      {refs, refs.size() - 1, NameForm::kReferences, 11},            // one past: the last byte goes
      {refs, 10, NameForm::kReferences, 10},                          // just after the reference
      {refs, 9, NameForm::kReferences, 2},                            // inside it: before it
      {refs, 2, NameForm::kReferences, 2},
      {"&#;&#;", 4, NameForm::kReferences, 4},                        // malformed: plain bytes
      {"#eE5g2C", 6, NameForm::kCompact, 4},                          // inside the second triple
      {"#eE5g2C", 7, NameForm::kCompact, 7},
      {"#eE5g2C#ab", 9, NameForm::kCompact, 9},
      {"x#eE5", 2, NameForm::kCompact, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeCutLength(c.text, c.size, c.form), c.kept) << c.text << " " << c.size;
}

TEST(StoredRow, CutsFieldsBeforeAReferenceAndKeepsTheWholeNamesApart) {
  AnimeRecord record;
  record.AID = 5;
  const std::string atSize = std::string(94, 'a') + "&#233;";  // 100 bytes: fits
  record.Title = atSize;
  record.Jap = std::u16string(49, u'語');  // "#" and 49 triples: 148 of 150
  AnimeInfoRow row = StoredRow(record);
  EXPECT_EQ(row.Title, atSize);
  EXPECT_EQ(NameText(row.Jap, NameForm::kCompact), record.Jap);
  EXPECT_TRUE(ExtraNamesOf(record, row).empty());

  record.Title = std::string(95, 'a') + "&#233;";  // one past: cut before the reference
  record.Jap += u"語";                            // one triple past
  record.Synonyms = std::string(290, 's') + "|tail &#12354;";
  row = StoredRow(record);
  EXPECT_EQ(row.Title, std::string(95, 'a'));
  EXPECT_EQ(NameText(row.Jap, NameForm::kCompact), std::u16string(49, u'語'));
  EXPECT_EQ(row.Synonyms, std::string(290, 's') + "|tail ");
  EXPECT_EQ(ExtraNamesOf(record, row),
            (std::vector<std::string>{record.Title, "tail &#12354;", WideToCharRefs(record.Jap)}));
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
    const std::string stored = WideToCharRefs(c.name);
    for (const std::string& key :
         {StoredSearchKey(stored), StoredSearchKey(EncodeJapanese(c.name), NameForm::kCompact)}) {
      for (const std::u16string& typed : c.typed)
        EXPECT_NE(key.find(TypedSearchKey(typed)), std::string::npos)
            << platform::WideToUtf8(c.name) << " / " << platform::WideToUtf8(typed);
    }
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
      {"Na&#239;ve", u"239"},          {"&#12379;", u"12379"},  {"&#12379;", u"&#"},
      {"&#12379;&#12356;", u"せ\u3043"}, {"Kiss&#239;", u"ss2"},   {"Ä", u"A\u0308x"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(StoredSearchKey(c.stored).find(TypedSearchKey(c.typed)), std::string::npos)
        << c.stored << " / " << platform::WideToUtf8(c.typed);
  // Case folds letters, not kana into each other.
  EXPECT_NE(SearchKey(u"せ"), SearchKey(u"セ"));
  EXPECT_NE(SearchKey(u"が"), SearchKey(u"か"));
}

TEST(SearchKey, BadInputGivesAKeyAndNeverFails) {
  for (const std::u16string& text :
       {std::u16string(u"\xD800"), std::u16string(u"a\xDC00z"), std::u16string(u"\uFFFF"), std::u16string()}) {
    const std::string key = SearchKey(text);
    EXPECT_EQ(key.find('\0'), std::string::npos);
  }
  EXPECT_EQ(SearchKey(u"\xD800"), SearchKey(u"\uFFFD"));
  const std::u16string pasted(1 << 20, u'進');
  EXPECT_EQ(SearchKey(pasted).size(), 3u << 20);
}

}  // namespace
}  // namespace zemlato
