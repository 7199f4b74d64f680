#pragma once
// A camera for tests and headless desks: it connects at once and shows a
// fixed picture, so that "Fotograf Çek" finds a live picture as it does at a
// desk with a working camera. `live` false stands for a camera that is
// connected but sends no picture yet.

#include "platform/camera/Camera.h"

#include <QImage>
#include <QPointer>

class QLabel;

namespace testsupport {

class PictureCamera : public platform::Camera {
public:
    explicit PictureCamera(QImage picture = plainPicture(QColor(0x30, 0x60, 0x90)));

    bool connectPreview(QWidget *host, const QRect &area) override;
    bool isConnected() const override;
    QWidget *previewWidget() const override;
    QImage currentFrame() const override;

    // A 320×240 picture of one colour.
    static QImage plainPicture(const QColor &colour);

    bool live = true;

private:
    QImage m_picture;
    QPointer<QLabel> m_preview;
};

// The desk's camera for a test: a PictureCamera of `picture` for each
// window, the last one made kept at hand; the real camera back afterwards.
struct ScopedPictureCamera {
    explicit ScopedPictureCamera(const QImage &picture = PictureCamera::plainPicture(QColor(0, 200, 0)));
    ~ScopedPictureCamera();
    ScopedPictureCamera(const ScopedPictureCamera &) = delete;
    ScopedPictureCamera &operator=(const ScopedPictureCamera &) = delete;

    PictureCamera *last = nullptr;
};

}  // namespace testsupport
