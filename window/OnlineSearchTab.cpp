// The online tab's controls and layout.
#include "window/OnlineSearchTab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/ServiceHosts.h"
#include "window/Controls.h"

namespace zemlato {

OnlineSearchTab::OnlineSearchTab(QWidget* parent) : QWidget(parent) {
  setObjectName("TabSheet3");
  search = Button("Button7", tr("Search in AnimeNfo"));
  // As the default button, it is the one pressed when Enter is hit in the dialog.
  search->setDefault(true);
  query = Named(new QComboBox, "txtQuery");
  query->setEditable(true);
  // An edited text added to the list goes into sorted order, not at the end.
  query->setInsertPolicy(QComboBox::InsertAlphabetically);
  query->setCurrentText("Eva");
  // The query asks for room for about 30 characters, so it stays wide enough to read in its row.
  query->setMinimumContentsLength(30);
  // The search is the tab's default action: Enter in the query runs it.
  connect(query->lineEdit(), &QLineEdit::returnPressed, search, &QPushButton::click);
  requestSiteList = Button("Button18", tr("Rerequest Sorabane"));
  server = Edit("txtServer", kSearchServerHost);
  // The host and port come from the ServiceHosts constants. They are shown here but cannot be
  // edited.
  server->setEnabled(false);
  serverPort = Edit("txtPort", kSearchServerPort);
  serverPort->setEnabled(false);
  proxyHost = Edit("Edit6", {});
  proxyPort = Edit("Edit7", "8080");
  siteListReply = Memo("Memo1");
  // The reply memo is one text line high, plus 10 pixels of margin.
  siteListReply->setFixedHeight(siteListReply->fontMetrics().height() + 10);
  link = Named(new QLabel, "Label11");
  QFont linkFont = link->font();
  linkFont.setUnderline(true);
  link->setFont(linkFont);
  QPalette blue = link->palette();
  // Pure blue text, the underline and the hand cursor make the label look like a link.
  blue.setColor(QPalette::WindowText, QColor(0, 0, 255));
  link->setPalette(blue);
  link->setCursor(Qt::PointingHandCursor);
  result = Named(new QTextEdit, "rchResult");
  result->setReadOnly(true);
  result->setPlainText(
      tr("to start search in AnimeNfo database, enter search substring above and click \"Search titles\""));

  auto* layout = new QVBoxLayout(this);
  // The tab is built from four fixed rows stacked over the result view. The result view has
  // stretch 1, so it takes all the spare height.
  layout->addLayout(Row({search, query, requestSiteList}));
  layout->addWidget(siteListReply);
  layout->addLayout(Row({Caption(tr("proxy:"), proxyHost), proxyHost, proxyPort, server, serverPort}));
  layout->addLayout(Row({Caption(tr("Link:")), link}));
  layout->addWidget(result, 1);
}

}  // namespace zemlato
