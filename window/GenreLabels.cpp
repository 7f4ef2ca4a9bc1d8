// The genre labels: their captions, drawn as words in rows and columns with
// a mark of their state, the accelerators and the colouring rules.
#include "window/GenreLabels.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QSet>
#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "app/CatalogueCodes.h"

namespace zemlato {
namespace {

// Captions: letters separated by blanks, "_" between words; the character
// after "&" is the accelerator (genre 31 has none).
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

// A caption read left to right: its letters without the separating blanks,
// "_" between words as a blank, without the accelerator; a caption with no
// word shows its accelerator in brackets.
QString WordsOf(const QString& caption, std::optional<QChar>& accelerator) {
  QString words;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) {
      accelerator = caption[++i];
    } else if (caption[i] == '_') {
      words += ' ';
    } else if (caption[i] != ' ') {
      words += caption[i];
    }
  }
  words = words.simplified();
  if (words.isEmpty() && accelerator && *accelerator != ' ') words = QStringLiteral("(%1)").arg(*accelerator);
  return words;
}

// The words of the captions, for the translation tools; a label shows its
// words in the window's language.
const char* const kGenreWords[] = {
    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Action"),    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Adventure"),
    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Comedy"),    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Drama"),
    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Ecchi"),     QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Hentai"),
    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Horror"),    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Romance"),
    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Sci/Fi"),    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Demons"),
    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Fantasy"),   QT_TRANSLATE_NOOP("zemlato::GenreLabels", "History"),
    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Magic"),     QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Martial"),
    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Mecha"),     QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Mystery"),
    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Parody"),    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Samurai"),
    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "School"),    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Space"),
    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Sports"),    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Super"),
    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Vampires"),  QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Dementia"),
    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Cars"),      QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Kids"),
    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Music"),     QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Yaoi"),
    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Shounen"),   QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Shoujo"),
    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Game"),      QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Ghibly"),
    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Detective"), QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Yuri"),
    QT_TRANSLATE_NOOP("zemlato::GenreLabels", "Shoujo Ai"), QT_TRANSLATE_NOOP("zemlato::GenreLabels", "ShounenAi"),
};

// The marks that say a label's state in its text, beside its colour.
constexpr char16_t kIncludeMark[] = u"+ ";
constexpr char16_t kExcludeMark[] = u"\u2212 ";
constexpr int kCaptionPadding = 3;
// The labels stand in this many rows, column after column.
constexpr int kRows = 10;

}  // namespace

// One label: draws its genre's name on its colour, with a mark of its
// state, and reports a left click.
class GenreLabel final : public QWidget {
 public:
  GenreLabel(const QString& caption, const QString& hint, std::function<void()> onClick, QWidget* parent)
      : QWidget(parent), onClick_(std::move(onClick)) {
    const QString words = WordsOf(caption, accelerator_);
    words_ = std::find(std::begin(kGenreWords), std::end(kGenreWords), words.toStdString()) != std::end(kGenreWords)
                 ? QCoreApplication::translate("zemlato::GenreLabels", words.toUtf8().constData())
                 : words;
    setToolTip(hint);
    const QFontMetrics metrics(font());
    setFixedHeight(metrics.height() + 2);
    setMinimumWidth(metrics.horizontalAdvance(QString::fromUtf16(kExcludeMark) + words_) + 2 * kCaptionPadding);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  std::optional<QChar> Accelerator() const { return accelerator_; }

  GenreLabelState state = GenreLabelState::Ignore;
  bool clicked = false;
  bool rowHasGenre = false;

  QColor Colour() const {
    if (clicked) return kGenreClickedColour;
    if (state == GenreLabelState::Include) return kGenreIncludeColour;
    if (state == GenreLabelState::Exclude) return kGenreExcludeColour;
    return rowHasGenre ? kGenreOfRowColour : palette().color(QPalette::Button);
  }

  // The text drawn: the state's mark and the genre's words.
  QString Text() const {
    if (state == GenreLabelState::Include) return QString::fromUtf16(kIncludeMark) + words_;
    if (state == GenreLabelState::Exclude) return QString::fromUtf16(kExcludeMark) + words_;
    return words_;
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Colour());
    // The state colours are dark: their text is drawn light.
    const bool dark = clicked || state != GenreLabelState::Ignore;
    painter.setPen(dark ? QColor(Qt::white) : palette().color(QPalette::ButtonText));
    painter.drawText(rect().adjusted(kCaptionPadding, 0, -kCaptionPadding, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     Text());
  }

  void mousePressEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton) onClick_();
  }

 private:
  QString words_;
  std::optional<QChar> accelerator_;
  std::function<void()> onClick_;
};

GenreLabels::GenreLabels(QWidget* parent) : QWidget(parent) {
  setObjectName("GenreLabels");
  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setHorizontalSpacing(2);
  layout->setVerticalSpacing(1);
  // Accelerators are Alt plus the character's key; the lower-case letters
  // share their keys with the upper-case ones, so where a key is taken the
  // later label gets Alt+Shift.
  QSet<int> takenKeys;
  const QString hint =
      tr("Кликнуть для отбора ТОЛЬКО этого жанра, дважды для отбора только НЕ этого жанра, трижды - отменить.");
  for (int genre = 1; genre <= kGenreLabelCount; ++genre) {
    // The hint opens with the genre's name.
    const std::string_view name = GenreName(genre);
    auto* label = new GenreLabel(QString::fromUtf8(kCaptions[genre - 1]),
                                 QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())) + "\n" + hint,
                                 [this, genre] { emit Clicked(genre); }, this);
    label->setObjectName(QStringLiteral("lll%1").arg(genre));
    labels_[genre - 1] = label;
    layout->addWidget(label, (genre - 1) % kRows, (genre - 1) / kRows);
    if (const std::optional<QChar> accelerator = label->Accelerator()) {
      int key = accelerator->toUpper().unicode();
      int combination = Qt::ALT | key;
      if (takenKeys.contains(combination)) combination |= Qt::SHIFT;
      takenKeys.insert(combination);
      auto* shortcut = new QShortcut(QKeySequence(combination), this);
      connect(shortcut, &QShortcut::activated, this, [this, genre] { emit Clicked(genre); });
    }
  }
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

QString GenreLabels::Text(int genre) const {
  if (genre < 1 || genre > kGenreLabelCount) return {};
  return labels_[genre - 1]->Text();
}

QColor GenreLabels::Colour(int genre) const {
  if (genre < 1 || genre > kGenreLabelCount) return {};
  return labels_[genre - 1]->Colour();
}

}  // namespace zemlato
