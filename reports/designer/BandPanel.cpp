/*
 * Side panel for the current page's bands: it lists them, offers buttons to add, delete and move
 * them, and a combo to bind a master-data band to a dataset. Every edit goes to DesignDocument,
 * and the panel redraws only from the document's changed, pageChanged and selectionChanged
 * signals, so the document keeps the band list and the current band. rebuild refills the list, and
 * followChoice syncs the current row, the button states and the dataset combo. setDatasetNames
 * supplies the names the combo offers.
 */
#include "reports/designer/BandPanel.h"

#include "platform/Messages.h"
#include "reports/designer/DesignDocument.h"
#include "reports/designer/DesignProperties.h"
#include "reports/designer/PanelHeading.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace reports::design {

BandPanel::BandPanel(DesignDocument &document, QWidget *parent) : QWidget(parent), m_doc(document)
{
    setObjectName(QStringLiteral("bandPanel"));
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panelHeading(QStringLiteral("Bantlar"), this), 0, 0, 1, 4);

    lbBantlar = new QListWidget(this);
    lbBantlar->setObjectName(QStringLiteral("lbBantlar"));
    layout->addWidget(lbBantlar, 1, 0, 1, 4);

    btBantEkle = new QToolButton(this);
    btBantEkle->setObjectName(QStringLiteral("btBantEkle"));
    btBantEkle->setText(QStringLiteral("Bant Ekle"));
    btBantEkle->setPopupMode(QToolButton::InstantPopup);
    btBantEkle->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *kinds = new QMenu(btBantEkle);
    for (BandKind kind : bandKinds()) {
        QAction *a = kinds->addAction(bandKindCaption(kind));
        a->setObjectName(QStringLiteral("bant_") + QString::number(int(kind)));
        // Each menu action captures its own band kind, so one shared handler adds the kind that
        // was picked.
        connect(a, &QAction::triggered, this, [this, kind] { ui::guarded([&] { m_doc.addBand(kind); }); });
    }
    btBantEkle->setMenu(kinds);
    btBantSil = new QPushButton(QStringLiteral("Sil"), this);
    btBantSil->setObjectName(QStringLiteral("btBantSil"));
    btBantYukari = new QPushButton(QStringLiteral("Yukarı"), this);
    btBantYukari->setObjectName(QStringLiteral("btBantYukari"));
    btBantAsagi = new QPushButton(QStringLiteral("Aşağı"), this);
    btBantAsagi->setObjectName(QStringLiteral("btBantAsagi"));
    layout->addWidget(btBantEkle, 2, 0);
    layout->addWidget(btBantSil, 2, 1);
    layout->addWidget(btBantYukari, 2, 2);
    layout->addWidget(btBantAsagi, 2, 3);

    layout->addWidget(new QLabel(QStringLiteral("Veri Kümesi:"), this), 3, 0);
    cbVeriKumesi = new QComboBox(this);
    cbVeriKumesi->setObjectName(QStringLiteral("cbVeriKumesi"));
    layout->addWidget(cbVeriKumesi, 3, 1, 1, 3);

    // Operator row changes set the document's current band; the programmatic changes in rebuild
    // and followChoice are blocked so they do not echo back.
    connect(lbBantlar, &QListWidget::currentRowChanged, this, [this](int row) { m_doc.setCurrentBand(row); });
    connect(btBantSil, &QPushButton::clicked, this, [this] {
        const int band = m_doc.currentBand();
        if (band < 0)
            return;
        const int objects = int(m_doc.page().bands.at(band).objects.size());
        // Confirmation is asked only when the band holds objects; an empty band is removed at
        // once.
        if (objects > 0 &&
            !ui::ask(this, QStringLiteral("\"%1\" bandı içindeki %2 nesneyle birlikte silinsin mi?")
                               .arg(m_doc.page().bands.at(band).name)
                               .arg(objects),
                     QStringLiteral("Onay"), ui::Icon::Question))
            return;
        ui::guarded([&] { m_doc.removeBand(band); });
    });
    connect(btBantYukari, &QPushButton::clicked, this,
            [this] { ui::guarded([&] { m_doc.moveBand(m_doc.currentBand(), -1); }); });
    connect(btBantAsagi, &QPushButton::clicked, this,
            [this] { ui::guarded([&] { m_doc.moveBand(m_doc.currentBand(), 1); }); });
    connect(cbVeriKumesi, &QComboBox::activated, this, [this](int index) {
        // The item text is sent rather than the index, because the list may include the band's own
        // dataset appended after the given names.
        const QString name = cbVeriKumesi->itemText(index);
        ui::guarded([&] { m_doc.setBandValue(m_doc.currentBand(), key::dataset, name); });
    });
    connect(&m_doc, &DesignDocument::changed, this, &BandPanel::rebuild);
    connect(&m_doc, &DesignDocument::pageChanged, this, &BandPanel::rebuild);
    connect(&m_doc, &DesignDocument::selectionChanged, this, &BandPanel::followChoice);
    rebuild();
}

void BandPanel::setDatasetNames(const QStringList &names)
{
    m_datasets = names;
    followChoice();
}

void BandPanel::rebuild()
{
    // Blocked so that clearing, which sets the current row to -1, does not reset the document's
    // current band.
    const QSignalBlocker block(lbBantlar);
    lbBantlar->clear();
    for (const Band &band : m_doc.page().bands) {
        QString text = bandKindCaption(band.kind) + QStringLiteral(": ") + band.name;
        if (band.kind == BandKind::MasterData)
            text += QStringLiteral(" (%1)").arg(band.dataset);
        lbBantlar->addItem(text);
    }
    followChoice();
}

void BandPanel::followChoice()
{
    const int band = m_doc.currentBand();
    {
        const QSignalBlocker block(lbBantlar);
        lbBantlar->setCurrentRow(band);
    }
    const int count = int(m_doc.page().bands.size());
    // With 3 bands: band 0 disables only Up, band 2 disables only Down, and -1 disables all three.
    btBantSil->setEnabled(band >= 0);
    btBantYukari->setEnabled(band > 0);
    btBantAsagi->setEnabled(band >= 0 && band < count - 1);

    const QSignalBlocker block(cbVeriKumesi);
    cbVeriKumesi->clear();
    // Only master-data bands take a dataset; for any other band the combo stays cleared and
    // disabled.
    const bool data = band >= 0 && m_doc.page().bands.at(band).kind == BandKind::MasterData;
    cbVeriKumesi->setEnabled(data);
    if (!data)
        return;
    QStringList names = m_datasets;
    const QString chosen = m_doc.page().bands.at(band).dataset;
    if (!chosen.isEmpty() && !names.contains(chosen, Qt::CaseInsensitive))
        names << chosen;   // a dataset this print does not bind stays visible, not lost
    cbVeriKumesi->addItems(names);
    // When the band's dataset is empty and no listed name is empty, indexOf gives -1, and the
    // combo shows no current item.
    cbVeriKumesi->setCurrentIndex(int(names.indexOf(chosen)));
}

}  // namespace reports::design
