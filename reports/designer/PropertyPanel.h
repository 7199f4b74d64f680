#pragma once
// The designer's property panel on our property grid: the properties of
// the chosen objects (text or expression, data field, place and size, font,
// alignment, frame, display format, picture source, barcode type), else of
// the band in focus, else of the page and the report. A change is one step
// to undo; a value the template cannot take is refused with its reason.

#include <QWidget>

class QLabel;

namespace widgets {
class PropertyGrid;
}

namespace reports::design {

class DesignDocument;
class DesignRecord;

class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    explicit PropertyPanel(DesignDocument &document, QWidget *parent = nullptr);

    widgets::PropertyGrid *grid() const { return m_grid; }
    DesignRecord *record() const { return m_record; }

    // The choices of the "data field" rows and of a data band's dataset.
    void setFieldChoices(const QStringList &fieldExpressions, const QStringList &datasetNames);
    // Where picture files chosen for an object are taken relative to.
    void setTemplateFolder(const QString &folder) { m_templateFolder = folder; }

    // Opens the text of the chosen object for editing.
    void editText();

private:
    void build();
    void followSubject();
    void chooseColor(const QString &property);
    void choosePictureFile();
    void embedPicture();

    DesignDocument &m_doc;
    DesignRecord *m_record = nullptr;
    widgets::PropertyGrid *m_grid = nullptr;
    QLabel *m_subject = nullptr;
    QString m_templateFolder;
};

}  // namespace reports::design
