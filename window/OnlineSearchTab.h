// The "Online Features" tab: the AnimeNfo title search with its query, the
// link label and the result view; the partner site's list request through
// the user's proxy, with its reply memo.
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;

namespace zemlato {

class OnlineSearchTab final : public QWidget {
  Q_OBJECT

 public:
  explicit OnlineSearchTab(QWidget* parent = nullptr);

  QPushButton* search;  // the tab's default button
  QComboBox* query;     // sorted, keeps the texts searched
  QPushButton* requestSiteList;
  QPlainTextEdit* siteListReply;
  QLineEdit* proxyHost;
  QLineEdit* proxyPort;
  QLineEdit* server;  // the search service, fixed
  QLineEdit* serverPort;
  QLabel* link;  // opens its address when clicked
  QTextEdit* result;
};

}  // namespace zemlato
