// The panel under every tab: the names of the current catalogue record,
// and the current name as HTML character references and in Japanese script.
#pragma once

#include <QWidget>

class QLineEdit;
class QTableView;

namespace zemlato {

class NamesPanel final : public QWidget {
  Q_OBJECT

 public:
  explicit NamesPanel(QWidget* parent = nullptr);

  QTableView* names;  // every name of the current record
  QLineEdit* references;
  QLineEdit* japanese;
};

}  // namespace zemlato
