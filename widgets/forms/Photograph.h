#pragma once
// Photographs of the list windows: the complete bytes of a JPEG file in the
// blob column RESIM of a visit or vehicle row. A row without one shows the
// placeholder Resim_Yok.jpeg from the executable's folder.
//
// The operations work on the current row of the dataset they are given and
// commit at once, as every list-window change does.
// Failures are raised (db::Error from the database, std::runtime_error for
// pictures) for the window to show in the general error box.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

namespace db {
class Dataset;
}

namespace widgets {

namespace photo {

inline constexpr const char *Field = "RESIM";
inline constexpr const char *PlaceholderFile = "Resim_Yok.jpeg";

// JPEG with compression quality 100; throws when it cannot be encoded.
QByteArray encodeJpeg(const QImage &image);
// Throws std::runtime_error when the bytes are not a JPEG picture.
QImage decodeJpeg(const QByteArray &bytes);
// The placeholder's bytes; throws when the file is missing or unreadable.
QByteArray placeholderBytes();

// The current row's photograph (empty: none, also on an empty or closed dataset).
QByteArray currentPhoto(const db::Dataset *dataset);
bool hasPhoto(const db::Dataset *dataset);

// Writes the JPEG into RESIM of the current row, one unit of work: only that
// column, only while it still holds what was read, committed at once. A
// failed write leaves nothing pending.
void store(db::Dataset *dataset, const QByteArray &jpeg);
// Empties RESIM of the current row the same way.
void remove(db::Dataset *dataset);

}  // namespace photo

// The picture control (Image3): shows a JPEG stretched to its size and keeps
// the bytes it shows, so that the picture can be written out unchanged.
class PhotoImage : public QWidget {
    Q_OBJECT
public:
    explicit PhotoImage(QWidget *parent = nullptr);

    // Decodes and shows the JPEG; on failure raises and keeps the picture shown.
    void showJpeg(const QByteArray &jpeg);
    QImage image() const { return m_image; }
    QByteArray jpeg() const { return m_jpeg; }
    bool isEmpty() const { return m_image.isNull(); }
    // Writes the picture shown to a JPEG file; throws when it cannot.
    void saveJpeg(const QString &fileName) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    QByteArray m_jpeg;
};

}  // namespace widgets
