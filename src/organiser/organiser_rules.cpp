#include "organiser/organiser_rules.h"

#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "store/service_table.h"

namespace organiser {

namespace t = fw::text;

namespace {

const QString kSlash = QStringLiteral("/");
const QString kTab = QStringLiteral("\t");

} // namespace

QString upperLevel(const QString& subCategory)
{
    return t::nthField(subCategory, kSlash, 1);
}

QString lowerLevel(const QString& subCategory)
{
    return t::nthField(subCategory, kSlash, 2);
}

QString joinSubcategory(const QString& upper, const QString& lower)
{
    if (upper.isEmpty())
        return QString();
    return lower.isEmpty() ? upper : upper + kSlash + lower;
}

QString dragText(const QStringList& names)
{
    QString text;
    for (const QString& name : names)
        text += kTab + name;
    return text;
}

QStringList droppedNames(const QString& text)
{
    t::Splitter splitter;
    QStringList names;
    if (!splitter.split(text, kTab))
        return names;
    for (const QString& item : splitter.items())
        if (!item.isEmpty())
            names.append(item);
    return names;
}

bool isDropTarget(DropList list, int row, int listCount)
{
    const int first = list == DropList::LowerLevel ? 0 : 1;
    return row >= first && row < listCount;
}

QString refusedCategoryName(const QString& name)
{
    if (t::trim(name).isEmpty())
        return QStringLiteral("Please enter a valid category name.");
    if (t::eq(name, QStringView(store::kCategoryAll)) || t::eq(name, QStringView(store::kCategoryDeleted)))
        return QStringLiteral("The names \"All\" and \"Deleted\" are reserved and cannot be given to a category.");
    return QString();
}

QString refusedSubcategoryName(const QString& name)
{
    if (name.isEmpty())
        return QStringLiteral("Please enter a valid subcategory name.");
    if (name.contains(kSlash))
        return QStringLiteral("A subcategory name cannot contain \"/\".");
    return QString();
}

QString renamedJobCategories(const QString& categories, const QString& oldName, const QString& newName)
{
    const QString wrapped = kTab + categories + kTab;
    const QString find = kTab + oldName + kTab;
    if (t::inStr(wrapped, find) <= 0)
        return categories;
    const QString replaced = t::replace(wrapped, find, kTab + newName + kTab);
    return replaced.mid(1, replaced.size() - 2);
}

QString shownWebAddress(const QString& address)
{
    if (address.isEmpty() || t::startsWith(address, u"http://") || t::startsWith(address, u"https://"))
        return address;
    return QStringLiteral("http://") + address;
}

QString openedWebAddress(const QString& address)
{
    return address.contains(QStringLiteral("://")) ? address : QStringLiteral("http://") + address;
}

QString serviceCountText(long count)
{
    if (count == 1)
        return QStringLiteral("1 service found");
    return fw::format(double(count), u"#") + QStringLiteral(" services found");
}

bool passesSearch(const QString& name, const QString& search)
{
    if (search.startsWith(QLatin1Char('%'))) {
        QString rest = search;
        rest.remove(QLatin1Char('%'));
        return rest.isEmpty() || t::contains(name, rest);
    }
    return search.isEmpty() || t::startsWith(name, search);
}

} // namespace organiser
