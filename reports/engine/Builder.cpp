/*
 * Lays a report template out into prepared pages of positioned items, using named datasets.
 * buildReport runs one Builder. For each template page it compiles the bands once, picks the first
 * title, page header, page footer, summary and master band, and walks the master dataset's rows,
 * closing and opening group bands whenever group keys change. The Builder is also the
 * ExpressionContext that expressions run against: master fields read at m_row, other datasets at
 * their own current row, and aggregates loop over the rows of m_scope. Evaluated bands are placed
 * at a vertical cursor that breaks and splits them across pages, and total-page marks are filled
 * in once the last page exists.
 */
#include "reports/engine/Builder.h"

#include "reports/engine/DisplayFormat.h"
#include "reports/engine/Expression.h"
#include "reports/engine/ReportError.h"
#include "reports/engine/TextLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <optional>

namespace reports {

void DatasetMap::insert(const QString &name, const ReportDataset *dataset)
{
    // Keys are lower-cased so lookups ignore case, while the stored original spelling is what
    // names() returns. A name that differs from an earlier one only in case replaces it.
    m_map.insert(name.toLower(), {name, dataset});
}

void DatasetMap::remove(const QString &name)
{
    m_map.remove(name.toLower());
}

const ReportDataset *DatasetMap::find(const QString &name) const
{
    const auto it = m_map.constFind(name.toLower());
    return it == m_map.constEnd() ? nullptr : it->second;
}

QStringList DatasetMap::names() const
{
    QStringList names;
    for (const auto &entry : m_map)
        names << entry.first;
    // The sorted list is what the missing-dataset errors below show as the datasets that are
    // available.
    names.sort(Qt::CaseInsensitive);
    return names;
}

namespace {

// Stands for the page count until the last page is made.
const QChar kTotalPagesMark(0xE000);
// Tolerance for height comparisons, so a band that exceeds the room only by rounding still fits.
constexpr double kEpsilon = 0.01;   // mm
constexpr int kProgressStep = 100;  // rows between progress reports

// A template object prepared once per template page by compile: its text template or picture
// expression parsed, and its picture file already read.
struct CompiledObject {
    const ReportObject *object = nullptr;
    TextTemplate text;                     // text and barcode
    std::optional<Expression> pictureField;
    QByteArray fileImage;                  // picture file, read once
    // Copied onto every evaluated item, so run knows which texts still hold the page-count mark.
    bool usesTotalPages = false;
};

struct CompiledBand {
    const Band *band = nullptr;
    QVector<CompiledObject> objects;
    std::optional<Expression> condition;   // group header
};

// A band evaluated for one row: its items relative to the band's top-left.
struct BandInstance {
    double height = 0;
    QVector<PreparedItem> items;
    QVector<bool> totalPages;   // per item: its text waits for the page count
};

// A half-open range of master rows that aggregates loop over; {3, 7} covers rows 3 to 6, and {0,
// 0} covers none.
struct Scope {
    int begin = 0;
    int end = 0;
};

// A dataset with a field's column index. A null dataset means the expression is not a bare field.
struct ResolvedField {
    const ReportDataset *dataset = nullptr;
    int index = -1;
};

class Builder : public ExpressionContext {
public:
    Builder(std::shared_ptr<const ReportTemplate> report, const DatasetMap &datasets, const BuildOptions &options)
        : m_template(std::move(report)), m_datasets(datasets), m_options(options)
    {
        // A fixed time from the options gives reproducible Date and Time values. Otherwise a
        // single reading taken here serves the whole build.
        m_now = options.now.isValid() ? options.now : QDateTime::currentDateTime();
    }

    PreparedReport run()
    {
        m_result.source = m_template;
        m_result.title = m_template->title;
        for (const ReportPage &page : m_template->pages)
            buildPage(page);
        // The page count is known only after every template page is built. Each recorded (page,
        // item) pair then has its mark replaced, so "Page 3 of " plus the mark becomes "Page 3 of
        // 12" when twelve pages were made.
        const QString total = QString::number(m_result.pages.size());
        for (const auto &[page, item] : m_waitingForTotal)
            m_result.pages[page].items[item].text.replace(kTotalPagesMark, total);
        return std::move(m_result);
    }

    // --- ExpressionContext -------------------------------------------------------

    QVariant field(const QString &dataset, const QString &field) override
    {
        const ResolvedField f = resolve(dataset, field);
        const int row = rowOf(f.dataset);
        // A dataset with no current row (a negative row) gives an invalid QVariant instead of a
        // read.
        return row < 0 ? QVariant() : f.dataset->value(row, f.index);
    }

    QVariant variable(const QString &name) override
    {
        if (name == QLatin1String("Page#"))
            return m_pageNumber;
        // Returns the mark itself, so any text built from it carries the placeholder until run
        // replaces it.
        if (name == QLatin1String("TotalPages#"))
            return QString(kTotalPagesMark);
        if (name == QLatin1String("Line#"))
            return m_line;
        if (name == QLatin1String("Date"))
            return m_now.date();
        if (name == QLatin1String("Time"))
            return m_now.time();
        return QVariant();
    }

    QVariant aggregate(Aggregate kind, const Expression *argument) override
    {
        const Scope scope = m_scope;
        // Count with no argument counts the scope's rows directly, clamped to zero for an empty
        // scope.
        if (kind == Aggregate::Count && !argument)
            return qlonglong(std::max(0, scope.end - scope.begin));
        // The loop moves m_row through the scope to evaluate the argument on each row. The
        // caller's row is saved and put back, including before the throw.
        const int savedRow = m_row;
        qlonglong count = 0;
        double sum = 0;
        qlonglong integerSum = 0;
        bool integral = true;
        QVariant best;
        for (int r = scope.begin; r < scope.end; ++r) {
            m_row = r;
            const QVariant v = argument->evaluate(*this);
            // Empty values are skipped, so Count counts only non-empty values and Avg divides by
            // that count.
            if (isEmptyValue(v))
                continue;
            ++count;
            if (kind == Aggregate::Min || kind == Aggregate::Max) {
                // The first non-empty value becomes best, and later values replace it only when
                // compareValues ranks them strictly lower (Min) or higher (Max).
                const int c = best.isValid() ? compareValues(v, best) : 0;
                if (!best.isValid() || (kind == Aggregate::Min ? c < 0 : c > 0))
                    best = v;
            } else if (kind == Aggregate::Sum || kind == Aggregate::Avg) {
                if (!isNumber(v)) {
                    m_row = savedRow;
                    throw ReportError(QStringLiteral("%1 toplanamaz: \"%2\" bir sayı değil")
                                          .arg(argument->source(), displayValue(v)));
                }
                // Any double or float turns Sum into a double result. Otherwise integers add up
                // exactly, so 2 and 3 give qlonglong 5, while 2 and 0.5 give 2.5.
                const int type = v.metaType().id();
                if (type == QMetaType::Double || type == QMetaType::Float)
                    integral = false;
                sum += v.toDouble();
                integerSum += v.toLongLong();
            }
        }
        m_row = savedRow;
        switch (kind) {
        case Aggregate::Count:
            return count;
        case Aggregate::Sum:
            return integral ? QVariant(integerSum) : QVariant(sum);
        case Aggregate::Avg:
            // Avg over no non-empty values is an invalid QVariant; Min and Max then return the
            // still-invalid best.
            return count ? QVariant(sum / double(count)) : QVariant();
        default:
            return best;
        }
    }

private:
    // --- fields -----------------------------------------------------------------

    ResolvedField resolve(const QString &dataset, const QString &field)
    {
        // A separator character between the two names keeps pairs such as "ab","c" and "a","bc" on
        // different keys.
        const QString key = dataset + QChar(0x1f) + field;
        const auto it = m_fields.constFind(key);
        if (it != m_fields.constEnd())
            return *it;
        ResolvedField f;
        // An unknown dataset or field throws a ReportError. Only successful lookups are cached, so
        // a failing reference throws again each time.
        f.dataset = m_datasets.find(dataset);
        if (!f.dataset)
            throw ReportError(QStringLiteral("Rapor şablonu \"%1\" veri kümesini kullanıyor; bu baskıda böyle bir "
                                             "veri kümesi yok (olanlar: %2).")
                                  .arg(dataset, m_datasets.names().join(QStringLiteral(", "))));
        f.index = f.dataset->fieldIndex(field);
        if (f.index < 0)
            throw ReportError(QStringLiteral("Rapor şablonu \"%1\" veri kümesinin \"%2\" alanını kullanıyor; "
                                             "bu veri kümesinde böyle bir alan yok.")
                                  .arg(dataset, field));
        m_fields.insert(key, f);
        return f;
    }

    int rowOf(const ReportDataset *dataset) const
    {
        // The master dataset follows the builder's own row counter. Any other dataset is read at
        // the row it reports as current.
        return dataset == m_master ? m_row : dataset->currentRow();
    }

    // --- compiling ----------------------------------------------------------------

    QByteArray readPicture(const QString &file) const
    {
        // An absolute path is tried as it is. A relative path is tried under each picture folder
        // in order, and the first file that opens is used.
        QStringList candidates;
        if (QDir::isAbsolutePath(file))
            candidates << file;
        else
            for (const QString &folder : m_options.pictureFolders)
                candidates << QDir::cleanPath(QDir(folder).filePath(file));
        for (const QString &path : candidates) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                return f.readAll();
        }
        return QByteArray();   // a missing picture prints as an empty box
    }

    CompiledBand compile(const Band &band)
    {
        CompiledBand c;
        c.band = &band;
        for (const ReportObject &object : band.objects) {
            CompiledObject o;
            o.object = &object;
            try {
                // Only text and barcode objects get a parsed text template, and only pictures with
                // a non-blank field get a picture expression.
                if (object.kind == ObjectKind::Text || object.kind == ObjectKind::Barcode)
                    o.text = TextTemplate::parse(object.text);
                if (object.kind == ObjectKind::Picture && !object.field.trimmed().isEmpty())
                    o.pictureField = Expression::parse(object.field);
            } catch (const ReportError &e) {
                // Parse errors are thrown again, prefixed with the band and object names.
                throw ReportError(QStringLiteral("%1 (%2): %3").arg(band.name, object.name, e.message()));
            }
            // The picture file is read here, once per template page, not once per row.
            if (object.kind == ObjectKind::Picture && !object.file.isEmpty())
                o.fileImage = readPicture(object.file);
            o.usesTotalPages = o.text.usesTotalPages();
            c.objects << o;
        }
        // A group header needs a non-blank condition, because printRows evaluates it on every row
        // as the group key.
        if (band.kind == BandKind::GroupHeader) {
            if (band.condition.trimmed().isEmpty())
                throw ReportError(QStringLiteral("Grup bandı %1 için koşul verilmemiş.").arg(band.name));
            try {
                c.condition = Expression::parse(band.condition);
            } catch (const ReportError &e) {
                throw ReportError(QStringLiteral("%1: %2").arg(band.name, e.message()));
            }
        }
        return c;
    }

    // --- evaluating ---------------------------------------------------------------

    // A bare field reference of an expression, resolved once; null dataset
    // when the expression is something else.
    ResolvedField fieldOf(const Expression &e)
    {
        // Cached by the expression's address, so each expression is checked and resolved only
        // once.
        const auto it = m_expressionFields.constFind(&e);
        if (it != m_expressionFields.constEnd())
            return *it;
        QString dataset;
        QString fieldName;
        // A non-field expression is cached as a null entry, so later calls go straight to
        // evaluation.
        const ResolvedField f = e.isField(&dataset, &fieldName) ? resolve(dataset, fieldName) : ResolvedField{};
        m_expressionFields.insert(&e, f);
        return f;
    }

    QString segmentText(const Expression &e, const QString &format, QVariant *value)
    {
        const ResolvedField f = fieldOf(e);
        if (f.dataset) {
            const int row = rowOf(f.dataset);
            // A bare field with no current row prints as empty text.
            if (row < 0)
                return QString();
            // The raw value is read only when the caller wants it or a display format needs it.
            // Otherwise the dataset's display text is used with trailing spaces cut, so "ABC   "
            // prints as "ABC".
            if (value || !format.isEmpty()) {
                const QVariant v = f.dataset->value(row, f.index);
                if (value)
                    *value = v;
                if (!format.isEmpty())
                    return formatValue(v, format);
            }
            QString text = f.dataset->displayText(row, f.index);
            while (text.endsWith(QLatin1Char(' ')))
                text.chop(1);
            return text;
        }
        const QVariant v = e.evaluate(*this);
        if (value)
            *value = v;
        return formatValue(v, format);
    }

    QString textOf(const CompiledObject &c, QVariant *value)
    {
        // When single() gives an expression, its value goes into the item unless it is a byte
        // array. A mixed template joins literals and formatted expressions and gives no value.
        if (const Expression *single = c.text.single()) {
            QVariant v;
            const QString text = segmentText(*single, c.object->format, &v);
            if (value && v.metaType().id() != QMetaType::QByteArray)
                *value = v;
            return text;
        }
        QString out;
        for (const TextTemplate::Segment &s : c.text.segments())
            out += s.expression ? segmentText(*s.expression, c.object->format, nullptr) : s.literal;
        return out;
    }

    QByteArray pictureOf(const CompiledObject &c)
    {
        // Picture order: non-empty bytes from the field, then the file read at compile time, then
        // the object's embedded imageData.
        if (c.pictureField) {
            const QVariant v = c.pictureField->evaluate(*this);
            if (v.metaType().id() == QMetaType::QByteArray && !v.toByteArray().isEmpty())
                return v.toByteArray();
        }
        if (!c.fileImage.isEmpty())
            return c.fileImage;
        return c.object->imageData;
    }

    BandInstance evaluate(const CompiledBand &band)
    {
        BandInstance inst;
        // Starts at the template height; stretching text can only make it taller.
        inst.height = band.band->height;
        QVector<int> stretched;
        for (const CompiledObject &c : band.objects) {
            const ReportObject &o = *c.object;
            PreparedItem item;
            item.object = &o;
            item.rect = o.rect;
            try {
                switch (o.kind) {
                case ObjectKind::Text:
                    item.text = textOf(c, &item.value);
                    // Such an item is never added, so it takes no place in items or totalPages.
                    if (item.text.isEmpty() && !o.frame.any() && !o.background.isValid())
                        continue;   // nothing would show
                    // A stretching text grows to the height its text needs, and the band grows to
                    // that item's bottom.
                    if (o.stretch) {
                        item.rect.setHeight(std::max(o.rect.height(), text::neededHeight(o, item.text)));
                        inst.height = std::max(inst.height, item.rect.bottom());
                        // The index is taken before the append below, so it is this item's
                        // position.
                        stretched << int(inst.items.size());
                    }
                    break;
                case ObjectKind::Barcode:
                    item.text = textOf(c, nullptr);
                    break;
                case ObjectKind::Picture:
                    item.image = pictureOf(c);
                    break;
                case ObjectKind::Line:
                case ObjectKind::Rectangle:
                    break;
                }
            } catch (const ReportError &e) {
                throw ReportError(QStringLiteral("%1 (%2): %3").arg(band.band->name, o.name, e.message()));
            }
            inst.items << std::move(item);
            // totalPages stays parallel to items, one flag for each added item.
            inst.totalPages << c.usesTotalPages;
        }
        // Stretching cells of a row end together, so their frames line up.
        for (int i : stretched) {
            QRectF &r = inst.items[i].rect;
            // For example, stretching cells ending at 10 and 18 mm make the band 18 mm tall, and
            // both cells then end at 18.
            r.setBottom(std::max(r.bottom(), inst.height));
        }
        return inst;
    }

    // --- placing ------------------------------------------------------------------

    PreparedPage &page() { return m_result.pages.last(); }

    void put(BandInstance &inst, double x, double y)
    {
        PreparedPage &p = page();
        for (int i = 0; i < inst.items.size(); ++i) {
            PreparedItem item = std::move(inst.items[i]);
            item.rect.translate(x, y);
            if (inst.totalPages.value(i))
                m_waitingForTotal.append({int(m_result.pages.size() - 1), int(p.items.size())});
            p.items.append(std::move(item));
        }
    }

    // Room left between the cursor and the top of the page-footer area.
    double available() const { return m_contentBottom - m_y; }

    // Places a band at the cursor: on this page when it fits, else on the
    // next; a band taller than a whole page is split across pages.
    void place(BandInstance inst, double x)
    {
        if (inst.height <= available() + kEpsilon) {
            put(inst, x, m_y);
            m_y += inst.height;
            m_bodyEmpty = false;
            return;
        }
        // A band that does not fit on a page that already has body content moves to a new page. If
        // it still does not fit there, or the body was empty, it is split.
        if (!m_bodyEmpty) {
            newPage();
            if (inst.height <= available() + kEpsilon) {
                put(inst, x, m_y);
                m_y += inst.height;
                m_bodyEmpty = false;
                return;
            }
        }
        split(std::move(inst), x);
    }

    void split(BandInstance inst, double x)
    {
        for (;;) {
            const double room = available();
            // With no room at all the loop could never move forward, so it throws instead.
            if (room <= kEpsilon)
                throw ReportError(QStringLiteral("Sayfada bantlara yer kalmıyor: kenar boşluklarını ya da sayfa "
                                                 "başlığı ve altlığının yüksekliğini küçültün."));
            if (inst.height <= room + kEpsilon) {
                put(inst, x, m_y);
                m_y += inst.height;
                m_bodyEmpty = false;
                return;
            }
            BandInstance here;
            BandInstance later;
            // The first part fills exactly the room left. The rest keeps the remaining height for
            // the next page.
            here.height = room;
            later.height = inst.height - room;
            for (int i = 0; i < inst.items.size(); ++i) {
                PreparedItem item = inst.items[i];
                const bool waits = inst.totalPages.value(i);
                // Items wholly above the break stay. Items starting below it, and non-text items
                // crossing it, move whole, shifted up by the room and clamped at zero: with room
                // 40, a picture from 30 to 50 starts at 0 in the next part. Text crossing the
                // break is split by lines.
                if (item.rect.bottom() <= room + kEpsilon) {
                    here.items << item;
                    here.totalPages << waits;
                } else if (item.rect.top() >= room - kEpsilon || item.object->kind != ObjectKind::Text) {
                    item.rect.moveTop(std::max(0.0, item.rect.top() - room));
                    later.items << item;
                    later.totalPages << waits;
                } else {
                    splitText(item, room, here, later, waits);
                }
            }
            put(here, x, m_y);
            m_bodyEmpty = false;
            // The remainder loops on the new page and may be split again.
            inst = std::move(later);
            newPage();
        }
    }

    // A text crossing the page's end: the lines that fit stay, the rest go on.
    static void splitText(PreparedItem item, double room, BandInstance &here, BandInstance &later, bool waits)
    {
        const ReportObject &o = *item.object;
        const QStringList lines = text::breakLines(item.text, o.font, item.rect.width(), o.wordWrap);
        const double lineHeight = text::lineHeight(o.font);
        // For example, room 40, top 30, padding 1 and line height 4 give floor(8 / 4) = 2 lines
        // that stay on this page.
        const int fit = int(std::floor((room - item.rect.top() - 2 * text::kPaddingY) / lineHeight));
        PreparedItem rest = item;
        // Split pieces carry only text; the value is dropped from both parts.
        rest.value = QVariant();
        // When not even one line fits, the whole text moves to the top of the next part.
        if (fit < 1) {
            rest.rect.moveTop(0);
            later.items << rest;
            later.totalPages << waits;
            return;
        }
        item.text = lines.mid(0, fit).join(QLatin1Char('\n'));
        item.value = QVariant();
        const double bottom = item.rect.bottom();
        item.rect.setBottom(room);
        here.items << item;
        here.totalPages << waits;
        if (fit < lines.size()) {
            rest.text = lines.mid(fit).join(QLatin1Char('\n'));
            // The rest keeps the height that crossed the break: bottom 50 with room 40 leaves 10
            // mm. When every line fits, nothing goes on.
            rest.rect = QRectF(item.rect.x(), 0, item.rect.width(), std::max(bottom - room, 0.0));
            later.items << rest;
            later.totalPages << waits;
        }
    }

    void printBand(const CompiledBand *band)
    {
        // Null means the template has no such band, so optional bands can be passed straight in.
        if (!band)
            return;
        // Closes any open column row first, so a full-width band starts below its tallest cell.
        endColumnRow();
        place(evaluate(*band), m_printable.left());
    }

    // Master data, one row, side by side when the band has columns.
    void printDataRow(const CompiledBand &band)
    {
        const Band &b = *band.band;
        if (b.columns <= 1) {
            printBand(&band);
        } else {
            // For example, a 180 mm printable width, 3 columns and a 6 mm gap give (180 - 12) / 3
            // = 56 mm per column unless columnWidth is set.
            const double width =
                b.columnWidth > 0 ? b.columnWidth : (m_printable.width() - b.columnGap * (b.columns - 1)) / b.columns;
            BandInstance inst = evaluate(band);
            // A new row starts at the first column, or when this cell would run past the content
            // bottom from the row's top.
            if (m_column == 0 || m_rowTop + inst.height > m_contentBottom + kEpsilon) {
                endColumnRow();
                if (inst.height > available() + kEpsilon && !m_bodyEmpty)
                    newPage();
                m_rowTop = m_y;
                m_rowHeight = 0;
                m_column = 0;
            }
            // Column c sits c × (width + gap) from the left edge, so column 2 of the example above
            // starts 124 mm in.
            put(inst, m_printable.left() + m_column * (width + b.columnGap), m_rowTop);
            m_bodyEmpty = false;
            m_rowHeight = std::max(m_rowHeight, inst.height);
            if (++m_column == b.columns)
                endColumnRow();
        }
        // The first and last master rows put on this page become the page footer's scope in
        // endPage.
        if (m_pageFirstRow < 0)
            m_pageFirstRow = m_row;
        m_pageLastRow = m_row;
    }

    void endColumnRow()
    {
        // With no open row nothing changes; otherwise the cursor moves below the tallest cell and
        // the row state resets.
        if (m_column == 0)
            return;
        m_y = m_rowTop + m_rowHeight;
        m_column = 0;
        m_rowHeight = 0;
    }

    void startPage()
    {
        PreparedPage p;
        p.size = m_setup.pageSize();
        p.landscape = m_setup.landscape;
        m_result.pages.append(p);
        ++m_pageNumber;
        m_y = m_printable.top();
        m_column = 0;
        m_rowHeight = 0;
        m_pageFirstRow = -1;
        m_pageLastRow = -1;
        // Title and page header aggregate over all master rows, so the current scope is swapped
        // out here and put back after.
        const Scope saved = m_scope;
        m_scope = m_all;
        if (m_firstPageOfSection && m_title) {
            BandInstance title = evaluate(*m_title);
            put(title, m_printable.left(), m_y);
            m_y += title.height;
        }
        if (m_pageHeader) {
            BandInstance header = evaluate(*m_pageHeader);
            put(header, m_printable.left(), m_y);
            m_y += header.height;
        }
        m_scope = saved;
        // The title takes room that a next page would give back; the page header does not.
        m_bodyEmpty = !(m_firstPageOfSection && m_title);
        m_firstPageOfSection = false;
    }

    void endPage()
    {
        if (!m_pageFooter)
            return;
        const Scope saved = m_scope;
        // The page footer aggregates only the rows printed on this page, or none when the page has
        // none.
        m_scope = m_pageFirstRow < 0 ? Scope{0, 0} : Scope{m_pageFirstRow, m_pageLastRow + 1};
        BandInstance footer = evaluate(*m_pageFooter);
        // The footer is anchored at the printable bottom by its template height, wherever the
        // cursor stopped.
        put(footer, m_printable.left(), m_printable.bottom() - m_pageFooter->band->height);
        m_scope = saved;
    }

    void newPage()
    {
        endPage();
        startPage();
    }

    void reportProgress(int done, int total)
    {
        // A progress callback that returns false stops the build by throwing Cancelled.
        if (m_options.progress && !m_options.progress(done, total))
            throw Cancelled();
    }

    // --- one page of the template -----------------------------------------------------

    void buildPage(const ReportPage &page)
    {
        m_setup = page.setup;
        m_printable = page.setup.printableRect();
        // The band pointers taken below point into m_compiled, so it is filled completely first
        // and left alone until the next template page.
        m_compiled.clear();
        m_compiled.reserve(page.bands.size());
        for (const Band &band : page.bands)
            m_compiled.append(compile(band));

        m_title = m_pageHeader = m_pageFooter = m_summary = m_masterBand = nullptr;
        QVector<const CompiledBand *> headers;
        QVector<const CompiledBand *> footers;
        for (const CompiledBand &c : m_compiled) {
            switch (c.band->kind) {
            case BandKind::ReportTitle:
                // The first band of each single kind is used and later ones are ignored. Group
                // headers and footers are kept in template order.
                m_title = m_title ? m_title : &c;
                break;
            case BandKind::PageHeader:
                m_pageHeader = m_pageHeader ? m_pageHeader : &c;
                break;
            case BandKind::PageFooter:
                m_pageFooter = m_pageFooter ? m_pageFooter : &c;
                break;
            case BandKind::Summary:
                m_summary = m_summary ? m_summary : &c;
                break;
            case BandKind::MasterData:
                m_masterBand = m_masterBand ? m_masterBand : &c;
                break;
            case BandKind::GroupHeader:
                headers << &c;
                break;
            case BandKind::GroupFooter:
                footers << &c;
                break;
            }
        }
        m_master = nullptr;
        if (m_masterBand) {
            const QString name = m_masterBand->band->dataset;
            // A master band without a dataset name, or naming an unknown dataset, throws before
            // anything is placed.
            if (name.isEmpty())
                throw ReportError(QStringLiteral("Veri bandı %1 için veri kümesi seçilmemiş.").arg(m_masterBand->band->name));
            m_master = m_datasets.find(name);
            if (!m_master)
                throw ReportError(QStringLiteral("Veri bandı %1 \"%2\" veri kümesini kullanıyor; bu baskıda böyle bir "
                                                 "veri kümesi yok (olanlar: %3).")
                                      .arg(m_masterBand->band->name, name, m_datasets.names().join(QStringLiteral(", "))));
        }
        // Without a master band there are no rows, so aggregates see an empty scope.
        const int rows = m_master ? m_master->rowCount() : 0;
        m_all = Scope{0, rows};
        m_scope = m_all;
        // Body bands must end above the page footer's height.
        m_contentBottom = m_printable.bottom() - (m_pageFooter ? m_pageFooter->band->height : 0);
        m_firstPageOfSection = true;
        // Row -1 makes master fields read as empty until the first row is printed.
        m_row = -1;
        m_line = 0;

        startPage();
        if (m_masterBand)
            printRows(rows, headers, footers);
        endColumnRow();
        if (m_summary) {
            // The summary sees the last row and all rows; with no rows m_row is -1 again.
            m_row = rows - 1;
            m_scope = m_all;
            printBand(m_summary);
        }
        endPage();
        // A final report with done equal to total, even when there were no rows.
        reportProgress(rows, rows);
    }

    void printRows(int rows, const QVector<const CompiledBand *> &headers, const QVector<const CompiledBand *> &footers)
    {
        const int levels = int(headers.size());
        // Group keys and where each group ends, worked out before printing so
        // that a group header can already count its rows.
        QVector<QVector<QVariant>> keys(levels);
        // Every group key is evaluated up front: one evaluation per group level per row.
        for (int level = 0; level < levels; ++level) {
            keys[level].resize(rows);
            for (int r = 0; r < rows; ++r) {
                m_row = r;
                keys[level][r] = headers[level]->condition->evaluate(*this);
            }
        }
        // A row stays in a group only if its key and every outer level's key match, so an inner
        // group ends whenever an outer key changes.
        auto sameGroup = [&](int level, int a, int b) {
            for (int l = 0; l <= level; ++l) {
                if (compareValues(keys[l][a], keys[l][b]) != 0)
                    return false;
            }
            return true;
        };
        // Returns the exclusive end of the group that starts at start.
        auto groupEnd = [&](int level, int start) {
            int end = start + 1;
            while (end < rows && sameGroup(level, start, end))
                ++end;
            return end;
        };
        // The footer of level L is the (levels-1-L)th footer after the master band.
        auto footerOf = [&](int level) -> const CompiledBand * {
            // With two levels, footers[0] closes level 1 and footers[1] closes level 0. A level
            // with no matching footer prints none.
            const int index = levels - 1 - level;
            return index < footers.size() ? footers[index] : nullptr;
        };

        QVector<int> groupStart(levels, 0);
        auto closeGroups = [&](int fromLevel, int end) {
            // Innermost groups close first. Each footer sees the group's last row and its rows as
            // scope.
            for (int level = levels - 1; level >= fromLevel; --level) {
                if (const CompiledBand *footer = footerOf(level)) {
                    m_row = end - 1;
                    m_scope = Scope{groupStart[level], end};
                    printBand(footer);
                }
            }
        };

        for (int r = 0; r < rows; ++r) {
            if (r % kProgressStep == 0)
                reportProgress(r, rows);
            // changed ends up as the outermost level whose key differs from the previous row, or
            // levels when none does; row 0 opens every level.
            int changed = levels;
            if (r == 0) {
                changed = 0;
            } else {
                for (int level = 0; level < levels; ++level) {
                    if (compareValues(keys[level][r], keys[level][r - 1]) != 0) {
                        changed = level;
                        break;
                    }
                }
            }
            if (changed < levels) {
                // Groups from the changed level inward are closed, then opened again, and line
                // numbers restart.
                if (r > 0)
                    closeGroups(changed, r);
                openGroups(headers, changed, r, groupStart, groupEnd);
                m_line = 0;
            }
            m_row = r;
            m_scope = m_all;
            // Line# counts from 1 within the innermost group, or over all rows when there are no
            // groups.
            ++m_line;
            printDataRow(*m_masterBand);
        }
        // Closes every still-open group after the last row.
        if (rows > 0 && levels > 0)
            closeGroups(0, rows);
    }

    template <typename GroupEnd>
    void openGroups(const QVector<const CompiledBand *> &headers, int fromLevel, int row, QVector<int> &groupStart,
                    const GroupEnd &groupEnd)
    {
        // All headers are evaluated before placing, so their total height is known. Each header's
        // scope is its own group's rows, so it can count them in advance.
        endColumnRow();
        QVector<BandInstance> instances;
        double height = 0;
        for (int level = fromLevel; level < headers.size(); ++level) {
            groupStart[level] = row;
            m_row = row;
            m_scope = Scope{row, groupEnd(level, row)};
            instances << evaluate(*headers[level]);
            height += instances.last().height;
        }
        // Only the outermost changed level's startNewPage counts, and never for the first row.
        const bool newPageWanted = row > 0 && headers[fromLevel]->band->startNewPage;
        // A group header stays with the group's first row.
        const double firstRow = m_masterBand ? m_masterBand->band->height : 0;
        // The headers plus one master band's height must fit, or a non-empty page is ended first,
        // so headers are not left alone at a page's foot.
        if (!m_bodyEmpty && (newPageWanted || height + firstRow > available() + kEpsilon))
            newPage();
        for (BandInstance &inst : instances)
            place(std::move(inst), m_printable.left());
    }

    std::shared_ptr<const ReportTemplate> m_template;
    const DatasetMap &m_datasets;
    BuildOptions m_options;
    QDateTime m_now;
    PreparedReport m_result;
    // Page and item indices of texts that still hold the page-count mark.
    QVector<std::pair<int, int>> m_waitingForTotal;
    // Field lookups by dataset and field name, cached for the whole build.
    QHash<QString, ResolvedField> m_fields;
    QHash<const Expression *, ResolvedField> m_expressionFields;

    // The template page being built.
    PageSetup m_setup;
    QRectF m_printable;
    double m_contentBottom = 0;
    QVector<CompiledBand> m_compiled;
    const CompiledBand *m_title = nullptr;
    const CompiledBand *m_pageHeader = nullptr;
    const CompiledBand *m_pageFooter = nullptr;
    const CompiledBand *m_summary = nullptr;
    const CompiledBand *m_masterBand = nullptr;
    const ReportDataset *m_master = nullptr;
    bool m_firstPageOfSection = true;

    // Where we are.
    int m_pageNumber = 0;
    // Vertical cursor in millimetres where the next full-width band goes.
    double m_y = 0;
    // True while the page body holds only the page header; place and split use it to choose
    // between a new page and splitting.
    bool m_bodyEmpty = true;
    int m_row = -1;
    int m_line = 0;
    Scope m_all;
    Scope m_scope;
    int m_pageFirstRow = -1;
    int m_pageLastRow = -1;
    // Open column row: the next column's index, the row's top, and its tallest cell so far.
    int m_column = 0;
    double m_rowTop = 0;
    double m_rowHeight = 0;
};

}  // namespace

PreparedReport buildReport(std::shared_ptr<const ReportTemplate> report, const DatasetMap &datasets,
                           const BuildOptions &options)
{
    // A null template gives an empty report without running a Builder.
    if (!report)
        return PreparedReport{};
    return Builder(std::move(report), datasets, options).run();
}

}  // namespace reports
