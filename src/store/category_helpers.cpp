#include "store/category_helpers.h"

#include "framework/text/collation.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/time/clock.h"
#include "store/links.h"
#include "store/service_table.h"
#include "store/store_state.h"

namespace store {

namespace t = fw::text;

namespace {

constexpr long kCategoryNameLimit = 30;

// Keeps the characters whose code is 32 or more.
QString withoutControlCharacters(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c.unicode() >= 32)
            out.append(c);
    return out;
}

bool inList(const QString& s, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* n : names)
        if (t::eq(s, QStringView(n)))
            return true;
    return false;
}

void fillCategoryPopup(PopupRows& popup)
{
    popup.deleteAllRows();
    for (const QString& name : state().CategoryNameArray) {
        popup.addRow(name);
        if (t::eq(name, QStringView(kCategoryJobPasswords)))
            popup.addSeparator();
    }
}

// Selects a row by index. A pop-up that holds no rows yet (its window has not
// been filled) has no row to select and is left alone.
void selectRow(PopupRows& popup, long row)
{
    if (row < popup.listCount())
        popup.setListIndex(row);
}

} // namespace

void sortCategories()
{
    TextArray& c = state().CategoryNameArray;
    t::sortAlphabetically(c);
    for (const char16_t* reserved :
         { kCategoryJobPasswords, kCategoryUnsorted, kCategoryTextclip, kCategoryBookmark, kCategoryAll }) {
        const long at = t::indexOf(c, QStringView(reserved));
        if (at >= 0) {
            c.remove(at);
            c.insert(0, QString::fromUtf16(reserved));
        }
    }
}

bool isReservedCategoryName(const QString& name)
{
    return inList(name,
                  { kCategoryTextclip, kCategoryBookmark, kCategoryJobPasswords, kCategoryUnsorted, kCategoryAll });
}

QString addCategoryIfNew(const QString& categoryName, bool rebuildMenus)
{
    if (t::eq(categoryName, QStringView(kCategoryDeleted)))
        return categoryName;
    if (categoryName.isEmpty())
        return QString::fromUtf16(kCategoryUnsorted);
    const QString cut = t::left(categoryName, kCategoryNameLimit);
    if (t::indexOf(state().CategoryNameArray, cut) >= 0)
        return cut;
    state().CategoryNameArray.append(cut);
    sortCategories();
    if (rebuildMenus)
        rebuildCategoryMenus();
    return cut;
}

void rebuildCategoryMenus()
{
    StoreState& s = state();
    Links& w = links();

    PopupRows& combo = w.serviceEditor->serviceCategoryComboBox();
    PopupRows& editorPopup = w.serviceEditor->serviceCategoryPopupMenu();
    combo.deleteAllRows();
    editorPopup.deleteAllRows();
    for (const QString& name : s.CategoryNameArray) {
        if (t::eq(name, QStringView(kCategoryAll)))
            continue;
        combo.addRow(name);
        editorPopup.addRow(name);
    }
    long chosen = -1;
    long unsortedRow = -1;
    for (long row = 0; row < combo.listCount(); ++row) {
        const QString text = combo.list(row);
        if (t::eq(text, s.LastSelectedCategory)) {
            chosen = row;
            break;
        }
        if (unsortedRow < 0 && t::eq(text, QStringView(kCategoryUnsorted)))
            unsortedRow = row;
    }
    combo.setListIndex(chosen >= 0 ? chosen : unsortedRow);

    fillCategoryPopup(w.mainWindow->categoryPopupMenu());
    fillCategoryPopup(w.floater->categoryPopupMenu());

    w.mainWindow->setClickOnCategoryPopupMenu(true);
    selectCategoryInPopups(s.LastSelectedCategory);
}

void selectCategoryInPopups(const QString& categoryName)
{
    Links& w = links();
    PopupRows& mainPopup = w.mainWindow->categoryPopupMenu();
    long row = 0;
    for (long r = 0; r < mainPopup.listCount(); ++r) {
        if (t::eq(mainPopup.list(r), categoryName)) {
            row = r;
            break;
        }
    }
    const bool mainVisible = w.mainWindow->isVisible();
    const bool floaterVisible = w.floater->isVisible();
    if (!mainVisible && !floaterVisible) {
        selectRow(mainPopup, row);
        selectRow(w.floater->categoryPopupMenu(), row);
    } else if (mainVisible) {
        w.mainWindow->setClickOnCategoryPopupMenu(true);
        selectRow(mainPopup, row);
    } else {
        w.floater->setClickOnCategoryPopupMenu(true);
        selectRow(w.floater->categoryPopupMenu(), row);
    }
    state().CategoryChoiceRestored = true;
}

void selectServiceInMenus(const QString& serviceName)
{
    Links& w = links();
    PopupRows& menu = w.mainWindow->serviceMenu();
    long row = 0;
    for (long r = 0; r < menu.listCount(); ++r) {
        if (t::eq(menu.list(r), serviceName)) {
            row = r;
            break;
        }
    }
    selectRow(menu, row);
    selectRow(w.floater->serviceMenu(), row);
}

int32_t findSelectedServiceIndex()
{
    Links& w = links();
    const QString shown = w.mainWindow->serviceMenu().text();
    if (shown == u" ")
        return -1;
    const QString name = t::replaceAllExact(shown, u"&&", u"&");
    const QString category = w.mainWindow->categoryPopupMenu().text();
    const bool all = t::eq(category, QStringView(kCategoryAll));
    const StoreState& s = state();
    for (long i = 0; i < s.Services.count(); ++i) {
        const ServiceRecordClass& r = s.Services.at(i);
        // Deletion marks never stand for the service the user picked.
        if (!isLiveService(r))
            continue;
        if ((all || t::eq(r.ServiceCategory, category)) && t::eq(r.ServiceName, name))
            return int32_t(i);
    }
    return -1;
}

bool isBookmarkService(int32_t index)
{
    const ServiceTable& services = state().Services;
    if (index < 0 || index >= services.count())
        return false;
    const ServiceRecordClass& r = services.at(index);
    if (r.ServiceWebAddress.isEmpty())
        return false;
    return t::eq(r.ServiceCategory, QStringView(kCategoryBookmark))
           || (t::eq(r.ServiceUsername, QStringView(kNoUsername))
               && t::eq(r.ServicePassword, QStringView(kNoPassword)));
}

bool isTextclipOnlyService(int32_t index)
{
    const ServiceTable& services = state().Services;
    if (index < 0 || index >= services.count())
        return false;
    const ServiceRecordClass& r = services.at(index);
    return t::eq(r.ServiceUsername, QStringView(kNoUsername)) && t::eq(r.ServicePassword, QStringView(kNoPassword))
           && r.ServiceWebAddress.isEmpty() && !r.ServiceNotes.isEmpty();
}

fw::Dictionary<int32_t> buildServiceNameIndex()
{
    fw::Dictionary<int32_t> index;
    long i = 0;
    for (const ServiceRecordClass& service : state().Services) {
        if (isLiveService(service))
            index.set(service.ServiceName, int32_t(i));
        ++i;
    }
    return index;
}

QString makeUniqueServiceName(const QString& name)
{
    const ServiceTable& services = state().Services;
    QString candidate = name;
    long counter = 0;
    while (services.indexOfName(candidate) >= 0) {
        candidate = name + fw::format(double(counter), u"#");
        ++counter;
    }
    return candidate;
}

QString validateUsernamePasswordTitles(const QString& pair)
{
    QString result = QStringLiteral("Username/Password");
    const QStringList fields = pair.split(u'/');
    if (fields.size() != 2)
        return result;
    const QString& a = fields[0];
    const QString& b = fields[1];
    if (a.isEmpty() || b.isEmpty() || t::len(a) + t::len(b) >= 30)
        return result;
    if (inList(a, { u"Username", u"Name", u"Account No", u"Access No" })
        && inList(b, { u"Password", u"Serial No", u"Runtime Key", u"PIN", u"Code" }))
        result = a + u'/' + b;
    return result;
}

QString validateTimestamp(const QString& stamp)
{
    for (QChar c : stamp)
        if (c.unicode() < '0' || c.unicode() > '9')
            return fw::format(fw::now().totalSeconds(), u"#");
    return stamp;
}

QString cleanServiceName(const QString& text)
{
    QString s = withoutControlCharacters(text);
    s = t::replaceAll(s, u"&#8217;", u"'");
    s = t::replaceAllExact(s, u"_", u"-");
    while (s.contains(QStringLiteral("  ")))
        s = t::replaceAllExact(s, u"  ", u" ");
    return s;
}

QString stripControlCharacters(const QString& text)
{
    return withoutControlCharacters(text);
}

} // namespace store
