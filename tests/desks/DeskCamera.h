#pragma once
// The camera of a desk run headless: it connects at once and shows a fixed
// picture, so that "Fotograf Çek" stores a photograph as it does at a desk
// with a working camera.

#include "platform/camera/Camera.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace desks {

class DeskCamera : public platform::Camera {
public:
    bool connectPreview(QWidget *host, const QRect &area) override
    {
        if (!m_preview) {
            m_preview = new QWidget(host);
            m_preview->setGeometry(area);
            m_preview->show();
        }
        return true;
    }
    bool isConnected() const override { return m_preview != nullptr; }
    QWidget *previewWidget() const override { return m_preview; }
    QImage currentFrame() const override
    {
        QImage frame(320, 240, QImage::Format_RGB32);
        frame.fill(QColor(0x30, 0x60, 0x90));
        return frame;
    }

private:
    QPointer<QWidget> m_preview;
};

}  // namespace desks
