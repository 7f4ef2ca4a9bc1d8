// Font families with their stand-ins; Qt picks the first installed one and
// falls back through the list for characters a face lacks.
#include "window/Fonts.h"

#include <QStringList>

namespace zemlato {
namespace {

QFont FontOf(const QStringList& families, QFont::StyleHint hint, int pointSize) {
  QFont font = DefaultFont();
  font.setFamilies(families);
  font.setStyleHint(hint);
  if (pointSize > 0) font.setPointSize(pointSize);
  return font;
}

}  // namespace

QFont DefaultFont() {
  QFont font(QStringList{"MS Sans Serif", "DejaVu Sans", "Sans Serif"}, 8);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

QFont JapaneseFont(int pointSize) {
  return FontOf({"MS Mincho", "WenQuanYi Micro Hei", "Noto Sans CJK JP", "Droid Sans Fallback",
                 "DejaVu Sans"},
                QFont::Serif, pointSize);
}

QFont ConsoleFont(int pointSize) {
  return FontOf({"Lucida Console", "DejaVu Sans Mono", "Monospace"}, QFont::Monospace, pointSize);
}

QFont ArialFont(int pointSize) {
  return FontOf({"Arial", "Liberation Sans", "DejaVu Sans"}, QFont::SansSerif, pointSize);
}

}  // namespace zemlato
