#pragma once
// Message boxes, file dialogs and the general error box, behind one small
// layer so that tests can answer them.
//
// Every window asks through ui::prompter(); a test installs its own Prompter
// with ui::setPrompter() and answers in its place.

#include <QString>
#include <exception>
#include <functional>

class QCoreApplication;
class QWidget;

namespace ui {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

// The application's title: the caption of the general error box.
QString applicationTitle();
void setApplicationTitle(const QString &title);

class Prompter {
public:
    virtual ~Prompter() = default;
    virtual Answer message(QWidget *parent, const QString &text, const QString &caption, Icon icon,
                           Buttons buttons) = 0;
    // File dialogs take the filter in the form "Resim Belgesi (*.jpeg)|*.jpeg"
    // and a default suffix without dot ("jpeg"); an empty result means
    // cancelled. A save dialog may start on a proposed path (its folder and name).
    virtual QString saveFileName(QWidget *parent, const QString &defaultSuffix, const QString &filter,
                                 const QString &proposed = QString()) = 0;
    virtual QString openFileName(QWidget *parent, const QString &defaultSuffix, const QString &filter) = 0;
};

// The real one: QMessageBox / QFileDialog.
class WidgetPrompter : public Prompter {
public:
    Answer message(QWidget *parent, const QString &text, const QString &caption, Icon icon,
                   Buttons buttons) override;
    QString saveFileName(QWidget *parent, const QString &defaultSuffix, const QString &filter,
                         const QString &proposed = QString()) override;
    QString openFileName(QWidget *parent, const QString &defaultSuffix, const QString &filter) override;
};

Prompter &prompter();
// Installs a prompter (not owned); nullptr restores the real one.
void setPrompter(Prompter *prompter);

// Short forms used by the windows.
Answer message(QWidget *parent, const QString &text, const QString &caption, Icon icon, Buttons buttons);
bool ask(QWidget *parent, const QString &text, const QString &caption, Icon icon);  // Yes/No: true on Yes

// The general error box: the error's own message, the application title as
// caption. An error that explains itself (ui::OperatorError) shows its
// headline with the technical detail under it, and is not shown again once
// the operator has seen its event. While one error box is open no second
// one is raised: what the box itself sets off (focus leaving and coming back
// to a list) must not put up another.
void showError(const QString &message);
void showError(const QString &headline, const QString &detail);
void showError(const std::exception &error);

// Runs a handler; an exception it raises is shown in the general error box
// and stops it there. Returns false when the handler failed.
bool guarded(const std::function<void()> &handler);

// Turns a filter pattern of pairs "description|patterns", the patterns
// separated by ";" ("Text (*.x)|*.x|Other|*.y;*.z"), into Qt's name filters
// ("Text (*.x);;Other (*.y *.z)").
QString qtFileFilter(const QString &filterPattern);

// Loads Qt's Turkish translation (qtbase_tr.qm) so that Qt's own dialogs
// (file dialogs, context menus of editors) speak Turkish. Called by the
// program entry once; false when the translation file could not be loaded.
// Message box buttons are Turkish in any case.
bool installTurkishTranslations(QCoreApplication &app);

}  // namespace ui
