#pragma once
// The about window: borderless, white, in a 5-pixel frame; Escape closes it.

#include <QDialog>

class TFRMHAKKINDA;
extern TFRMHAKKINDA *FRMHAKKINDA;

void ShowHakkindaForm();

class TFRMHAKKINDA : public QDialog {
    Q_OBJECT
public:
    explicit TFRMHAKKINDA(QWidget *parent = nullptr);
    ~TFRMHAKKINDA() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
};
