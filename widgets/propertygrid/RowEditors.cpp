/*
 * Builds the in-place editors a property grid opens on a row, and the text a row shows when no
 * editor is open. EditorProperties functions describe an editor by kind, and createRowEditor maps
 * that kind to a RowEditor subclass. Each editor is loaded with setValue, which clears its
 * modified flag. User input calls markEdited, value() is read on demand, and committed is emitted
 * when a choice should be written at once: a list pick, a popup choice or a spin step. LookupList
 * caches key and text pairs from a data source's dataset and rebuilds them lazily after dataset
 * changes.
 */
#include "widgets/propertygrid/RowEditors.h"

#include "data/Formats.h"
#include "data/dataset/DataSource.h"
#include "data/dataset/Dataset.h"
#include "widgets/grid/GridTexts.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace widgets {

namespace {

// Used both to show a date-time in the editor and to check whether the shown text still matches
// the loaded value.
constexpr const char *kEditFormat = "dd.MM.yyyy HH:mm";

// Narrow button for the right edge of an editor, used for an ellipsis or a drop-down arrow. It is
// a fixed 18 pixels wide and stretches to the row height.
QToolButton *makeEditorButton(QWidget *parent)
{
    auto *b = new QToolButton(parent);
    // The grid's rows are lower than a normal button; the text box keeps the focus.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoRaise(true);
    b->setFixedWidth(18);
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    b->setCursor(Qt::ArrowCursor);
    return b;
}

// F4, or Alt with Up or Down, opens an editor's drop-down.
bool isDropDownKey(const QKeyEvent *ke)
{
    return ke->key() == Qt::Key_F4 ||
           ((ke->modifiers() & Qt::AltModifier) && (ke->key() == Qt::Key_Down || ke->key() == Qt::Key_Up));
}

// Text for a stored value in text-style editors. Date-times, dates, times and floating values go
// through the shared db formats; everything else goes through QVariant::toString.
QString plainText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        return db::formatDateTime(value.toDateTime());
    case QMetaType::QDate:
        return db::formatDate(value.toDate());
    case QMetaType::QTime:
        return db::formatListTime(value.toTime());
    case QMetaType::Double:
    case QMetaType::Float:
        return db::formatNumber(value.toDouble(), QString());
    default:
        return value.toString();
    }
}

}  // namespace

// --- properties ------------------------------------------------------------

EditorProperties EditorProperties::text()
{
    return {};
}

// A text editor whose typing is hidden, and whose shown value is masked by editorDisplayText.
EditorProperties EditorProperties::password()
{
    EditorProperties p;
    p.masked = true;
    return p;
}

// Stores the click callback in the properties. TextEditor itself only forwards the button click as
// buttonClicked.
EditorProperties EditorProperties::buttonText(std::function<void()> onClick)
{
    EditorProperties p;
    p.kind = EditorKind::ButtonText;
    p.onButtonClick = std::move(onClick);
    return p;
}

EditorProperties EditorProperties::dateTime()
{
    EditorProperties p;
    p.kind = EditorKind::DateTime;
    return p;
}

// The row stores a keyField value and shows the matching listField text from listSource's dataset;
// LookupList does the matching.
EditorProperties EditorProperties::lookup(db::DataSource *listSource, const QString &listField,
                                          const QString &keyField)
{
    EditorProperties p;
    p.kind = EditorKind::Lookup;
    p.listSource = listSource;
    p.listField = listField;
    p.keyField = keyField;
    return p;
}

EditorProperties EditorProperties::pickList(const QStringList &items)
{
    EditorProperties p;
    p.kind = EditorKind::PickList;
    p.items = items;
    return p;
}

// Each pair is the shown text followed by the stored code.
EditorProperties EditorProperties::codeList(const QVector<QPair<QString, QVariant>> &codes)
{
    EditorProperties p;
    p.kind = EditorKind::CodeList;
    p.codes = codes;
    return p;
}

// SpinEditor uses this range for its spin box and also clamps typed numbers to it.
EditorProperties EditorProperties::spin(int minimum, int maximum)
{
    EditorProperties p;
    p.kind = EditorKind::Spin;
    p.minimum = minimum;
    p.maximum = maximum;
    return p;
}

EditorProperties EditorProperties::memo()
{
    EditorProperties p;
    p.kind = EditorKind::Memo;
    return p;
}

// A display-only row whose numbers are shown through displayFormat.
EditorProperties EditorProperties::formatted(const QString &displayFormat)
{
    EditorProperties p;
    p.kind = EditorKind::Formatted;
    p.displayFormat = displayFormat;
    return p;
}

// --- keys and look-up lists ----------------------------------------------------

bool sameKey(const QVariant &a, const QVariant &b)
{
    // Two keys match when both are non-null and either both convert to equal integers or their
    // texts are equal. Examples: 5 and "5" match, and so do "05" and 5, since "05" converts to 5.
    // A null never matches anything, not even another null.
    if (a.isNull() || b.isNull())
        return false;
    bool okA = false, okB = false;
    const qlonglong na = a.toLongLong(&okA);
    const qlonglong nb = b.toLongLong(&okB);
    if (okA && okB)
        return na == nb;
    return a.toString() == b.toString();
}

LookupList::LookupList(db::DataSource *source, const QString &keyField, const QString &listField,
                       QObject *parent)
    : QObject(parent), m_source(source), m_keyField(keyField), m_listField(listField)
{
    // With a null source no connections are made. Otherwise the list follows the source when it
    // switches to another dataset.
    if (source) {
        connect(source, &db::DataSource::datasetChanged, this, [this](db::Dataset *ds) { bind(ds); });
        bind(source->dataset());
    }
}

// Drops the connections to the previous dataset before wiring the new one, so changes in a dataset
// no longer used don't clear this cache. Any reset, row change, insert, removal or filter change,
// and the dataset's destruction, invalidate the list. invalidate also runs for a null dataset, so
// listeners refill.
void LookupList::bind(db::Dataset *dataset)
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataset = dataset;
    if (dataset) {
        auto inv = [this] { invalidate(); };
        m_connections << connect(dataset, &db::Dataset::reset, this, inv)
                      << connect(dataset, &db::Dataset::rowChanged, this, inv)
                      << connect(dataset, &db::Dataset::rowInserted, this, inv)
                      << connect(dataset, &db::Dataset::rowRemoved, this, inv)
                      << connect(dataset, &db::Dataset::filterChanged, this, inv)
                      << connect(dataset, &QObject::destroyed, this, inv);
    }
    invalidate();
}

// Only marks the cache stale and emits changed. The rebuild waits for the next read, so a burst of
// dataset signals costs one rebuild.
void LookupList::invalidate()
{
    m_built = false;
    m_keys.clear();
    m_texts.clear();
    emit changed();
}

// Reads every record once, taking the key field's value and the list field's trimmed display text
// for each row. The list is marked built before the checks, so an inactive dataset or a missing
// field gives an empty list until the next invalidate, not a retry on every read.
void LookupList::build() const
{
    if (m_built)
        return;
    m_built = true;
    m_keys.clear();
    m_texts.clear();
    db::Dataset *ds = m_dataset;
    if (!ds || !ds->isActive())
        return;
    const int keyIndex = ds->fieldIndex(m_keyField);
    const int textIndex = ds->fieldIndex(m_listField);
    if (keyIndex < 0 || textIndex < 0)
        return;
    const int n = ds->recordCount();
    m_keys.reserve(n);
    m_texts.reserve(n);
    for (int r = 0; r < n; ++r) {
        m_keys << ds->value(r, keyIndex);
        m_texts << ds->displayText(r, textIndex).trimmed();
    }
}

int LookupList::count() const
{
    build();
    return m_keys.size();
}

QVariant LookupList::key(int index) const
{
    build();
    // QList::value gives a null QVariant for an index out of range, and text() likewise gives an
    // empty string.
    return m_keys.value(index);
}

QString LookupList::text(int index) const
{
    build();
    return m_texts.value(index);
}

// Linear search using sameKey. When keys repeat, the first match wins.
int LookupList::indexOfKey(const QVariant &key) const
{
    build();
    for (int i = 0; i < m_keys.size(); ++i)
        if (sameKey(m_keys.at(i), key))
            return i;
    return -1;
}

QString LookupList::textForKey(const QVariant &key) const
{
    const int i = indexOfKey(key);
    // A key not in the list, including a null key, gives empty text.
    return i < 0 ? QString() : m_texts.at(i);
}

QString editorDisplayText(const EditorProperties &p, const QVariant &value, const LookupList *lookup)
{
    // A null value always shows as empty text, whatever the kind.
    if (value.isNull())
        return QString();
    // The kind decides the text. Example: a CodeList holding ("Open", 1) shows "Open" for 1 or
    // "1", and shows the raw value for an unknown code. A Formatted row applies its format only
    // when one is set and the value converts to a number; otherwise it falls back to plainText.
    switch (p.kind) {
    case EditorKind::DateTime:
        return value.toDateTime().toString(QLatin1String(kEditFormat));
    case EditorKind::Lookup:
        return lookup ? lookup->textForKey(value) : QString();
    case EditorKind::CodeList:
        for (const auto &c : p.codes)
            if (sameKey(c.second, value))
                return c.first;
        return value.toString();
    case EditorKind::Memo:
        // A memo's line breaks and runs of spaces collapse into one line.
        return value.toString().simplified();
    case EditorKind::Formatted: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!p.displayFormat.isEmpty() && ok)
            return db::formatNumber(d, p.displayFormat);
        return plainText(value);
    }
    default:
        return p.masked ? maskedText(plainText(value)) : plainText(value);
    }
}

// --- base ------------------------------------------------------------------

RowEditor::RowEditor(const EditorProperties &properties, QWidget *parent)
    : QWidget(parent), m_properties(properties)
{
    // An opaque Base-coloured background, so the grid's own painting under the editor doesn't show
    // through it.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

// Sets the colour on every text role the child widgets use, and the bold flag on the font.
// Children pick both up from this widget.
void RowEditor::setValueLook(const QColor &color, bool bold)
{
    QPalette pal = palette();
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        pal.setColor(role, color);
    setPalette(pal);
    QFont f = font();
    f.setBold(bold);
    setFont(f);
}

// Turns a drop-down key pressed on the current focus widget into showPopup. Combo boxes are
// skipped because they handle F4 and Alt+Down themselves. This only fires for widgets that
// installed this filter.
bool RowEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched == focusWidget() && !qobject_cast<QComboBox *>(watched) &&
        isDropDownKey(static_cast<QKeyEvent *>(event))) {
        showPopup();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Focus given to the editor is passed on to w, so the grid can focus the editor as a whole.
void RowEditor::useFocusWidget(QWidget *w)
{
    setFocusProxy(w);
    setFocusPolicy(Qt::StrongFocus);
}

// Zero margins and spacing make the children fill the row cell exactly.
static QHBoxLayout *tightLayout(QWidget *w)
{
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return l;
}

// --- text --------------------------------------------------------------------

TextEditor::TextEditor(const EditorProperties &properties, QWidget *parent)
    : RowEditor(properties, parent), m_edit(new QLineEdit(this))
{
    auto *l = tightLayout(this);
    m_edit->setFrame(false);
    m_edit->setAlignment(properties.alignment);
    // Password echo hides the typed characters.
    if (properties.masked)
        m_edit->setEchoMode(QLineEdit::Password);
    l->addWidget(m_edit);
    // Only the ButtonText kind gets the ellipsis button.
    if (properties.kind == EditorKind::ButtonText) {
        m_button = makeEditorButton(this);
        m_button->setText(QStringLiteral("…"));
        l->addWidget(m_button);
        connect(m_button, &QToolButton::clicked, this, &RowEditor::buttonClicked);
    }
    // textEdited fires only for user typing, so setText in setValue does not mark the editor as
    // edited.
    connect(m_edit, &QLineEdit::textEdited, this, [this] { markEdited(); });
    useFocusWidget(m_edit);
}

void TextEditor::setValue(const QVariant &value)
{
    // A null value shows as empty text.
    m_edit->setText(value.isNull() ? QString() : plainText(value));
    setModified(false);
}

QVariant TextEditor::value() const
{
    const QString t = m_edit->text();
    // Empty text reads back as null, so clearing the field stores null rather than an empty
    // string.
    return t.isEmpty() ? QVariant() : QVariant(t);
}

QWidget *TextEditor::focusWidget() const
{
    return m_edit;
}

void TextEditor::setMaxLength(int length)
{
    // A length of zero or less keeps QLineEdit's default limit.
    if (length > 0)
        m_edit->setMaxLength(length);
}

// --- date and time -------------------------------------------------------------

DateTimePopup::DateTimePopup(QWidget *parent)
    : QFrame(parent, Qt::Popup),
      m_calendar(new QCalendarWidget(this)),
      m_clear(new QPushButton(QStringLiteral("Temizle"), this)),
      m_now(new QPushButton(QStringLiteral("Şimdi"), this)),
      m_today(new QPushButton(QStringLiteral("Bugün"), this))
{
    // A calendar with three buttons under it. A date click or activation, and each button, only
    // emit a signal; DateTimeEditor decides what to store.
    setFrameShape(QFrame::Box);
    m_calendar->setLocale(QLocale(QLocale::Turkish, QLocale::Turkey));
    // The week starts on Monday, and week numbers are hidden.
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    m_clear->setObjectName(QStringLiteral("temizle"));
    m_now->setObjectName(QStringLiteral("simdi"));
    m_today->setObjectName(QStringLiteral("bugun"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    v->addWidget(m_calendar);
    auto *h = new QHBoxLayout;
    h->addWidget(m_clear);
    h->addWidget(m_now);
    h->addWidget(m_today);
    v->addLayout(h);
    connect(m_calendar, &QCalendarWidget::clicked, this, &DateTimePopup::dateClicked);
    connect(m_calendar, &QCalendarWidget::activated, this, &DateTimePopup::dateClicked);
    connect(m_clear, &QPushButton::clicked, this, &DateTimePopup::clearClicked);
    connect(m_now, &QPushButton::clicked, this, &DateTimePopup::nowClicked);
    connect(m_today, &QPushButton::clicked, this, &DateTimePopup::todayClicked);
}

DateTimeEditor::DateTimeEditor(const EditorProperties &properties, QWidget *parent)
    : RowEditor(properties, parent), m_edit(new QLineEdit(this)), m_button(makeEditorButton(this))
{
    auto *l = tightLayout(this);
    m_edit->setFrame(false);
    // The input mask fixes where each digit goes, matching the positions that parse reads.
    m_edit->setInputMask(QLatin1String(kMask));
    m_edit->setAlignment(properties.alignment);
    m_button->setArrowType(Qt::DownArrow);
    l->addWidget(m_edit);
    l->addWidget(m_button);
    // The filter lets RowEditor::eventFilter open the calendar on F4 or Alt+Up/Down.
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::textEdited, this, [this] { markEdited(); });
    connect(m_button, &QToolButton::clicked, this, &DateTimeEditor::showPopup);
    useFocusWidget(m_edit);
}

DateTimePopup *DateTimeEditor::popup()
{
    // The calendar is created on first use and kept.
    if (m_popup)
        return m_popup;
    m_popup = new DateTimePopup(this);
    // Picking a date keeps the time already typed, or 00:00 when none can be read. Now drops the
    // milliseconds, Today uses midnight, and Clear stores null.
    connect(m_popup, &DateTimePopup::dateClicked, this, [this](QDate date) {
        bool ok = false;
        const QVariant typed = parse(m_edit->displayText(), &ok);
        const QTime time = ok && !typed.isNull() ? typed.toDateTime().time() : QTime(0, 0);
        choose(QDateTime(date, time));
    });
    connect(m_popup, &DateTimePopup::clearClicked, this, [this] { choose(QVariant()); });
    connect(m_popup, &DateTimePopup::nowClicked, this, [this] {
        QDateTime now = QDateTime::currentDateTime();
        now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
        choose(now);
    });
    connect(m_popup, &DateTimePopup::todayClicked, this,
            [this] { choose(QDateTime(QDate::currentDate(), QTime(0, 0))); });
    return m_popup;
}

QVariant DateTimeEditor::parse(const QString &maskedText, bool *ok)
{
    *ok = false;
    // Positions of "dd.MM.yyyy HH:mm"; blanks are shown as '_' by the mask.
    static const struct { int pos, len; } parts[] = {{0, 2}, {3, 2}, {6, 4}, {11, 2}, {14, 2}};
    // Reads day, month, year, hour and minute at fixed positions. A completely blank field is
    // accepted as null. A partly typed number, or any missing date part, fails. The time may be
    // left blank as a whole, which means 00:00, but an hour without minutes fails. A day the month
    // lacks, such as 31 with month 02, fails through QDate::isValid.
    QString t = maskedText;
    t.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Padded to 16 characters so every part lies inside the string.
    if (t.size() < 16)
        t = t.leftJustified(16, QLatin1Char(' '));
    int numbers[5] = {};
    bool blank[5] = {};
    for (int i = 0; i < 5; ++i) {
        const QString s = t.mid(parts[i].pos, parts[i].len);
        blank[i] = s.trimmed().isEmpty();
        if (blank[i])
            continue;
        if (s.contains(QLatin1Char(' ')))
            return {};  // half a number
        bool n = false;
        numbers[i] = s.toInt(&n);
        if (!n)
            return {};
    }
    const bool dateBlank = blank[0] && blank[1] && blank[2];
    const bool timeBlank = blank[3] && blank[4];
    if (dateBlank && timeBlank) {
        *ok = true;
        return {};
    }
    if (blank[0] || blank[1] || blank[2] || (!timeBlank && (blank[3] || blank[4])))
        return {};
    const QDate date(numbers[2], numbers[1], numbers[0]);
    const QTime time = timeBlank ? QTime(0, 0) : QTime(numbers[3], numbers[4]);
    if (!date.isValid() || !time.isValid())
        return {};
    *ok = true;
    return QDateTime(date, time);
}

void DateTimeEditor::setValue(const QVariant &value)
{
    // The loaded value is kept as a QDateTime and shown to the minute.
    m_loaded = value.isNull() ? QVariant() : QVariant(value.toDateTime());
    const QDateTime dt = m_loaded.toDateTime();
    m_edit->setText(dt.isValid() ? dt.toString(QLatin1String(kEditFormat)) : QString());
    setModified(false);
}

QVariant DateTimeEditor::value() const
{
    const QDateTime loaded = m_loaded.toDateTime();
    // Untouched minutes keep the seconds the row already had.
    if (loaded.isValid() && m_edit->displayText() == loaded.toString(QLatin1String(kEditFormat)))
        return m_loaded;
    // Text that doesn't parse gives back the loaded value, so an incomplete entry never writes;
    // hasAcceptableInput tells these cases apart.
    bool ok = false;
    const QVariant v = parse(m_edit->displayText(), &ok);
    return ok ? v : m_loaded;
}

// True for a complete date-time or a completely blank field.
bool DateTimeEditor::hasAcceptableInput() const
{
    bool ok = false;
    parse(m_edit->displayText(), &ok);
    return ok;
}

// Hides the calendar and stores the choice as the loaded value, so value() returns it exactly. It
// then shows the choice, returns focus to the text and emits committed for an immediate write.
void DateTimeEditor::choose(const QVariant &value)
{
    if (m_popup)
        m_popup->hide();
    m_loaded = value;
    const QDateTime dt = value.toDateTime();
    m_edit->setText(dt.isValid() ? dt.toString(QLatin1String(kEditFormat)) : QString());
    markEdited();
    m_edit->setFocus(Qt::PopupFocusReason);
    emit committed();
}

// Opens the calendar on the typed date, or on today when nothing readable is typed, just below the
// editor.
void DateTimeEditor::showPopup()
{
    bool ok = false;
    const QVariant typed = parse(m_edit->displayText(), &ok);
    const QDate date = ok && !typed.isNull() ? typed.toDateTime().date() : QDate::currentDate();
    DateTimePopup *drop = popup();
    drop->calendar()->setSelectedDate(date);
    drop->adjustSize();
    drop->move(mapToGlobal(QPoint(0, height())));
    drop->show();
    drop->calendar()->setFocus(Qt::PopupFocusReason);
}

bool DateTimeEditor::isPopupVisible() const
{
    return m_popup && m_popup->isVisible();
}

QWidget *DateTimeEditor::focusWidget() const
{
    return m_edit;
}

// --- lists -----------------------------------------------------------------------

ComboEditor::ComboEditor(const EditorProperties &properties, QWidget *parent)
    : RowEditor(properties, parent), m_combo(new QComboBox(this))
{
    auto *l = tightLayout(this);
    m_combo->setFrame(false);
    // Not editable, so values come only from the list.
    m_combo->setEditable(false);
    m_combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_combo->installEventFilter(this);
    l->addWidget(m_combo);
    // activated fires only for user choices, so setValue and refill do not mark edits. m_current
    // holds the item's data, not its text.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        m_current = index < 0 ? QVariant() : m_combo->itemData(index);
        markEdited();
        emit committed();
    });
    useFocusWidget(m_combo);
}

// Rebuilds the items with signals blocked and reselects m_current. A value no longer present
// leaves nothing selected, while m_current still keeps it.
void ComboEditor::refill()
{
    const QSignalBlocker block(m_combo);
    m_combo->clear();
    fill();
    m_combo->setCurrentIndex(indexOf(m_current));
}

int ComboEditor::indexOf(const QVariant &value) const
{
    // Uses exact QVariant equality, and a null matches no item.
    if (value.isNull())
        return -1;
    for (int i = 0; i < m_combo->count(); ++i)
        if (m_combo->itemData(i) == value)
            return i;
    return -1;
}

void ComboEditor::setValue(const QVariant &value)
{
    m_current = value;
    const QSignalBlocker block(m_combo);
    m_combo->setCurrentIndex(indexOf(value));
    setModified(false);
}

QVariant ComboEditor::value() const
{
    // Returns what was last loaded or chosen rather than reading the combo, so a value missing
    // from the list still round-trips.
    return m_current;
}

void ComboEditor::showPopup()
{
    m_combo->showPopup();
}

bool ComboEditor::isPopupVisible() const
{
    return m_combo->view() && m_combo->view()->isVisible();
}

QWidget *ComboEditor::focusWidget() const
{
    return m_combo;
}

bool ComboEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Delete with no modifiers clears the choice and commits null.
    if (watched == m_combo && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Delete && ke->modifiers() == Qt::NoModifier) {
            // The only way back to "nothing chosen" in a closed list.
            const QSignalBlocker block(m_combo);
            m_combo->setCurrentIndex(-1);
            m_current = QVariant();
            markEdited();
            emit committed();
            return true;
        }
    }
    if (watched == m_combo && event->type() == QEvent::Wheel && !m_combo->hasFocus())
        return true;  // no accidental changes while scrolling past the row
    // Other events go to the base filter, which leaves combo boxes alone.
    return RowEditor::eventFilter(watched, event);
}

PickListEditor::PickListEditor(const EditorProperties &properties, QWidget *parent)
    : ComboEditor(properties, parent)
{
    // Items from the properties are added once here; refill adds them again later.
    fill();
}

void PickListEditor::fill()
{
    // Each item's data is its own text, so the stored value is the text itself.
    for (const QString &item : properties().items)
        m_combo->addItem(item, item);
}

void PickListEditor::setValue(const QVariant &value)
{
    // A stored text that is not (or no longer) in the list is still shown, not lost.
    m_current = value;
    // Example: with items A and B and a stored C, refill finds no C, so C is appended and
    // selected. The extra item lasts until the next setValue refills the list.
    refill();
    if (!value.isNull() && indexOf(value) < 0) {
        const QSignalBlocker block(m_combo);
        m_combo->addItem(value.toString(), value.toString());
        m_combo->setCurrentIndex(m_combo->count() - 1);
    }
    ComboEditor::setValue(value);
}

CodeListEditor::CodeListEditor(const EditorProperties &properties, QWidget *parent)
    : ComboEditor(properties, parent)
{
    fill();
}

void CodeListEditor::fill()
{
    // The text is shown and the code is kept as the item's data.
    for (const auto &c : properties().codes)
        m_combo->addItem(c.first, c.second);
}

int CodeListEditor::indexOf(const QVariant &value) const
{
    // sameKey instead of QVariant equality, so a code stored as text matches an integer code and
    // the reverse.
    for (int i = 0; i < m_combo->count(); ++i)
        if (sameKey(m_combo->itemData(i), value))
            return i;
    return -1;
}

LookupEditor::LookupEditor(const EditorProperties &properties, LookupList *list, QWidget *parent)
    : ComboEditor(properties, parent), m_list(list)
{
    // Refills whenever the list is invalidated, keeping the current key selected if it still
    // exists. A null list leaves the combo empty.
    if (list)
        connect(list, &LookupList::changed, this, &LookupEditor::refill);
    fill();
}

void LookupEditor::fill()
{
    if (!m_list)
        return;
    // Reading count() triggers the list's lazy build.
    const int n = m_list->count();
    for (int i = 0; i < n; ++i)
        m_combo->addItem(m_list->text(i), m_list->key(i));
}

int LookupEditor::indexOf(const QVariant &value) const
{
    for (int i = 0; i < m_combo->count(); ++i)
        if (sameKey(m_combo->itemData(i), value))
            return i;
    return -1;
}

// --- spin ----------------------------------------------------------------------

NullableSpinBox::NullableSpinBox(QWidget *parent) : QSpinBox(parent) {}

void NullableSpinBox::setNull()
{
    // The number underneath stays as it was and is ignored while m_null is set.
    m_null = true;
    lineEdit()->clear();
}

void NullableSpinBox::setNumber(int number)
{
    m_null = false;
    setValue(number);
    // setValue leaves the text alone when the number did not change.
    lineEdit()->setText(textFromValue(value()));
}

void NullableSpinBox::stepBy(int steps)
{
    if (m_null) {
        // From nothing, either button starts at the smallest value.
        setNumber(minimum());
    } else {
        // A typed number counts from what was typed, not from the last value.
        interpretText();
        QSpinBox::stepBy(steps);
    }
    // Emitted after every step from the buttons or keys, so SpinEditor can commit at once.
    emit stepped();
}

QValidator::State NullableSpinBox::validate(QString &input, int &pos) const
{
    // Blank text is acceptable, so the user can erase the number to mean null.
    if (input.trimmed().isEmpty())
        return QValidator::Acceptable;
    return QSpinBox::validate(input, pos);
}

int NullableSpinBox::valueFromText(const QString &text) const
{
    // Blank text switches to null and keeps the current number; any other text clears null.
    if (text.trimmed().isEmpty()) {
        m_null = true;
        return value();
    }
    m_null = false;
    return QSpinBox::valueFromText(text);
}

QString NullableSpinBox::textFromValue(int value) const
{
    return m_null ? QString() : QSpinBox::textFromValue(value);
}

QAbstractSpinBox::StepEnabled NullableSpinBox::stepEnabled() const
{
    // Both steps stay allowed from null, even when the number underneath sits at a range end, so
    // stepBy can start from the minimum.
    if (m_null)
        return StepUpEnabled | StepDownEnabled;
    return QSpinBox::stepEnabled();
}

SpinEditor::SpinEditor(const EditorProperties &properties, QWidget *parent)
    : RowEditor(properties, parent), m_spin(new NullableSpinBox(this))
{
    auto *l = tightLayout(this);
    m_spin->setFrame(false);
    m_spin->setRange(properties.minimum, properties.maximum);
    m_spin->setAlignment(properties.alignment);
    m_spin->setKeyboardTracking(false);
    // Typed numbers outside the range are corrected to the nearest bound.
    m_spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    l->addWidget(m_spin);
    connect(m_spin->edit(), &QLineEdit::textEdited, this, [this] { markEdited(); });
    // Buttons and arrow keys write at once; typed digits wait for Enter or leaving the row.
    connect(m_spin, &NullableSpinBox::stepped, this, [this] {
        markEdited();
        emit committed();
    });
    useFocusWidget(m_spin);
}

void SpinEditor::setValue(const QVariant &value)
{
    // Blocking signals keeps loading from looking like a user change, and both modified flags are
    // cleared afterwards.
    const QSignalBlocker block(m_spin);
    if (value.isNull()) {
        m_spin->setNull();
    } else {
        m_spin->setNumber(value.toInt());
    }
    m_spin->edit()->setModified(false);
    setModified(false);
}

QVariant SpinEditor::value() const
{
    // Reads the text rather than QSpinBox::value(), because with keyboard tracking off typed
    // digits are not in value() yet. Group separators are removed and the number is clamped.
    // Example: with range 0..100 and '.' as separator, "1.500" becomes 1500, bound to 100.
    // Unreadable text falls back to the last accepted number, or to null.
    QString t = m_spin->cleanText().trimmed();
    if (t.isEmpty())
        return {};
    t.remove(m_spin->locale().groupSeparator());
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (!ok)
        return m_spin->isNull() ? QVariant() : QVariant(m_spin->value());
    return QVariant(int(qBound(qlonglong(m_spin->minimum()), n, qlonglong(m_spin->maximum()))));
}

QWidget *SpinEditor::focusWidget() const
{
    return m_spin;
}

// --- memo ----------------------------------------------------------------------

MemoPopup::MemoPopup(QWidget *parent) : QFrame(parent, Qt::Popup), m_edit(new QPlainTextEdit(this))
{
    setFrameShape(QFrame::Box);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(1, 1, 1, 1);
    l->addWidget(m_edit);
    m_edit->installEventFilter(this);
    // Default size 260x120. MemoEditor::showPopup may widen it to the editor's width.
    resize(260, 120);
}

// Escape, Ctrl+Enter, a click outside the popup and closePopup all end here, so closed is the one
// place where MemoEditor reads the result.
void MemoPopup::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    emit closed();
}

// Escape cancels and Ctrl+Enter accepts; a plain Enter stays a line break in the text.
bool MemoPopup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if (ke->key() == Qt::Key_Escape) {
            m_cancelled = true;
            hide();
            return true;
        }
        if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) &&
            (ke->modifiers() & Qt::ControlModifier)) {
            hide();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

MemoEditor::MemoEditor(const EditorProperties &properties, QWidget *parent)
    : RowEditor(properties, parent),
      m_line(new QLineEdit(this)),
      m_button(makeEditorButton(this)),
      m_popup(new MemoPopup(this))
{
    auto *l = tightLayout(this);
    m_line->setFrame(false);
    // The line only shows a one-line summary, and the text is edited in the popup.
    m_line->setReadOnly(true);
    m_button->setArrowType(Qt::DownArrow);
    l->addWidget(m_line);
    l->addWidget(m_button);
    connect(m_button, &QToolButton::clicked, this, &MemoEditor::showPopup);
    connect(m_popup, &MemoPopup::closed, this, [this] {
        // Focus goes back to the line first. Cancelled or unchanged text does nothing. Otherwise
        // the full text is kept, the line shows it collapsed, and committed writes it at once.
        // Empty text becomes null.
        const QString typed = m_popup->textEdit()->toPlainText();
        m_line->setFocus(Qt::PopupFocusReason);
        if (m_popup->isCancelled() || typed == m_text)
            return;
        m_text = typed;
        m_null = typed.isEmpty();
        m_line->setText(typed.simplified());
        m_line->setCursorPosition(0);
        markEdited();
        emit committed();
    });
    // The filter lets F4 or Alt+Up/Down open the popup from the line.
    m_line->installEventFilter(this);
    useFocusWidget(m_line);
}

void MemoEditor::setValue(const QVariant &value)
{
    m_null = value.isNull();
    // The full text is kept, while the line shows it simplified and scrolled to its start.
    m_text = m_null ? QString() : value.toString();
    m_line->setText(m_text.simplified());
    m_line->setCursorPosition(0);
    setModified(false);
}

QVariant MemoEditor::value() const
{
    // Empty text reads as null.
    return m_null || m_text.isEmpty() ? QVariant() : QVariant(m_text);
}

void MemoEditor::showPopup()
{
    // The cancelled flag is reset on each opening, so an earlier Escape doesn't discard this edit.
    m_popup->setCancelled(false);
    m_popup->textEdit()->setPlainText(m_text);
    m_popup->resize(qMax(width(), 260), 120);
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    m_popup->textEdit()->setFocus(Qt::PopupFocusReason);
}

bool MemoEditor::isPopupVisible() const
{
    return m_popup->isVisible();
}

void MemoEditor::closePopup(bool accept)
{
    // With accept false the popup is marked cancelled, so the closed handler discards the text.
    m_popup->setCancelled(!accept);
    m_popup->hide();
}

QPlainTextEdit *MemoEditor::textEdit() const
{
    return m_popup->textEdit();
}

QWidget *MemoEditor::focusWidget() const
{
    return m_line;
}

// --- formatted -------------------------------------------------------------------

FormattedEditor::FormattedEditor(const EditorProperties &properties, QWidget *parent)
    : RowEditor(properties, parent), m_label(new QLabel(this))
{
    auto *l = tightLayout(this);
    m_label->setAlignment(properties.alignment);
    m_label->setContentsMargins(2, 0, 2, 0);
    l->addWidget(m_label);
    // The label serves as the focus proxy, but the editor itself takes no focus, so the row shows
    // the value without accepting input.
    useFocusWidget(m_label);
    setFocusPolicy(Qt::NoFocus);
}

void FormattedEditor::setValue(const QVariant &value)
{
    m_value = value;
    // The Formatted kind applies the display format here, with no lookup list.
    m_label->setText(editorDisplayText(properties(), value));
    setModified(false);
}

QWidget *FormattedEditor::focusWidget() const
{
    return m_label;
}

// --- factory -------------------------------------------------------------------

RowEditor *createRowEditor(const EditorProperties &properties, LookupList *lookup, QWidget *parent)
{
    // The Lookup kind gets the shared list, which may be null and then leaves the combo empty. A
    // kind the switch doesn't handle falls back to a text editor.
    switch (properties.kind) {
    case EditorKind::Text:
    case EditorKind::ButtonText:
        return new TextEditor(properties, parent);
    case EditorKind::DateTime:
        return new DateTimeEditor(properties, parent);
    case EditorKind::Lookup:
        return new LookupEditor(properties, lookup, parent);
    case EditorKind::PickList:
        return new PickListEditor(properties, parent);
    case EditorKind::CodeList:
        return new CodeListEditor(properties, parent);
    case EditorKind::Spin:
        return new SpinEditor(properties, parent);
    case EditorKind::Memo:
        return new MemoEditor(properties, parent);
    case EditorKind::Formatted:
        return new FormattedEditor(properties, parent);
    }
    return new TextEditor(properties, parent);
}

}  // namespace widgets
