#pragma once
// Progress of a long piece of work done in the user-interface thread (an
// export, a long report): after a short while a modal progress window with
// "İptal" appears; from then on every step lets the program repaint its
// windows, while the modal window keeps the operator from starting anything
// else meanwhile. The hourglass shows for as long as the object lives.
//
//     widgets::WorkProgress progress(window, QStringLiteral("Excel'e aktarılıyor..."));
//     writer.write(..., [&](int done, int total) { return progress.step(done, total); });

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

class QProgressDialog;
class QWidget;

namespace widgets {

class WorkProgress {
public:
    WorkProgress(QWidget *parent, const QString &text);
    ~WorkProgress();
    WorkProgress(const WorkProgress &) = delete;
    WorkProgress &operator=(const WorkProgress &) = delete;

    // Reports progress; false once the operator pressed "İptal".
    bool step(int done, int total);
    bool wasCancelled() const { return m_cancelled; }

    // How long work runs before the window appears (milliseconds; tests shorten it).
    static void setShowDelay(int milliseconds);
    static int showDelay();

private:
    QWidget *m_parent;
    QString m_text;
    QElapsedTimer m_clock;
    QPointer<QProgressDialog> m_dialog;
    qint64 m_lastEvents = 0;
    bool m_cancelled = false;
};

}  // namespace widgets
