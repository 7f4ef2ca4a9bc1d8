// The fonts the windows ask for, each with the families that stand in for
// it on a desktop without the original one: a CJK-capable face for the
// Japanese fields, a fixed-pitch face for the lists and the working memo,
// a plain sans face for the rest.
#pragma once

#include <QFont>

namespace zemlato {

// The windows' default text: 8-point sans serif.
QFont DefaultFont();

// A face that shows Japanese script ("MS Mincho" where installed, else a
// CJK face of the desktop), at `pointSize`; 0 keeps the default size.
QFont JapaneseFont(int pointSize = 0);

// A fixed-pitch face ("Lucida Console" where installed) at `pointSize`;
// 0 keeps the default size.
QFont ConsoleFont(int pointSize = 0);

// A plain sans face ("Arial" where installed) at `pointSize`; 0 keeps the
// default size.
QFont ArialFont(int pointSize = 0);

}  // namespace zemlato
