#pragma once
// The report designer: a modal window on the report of the report data
// module (a template loaded from a file, or an empty report). The page is
// drawn as on paper with its bands; the band list, the field list of the
// last print's datasets and the property panel stand beside it. Every
// change can be undone; saving writes the template atomically; the preview
// prepares the template as it stands on the last print's data; closing with
// changes not saved asks first.

#include <QDialog>

class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QToolBar;

class TFrm_DataModule_Rapor;

namespace reports::design {

class BandPanel;
class DesignDocument;
class DesignView;
class FieldList;
class PropertyPanel;

class DesignerWindow : public QDialog {
    Q_OBJECT
public:
    explicit DesignerWindow(TFrm_DataModule_Rapor &module, QWidget *parent = nullptr);
    ~DesignerWindow() override;

    DesignDocument &document() const { return *m_doc; }
    DesignView *view() const { return m_view; }
    BandPanel *bandPanel() const { return m_bands; }
    FieldList *fieldList() const { return m_fields; }
    PropertyPanel *propertyPanel() const { return m_properties; }
    // The template's file; for a report not saved yet, where it was looked for.
    QString filePath() const { return m_path; }
    bool hasFile() const { return !m_new; }

    QAction *actKaydet = nullptr;
    QAction *actFarkliKaydet = nullptr;
    QAction *actOnizleme = nullptr;
    QAction *actGeriAl = nullptr;
    QAction *actYinele = nullptr;
    QAction *actSil = nullptr;
    QAction *actTumunuSec = nullptr;
    QAction *actSec = nullptr;       // tools: choose, or add an object of a kind
    QAction *actMetin = nullptr;
    QAction *actResim = nullptr;
    QAction *actCizgi = nullptr;
    QAction *actKutu = nullptr;
    QAction *actBarkod = nullptr;
    QAction *actIzgara = nullptr;    // snap to the grid
    QAction *actSayfaEkle = nullptr;
    QAction *actSayfaSil = nullptr;
    QAction *actKapat = nullptr;
    QComboBox *cbIzgara = nullptr;   // grid step
    QComboBox *cbZoom = nullptr;
    QComboBox *cbSayfa = nullptr;    // page in view

    // Saves to the template's file; a report without one asks for a name.
    // False when nothing was saved (the failure has been shown).
    bool save();
    bool saveAs();
    // Writes the template to `path` atomically; on failure the old file stays
    // as it was, the operator is told and false comes back.
    bool saveTo(const QString &path);
    // Prepares the template as it stands on the last print's data and shows it.
    void preview();
    // Asks about unsaved changes: true when the window may close.
    bool confirmClose();

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildActions(QToolBar *bar);
    void addFieldToFocusedBand(const QString &expression);
    void updateTitle();
    void updateStatus();
    void fillPages();
    void setFile(const QString &path);

    TFrm_DataModule_Rapor &m_module;
    std::unique_ptr<DesignDocument> m_doc;
    DesignView *m_view = nullptr;
    BandPanel *m_bands = nullptr;
    FieldList *m_fields = nullptr;
    PropertyPanel *m_properties = nullptr;
    QLabel *m_position = nullptr;
    QLabel *m_choice = nullptr;
    QString m_path;
    bool m_new = true;
    bool m_closeConfirmed = false;
    bool m_shownOnce = false;
};

}  // namespace reports::design
