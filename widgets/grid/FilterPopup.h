#pragma once
// The drop-down of a column header's filter button: the values to choose
// from in a list. Choosing one (click, or Enter on the current one) hands it
// on; Esc or a click anywhere outside closes the drop-down and chooses
// nothing. It frees itself when closed.

#include <QFrame>

class QListWidget;

namespace widgets {

class FilterPopup : public QFrame {
    Q_OBJECT
public:
    FilterPopup(const QStringList &values, QWidget *parent);

    QListWidget *list() const { return m_list; }
    // Shows the drop-down with its top right corner near `globalPos`.
    void popUp(const QPoint &globalPos);

signals:
    void chosen(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void choose(const QString &text);

    QListWidget *m_list = nullptr;
};

}  // namespace widgets
