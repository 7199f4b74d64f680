/*
 * Shows a fixed picture as camera preview in a QLabel scaled to the area, and installs a factory
 * making one such camera per request while keeping the last.
 */
#include "tests/support/PictureCamera.h"

#include <QLabel>
#include <QPixmap>

namespace testsupport {

PictureCamera::PictureCamera(QImage picture) : m_picture(std::move(picture)) {}

bool PictureCamera::connectPreview(QWidget *host, const QRect &area)
{
    // Only the first call makes the label; later calls keep its first host and area and still
    // report success.
    if (!m_preview) {
        m_preview = new QLabel(host);
        m_preview->setGeometry(area);
        m_preview->setPixmap(QPixmap::fromImage(m_picture));
        m_preview->setScaledContents(true);
        m_preview->show();
    }
    return true;
}

bool PictureCamera::isConnected() const
{
    // The QPointer turns null when the host deletes the label, so the camera then counts as
    // disconnected.
    return m_preview != nullptr;
}

QWidget *PictureCamera::previewWidget() const
{
    return m_preview;
}

QImage PictureCamera::currentFrame() const
{
    return live ? m_picture : QImage();
}

QImage PictureCamera::plainPicture(const QColor &colour)
{
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

ScopedPictureCamera::ScopedPictureCamera(const QImage &picture)
{
    // The picture is captured by value, so each camera is built from this one.
    platform::setCameraFactory([this, picture] {
        auto camera = std::make_unique<PictureCamera>(picture);
        last = camera.get();
        return camera;
    });
}

ScopedPictureCamera::~ScopedPictureCamera()
{
    platform::setCameraFactory({});
}

}  // namespace testsupport
