// The last tab: a second manual-SQL field with its button over the grid of
// the working query (which also shows the title-index build's last step).
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableView;

namespace zemlato {

class ManualSqlTab final : public QWidget {
  Q_OBJECT

 public:
  explicit ManualSqlTab(QWidget* parent = nullptr);

  QLineEdit* sql;  // the statement the grid runs
  QPushButton* run;
  QTableView* grid;  // the statement's rows
};

}  // namespace zemlato
