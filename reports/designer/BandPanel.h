#pragma once
// The bands of the page in view, in the order they stand: add one of a
// kind, remove, move up and down, and choose the dataset a data band prints
// the rows of. The band chosen here is the band in focus of the designer.

#include <QWidget>

class QComboBox;
class QListWidget;
class QPushButton;
class QToolButton;

namespace reports::design {

class DesignDocument;

class BandPanel : public QWidget {
    Q_OBJECT
public:
    explicit BandPanel(DesignDocument &document, QWidget *parent = nullptr);

    // The datasets a data band may print (the report's bound datasets).
    void setDatasetNames(const QStringList &names);

    QListWidget *lbBantlar = nullptr;
    QToolButton *btBantEkle = nullptr;   // a menu of the band kinds
    QPushButton *btBantSil = nullptr;
    QPushButton *btBantYukari = nullptr;
    QPushButton *btBantAsagi = nullptr;
    QComboBox *cbVeriKumesi = nullptr;

private:
    void rebuild();
    void followChoice();

    DesignDocument &m_doc;
    QStringList m_datasets;
};

}  // namespace reports::design
