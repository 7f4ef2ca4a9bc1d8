// The genre labels: their captions, the vertical drawing of a caption, the
// accelerators and the colouring rules.
#include "window/GenreLabels.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QSet>
#include <functional>
#include <optional>
#include <vector>

#include "app/CatalogueCodes.h"
#include "window/Fonts.h"

namespace zemlato {
namespace {

// Captions: letters separated by blanks, one per line of the column; the
// character after "&" is the accelerator (genre 31 has none).
constexpr std::array<const char*, kGenreLabelCount> kCaptions = {
    "A c t i o n _ &A",   "A d v e n t u r e _ &B", "C o m e d y _ &C",   "D r a m a _ &D",
    "E c c h i _ &E",     "H e n t a i _ &F",       "H o r r o r _ &G",   "R o m a n c e _ &H",
    "S c i / F i _ &I",   "D e m o n s _ &J",       "F a n t a s y _ &K", "H i s t o r y _ &L",
    "_ &M",               "M a g i c _ &N",         "M a r t i a l _ &O", "M e c h a _ &P",
    "M y s t e r y _ &Q", "P a r o d y _ &R",       "S a m u r a i _ &S", "S c h o o l _ &T",
    "S p a c e _ &U",     "S p o r t s _ &V",       "S u p e r _ &W",     "V a m p i r e s _ &X",
    "D e m e n t i a _ &Y", "C a r s _ &Z",         "K i d s _ &[",       "M u s i c _ &\\",
    "Y a o i _ &]",       "S h o u n e n _ &^",     "S h o u j o _ _",    " _ & ",
    "G a m e _ &a",       "G h i b l y _ &b",       "D e t e c t i v e _ &c", "Y u r i _ &d",
    "S h o u j o _ A i _ &e", "S h o u n e n A i _ &f"};

// One line of a vertical caption.
struct Glyph {
  QChar character;
  bool accelerator = false;
};

// The caption's lines: every character but the separating blanks, the one
// after "&" marked as the accelerator (a blank there is a line too).
std::vector<Glyph> GlyphsOf(const QString& caption) {
  std::vector<Glyph> glyphs;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      glyphs.push_back({caption[++i], true});
    } else if (caption[i] != ' ') {
      glyphs.push_back({caption[i], false});
    }
  }
  return glyphs;
}

constexpr int kLabelWidth = 8;
constexpr int kCaptionPixelSize = 9;

}  // namespace

// One narrow label: draws its caption top to bottom on its colour and
// reports a left click.
class GenreLabel final : public QWidget {
 public:
  GenreLabel(const QString& caption, const QString& hint, std::function<void()> onClick, QWidget* parent)
      : QWidget(parent), glyphs_(GlyphsOf(caption)), onClick_(std::move(onClick)) {
    QFont font = ConsoleFont();
    font.setPixelSize(kCaptionPixelSize);
    setFont(font);
    setToolTip(hint);
    setFixedWidth(kLabelWidth);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  std::optional<QChar> Accelerator() const {
    for (const Glyph& glyph : glyphs_)
      if (glyph.accelerator) return glyph.character;
    return std::nullopt;
  }
  int LineCount() const { return static_cast<int>(glyphs_.size()); }

  GenreLabelState state = GenreLabelState::Ignore;
  bool clicked = false;
  bool rowHasGenre = false;

  QColor Colour() const {
    if (clicked) return kGenreClickedColour;
    if (state == GenreLabelState::Include) return kGenreIncludeColour;
    if (state == GenreLabelState::Exclude) return kGenreExcludeColour;
    return rowHasGenre ? kGenreOfRowColour : palette().color(QPalette::Button);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Colour());
    painter.setPen(palette().color(QPalette::ButtonText));
    const int lineHeight = fontMetrics().height();
    for (int line = 0; line < LineCount(); ++line) {
      const QRect cell(0, line * lineHeight, width(), lineHeight);
      painter.drawText(cell, Qt::AlignHCenter | Qt::AlignTop, glyphs_[line].character);
      if (glyphs_[line].accelerator) {
        const int y = cell.top() + fontMetrics().ascent() + 1;
        painter.drawLine(1, y, width() - 2, y);
      }
    }
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) onClick_();
  }

 private:
  std::vector<Glyph> glyphs_;
  std::function<void()> onClick_;
};

GenreLabels::GenreLabels(QWidget* parent) : QWidget(parent) {
  setObjectName("GenreLabels");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  int lines = 0;
  // Accelerators are Alt plus the character's key; the lower-case letters
  // share their keys with the upper-case ones, so where a key is taken the
  // later label gets Alt+Shift.
  QSet<int> takenKeys;
  const QString hint =
      tr("Кликнуть для отбора ТОЛЬКО этого жанра, дважды для отбора только НЕ этого жанра, трижды - отменить.");
  for (int genre = 1; genre <= kGenreLabelCount; ++genre) {
    // The hint opens with the genre's name, which the narrow caption hides.
    const std::string_view name = GenreName(genre);
    auto* label = new GenreLabel(QString::fromUtf8(kCaptions[genre - 1]),
                                 QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) + "\n" + hint,
                                 [this, genre] { emit Clicked(genre); }, this);
    label->setObjectName(QStringLiteral("lll%1").arg(genre));
    labels_[genre - 1] = label;
    layout->addWidget(label);
    lines = std::max(lines, label->LineCount());
    if (const std::optional<QChar> accelerator = label->Accelerator()) {
      int key = accelerator->toUpper().unicode();
      int combination = Qt::ALT | key;
      if (takenKeys.contains(combination)) combination |= Qt::SHIFT;
      takenKeys.insert(combination);
      auto* shortcut = new QShortcut(QKeySequence(combination), this);
      connect(shortcut, &QShortcut::activated, this, [this, genre] { emit Clicked(genre); });
    }
  }
  layout->addStretch();
  for (GenreLabel* label : labels_) label->setFixedHeight(lines * label->fontMetrics().height() + 2);
}

void GenreLabels::SetState(int genre, GenreLabelState state) {
  if (genre < 1 || genre > kGenreLabelCount) return;
  GenreLabel* label = labels_[genre - 1];
  label->state = state;
  label->clicked = false;
  label->update();
}

GenreLabelState GenreLabels::State(int genre) const {
  if (genre < 1 || genre > kGenreLabelCount) return GenreLabelState::Ignore;
  return labels_[genre - 1]->state;
}

void GenreLabels::MarkClicked(int genre) {
  if (genre < 1 || genre > kGenreLabelCount) return;
  labels_[genre - 1]->clicked = true;
  labels_[genre - 1]->update();
}

void GenreLabels::SetRowGenres(std::bitset<kGenreLabelCount> genres) {
  for (int i = 0; i < kGenreLabelCount; ++i) {
    labels_[i]->rowHasGenre = genres.test(i);
    labels_[i]->clicked = false;
    labels_[i]->update();
  }
}

QColor GenreLabels::Colour(int genre) const {
  if (genre < 1 || genre > kGenreLabelCount) return {};
  return labels_[genre - 1]->Colour();
}

}  // namespace zemlato
