/*
 * Sends message boxes and file dialogs through a replaceable Prompter: the WidgetPrompter, unless
 * setPrompter installed another. message, ask and showError all go through prompter(), so an
 * installed Prompter sees every box. showError turns exceptions into text, shows an OperatorError
 * only once and never opens an error box over another one. guarded runs a handler and reports what
 * it throws. qtFileFilter converts "description|patterns" filters into Qt's form, and
 * installTurkishTranslations loads Qt's Turkish strings.
 */
#include "platform/Messages.h"

#include "platform/OperatorError.h"
#include "platform/WindowFrame.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpacerItem>
#include <QStringList>
#include <QTranslator>

namespace ui {

namespace {

// While empty, applicationTitle() falls back to the application name.
QString g_applicationTitle;
WidgetPrompter g_widgetPrompter;
Prompter *g_prompter = nullptr;

QMessageBox::Icon toQtIcon(Icon icon)
{
    switch (icon) {
    case Icon::None: return QMessageBox::NoIcon;
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Error: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    }
    // Reached only for a value outside the enum.
    return QMessageBox::NoIcon;
}

QWidget *dialogParent(QWidget *parent)
{
    // Without a parent the box is centred on the active window, which may itself be null.
    return parent ? parent : QApplication::activeWindow();
}

QString runFileDialog(QWidget *parent, QFileDialog::AcceptMode mode, const QString &defaultSuffix,
                      const QString &filter, const QString &proposed = QString())
{
    QFileDialog dialog(dialogParent(parent));
    // The proposed path supplies both the starting folder and the preselected name.
    if (!proposed.isEmpty()) {
        const QFileInfo start(proposed);
        dialog.setDirectory(start.absolutePath());
        dialog.selectFile(start.fileName());
    }
    dialog.setAcceptMode(mode);
    // Saving accepts names that do not exist yet; opening accepts only existing files.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!filter.isEmpty())
        dialog.setNameFilter(qtFileFilter(filter));
    if (!defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    // value(0) gives an empty name when nothing was selected.
    QString name = dialog.selectedFiles().value(0);
    // Native dialogs may hand back the typed name without the suffix.
    if (mode == QFileDialog::AcceptSave && !name.isEmpty() && !defaultSuffix.isEmpty()
        && QFileInfo(name).suffix().isEmpty())
        name += u'.' + defaultSuffix;
    return name;
}

}  // namespace

QString applicationTitle()
{
    return g_applicationTitle.isEmpty() ? QCoreApplication::applicationName() : g_applicationTitle;
}

void setApplicationTitle(const QString &title)
{
    g_applicationTitle = title;
}

Answer WidgetPrompter::message(QWidget *parent, const QString &text, const QString &caption, Icon icon,
                               Buttons buttons)
{
    QMessageBox box(dialogParent(parent));
    box.setWindowTitle(caption);
    box.setText(text);
    box.setIcon(toQtIcon(icon));
    // The button texts are set here, not left to Qt's translation, so that
    // they read "Evet", "Hayır", "Tamam" even where qtbase_tr.qm is missing.
    if (buttons == Buttons::YesNo || buttons == Buttons::YesNoCancel) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("&Evet"));
        box.button(QMessageBox::No)->setText(QStringLiteral("&Hayır"));
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        // Cancel is added after Yes and No and takes over Escape from No.
        if (buttons == Buttons::YesNoCancel) {
            box.addButton(QMessageBox::Cancel)->setText(QStringLiteral("&Vazgeç"));
            box.setEscapeButton(QMessageBox::Cancel);
        }
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("Tamam"));
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
    }
    // Wide enough for the caption: left to itself the box is only as wide
    // as its text and buttons, and the manager cuts "Uyarı" in the title bar.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(platform::titleBarWidth(caption), 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    const int result = box.exec();
    switch (result) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    case QMessageBox::Ok: return Answer::Ok;
    case QMessageBox::Cancel: return Answer::Cancel;
    // Any other result maps to the set's least committing answer: No, Cancel or Ok.
    default:
        switch (buttons) {
        case Buttons::YesNo: return Answer::No;
        case Buttons::YesNoCancel: return Answer::Cancel;
        case Buttons::Ok: return Answer::Ok;
        }
        return Answer::Ok;
    }
}

QString WidgetPrompter::saveFileName(QWidget *parent, const QString &defaultSuffix, const QString &filter,
                                     const QString &proposed)
{
    return runFileDialog(parent, QFileDialog::AcceptSave, defaultSuffix, filter, proposed);
}

QString WidgetPrompter::openFileName(QWidget *parent, const QString &defaultSuffix, const QString &filter)
{
    return runFileDialog(parent, QFileDialog::AcceptOpen, defaultSuffix, filter);
}

Prompter &prompter()
{
    // An installed prompter is not owned, and nullptr brings the widget one back.
    return g_prompter ? *g_prompter : g_widgetPrompter;
}

void setPrompter(Prompter *p)
{
    g_prompter = p;
}

Answer message(QWidget *parent, const QString &text, const QString &caption, Icon icon, Buttons buttons)
{
    return prompter().message(parent, text, caption, icon, buttons);
}

bool ask(QWidget *parent, const QString &text, const QString &caption, Icon icon)
{
    return message(parent, text, caption, icon, Buttons::YesNo) == Answer::Yes;
}

namespace {
// The error box that is open, if any: focus and row changes that the box
// itself causes (the window it covers losing and regaining the focus) must
// not raise a second one over it.
bool g_errorBoxOpen = false;
}  // namespace

void showError(const QString &message)
{
    if (g_errorBoxOpen)
        return;
    // The Reset destructor clears the flag even when message() throws.
    g_errorBoxOpen = true;
    struct Reset {
        ~Reset() { g_errorBoxOpen = false; }
    } reset;
    prompter().message(nullptr, message, applicationTitle(), Icon::Error, Buttons::Ok);
}

void showError(const QString &headline, const QString &detail)
{
    // Example: a detail that is empty or equal to the headline shows the headline alone; otherwise
    // the result is "headline\n\ndetail".
    showError(detail.isEmpty() || detail == headline ? headline : headline + QStringLiteral("\n\n") + detail);
}

void showError(const std::exception &error)
{
    if (const auto *explained = dynamic_cast<const OperatorError *>(&error)) {
        // Marked before it is shown, so an outer handler that catches the same error shows
        // nothing.
        if (explained->alreadyShown())
            return;
        explained->markShown();
        showError(explained->headline(), explained->detail());
        return;
    }
    // Errors of this program carry UTF-8 text.
    showError(QString::fromUtf8(error.what()));
}

bool guarded(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const std::exception &error) {
        showError(error);
    } catch (...) {
        // A throw that is not a std::exception still gets a box, with a fixed text.
        showError(QStringLiteral("Bilinmeyen hata"));
    }
    // Reached only after a caught exception.
    return false;
}

// Example: "Excel (*.xls)|*.xls|All|*.*" splits into pairs. The first keeps its matching
// parenthesised list as "Excel (*.xls)", the second becomes "All (*.*)", and the result is "Excel
// (*.xls);;All (*.*)".
QString qtFileFilter(const QString &filterPattern)
{
    const QStringList parts = filterPattern.split(u'|');
    QStringList filters;
    for (int i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        // An odd final part is taken as a description with no patterns.
        if (i + 1 >= parts.size()) {
            if (!description.isEmpty())
                filters << description;
            break;
        }
        // The pattern separates patterns with ";", Qt with blanks.
        QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString &p : patterns)
            p = p.trimmed();
        const QString patternText = patterns.join(u' ');
        static const QRegularExpression trailing(QStringLiteral("\\(([^()]*)\\)$"));
        const QRegularExpressionMatch m = trailing.match(description);
        // When the description already ends in the same patterns, their list is rewritten in Qt's
        // form. Example: "Metin (*.txt; *.csv)" with "*.txt;*.csv" gives "Metin (*.txt *.csv)".
        if (m.hasMatch() && m.captured(1).split(QRegularExpression(QStringLiteral("[; ]+")), Qt::SkipEmptyParts)
                                .join(u' ') == patternText)
            filters << description.left(m.capturedStart()) + u'(' + patternText + u')';
        else if (description.isEmpty())
            filters << patternText;
        else
            filters << description + QStringLiteral(" (") + patternText + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

bool installTurkishTranslations(QCoreApplication &app)
{
    // Parented to the application, which deletes it; it is deleted right away when loading fails.
    auto *translator = new QTranslator(&app);
    // Looks in Qt's translations folder for qtbase files with "_" and Turkish locale suffixes.
    if (!translator->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace ui
