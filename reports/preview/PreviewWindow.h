#pragma once
// The print preview: page thumbnails on the left, the pages at the chosen
// zoom, page navigation, printing through the system print dialog, saving
// in the export formats and sending the report as a PDF through the
// desktop's mail program.

#include "reports/engine/Prepared.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QListView;
class QPrinter;
class QSpinBox;
class QToolBar;

namespace reports {

struct ExportFormat;
class PageView;

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    explicit PreviewWindow(const PreparedReport &report, QWidget *parent = nullptr);
    ~PreviewWindow() override;

    const PreparedReport &report() const { return m_report; }
    PageView *pageView() const { return m_view; }

    QAction *actYazdir = nullptr;    // "Yazdır"
    QAction *actKaydet = nullptr;    // "Kaydet": the export formats
    QAction *actEposta = nullptr;    // "E-posta"
    QAction *actIlk = nullptr;
    QAction *actOnceki = nullptr;
    QAction *actSonraki = nullptr;
    QAction *actSon = nullptr;
    QAction *actKapat = nullptr;
    QComboBox *cbZoom = nullptr;
    QSpinBox *sbSayfa = nullptr;
    QListView *lvSayfalar = nullptr;

    // What the buttons do.
    void printReport();                          // the system print dialog, then the printer
    void printTo(QPrinter &printer);             // the printer as it is set up
    // Asks for a file name and writes the format; true when written.
    bool exportTo(const ExportFormat &format);
    bool exportTo(const ExportFormat &format, const QString &path);
    // The report as a PDF in a folder of its own, handed to the mail program.
    bool sendMail();

    // Zoom entries of the combo box: "Sayfa Genişliği", "Tüm Sayfa", "%50" ...
    void setZoomIndex(int index);

private:
    void buildToolBar(QToolBar *bar);
    void updateNavigation(int page);

    PreparedReport m_report;
    PageView *m_view = nullptr;
    QLabel *m_pageCount = nullptr;
};

}  // namespace reports
