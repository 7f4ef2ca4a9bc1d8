// The differential check: generation of schemas, rows and statements in
// the engine's dialect and in SQLite's, the two runs, the comparison of
// their answers and the reduction of a mismatch.
//
// SQLite is made to answer as the engine's documented semantics say; each
// place where the dialects differ on purpose is mirrored here, and listed
// in docs/sql-differential.md:
//   * Text is compared by the engine's collation (platform::CompareWide),
//     registered in SQLite as K (case-sensitive) and KNOCASE; every text
//     column and every text expression in a select list carries K.
//   * An empty string is null: rows written with '' reach SQLite as NULL,
//     and a SUBSTRING that comes out empty is NULLIF'd.
//   * A comparison is never null: with a null operand `=`, `<`, ... are
//     false and `<>` is true (COALESCE around SQLite's comparison).
//   * null + x = x and null - x = -x, while x + null is null (CASE).
//     The same holds for || (the engine's concatenation is its Add).
//   * LENGTH of null is 0; UPPER and LOWER map Cyrillic as the engine's
//     code page does (user functions).
//   * IN (list) and BETWEEN ignore case; IN is null only for a null tested
//     value and otherwise true or false; BETWEEN is null when any of its
//     three values is null.
//   * LIKE is the engine's matcher (user function): case-sensitive, "%"
//     and "_" only, and a "%" that is not the pattern's last character
//     needs at least one character of text.
//   * Join keys match null with null: equalities between columns of two
//     tables at the top of WHERE, or in ON, are IS in SQLite.
//   * IN (subquery) finds a null tested value among null values and
//     compares text case-sensitively: x COLLATE K IN (...), or for a null
//     x an EXISTS of a null, in SQLite; both uncorrelated, as SQLite reads
//     a correlated subquery of an UPDATE's own table after rows changed.
//   * MIN and MAX of text compare without case (KNOCASE in SQLite, the
//     column compared without case).
// Left out because the dialects differ and mirroring would add little:
// TOP (it counts rows before ORDER BY), EXCEPT ALL and INTERSECT ALL,
// set operations over columns of different types (the engine drops such
// pairs), division by a column, arithmetic that could leave its type's
// range, correlated subqueries (the engine has none), dates and blobs.
#include "tests/differential/SqlDifferential.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/Codepage.h"
#include "platform/Collation.h"
#include "platform/TextCase.h"
#include "tests/support/SqlScriptRunner.h"
#include "tools/shell/SqlShell.h"

namespace kestrin::sql_diff {

namespace {

// ---------------------------------------------------------------- schema

enum class TKind { Small, Int, Large, Float, Text };

bool IsNumeric(TKind kind) { return kind != TKind::Text; }

struct TColumn {
  std::string Name;
  TKind Kind;
  int Width = 0;  // characters, for text
  bool NotNull = false;
};

struct TTable {
  std::string Name;
  std::vector<TColumn> Columns;
};

// A column as an expression can reach it: through an alias, or bare in
// the statements that change one table.
struct TSource {
  const TTable* Table;
  std::string Alias;  // empty: columns are written without a qualifier
};

// An expression in both dialects, with its kind.
struct TExpr {
  std::string Engine, Oracle;
  TKind Kind;
  bool IsColumn = false;
  const TColumn* Column = nullptr;
};

class TGenerator {
 public:
  explicit TGenerator(uint64_t seed) : random_(seed) {}

  std::vector<TStatement> Script(int count) {
    std::vector<TStatement> script;
    int tables = Between(2, 5);
    for (int i = 0; i < tables; ++i) MakeTable(i + 1, script);
    for (TTable& table : tables_) {
      int rows = Chance(15) ? Between(13, 40) : Between(0, 12);
      for (int r = 0; r < rows; ++r) script.push_back(InsertRow(table, false));
    }
    for (int i = 0; i < count; ++i) {
      int pick = Between(0, 99);
      if (pick < 24) script.push_back(SimpleSelect());
      else if (pick < 42) script.push_back(JoinSelect());
      else if (pick < 56) script.push_back(GroupSelect());
      else if (pick < 66) script.push_back(SetSelect());
      else if (pick < 71) script.push_back(IndexDefinition());
      else {
        const TTable& table = AnyTable();
        script.push_back(Change(table));
        script.push_back(WholeTable(table));
      }
    }
    return script;
  }

 private:
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  bool Chance(int percent) { return Between(0, 99) < percent; }
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<size_t>(Between(0, static_cast<int>(items.size()) - 1))];
  }
  const TTable& AnyTable() { return tables_[static_cast<size_t>(Between(0, static_cast<int>(tables_.size()) - 1))]; }

  static std::string TypeName(const TColumn& column) {
    switch (column.Kind) {
      case TKind::Small: return "SMALLINT";
      case TKind::Int: return "INTEGER";
      case TKind::Large: return "LARGEINT";
      case TKind::Float: return "FLOAT";
      case TKind::Text: return "VARCHAR(" + std::to_string(column.Width) + ")";
    }
    return "";
  }
  static std::string OracleTypeName(const TColumn& column) {
    switch (column.Kind) {
      case TKind::Float: return "REAL";
      case TKind::Text: return "TEXT COLLATE K";
      default: return "INTEGER";
    }
  }

  void MakeTable(int number, std::vector<TStatement>& script) {
    TTable table;
    table.Name = "T" + std::to_string(number);
    int columns = Between(2, 5);
    for (int i = 0; i < columns; ++i) {
      TColumn column;
      // Shared names across tables, so joins meet clashing columns.
      column.Name = "C" + std::to_string(i + 1);
      column.Kind = static_cast<TKind>(Between(0, 5) == 5 ? 4 : Between(0, 4));
      static const std::vector<int> widths = {1, 2, 5, 20, 20, 300, 2000};
      if (column.Kind == TKind::Text) column.Width = Pick(widths);
      column.NotNull = Chance(12);
      table.Columns.push_back(column);
    }
    TStatement create;
    create.Engine = "create table " + table.Name + " (";
    create.Oracle = create.Engine;
    for (size_t i = 0; i < table.Columns.size(); ++i) {
      const TColumn& c = table.Columns[i];
      std::string sep = i ? ", " : "";
      create.Engine += sep + c.Name + " " + TypeName(c) + (c.NotNull ? " NOT NULL" : "");
      create.Oracle += sep + c.Name + " " + OracleTypeName(c) + (c.NotNull ? " NOT NULL" : "");
    }
    create.Engine += ")";
    create.Oracle += ")";
    script.push_back(create);
    tables_.push_back(table);
  }

  // ------------------------------------------------------------- values

  // A text of at most `width` characters (Latin, Cyrillic, case pairs,
  // punctuation, long text), "" for the empty string.
  std::string Text(int width) {
    static const std::vector<std::string> pool = {
        "a", "A", "b", "B", "ab", "Ab", "abc", "x", "x-ray", "X-RAY", "zz", "a b", "я", "Я", "ёж",
        "Ёж", "яблоко", "Яблоко", "дом", "ДОМ", "Zemla", "zemla", "", "abcdefghijklmnopqrstuvwxy"};
    if (width > 255 && Chance(30)) {
      static const std::vector<std::string> pieces = {"длинный-", "Long-", "a", "Я"};
      std::string text;
      int length = Between(256, std::min(width, 1200));
      std::string piece = Pick(pieces);
      int characters = 0;
      while (characters + 8 <= length) {
        text += piece;
        characters += static_cast<int>(platform::Utf8ToWide(piece).size());
      }
      return text + Pick(std::vector<std::string>{"a", "b", "Я", "я"});
    }
    for (;;) {
      const std::string& text = Pick(pool);
      if (static_cast<int>(platform::Utf8ToWide(text).size()) <= width) return text;
    }
  }

  // A constant of `kind`: {engine, oracle}.
  std::pair<std::string, std::string> Constant(TKind kind, int width, bool nullable, bool stored = false) {
    if (nullable && Chance(8)) return {"NULL", "NULL"};
    std::string text;
    switch (kind) {
      case TKind::Small: text = std::to_string(Pick(std::vector<int>{-3, -2, -1, 0, 1, 2, 3, 50, -50})); break;
      case TKind::Int: text = std::to_string(Pick(std::vector<int>{-2, -1, 0, 1, 2, 3, 5, 7, 100, -100})); break;
      case TKind::Large:
        // An integer literal must fit 32 bits; a wider value is written as
        // text, which a LARGEINT column takes (only where it is stored).
        if (stored && Chance(30)) {
          text = Pick(std::vector<std::string>{"10000000000", "-10000000000"});
          return {"'" + text + "'", text};
        }
        text = Pick(std::vector<std::string>{"0", "1", "2", "-1", "2000000000", "7"});
        break;
      case TKind::Float: text = Pick(std::vector<std::string>{"0.5", "-1.25", "2.0", "3.75", "-0.5", "100.25", "1.0"}); break;
      case TKind::Text: {
        std::string value = Text(width);
        if (value.empty()) return {"''", nullable ? "NULL" : "''"};
        std::string quoted = "'" + value + "'";
        return {quoted, quoted};
      }
    }
    return {text, text};
  }

  TStatement InsertRow(const TTable& table, bool mayFail) {
    TStatement insert;
    std::string names, engine, oracle;
    for (size_t i = 0; i < table.Columns.size(); ++i) {
      const TColumn& c = table.Columns[i];
      auto value = Constant(c.Kind, c.Width, !c.NotNull || mayFail, true);
      if (c.NotNull && value.first == "''") value = {"'a'", "'a'"};
      if (value.second == "''") value.second = "NULL";
      std::string sep = i ? ", " : "";
      names += sep + c.Name;
      engine += sep + value.first;
      oracle += sep + value.second;
    }
    insert.CountsRows = true;
    insert.Engine = "insert into " + table.Name + " (" + names + ") values (" + engine + ")";
    insert.Oracle = "insert into " + table.Name + " (" + names + ") values (" + oracle + ")";
    return insert;
  }

  // -------------------------------------------------------- expressions

  static std::string Ref(const TSource& source, const TColumn& column) {
    return source.Alias.empty() ? column.Name : source.Alias + "." + column.Name;
  }

  // SQLite reads a bare column with the table's name, so that inside a
  // subquery it still names the changed table's column.
  TExpr ColumnExpr(const TSource& source, const TColumn& column) {
    std::string oracle = source.Alias.empty() ? source.Table->Name + "." + column.Name : Ref(source, column);
    return TExpr{Ref(source, column), oracle, column.Kind, true, &column};
  }

  // A column of one of `sources` whose kind satisfies `want`, or none.
  std::optional<TExpr> AnyColumn(const std::vector<TSource>& sources, const std::function<bool(TKind)>& want) {
    std::vector<TExpr> found;
    for (const TSource& source : sources)
      for (const TColumn& column : source.Table->Columns)
        if (want(column.Kind)) found.push_back(ColumnExpr(source, column));
    if (found.empty()) return std::nullopt;
    return Pick(found);
  }

  // The kind of a sum: the wider of the two, floats over integers.
  static TKind Common(TKind a, TKind b) { return static_cast<TKind>(std::max(static_cast<int>(a), static_cast<int>(b))); }

  // A numeric expression; `depth` bounds the nesting so that no value
  // leaves its type's range.
  TExpr Numeric(const std::vector<TSource>& sources, int depth) {
    int pick = Between(0, depth > 0 ? 9 : 4);
    if (pick <= 2) {
      if (auto column = AnyColumn(sources, IsNumeric)) return *column;
    }
    if (pick <= 4) {
      auto value = Constant(TKind::Int, 0, false);
      return TExpr{value.first, value.second, TKind::Int};
    }
    if (pick == 5) {
      // Unary minus, also right after another operator.
      TExpr inner = Numeric(sources, 0);
      // "--" would start a comment.
      std::string space = inner.Engine.compare(0, 1, "-") == 0 ? " " : "";
      return TExpr{"-" + space + inner.Engine, "(-(" + inner.Oracle + "))", inner.Kind};
    }
    if (pick == 6) {
      // Times or divided by a constant (integers divide toward zero in
      // both; a column as divisor could be zero, which the engine refuses).
      TExpr inner = Numeric(sources, depth - 1);
      std::string op = Chance(70) ? " * " : " / ";
      std::string factor = Pick(std::vector<std::string>{"2", "3", "-1"});
      return TExpr{"(" + inner.Engine + ")" + op + factor, "((" + inner.Oracle + ")" + op + factor + ")", inner.Kind};
    }
    if (pick == 7) {
      auto column = AnyColumn(sources, [](TKind k) { return k == TKind::Text; });
      if (column && Chance(50))
        return TExpr{"LENGTH(" + column->Engine + ")", "coalesce(length(" + column->Oracle + "), 0)", TKind::Int};
      if (column) {
        // POS: 1-based place of the first text in the second, 0 when absent
        // or either is null.
        std::string part = Pick(std::vector<std::string>{"'a'", "'b'", "'я'", "'-'", "'AB'"});
        return TExpr{"POS(" + part + ", " + column->Engine + ")", "coalesce(instr(" + column->Oracle + ", " + part + "), 0)",
                     TKind::Int};
      }
    }
    TExpr left = Numeric(sources, depth - 1), right = Numeric(sources, 0);
    bool minus = Chance(50);
    // A sign right after the operator now and then: a + -b, a - -1.
    std::string rightEngine = right.Engine;
    if (Chance(20) && !right.Engine.empty() && right.Engine[0] != '-') {
      rightEngine = "-" + right.Engine;
      right.Oracle = "(-(" + right.Oracle + "))";
    }
    TExpr sum;
    sum.Kind = Common(left.Kind, right.Kind);
    sum.Engine = "(" + left.Engine + (minus ? " - " : " + ") + rightEngine + ")";
    // Null on the left takes the right operand (negated for a minus); null
    // on the right makes the whole null.
    sum.Oracle = "(CASE WHEN (" + left.Oracle + ") IS NULL THEN " + (minus ? "-" : "") + "(" + right.Oracle +
                 ") ELSE (" + left.Oracle + ")" + (minus ? " - " : " + ") + "(" + right.Oracle + ") END)";
    return sum;
  }

  TExpr TextExpr(const std::vector<TSource>& sources, int depth) {
    int pick = Between(0, depth > 0 ? 9 : 4);
    auto column = AnyColumn(sources, [](TKind k) { return k == TKind::Text; });
    if (pick <= 3 && column) return *column;
    if (pick <= 4 || !column) {
      auto value = Constant(TKind::Text, 30, false);
      if (value.first == "''") value = {"'b'", "'b'"};
      return TExpr{value.first, value.second, TKind::Text};
    }
    TExpr inner = TextExpr(sources, depth - 1);
    if (pick == 5) return TExpr{"UPPER(" + inner.Engine + ")", "kupper(" + inner.Oracle + ")", TKind::Text};
    if (pick == 6) return TExpr{"LOWER(" + inner.Engine + ")", "klower(" + inner.Oracle + ")", TKind::Text};
    if (pick == 7) {
      int from = Between(1, 3), length = Between(1, 3);
      return TExpr{"SUBSTRING(" + inner.Engine + " FROM " + std::to_string(from) + " FOR " + std::to_string(length) + ")",
                   "nullif(substr(" + inner.Oracle + ", " + std::to_string(from) + ", " + std::to_string(length) + "), '')",
                   TKind::Text};
    }
    TExpr right = TextExpr(sources, 0);
    return TExpr{"(" + inner.Engine + " || " + right.Engine + ")",
                 "(CASE WHEN (" + inner.Oracle + ") IS NULL THEN (" + right.Oracle + ") ELSE (" + inner.Oracle +
                     ") || (" + right.Oracle + ") END)",
                 TKind::Text};
  }

  TExpr Value(const std::vector<TSource>& sources, bool text, int depth) {
    return text ? TextExpr(sources, depth) : Numeric(sources, depth);
  }

  // A search condition over `sources`: {engine, oracle}.  `subqueries`
  // allows IN (SELECT ...) and EXISTS.
  std::pair<std::string, std::string> Condition(const std::vector<TSource>& sources, int depth, bool subqueries) {
    int pick = Between(0, depth > 0 ? 11 : 7);
    bool text = Chance(45);
    switch (pick) {
      case 0:
      case 1:
      case 2: {
        TExpr left = Value(sources, text, 1), right = Value(sources, text, 1);
        std::string op = Pick(std::vector<std::string>{"=", "<>", "<", ">", "<=", ">="});
        std::string collate = text ? " COLLATE K" : "";
        return {left.Engine + " " + op + " " + right.Engine,
                "coalesce((" + left.Oracle + ") " + op + " (" + right.Oracle + ")" + collate + ", " +
                    (op == "<>" ? "1" : "0") + ")"};
      }
      case 3: {
        TExpr value = Value(sources, text, 0);
        bool isNot = Chance(50);
        std::string test = isNot ? " IS NOT NULL" : " IS NULL";
        return {value.Engine + test, "(" + value.Oracle + ")" + test};
      }
      case 4: {
        TExpr value = Value(sources, text, 0), low = Value(sources, text, 0), high = Value(sources, text, 0);
        bool isNot = Chance(30);
        std::string word = isNot ? " NOT BETWEEN " : " BETWEEN ";
        std::string collate = text ? " COLLATE KNOCASE" : "";
        return {value.Engine + word + low.Engine + " AND " + high.Engine,
                "(CASE WHEN (" + value.Oracle + ") IS NULL OR (" + low.Oracle + ") IS NULL OR (" + high.Oracle +
                    ") IS NULL THEN NULL ELSE ((" + value.Oracle + ")" + collate + word + "(" + low.Oracle +
                    ") AND (" + high.Oracle + ")) END)"};
      }
      case 5: {
        TExpr value = Value(sources, text, 0);
        std::string engine, oracle;
        int items = Between(1, 4);
        for (int i = 0; i < items; ++i) {
          auto item = Constant(text ? TKind::Text : value.Kind, 20, false);
          if (item.first == "''") item = {"'A'", "'A'"};
          engine += (i ? ", " : "") + item.first;
          oracle += (i ? ", " : "") + item.second;
        }
        bool isNot = Chance(30);
        std::string collate = text ? " COLLATE KNOCASE" : "";
        return {value.Engine + (isNot ? " NOT IN (" : " IN (") + engine + ")",
                "(CASE WHEN (" + value.Oracle + ") IS NULL THEN NULL ELSE " + (isNot ? "NOT " : "") + "coalesce((" +
                    value.Oracle + ")" + collate + " IN (" + oracle + "), 0) END)"};
      }
      case 6: {
        auto column = AnyColumn(sources, [](TKind k) { return k == TKind::Text; });
        if (!column) return Condition(sources, 0, false);
        TExpr value = Chance(70) ? *column : TextExpr(sources, 1);
        std::string pattern = Pick(std::vector<std::string>{"%a%", "a%", "_b%", "%", "Я%", "%-%", "x%y", "%%", "%ж",
                                                            "A%", "_", "%я%", "ab", "%b"});
        bool isNot = Chance(30);
        return {value.Engine + (isNot ? " NOT LIKE '" : " LIKE '") + pattern + "'",
                "(" + value.Oracle + (isNot ? ") NOT LIKE '" : ") LIKE '") + pattern + "'"};
      }
      case 7: {
        if (subqueries && Chance(60)) return SubqueryCondition(sources);
        TExpr value = Value(sources, text, 0);
        return {value.Engine + " IS NOT NULL", "(" + value.Oracle + ") IS NOT NULL"};
      }
      case 8: {
        auto inner = Condition(sources, depth - 1, subqueries);
        // IS TRUE and IS NOT FALSE leave a condition as it is (null stays
        // null), IS FALSE and IS NOT TRUE negate it, IS [NOT] UNKNOWN
        // tests it for null.
        switch (Between(0, 4)) {
          case 0: return {"(" + inner.first + ") IS TRUE", "(" + inner.second + ")"};
          case 1: return {"(" + inner.first + ") IS NOT TRUE", "NOT (" + inner.second + ")"};
          case 2: return {"(" + inner.first + ") IS UNKNOWN", "(" + inner.second + ") IS NULL"};
          default: return {"NOT (" + inner.first + ")", "NOT (" + inner.second + ")"};
        }
      }
      default: {
        auto left = Condition(sources, depth - 1, subqueries), right = Condition(sources, depth - 1, subqueries);
        std::string op = Chance(50) ? " AND " : " OR ";
        return {"(" + left.first + ")" + op + "(" + right.first + ")",
                "(" + left.second + ")" + op + "(" + right.second + ")"};
      }
    }
  }

  // x [NOT] IN (SELECT y FROM t WHERE ...), [NOT] EXISTS (...), or a
  // comparison with a scalar COUNT(*).
  std::pair<std::string, std::string> SubqueryCondition(const std::vector<TSource>& sources) {
    const TTable& inner = AnyTable();
    TSource source{&inner, "S"};
    std::vector<TSource> innerSources{source};
    auto where = Condition(innerSources, 1, false);
    int pick = Between(0, 2);
    if (pick == 0) {
      const TColumn& column = Pick(inner.Columns);
      bool text = column.Kind == TKind::Text;
      std::optional<TExpr> tested = AnyColumn(sources, [&](TKind k) { return (k == TKind::Text) == text; });
      if (tested) {
        bool isNot = Chance(40);
        std::string collate = text ? " COLLATE K" : "";
        // Uncorrelated in SQLite as well, so that an UPDATE of the same
        // table sees the subquery's rows as they were before it began.
        std::string select = "select S." + column.Name + " from " + inner.Name + " S where (" + where.second + ")";
        return {tested->Engine + (isNot ? " NOT IN" : " IN") + " (select S." + column.Name + " from " + inner.Name +
                    " S where " + where.first + ")",
                std::string(isNot ? "NOT " : "") + "(CASE WHEN (" + tested->Oracle + ") IS NULL THEN EXISTS (" + select +
                    " AND S." + column.Name + " IS NULL) ELSE coalesce((" + tested->Oracle + ")" + collate + " IN (" +
                    select + "), 0) END)"};
      }
    }
    if (pick <= 1) {
      bool isNot = Chance(40);
      std::string word = isNot ? "NOT EXISTS" : "EXISTS";
      return {word + " (select * from " + inner.Name + " S where " + where.first + ")",
              word + " (select 1 from " + inner.Name + " S where " + where.second + ")"};
    }
    TExpr value = Numeric(sources, 0);
    std::string op = Pick(std::vector<std::string>{"=", "<", ">="});
    return {value.Engine + " " + op + " (select count(*) from " + inner.Name + " S where " + where.first + ")",
            "coalesce((" + value.Oracle + ") " + op + " (select count(*) from " + inner.Name + " S where " +
                where.second + "), 0)"};
  }

  // -------------------------------------------------------------- queries

  // A select-list item: in SQLite, text expressions carry the collation.
  static std::string OracleItem(const TExpr& expr) {
    return expr.Kind == TKind::Text && !expr.IsColumn ? "(" + expr.Oracle + ") COLLATE K" : expr.Oracle;
  }

  // ORDER BY over some of `items`; fills the statement's keys.
  void OrderBy(const std::vector<TExpr>& items, TStatement& statement) {
    int keys = Between(1, std::min<int>(2, static_cast<int>(items.size())));
    std::string engine, oracle;
    for (int k = 0; k < keys; ++k) {
      int position = Between(0, static_cast<int>(items.size()) - 1);
      if (std::find(statement.OrderKeys.begin(), statement.OrderKeys.end(), position) != statement.OrderKeys.end())
        continue;
      bool desc = Chance(40);
      bool nocase = items[static_cast<size_t>(position)].Kind == TKind::Text && Chance(30);
      std::string number = std::to_string(position + 1);
      engine += (engine.empty() ? "" : ", ") + number + (desc ? " DESC" : "") + (nocase ? " NOCASE" : "");
      oracle += (oracle.empty() ? "" : ", ") + number +
                (items[static_cast<size_t>(position)].Kind == TKind::Text ? (nocase ? " COLLATE KNOCASE" : " COLLATE K")
                                                                          : "") +
                (desc ? " DESC" : "");
      statement.OrderKeys.push_back(position);
      statement.OrderNoCase.push_back(nocase);
    }
    statement.Engine += " order by " + engine;
    statement.Oracle += " order by " + oracle;
  }

  std::vector<TExpr> SelectList(const std::vector<TSource>& sources, int count) {
    std::vector<TExpr> items;
    for (int i = 0; i < count; ++i) {
      if (Chance(4)) {
        // A scalar subquery: the same value on every row.
        const TTable& inner = AnyTable();
        std::vector<TSource> innerSources{{&inner, "S"}};
        auto where = Condition(innerSources, 1, false);
        items.push_back(TExpr{"(select count(*) from " + inner.Name + " S where " + where.first + ")",
                              "(select count(*) from " + inner.Name + " S where " + where.second + ")", TKind::Int});
      } else if (Chance(65)) {
        const TSource& source = Pick(sources);
        items.push_back(ColumnExpr(source, Pick(source.Table->Columns)));
      } else {
        items.push_back(Value(sources, Chance(40), 1));
      }
    }
    return items;
  }

  static std::string Joined(const std::vector<TExpr>& items, bool oracle) {
    std::string text;
    for (const TExpr& item : items) text += (text.empty() ? "" : ", ") + (oracle ? OracleItem(item) : item.Engine);
    return text;
  }

  TStatement SimpleSelect() {
    const TTable& table = AnyTable();
    std::vector<TSource> sources{{&table, "X1"}};
    TStatement statement;
    statement.IsQuery = true;
    std::vector<TExpr> items = SelectList(sources, Between(1, 4));
    std::string distinct = Chance(30) ? "distinct " : "";
    // TOP count [, first row] takes rows of the sorted result; the order
    // covers every column, so rows it leaves tied are equal.
    bool top = Chance(20);
    int count = Between(0, 4), first = Between(1, 4);
    std::string topWords = top ? "top " + std::to_string(count) + (Chance(50) ? ", " + std::to_string(first) : "") + " "
                               : "";
    if (top && topWords.find(',') == std::string::npos) first = 1;
    statement.Engine = "select " + distinct + topWords + Joined(items, false) + " from " + table.Name + " X1";
    statement.Oracle = "select " + distinct + Joined(items, true) + " from " + table.Name + " X1";
    if (Chance(75)) {
      auto where = Condition(sources, 2, true);
      statement.Engine += " where " + where.first;
      statement.Oracle += " where " + where.second;
    }
    if (top) {
      std::string engine, oracle;
      for (size_t i = 0; i < items.size(); ++i) {
        bool desc = Chance(30);
        std::string number = std::to_string(i + 1);
        engine += (i ? ", " : "") + number + (desc ? " DESC" : "");
        oracle += (i ? ", " : "") + number + (items[i].Kind == TKind::Text ? " COLLATE K" : "") + (desc ? " DESC" : "");
        statement.OrderKeys.push_back(static_cast<int>(i));
        statement.OrderNoCase.push_back(false);
      }
      statement.Engine += " order by " + engine;
      statement.Oracle += " order by " + oracle + " limit " + std::to_string(count) + " offset " +
                          std::to_string(first - 1);
    } else if (Chance(50)) {
      OrderBy(items, statement);
    }
    return statement;
  }

  // Tables joined by equalities of their columns (null matching null):
  // a comma list with the equalities at the top of WHERE, or JOIN ... ON.
  TStatement JoinSelect() {
    int count = Between(2, std::min<int>(5, 2 + static_cast<int>(tables_.size())));
    std::vector<TSource> sources;
    for (int i = 0; i < count; ++i) sources.push_back(TSource{&AnyTable(), "X" + std::to_string(i + 1)});
    // Each further table joins an earlier one (with ON, the one before it)
    // on one or two pairs of columns of the same class; a table with no
    // such pair joins as a product (in ON form, after a comma).
    std::vector<std::pair<std::string, std::string>> links(sources.size());
    bool useOn = Chance(35);
    std::string joinWord = useOn ? Pick(std::vector<std::string>{" inner join ", " inner join ", " left join ",
                                                                 " right join ", " full join "})
                                 : "";
    for (size_t i = 1; i < sources.size(); ++i) {
      int pairs = Chance(25) ? 2 : 1;
      for (int p = 0; p < pairs; ++p) {
        const TSource& other = useOn ? sources[i - 1] : sources[static_cast<size_t>(Between(0, static_cast<int>(i) - 1))];
        const TColumn& mine = Pick(sources[i].Table->Columns);
        bool text = mine.Kind == TKind::Text;
        std::vector<const TColumn*> partners;
        for (const TColumn& c : other.Table->Columns)
          if ((c.Kind == TKind::Text) == text) partners.push_back(&c);
        if (partners.empty()) continue;
        const TColumn& theirs = *Pick(partners);
        std::string a = Ref(other, theirs), b = Ref(sources[i], mine);
        // A chain now and then: the second pair reaches the same column.
        links[i].first += (links[i].first.empty() ? "" : " and ") + a + " = " + b;
        links[i].second += std::string(links[i].second.empty() ? "" : " and ") + a + " IS " + b +
                           (text ? " COLLATE K" : "");
      }
    }
    TStatement statement;
    statement.IsQuery = true;
    std::vector<TExpr> items = SelectList(sources, Between(1, 4));
    std::string from;
    // The SQLite side per comma-separated item, with its count of tables.
    std::vector<std::pair<std::string, int>> oracleItems;
    std::string whereEngine, whereOracle;
    for (size_t i = 0; i < sources.size(); ++i) {
      std::string ref = sources[i].Table->Name + " " + sources[i].Alias;
      if (i == 0) {
        from = ref;
        oracleItems.push_back({ref, 1});
      } else if (useOn && !links[i].first.empty()) {
        from += joinWord + ref + " on " + links[i].first;
        oracleItems.back().first += joinWord + ref + " on " + links[i].second;
        ++oracleItems.back().second;
      } else {
        from += ", " + ref;
        oracleItems.push_back({ref, 1});
        if (!links[i].first.empty()) {
          whereEngine += (whereEngine.empty() ? "" : " and ") + links[i].first;
          whereOracle += (whereOracle.empty() ? "" : " and ") + links[i].second;
        }
      }
    }
    // A comma binds looser than JOIN in the engine (each comma-separated
    // item is a whole joined reference) and as tight in SQLite: joined
    // items after the first are bracketed there.
    std::string oracleFrom;
    for (size_t i = 0; i < oracleItems.size(); ++i) {
      bool bracket = i > 0 && oracleItems[i].second > 1;
      oracleFrom += (i ? ", " : "") + std::string(bracket ? "(" : "") + oracleItems[i].first + (bracket ? ")" : "");
    }
    // A filter on one table (so that no further join pair appears).
    if (Chance(50)) {
      std::vector<TSource> one{Pick(sources)};
      auto where = Condition(one, 1, false);
      whereEngine += (whereEngine.empty() ? "" : " and ") + ("(" + where.first + ")");
      whereOracle += (whereOracle.empty() ? "" : " and ") + ("(" + where.second + ")");
    }
    std::string distinct = Chance(20) ? "distinct " : "";
    statement.Engine = "select " + distinct + Joined(items, false) + " from " + from;
    statement.Oracle = "select " + distinct + Joined(items, true) + " from " + oracleFrom;
    if (!whereEngine.empty()) {
      statement.Engine += " where " + whereEngine;
      statement.Oracle += " where " + whereOracle;
    }
    if (Chance(30)) OrderBy(items, statement);
    return statement;
  }

  TStatement GroupSelect() {
    const TTable& table = AnyTable();
    std::vector<TSource> sources{{&table, "X1"}};
    // Now and then the rows grouped are those of a join on one key pair.
    std::string joinEngine, joinOracle;
    if (Chance(30)) {
      sources.push_back(TSource{&AnyTable(), "X2"});
      const TColumn& mine = Pick(sources[1].Table->Columns);
      for (const TColumn& theirs : table.Columns)
        if ((theirs.Kind == TKind::Text) == (mine.Kind == TKind::Text)) {
          joinEngine = "X1." + theirs.Name + " = X2." + mine.Name;
          joinOracle = "X1." + theirs.Name + " IS X2." + mine.Name + (mine.Kind == TKind::Text ? " COLLATE K" : "");
          break;
        }
      if (joinEngine.empty()) sources.pop_back();
    }
    TStatement statement;
    statement.IsQuery = true;
    std::vector<TExpr> items;
    std::string groupBy;
    int groups = Chance(20) ? 0 : Between(1, 2);
    for (int g = 0; g < groups; ++g) {
      const TSource& source = Pick(sources);
      const TColumn& column = Pick(source.Table->Columns);
      std::string ref = source.Alias + "." + column.Name;
      if ((", " + groupBy + ",").find(" " + ref + ",") != std::string::npos) continue;
      groupBy += (groupBy.empty() ? "" : ", ") + ref;
      items.push_back(ColumnExpr(source, column));
    }
    int aggregates = Between(1, 3);
    for (int a = 0; a < aggregates; ++a) {
      const TSource& source = Pick(sources);
      const TColumn& column = Pick(source.Table->Columns);
      std::string ref = source.Alias + "." + column.Name;
      int pick = Between(0, 7);
      TExpr item;
      if (pick == 0) {
        item = TExpr{"count(*)", "count(*)", TKind::Int};
      } else if (pick == 1) {
        bool distinct = Chance(30);
        item = TExpr{"count(" + std::string(distinct ? "distinct " : "") + ref + ")",
                     "count(" + std::string(distinct ? "distinct " : "") + ref + ")", TKind::Int};
      } else if (pick == 7) {
        // An aggregate of a computed value.
        TExpr value = Numeric(sources, 1);
        std::string fn = Chance(50) ? "sum" : "avg";
        item = TExpr{fn + "(" + value.Engine + ")", fn + "(" + value.Oracle + ")", TKind::Float};
      } else if (pick <= 4 && IsNumeric(column.Kind)) {
        std::string fn = pick == 2 ? "sum" : pick == 3 ? "avg" : "sum";
        bool distinct = pick == 4;
        item = TExpr{fn + "(" + (distinct ? "distinct " : "") + ref + ")",
                     fn + "(" + (distinct ? "distinct " : "") + ref + ")", TKind::Float};
      } else {
        std::string fn = Chance(50) ? "min" : "max";
        if (column.Kind == TKind::Text) {
          statement.CaseBlind.push_back(static_cast<int>(items.size()));
          item = TExpr{fn + "(" + ref + ")", fn + "(" + ref + " COLLATE KNOCASE)", TKind::Text, true};
        } else {
          item = TExpr{fn + "(" + ref + ")", fn + "(" + ref + ")", column.Kind, true};
        }
      }
      items.push_back(item);
    }
    std::string from = " from " + table.Name + " X1" + (sources.size() > 1 ? ", " + sources[1].Table->Name + " X2" : "");
    statement.Engine = "select " + Joined(items, false) + from;
    statement.Oracle = "select ";
    for (size_t i = 0; i < items.size(); ++i) statement.Oracle += (i ? ", " : "") + items[i].Oracle;
    statement.Oracle += from;
    std::string whereEngine = joinEngine, whereOracle = joinOracle;
    if (Chance(50)) {
      std::vector<TSource> one{Pick(sources)};
      auto where = Condition(one, 1, false);
      whereEngine += (whereEngine.empty() ? "" : " and ") + ("(" + where.first + ")");
      whereOracle += (whereOracle.empty() ? "" : " and ") + ("(" + where.second + ")");
    }
    if (!whereEngine.empty()) {
      statement.Engine += " where " + whereEngine;
      statement.Oracle += " where " + whereOracle;
    }
    if (!groupBy.empty()) {
      statement.Engine += " group by " + groupBy;
      statement.Oracle += " group by " + groupBy;
      if (Chance(25)) {
        const TSource& source = Pick(sources);
        const TColumn& column = Pick(source.Table->Columns);
        if (IsNumeric(column.Kind) && Chance(50)) {
          std::string ref = source.Alias + "." + column.Name;
          statement.Engine += " having sum(" + ref + ") > 0";
          statement.Oracle += " having coalesce(sum(" + ref + ") > 0, 0)";
        } else {
          statement.Engine += " having count(*) > 1";
          statement.Oracle += " having count(*) > 1";
        }
      }
      if (Chance(40)) {
        statement.Engine += " order by 1";
        statement.Oracle += items[0].Kind == TKind::Text ? " order by 1 COLLATE K" : " order by 1";
        statement.OrderKeys.push_back(0);
        statement.OrderNoCase.push_back(false);
      }
    }
    return statement;
  }

  // Two selects over columns of one kind joined by a set operator.
  TStatement SetSelect() {
    const TTable& a = AnyTable();
    const TTable& b = AnyTable();
    std::vector<std::pair<const TColumn*, const TColumn*>> pairs;
    int count = Between(1, 2);
    for (int i = 0; i < count * 3 && static_cast<int>(pairs.size()) < count; ++i) {
      const TColumn& left = Pick(a.Columns);
      for (const TColumn& right : b.Columns)
        if (right.Kind == left.Kind && Chance(60)) {
          pairs.push_back({&left, &right});
          break;
        }
    }
    if (pairs.empty()) return SimpleSelect();
    std::string op = Pick(std::vector<std::string>{"union", "union all", "except", "intersect"});
    TStatement statement;
    statement.IsQuery = true;
    std::string leftList, rightList;
    for (auto& [l, r] : pairs) {
      leftList += (leftList.empty() ? "" : ", ") + ("A." + l->Name);
      rightList += (rightList.empty() ? "" : ", ") + ("B." + r->Name);
    }
    statement.Engine = "select " + leftList + " from " + a.Name + " A";
    statement.Oracle = statement.Engine;
    std::vector<TSource> left{{&a, "A"}}, right{{&b, "B"}};
    if (Chance(40)) {
      auto where = Condition(left, 1, false);
      statement.Engine += " where " + where.first;
      statement.Oracle += " where " + where.second;
    }
    statement.Engine += " " + op + " select " + rightList + " from " + b.Name + " B";
    statement.Oracle += " " + op + " select " + rightList + " from " + b.Name + " B";
    if (Chance(40)) {
      auto where = Condition(right, 1, false);
      statement.Engine += " where " + where.first;
      statement.Oracle += " where " + where.second;
    }
    return statement;
  }

  // ------------------------------------------------------------- changes

  TStatement WholeTable(const TTable& table) {
    TStatement statement;
    statement.IsQuery = true;
    statement.Engine = statement.Oracle = "select * from " + table.Name;
    return statement;
  }

  TStatement Change(const TTable& table) {
    std::vector<TSource> bare{{&table, ""}};
    int pick = Between(0, 9);
    if (pick <= 2) return InsertRow(table, true);
    if (pick <= 5) {
      const TColumn& column = Pick(table.Columns);
      std::pair<std::string, std::string> value;
      if (Chance(25)) {
        value = Constant(column.Kind, column.Width, true, true);
        if (value.second == "''") value.second = "NULL";
      } else if (column.Kind == TKind::Text) {
        std::string fn = Chance(50) ? "UPPER" : "LOWER";
        value = {fn + "(" + column.Name + ")", "k" + platform::AnsiLowerCase(fn) + "(" + column.Name + ")"};
      } else {
        // The column itself shifted, or another column of a kind that fits.
        std::vector<const TColumn*> fits;
        for (const TColumn& c : table.Columns)
          if (IsNumeric(c.Kind) && (column.Kind == TKind::Float || c.Kind <= column.Kind) &&
              (column.Kind != TKind::Small || c.Kind == TKind::Small))
            fits.push_back(&c);
        const TColumn& source = *Pick(fits);
        std::string step = Pick(std::vector<std::string>{"1", "2", "-1"});
        value = {source.Name + " + " + step,
                 "(CASE WHEN " + source.Name + " IS NULL THEN " + step + " ELSE " + source.Name + " + " + step + " END)"};
      }
      TStatement update;
      update.CountsRows = true;
      update.Engine = "update " + table.Name + " set " + column.Name + " = " + value.first;
      update.Oracle = "update " + table.Name + " set " + column.Name + " = " + value.second;
      if (Chance(80)) {
        auto where = Condition(bare, 1, true);
        update.Engine += " where " + where.first;
        update.Oracle += " where " + where.second;
      }
      return update;
    }
    if (pick <= 7) {
      TStatement remove;
      remove.CountsRows = true;
      auto where = Condition(bare, 1, true);
      remove.Engine = "delete from " + table.Name + " where " + where.first;
      remove.Oracle = "delete from " + table.Name + " where " + where.second;
      return remove;
    }
    // INSERT ... SELECT from a table with columns that fit.
    const TTable& from = AnyTable();
    std::string names, engineItems, oracleItems;
    for (const TColumn& target : table.Columns) {
      for (const TColumn& source : from.Columns) {
        bool fits = target.Kind == TKind::Text ? source.Kind == TKind::Text && source.Width <= target.Width
                                               : source.Kind == target.Kind;
        if (fits) {
          names += (names.empty() ? "" : ", ") + target.Name;
          // The engine matches the select list to the table's columns by
          // name (the column list plays no part): each item is named so.
          engineItems += (engineItems.empty() ? "" : ", ") + ("F." + source.Name + " AS " + target.Name);
          oracleItems += (oracleItems.empty() ? "" : ", ") + ("F." + source.Name);
          break;
        }
      }
    }
    if (names.empty()) return InsertRow(table, true);
    std::vector<TSource> sources{{&from, "F"}};
    auto where = Condition(sources, 1, false);
    TStatement insert;
    insert.CountsRows = true;
    insert.Engine = "insert into " + table.Name + " (" + names + ") select " + engineItems + " from " + from.Name +
                    " F where " + where.first;
    insert.Oracle = "insert into " + table.Name + " (" + names + ") select " + oracleItems + " from " + from.Name +
                    " F where " + where.second;
    return insert;
  }

  TStatement IndexDefinition() {
    const TTable& table = AnyTable();
    std::string name = "IX" + std::to_string(++indexes_);
    TStatement statement;
    auto text = std::find_if(table.Columns.begin(), table.Columns.end(),
                             [](const TColumn& c) { return c.Kind == TKind::Text; });
    if (text != table.Columns.end() && Chance(30)) {
      // SQLite has nothing like it: the statement is the engine's alone.
      statement.Engine = "create substring index " + name + " on " + table.Name + " (" + text->Name + ")";
      return statement;
    }
    // Two nulls are equal keys in the engine's indexes and distinct in
    // SQLite's: unique indexes go over NOT NULL columns only.
    std::vector<TColumn> required;
    for (const TColumn& c : table.Columns)
      if (c.NotNull) required.push_back(c);
    bool unique = !required.empty() && Chance(25);
    std::string engine, oracle;
    int columns = Between(1, 2);
    for (int i = 0; i < columns; ++i) {
      const TColumn& column = unique ? Pick(required) : Pick(table.Columns);
      if (engine.find(column.Name + " ") != std::string::npos ||
          engine.find(column.Name + ",") != std::string::npos)
        continue;
      bool desc = Chance(30), nocase = column.Kind == TKind::Text && Chance(30);
      engine += (engine.empty() ? "" : ", ") + column.Name + (desc ? " DESC" : " ASC") + (nocase ? " NOCASE" : "");
      oracle += (oracle.empty() ? "" : ", ") + column.Name + (nocase ? " COLLATE KNOCASE" : "") + (desc ? " DESC" : "");
    }
    // Wide text keys would not fit an index page: the engine refuses them
    // by design, so such indexes are left out.
    for (const TColumn& c : table.Columns)
      if (c.Kind == TKind::Text && c.Width > 255 && engine.find(c.Name + " ") != std::string::npos) return SimpleSelect();
    std::string head = unique ? "create unique index " : "create index ";
    statement.Engine = head + name + " on " + table.Name + " (" + engine + ")";
    statement.Oracle = head + name + " on " + table.Name + " (" + oracle + ")";
    return statement;
  }

  std::mt19937_64 random_;
  std::vector<TTable> tables_;
  int indexes_ = 0;
};

// ------------------------------------------------------------ the oracle

int CollateWith(bool ignoreCase, int lengthA, const void* a, int lengthB, const void* b) {
  std::u16string_view left(static_cast<const char16_t*>(a), static_cast<size_t>(lengthA) / 2);
  std::u16string_view right(static_cast<const char16_t*>(b), static_cast<size_t>(lengthB) / 2);
  return platform::CompareWide(left, right, ignoreCase);
}

std::string Win1251Mapped(sqlite3_value* value, std::string (*map)(std::string_view)) {
  const char* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
  return platform::Win1251ToUtf8(map(platform::Utf8ToWin1251(text ? text : "")));
}

void CaseFunction(sqlite3_context* context, int, sqlite3_value** values, bool upper) {
  if (sqlite3_value_type(values[0]) == SQLITE_NULL) return sqlite3_result_null(context);
  std::string mapped = Win1251Mapped(values[0], upper ? platform::AnsiUpperCase : platform::AnsiLowerCase);
  sqlite3_result_text(context, mapped.c_str(), static_cast<int>(mapped.size()), SQLITE_TRANSIENT);
}

// The engine's pattern matcher on UTF-16 text.
bool Matches(std::u16string_view text, std::u16string_view pattern) {
  for (size_t t = 0, p = 0;;) {
    if (pattern.substr(p) == u"%") return true;
    if (t == text.size()) return p == pattern.size();
    if (p == pattern.size()) return false;
    if (pattern[p] == u'%') {
      for (size_t offset = t; offset < text.size(); ++offset)
        if (Matches(text.substr(offset), pattern.substr(p + 1))) return true;
      return false;
    }
    if (pattern[p] != u'_' && platform::CompareWide(text.substr(t, 1), pattern.substr(p, 1), false) != 0) return false;
    ++t;
    ++p;
  }
}

void LikeFunction(sqlite3_context* context, int, sqlite3_value** values) {
  if (sqlite3_value_type(values[0]) == SQLITE_NULL || sqlite3_value_type(values[1]) == SQLITE_NULL)
    return sqlite3_result_null(context);
  std::u16string pattern = platform::Utf8ToWide(reinterpret_cast<const char*>(sqlite3_value_text(values[0])));
  std::u16string text = platform::Utf8ToWide(reinterpret_cast<const char*>(sqlite3_value_text(values[1])));
  sqlite3_result_int(context, Matches(text, pattern));
}

class TOracle {
 public:
  TOracle() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK) throw std::runtime_error("cannot open SQLite");
    sqlite3_create_collation(db_, "K", SQLITE_UTF16, nullptr,
                             [](void*, int la, const void* a, int lb, const void* b) {
                               return CollateWith(false, la, a, lb, b);
                             });
    sqlite3_create_collation(db_, "KNOCASE", SQLITE_UTF16, nullptr,
                             [](void*, int la, const void* a, int lb, const void* b) {
                               return CollateWith(true, la, a, lb, b);
                             });
    int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(db_, "kupper", 1, flags, nullptr,
                            [](sqlite3_context* c, int n, sqlite3_value** v) { CaseFunction(c, n, v, true); }, nullptr,
                            nullptr);
    sqlite3_create_function(db_, "klower", 1, flags, nullptr,
                            [](sqlite3_context* c, int n, sqlite3_value** v) { CaseFunction(c, n, v, false); },
                            nullptr, nullptr);
    sqlite3_create_function(db_, "like", 2, flags, nullptr, LikeFunction, nullptr, nullptr);
    // A statement that runs too long (a product of many rows) is stopped.
    sqlite3_progress_handler(db_, 1000, [](void* steps) -> int { return ++*static_cast<int64_t*>(steps) > kMaxSteps ? 1 : 0; },
                             &steps_);
  }
  ~TOracle() { sqlite3_close(db_); }
  TOracle(const TOracle&) = delete;
  TOracle& operator=(const TOracle&) = delete;

  // Runs `sql`; TooLarge when it gave more than kMaxRows rows or ran past
  // kMaxSteps thousand steps.
  TAnswer Run(const std::string& sql) {
    TAnswer answer;
    if (sql.empty()) return answer;
    steps_ = 0;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
      answer.Failed = true;
      answer.Error = sqlite3_errmsg(db_);
      return answer;
    }
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(statement, sqlite3_finalize);
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        switch (sqlite3_column_type(statement, i)) {
          case SQLITE_NULL: row.push_back("NULL"); break;
          case SQLITE_INTEGER: row.push_back(std::to_string(sqlite3_column_int64(statement, i))); break;
          case SQLITE_FLOAT: row.push_back(nlohmann::json(sqlite3_column_double(statement, i)).dump()); break;
          default: row.push_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, i)));
        }
      }
      answer.Rows.push_back(std::move(row));
      if (answer.Rows.size() > kMaxRows) break;
    }
    answer.TooLarge = answer.Rows.size() > kMaxRows || step == SQLITE_INTERRUPT;
    if (step != SQLITE_DONE && !answer.TooLarge) {
      answer.Failed = true;
      answer.Error = sqlite3_errmsg(db_);
      answer.Rows.clear();
    }
    answer.RowsAffected = sqlite3_changes(db_);
    return answer;
  }

  static constexpr size_t kMaxRows = 20000;
  static constexpr int64_t kMaxSteps = 20000;

 private:
  sqlite3* db_ = nullptr;
  int64_t steps_ = 0;
};

// ------------------------------------------------------------ the engine

class TEngine {
 public:
  TEngine() : shell_(shell::TShellOptions{shell::TOutputMode::Json, false}, out_, err_) {
    sql_test::DropMemoryTables();
  }
  ~TEngine() { sql_test::DropMemoryTables(); }
  TEngine(const TEngine&) = delete;
  TEngine& operator=(const TEngine&) = delete;

  TAnswer Run(const std::string& sql) {
    out_.str("");
    out_.clear();
    shell_.RunStatement(sql);
    TAnswer answer;
    std::istringstream in(out_.str());
    for (std::string text; std::getline(in, text);) {
      nlohmann::json line = nlohmann::json::parse(text);
      if (line.contains("error")) {
        answer.Failed = true;
        if (line["error"]["code"].is_number()) answer.Code = line["error"]["code"].get<int32_t>();
        answer.Error = line["error"]["message"].get<std::string>();
      } else if (line.contains("rows_affected")) {
        answer.RowsAffected = line["rows_affected"].get<int64_t>();
      } else if (line.contains("rows")) {
        for (const nlohmann::json& row : line["rows"]) {
          std::vector<std::string> cells;
          for (const nlohmann::json& value : row)
            cells.push_back(value.is_null() ? "NULL" : value.is_string() ? value.get<std::string>() : value.dump());
          answer.Rows.push_back(std::move(cells));
        }
      }
    }
    return answer;
  }

 private:
  std::ostringstream out_, err_;
  shell::TSqlShell shell_;
};

// -------------------------------------------------------------- compare

// A cell as compared: numbers by value (to nine digits, so that sums of
// floats in another order agree), text as it is or upper-cased.
std::string Canonical(const std::string& cell, bool caseBlind) {
  if (cell == "NULL") return cell;
  char* end = nullptr;
  double number = std::strtod(cell.c_str(), &end);
  if (!cell.empty() && end == cell.c_str() + cell.size() && cell.find_first_of("0123456789") != std::string::npos) {
    char text[40];
    std::snprintf(text, sizeof text, "#%.9g", number == 0 ? 0.0 : number);
    return text;
  }
  return caseBlind ? platform::Win1251ToUtf8(platform::AnsiUpperCase(platform::Utf8ToWin1251(cell))) : cell;
}

std::vector<std::string> CanonicalRows(const TStatement& statement, const TAnswer& answer) {
  std::vector<std::string> rows;
  for (const auto& row : answer.Rows) {
    std::string text;
    for (size_t i = 0; i < row.size(); ++i) {
      bool blind = std::find(statement.CaseBlind.begin(), statement.CaseBlind.end(), static_cast<int>(i)) !=
                   statement.CaseBlind.end();
      text += Canonical(row[i], blind) + "\x1f";
    }
    rows.push_back(text);
  }
  return rows;
}

std::vector<std::string> OrderKeys(const TStatement& statement, const TAnswer& answer) {
  std::vector<std::string> keys;
  for (const auto& row : answer.Rows) {
    std::string text;
    for (size_t k = 0; k < statement.OrderKeys.size(); ++k) {
      size_t position = static_cast<size_t>(statement.OrderKeys[k]);
      if (position < row.size()) text += Canonical(row[position], statement.OrderNoCase[k]) + "\x1f";
    }
    keys.push_back(text);
  }
  return keys;
}

// Whether the two answers agree; the engine's rows-affected count is
// compared for changes.
bool Agree(const TStatement& statement, const TAnswer& engine, const TAnswer& oracle) {
  if (statement.Oracle.empty()) return !engine.Failed;
  if (engine.Failed || oracle.Failed) return engine.Failed == oracle.Failed;
  if (!statement.IsQuery) return !statement.CountsRows || engine.RowsAffected == oracle.RowsAffected;
  std::vector<std::string> a = CanonicalRows(statement, engine), b = CanonicalRows(statement, oracle);
  if (!statement.OrderKeys.empty() && OrderKeys(statement, engine) != OrderKeys(statement, oracle)) return false;
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  return a == b;
}

std::string Show(const TAnswer& answer) {
  if (answer.Failed) return "  failed: " + (answer.Code ? std::to_string(*answer.Code) + " " : "") + answer.Error + "\n";
  std::string text;
  for (const auto& row : answer.Rows) {
    text += " ";
    for (size_t i = 0; i < row.size(); ++i) text += (i ? " | " : " ") + row[i];
    text += "\n";
  }
  return text + "  (" + std::to_string(answer.Rows.size()) + " rows, " + std::to_string(answer.RowsAffected) +
         " affected)\n";
}

}  // namespace

std::string TMismatch::Describe() const {
  std::string text = "seed " + std::to_string(Seed) + ":\n";
  for (const TStatement& statement : Script) text += "  " + statement.Engine + ";\n";
  if (!Script.empty()) text += "SQLite ran: " + Script.back().Oracle + "\n";
  return text + "engine:\n" + Show(Engine) + "SQLite:\n" + Show(Oracle);
}

std::vector<TStatement> GenerateScript(uint64_t seed, int count) { return TGenerator(seed).Script(count); }

std::optional<TMismatch> RunScript(const std::vector<TStatement>& script, int64_t* statements) {
  TEngine engine;
  TOracle oracle;
  for (size_t i = 0; i < script.size(); ++i) {
    // SQLite first: a statement too large to compare (a product of many
    // rows) is not given to the engine; a change too large ends the run.
    TAnswer b = oracle.Run(script[i].Oracle);
    if (b.TooLarge) {
      if (!script[i].IsQuery) return std::nullopt;
      continue;
    }
    TAnswer a = engine.Run(script[i].Engine);
    if (statements) ++*statements;
    if (!Agree(script[i], a, b)) {
      TMismatch mismatch;
      mismatch.Script.assign(script.begin(), script.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      mismatch.Engine = a;
      mismatch.Oracle = b;
      return mismatch;
    }
  }
  return std::nullopt;
}

TMismatch Reduce(const TMismatch& mismatch) {
  TMismatch best = mismatch;
  // Drops runs of statements before the last, halving the run length
  // down to single statements, while the last statement still differs.
  for (size_t chunk = std::max<size_t>(1, best.Script.size() / 2);; chunk /= 2) {
    for (size_t start = 0; start + 1 < best.Script.size();) {
      size_t end = std::min(start + chunk, best.Script.size() - 1);
      std::vector<TStatement> trial(best.Script.begin(), best.Script.begin() + static_cast<std::ptrdiff_t>(start));
      trial.insert(trial.end(), best.Script.begin() + static_cast<std::ptrdiff_t>(end), best.Script.end());
      std::optional<TMismatch> again = RunScript(trial);
      if (again && again->Script.size() == trial.size()) {
        again->Seed = best.Seed;
        best = *again;
      } else {
        start = end;
      }
    }
    if (chunk == 1) break;
  }
  return best;
}

std::string CaseScript(const TMismatch& mismatch) {
  std::string text = "# Found by the differential check (seed " + std::to_string(mismatch.Seed) + ").\n";
  TEngine engine;
  for (size_t i = 0; i + 1 < mismatch.Script.size(); ++i) {
    const TStatement& statement = mismatch.Script[i];
    TAnswer answer = engine.Run(statement.Engine);
    if (answer.Failed)
      text += "\nerror " + (answer.Code ? std::to_string(*answer.Code) : std::string("0")) + "\n" + statement.Engine + "\n";
    else if (!statement.IsQuery)
      text += "\nstatement ok\n" + statement.Engine + "\n";
  }
  const TStatement& last = mismatch.Script.back();
  if (!last.IsQuery) {
    if (mismatch.Oracle.Failed) return text + "\nerror 0\n" + last.Engine + "\n";
    return text + "\nstatement ok " + std::to_string(mismatch.Oracle.RowsAffected) + "\n" + last.Engine + "\n";
  }
  if (mismatch.Oracle.Failed) return text + "\nerror 0\n" + last.Engine + "\n";
  std::vector<std::string> rows;
  for (const auto& row : mismatch.Oracle.Rows) {
    std::string line;
    for (size_t i = 0; i < row.size(); ++i) line += (i ? " | " : "") + row[i];
    rows.push_back(line);
  }
  text += "\nquery rowsort\n" + last.Engine + "\n----\n";
  std::sort(rows.begin(), rows.end());
  for (const std::string& row : rows) text += row + "\n";
  return text;
}

}  // namespace kestrin::sql_diff
