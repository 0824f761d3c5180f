/*
 * Builds the service pop-up's rows and the sub-category menu from the service table.
 * listedServiceRows filters and sorts the services; rowsAlphabetically and rowsInUseOrder put
 * existing rows into another order. A row is a service name with its "&" doubled, so it has to go
 * through serviceNameOfRow before it is looked up. subCategoryMenu writes the chosen value into
 * each tag behind a prefix, and subCategoryOfTag takes it out again. The table is read afresh at
 * each call; just the last sort is remembered between calls.
 */
#include "mainwindow/service_rows.h"

#include <QLocale>
#include <QStringMatcher>

#include <algorithm>

#include "framework/text/collation.h"
#include "framework/text/dictionary.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "store/category_helpers.h"
#include "store/service_table.h"
#include "store/store_state.h"

namespace mainwindow {

namespace t = fw::text;

namespace {

bool kindPasses(const QString& kind, int32_t i, const store::ServiceRecordClass& r)
{
    if (kind.isEmpty())
        return true;
    // Services that are neither bookmarks nor text clips are split by web address: "Login" takes
    // those with one, "Other" those without. A kind not named here lists nothing.
    const bool bookmark = store::isBookmarkService(i);
    const bool textclip = store::isTextclipOnlyService(i);
    if (t::eq(kind, u"Bookmark"))
        return bookmark;
    if (t::eq(kind, u"Textclip"))
        return textclip;
    if (t::eq(kind, u"Login"))
        return !bookmark && !textclip && !r.ServiceWebAddress.isEmpty();
    if (t::eq(kind, u"Other"))
        return !bookmark && !textclip && r.ServiceWebAddress.isEmpty();
    return false;
}

bool categoryPasses(const QString& category, int32_t i, const store::ServiceRecordClass& r)
{
    // "TextClip" and "Bookmark" also gather services by kind, whatever category they are filed in.
    // The service's own category is tested first, so one filed under such a name passes even if it
    // is of another kind.
    if (t::eq(category, u"All") || t::eq(category, r.ServiceCategory))
        return true;
    if (t::eq(category, u"TextClip"))
        return store::isTextclipOnlyService(i);
    if (t::eq(category, u"Bookmark"))
        return store::isBookmarkService(i);
    return false;
}

// The text after the last "-" of a sort key, read as an index.
long indexOfKey(const QString& key)
{
    // "000012-7" gives 7. Searching from the end finds the separator just before the index.
    return long(fw::val(QStringView(key).sliced(key.lastIndexOf(u'-') + 1)));
}

// The folded form of a text, as fw::text::toCaseFolded gives it, with a
// quick path for plain ASCII (there folding only lowers A to Z): the list
// folds every listed name.
QString folded(const QString& text)
{
    const qsizetype n = text.size();
    const QChar* in = text.constData();
    for (qsizetype i = 0; i < n; ++i)
        if (in[i].unicode() >= 0x80)
            return t::toCaseFolded(text);
    // The buffer starts uninitialised, so the loop below has to write every character, changed or
    // not.
    QString out(n, Qt::Uninitialized);
    QChar* o = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i].unicode();
        o[i] = QChar(c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c);
    }
    return out;
}

// The rows of the last list and their order. An unlock lists the services
// twice from the same rows (the category pop-up's Change and then the
// rebuild itself), and the order is a function of the rows and the locale
// alone, so the second sort is taken from here.
struct LastSort {
    QLocale locale;
    QStringList rows;
    QStringList sorted;
};

QStringList sortedOnce(QStringList rows)
{
    static LastSort last;
    // Fewer than two rows need no sorting, and returning here leaves the remembered list in place.
    if (rows.size() < 2)
        return rows;
    if (rows != last.rows || QLocale() != last.locale) {
        last.locale = QLocale();
        // The unsorted rows are saved before the sort reorders them in place; they are what the
        // next call is compared with.
        last.rows = rows;
        t::sortAlphabetically(rows);
        last.sorted = std::move(rows);
    }
    return last.sorted;
}

QString leftPadded(const QString& text, qsizetype width)
{
    // Leading zeros make text order agree with number order for texts up to the width; a longer
    // text is not cut.
    return text.size() >= width ? text : QString(width - text.size(), u'0') + text;
}

} // namespace

QString serviceRowText(const QString& name)
{
    // "A&B" becomes "A&&B"; serviceNameOfRow turns it back.
    return name.contains(u'&') ? t::replaceAllExact(name, u"&", u"&&") : name;
}

QString serviceNameOfRow(const QString& row)
{
    return t::replaceAllExact(row, u"&&", u"&");
}

QStringList listedServiceRows(const ServiceListFilter& filter)
{
    const store::StoreState& s = store::state();

    // A leading "%" asks for a match anywhere in the name instead of at its start. Every "%" is
    // then removed, so "%a%b" looks for "ab", and "%" alone leaves an empty search that filters
    // nothing.
    QString search = filter.search;
    const bool substring = search.startsWith(u'%');
    if (substring)
        search.remove(u'%');
    // Both the search and each name are folded, so the case-sensitive matcher still ignores letter
    // case.
    const QString foldedSearch = folded(search);
    const QStringMatcher matcher(foldedSearch, Qt::CaseSensitive);

    // "Work/Mail" gives the upper level "Work" and the lower level "Mail". The lower level counts
    // only together with an upper one.
    const QString upper = t::nthField(filter.subcategory, u"/", 1);
    const QString lower = t::nthField(filter.subcategory, u"/", 2);

    QStringList rows;
    const long count = s.Services.count();
    for (long k = 0; k < count; ++k) {
        // The index is the position in the whole table, including entries skipped as not live,
        // because the kind tests look the service up by it.
        const int32_t i = int32_t(k);
        const store::ServiceRecordClass& r = s.Services.at(k);
        if (!store::isLiveService(r))
            continue;
        if (!kindPasses(filter.kind, i, r))
            continue;
        if (!categoryPasses(filter.category, i, r))
            continue;
        const QString& name = r.ServiceName;
        if (!search.isEmpty()) {
            if (substring ? matcher.indexIn(folded(name)) < 0 : !t::startsWith(name, search))
                continue;
        }
        if (!upper.isEmpty()) {
            const QString& sub = r.ServiceSubCategory;
            if (!t::eq(t::nthField(sub, u"/", 1), upper))
                continue;
            if (!lower.isEmpty() && !t::eq(t::nthField(sub, u"/", 2), lower))
                continue;
        }
        rows.append(serviceRowText(name));
    }
    return sortedOnce(std::move(rows));
}

QStringList rowsAlphabetically(const fw::Array<QString>& rows)
{
    // Sorts a copy; the caller's array keeps its order.
    QStringList sorted(rows.begin(), rows.end());
    t::sortAlphabetically(sorted);
    return sorted;
}

QStringList rowsInUseOrder(const fw::Array<QString>& rows, UseOrder order)
{
    const store::StoreState& s = store::state();
    const fw::Dictionary<int32_t> index = store::buildServiceNameIndex();
    const long count = s.Services.count();

    // Used services get a sortable key ending in their table index; never-used ones go to the tail
    // in the order they came. Rows whose name is not in the index are dropped.
    QStringList keys;
    QStringList tail;
    for (const QString& row : rows) {
        const QString name = serviceNameOfRow(row);
        if (!index.hasKey(name))
            continue;
        const int32_t i = index.value(name);
        if (i < 0 || i >= count)
            continue;
        const QString indexText = fw::format(double(i), u"#");
        if (order == UseOrder::MostUsed) {
            const int32_t uses = s.Services.at(i).ServiceUseCount;
            // Twelve uses at index 7 give "000012-7". Six digits keep text order equal to count
            // order up to 999999.
            if (uses >= 1)
                keys.append(fw::format(double(uses), u"000000") + u'-' + indexText);
            else
                tail.append(row);
        } else {
            // An empty time becomes fourteen zeros, reads as 0 and sends the row to the tail.
            const QString stamp = leftPadded(s.Services.at(i).ServiceLastUseTime, 14);
            if (fw::val(stamp) > 0)
                keys.append(stamp + u'-' + indexText);
            else
                tail.append(row);
        }
    }
    t::sortTexts(keys);

    QStringList result;
    // The keys are sorted ascending, so walking them backwards puts the most used or most recent
    // service first.
    for (auto it = keys.crbegin(); it != keys.crend(); ++it) {
        const long i = indexOfKey(*it);
        if (i >= 0 && i < count)
            result.append(serviceRowText(s.Services.at(i).ServiceName));
    }
    result += tail;
    return result;
}

fw::MenuSpec subCategoryMenu(const QString& category, const fw::Array<QString>& history)
{
    const store::StoreState& s = store::state();

    // Upper level -> its lower levels, both compared ignoring case.
    fw::Dictionary<QStringList> tree;
    for (long k = 0; k < s.Services.count(); ++k) {
        const store::ServiceRecordClass& r = s.Services.at(k);
        if (!t::eq(r.ServiceCategory, category) || !store::isLiveService(r))
            continue;
        const QString& sub = r.ServiceSubCategory;
        const QString upper = t::nthField(sub, u"/", 1);
        if (upper.isEmpty())
            continue;
        // The lookup creates the entry even when there is no lower level, so that an upper level
        // on its own still reaches the menu.
        QStringList& lowers = tree[upper];
        const QString lower = t::nthField(sub, u"/", 2);
        if (!lower.isEmpty() && t::indexOf(lowers, lower) < 0)
            lowers.append(lower);
    }

    fw::MenuSpec menu;
    menu.add(QStringLiteral("All"), kSubCategoryAllTag);
    for (const QString& entry : history)
        menu.add(entry, QStringLiteral("history:") + entry);
    // Without sub-categories the menu ends here, which avoids a separator with nothing below it.
    if (tree.isEmpty())
        return menu;
    menu.addSeparator();

    QStringList uppers;
    for (const auto& [name, lowers] : tree.entries())
        uppers.append(name);
    t::sortAlphabetically(uppers);
    for (const QString& upper : uppers) {
        QStringList lowers = tree.value(upper);
        // An upper level without lower ones can be chosen itself, with a tag such as "upper:Work".
        // Otherwise it is added without a tag and its children carry the choice, as in
        // "lower:Work/Mail".
        if (lowers.isEmpty()) {
            menu.add(upper, QStringLiteral("upper:") + upper);
            continue;
        }
        t::sortAlphabetically(lowers);
        fw::MenuSpec::Item& item = menu.add(upper);
        for (const QString& lower : lowers)
            item.children.push_back({ lower, QStringLiteral("lower:") + upper + u'/' + lower });
    }
    return menu;
}

QString subCategoryOfTag(const QString& tag)
{
    // Cutting at the first colon keeps later ones in the value: "history:a:b" gives "a:b". A tag
    // without a colon gives the empty text.
    const qsizetype colon = tag.indexOf(u':');
    return colon < 0 ? QString() : tag.mid(colon + 1);
}

void recordSubCategoryChoice(fw::Array<QString>& history, const QString& value)
{
    const long at = t::indexOf(history, value);
    // A value already present moves to the front instead of being added twice; the length stays
    // the same, so no trimming is needed.
    if (at >= 0) {
        history.remove(at);
        history.insert(0, value);
        return;
    }
    history.insert(0, value);
    // ubound() is the last index, so the loop drops the oldest entries until at most six remain.
    while (history.ubound() >= 6)
        history.remove(history.ubound());
}

} // namespace mainwindow
