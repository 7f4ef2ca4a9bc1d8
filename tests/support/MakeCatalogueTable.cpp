// Writes a catalogue title table file for the shell's end-to-end tests:
// the application's AnimeInfo declaration with three titles, saved by the
// table component to the path given as the only argument.
#include <exception>
#include <iostream>

#include "kestrin/KestrinTable.h"
#include "tests/support/CatalogueTables.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-catalogue-table FILE\n";
    return 2;
  }
  try {
    kestrin::TKestrinTable table;
    kestrin::catalogue::Declare(table, kestrin::catalogue::Tables()[0]);
    table.CreateTable();
    table.Open();
    for (int32_t aid = 1; aid <= 3; ++aid) {
      table.Append();
      table.FieldByName("AID").SetAsInteger(aid);
      table.FieldByName("Title").SetAsString("Title " + std::to_string(aid));
      table.Post();
    }
    table.Close();
    table.SaveTableToFile(argv[1]);
  } catch (const std::exception& e) {
    std::cerr << e.what() << '\n';
    return 1;
  }
  return 0;
}
