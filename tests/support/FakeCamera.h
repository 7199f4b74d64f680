#pragma once
// A camera for the list window tests: it connects at once and shows a fixed
// green picture, or, with `live` false, no picture yet.

#include "platform/camera/Camera.h"

#include <QPointer>
#include <QWidget>

namespace testsupport {

class FakeCamera : public platform::Camera {
public:
    bool connectPreview(QWidget *host, const QRect &area) override
    {
        if (!m_widget) {
            m_widget = new QWidget(host);
            m_widget->setGeometry(area);
            m_widget->show();
        }
        return true;
    }
    bool isConnected() const override { return m_widget != nullptr; }
    QWidget *previewWidget() const override { return m_widget; }
    QImage currentFrame() const override
    {
        if (!live)
            return {};
        QImage frame(320, 240, QImage::Format_RGB32);
        frame.fill(QColor(0, 200, 0));
        return frame;
    }
    bool live = true;   // false: connected, but no picture comes (preview not running)

private:
    QPointer<QWidget> m_widget;
};

// The desk's camera for a test: a FakeCamera for each window, the last one
// made kept at hand; the real camera back afterwards.
struct ScopedFakeCamera {
    FakeCamera *last = nullptr;
    ScopedFakeCamera()
    {
        platform::setCameraFactory([this] {
            auto camera = std::make_unique<FakeCamera>();
            last = camera.get();
            return camera;
        });
    }
    ~ScopedFakeCamera() { platform::setCameraFactory({}); }
    ScopedFakeCamera(const ScopedFakeCamera &) = delete;
    ScopedFakeCamera &operator=(const ScopedFakeCamera &) = delete;
};

}  // namespace testsupport
