// The 38 genre labels beside the catalogue list, in columns of 10.  Each
// label shows its genre's name read left to right, marked with a plus sign
// when the list keeps only titles with the genre and a minus sign when only
// titles without it, and is coloured by three inputs: whether the current
// row has the genre, the label's filter state, and whether it was just
// clicked.  The states themselves are decided by the catalogue; this
// widget only shows them and reports clicks.
#pragma once

#include <QColor>
#include <QWidget>
#include <array>
#include <bitset>

namespace zemlato {

inline constexpr int kGenreLabelCount = 38;

// A label's filter state.
enum class GenreLabelState { Ignore = 0, Include = 1, Exclude = 2 };

// The label colours.
inline const QColor kGenreOfRowColour{248, 248, 165};
inline const QColor kGenreIncludeColour{0, 128, 0};
inline const QColor kGenreExcludeColour{0, 0, 255};
inline const QColor kGenreClickedColour{255, 0, 0};

class GenreLabel;

class GenreLabels : public QWidget {
  Q_OBJECT

 public:
  // The 38 labels, named "lll1" to "lll38", all in state Ignore; Alt plus a
  // label's accelerator clicks it.
  explicit GenreLabels(QWidget* parent = nullptr);

  // Genre numbers run from 1 to kGenreLabelCount; others are ignored.

  // Sets the filter state of `genre` and clears its clicked mark.
  void SetState(int genre, GenreLabelState state);
  GenreLabelState State(int genre) const;
  // Marks `genre` as just clicked (red) until its state is set again.
  void MarkClicked(int genre);
  // Colours the labels for the current row after the list was rebuilt: bit
  // i-1 of `genres` stands for genre i; every clicked mark is cleared.
  void SetRowGenres(std::bitset<kGenreLabelCount> genres);
  // The background `genre` is drawn with, and the text on it.
  QColor Colour(int genre) const;
  QString Text(int genre) const;

 signals:
  // The user clicked the label of `genre` (or pressed its accelerator).
  void Clicked(int genre);

 private:
  std::array<GenreLabel*, kGenreLabelCount> labels_{};
};

}  // namespace zemlato
