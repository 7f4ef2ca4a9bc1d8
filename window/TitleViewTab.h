// The "Anime Info" tab: one title's record - its AID, titles, synonyms,
// picture address, facts, producers, description - with the ids of the
// four sites and a button to open each site's page, the partner site's
// page, the picture, and the addition to the personal list.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace zemlato {

class TitleViewTab final : public QWidget {
  Q_OBJECT

 public:
  explicit TitleViewTab(QWidget* parent = nullptr);

  QSpinBox* aid;  // the AID of the title shown
  QLabel* title;
  QLabel* japaneseTitle;
  QPlainTextEdit* synonyms;
  QLineEdit* pictureAddress;
  QPushButton* openPicture;
  QPlainTextEdit* description;
  QLabel* offerNote;  // green: the partner site offers the title
  QLabel* typeName;
  QLabel* episodes;
  QLabel* year;
  QLabel* genres;
  QLabel* shortNames;
  QLabel* rating;  // the rating caption followed by the rating
  QLineEdit* producers;
  // The ids of the title on the sites, each with its page's button.
  QSpinBox* aniDbId;
  QSpinBox* animeNfoId;
  QSpinBox* animePlanetId;
  QSpinBox* annId;
  QPushButton* openAniDb;
  QPushButton* openAnimeNfo;
  QPushButton* openAnimePlanet;
  QPushButton* openAnn;
  QPushButton* openPartnerPage;
  QPushButton* addToList;  // enabled while the shown title is not listed
};

}  // namespace zemlato
