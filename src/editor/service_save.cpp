#include "editor/service_save.h"

#include <optional>

#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/time/clock.h"
#include "store/category_helpers.h"
#include "store/service_limits.h"
#include "store/service_table.h"
#include "store/store_state.h"

namespace editor {

namespace t = fw::text;

namespace {

// A deletion mark: a row whose update time reads negative. Any other row
// counts as a live service here, an unstamped one (0) included.
bool isDeletionMark(long i)
{
    return fw::val(store::state().Services.at(i).ServiceUpdateTime) < 0;
}

bool nameAt(long i, const QString& name)
{
    return t::eq(store::state().Services.at(i).ServiceName, name);
}

// Turns row i into a deletion mark stamped `stamp`, the way every deletion
// writes it, so that no old credentials travel with the mark.
void markDeleted(long i, const QString& stamp)
{
    store::ServiceRecordClass& r = store::state().Services.at(i);
    r.ServiceUpdateTime = u'-' + stamp;
    r.ServiceCategory = QString::fromUtf16(store::kCategoryDeleted);
    r.ServiceUsername = QStringLiteral("O");
    r.ServicePassword = QStringLiteral("O");
    r.ServiceNotes.clear();
    r.ServiceWebAddress.clear();
}

bool isNoSubcategory(const QString& level)
{
    return level.isEmpty() || t::eq(level, QStringView(kNoSubcategory));
}

SaveOutcome refused(const char16_t* message, bool selectNameStart = false)
{
    SaveOutcome o;
    o.message = QString::fromUtf16(message);
    o.selectNameStart = selectNameStart;
    return o;
}

// The first failing test's refusal, or nothing.
std::optional<SaveOutcome> testFields(const ServiceFields& f)
{
    if (f.name.isEmpty())
        return refused(messages::kEnterName, true);
    if (f.name.contains(u'_'))
        return refused(messages::kNoUnderscores, true);
    if (t::len(f.name) > store::kServiceNameLimit)
        return refused(messages::kNameTooLong, true);
    if (f.category.isEmpty())
        return refused(messages::kSelectCategory, true);
    if (t::eq(f.category, QStringView(store::kCategoryAll)) || t::eq(f.category, QStringView(store::kCategoryDeleted)))
        return refused(messages::kReservedCategory);
    if (t::len(f.category) > kCategoryNameLimit)
        return refused(messages::kCategoryTooLong);
    if (f.name.contains(u"&&"))
        return refused(messages::kNoDoubleAmpersands);
    if (!isNoSubcategory(f.upperSubcategory)
        && (f.upperSubcategory.contains(u'/')
            || (!isNoSubcategory(f.lowerSubcategory) && f.lowerSubcategory.contains(u'/'))))
        return refused(messages::kNoSlashInSubcategory);
    if (t::len(f.username) > store::kUsernameLimit)
        return refused(messages::kUsernameTooLong);
    if (t::len(f.password) > store::kPasswordLimit)
        return refused(messages::kPasswordTooLong);
    if (t::len(f.webAddress) > store::kWebAddressLimit)
        return refused(messages::kWebAddressTooLong);
    if (t::len(notesForStorage(f.notes)) > store::kNotesLimit)
        return refused(messages::kNotesTooLong);
    return std::nullopt;
}

// Whether another live service than `except` carries the name.
bool nameTaken(const QString& name, long except)
{
    for (long i = 0; i < store::serviceCount(); ++i)
        if (i != except && nameAt(i, name) && !isDeletionMark(i))
            return true;
    return false;
}

// Removes the deletion marks of the name other than rows `keep` and `edited`;
// returns how many of them lay before `edited`.
long removeDeletionMarks(const QString& name, long keep, long edited)
{
    long before = 0;
    for (long i = store::serviceCount() - 1; i >= 0; --i) {
        if (i == keep || i == edited || !nameAt(i, name) || !isDeletionMark(i))
            continue;
        store::state().Services.remove(i);
        if (i < edited)
            ++before;
    }
    return before;
}

} // namespace

QString joinSubcategory(const QString& upper, const QString& lower)
{
    if (isNoSubcategory(upper))
        return QString();
    if (isNoSubcategory(lower))
        return upper;
    return upper + u'/' + lower;
}

QString titlePair(const QString& usernameTitle, const QString& passwordTitle)
{
    return t::left(usernameTitle, t::len(usernameTitle) - 1) + u'/' + t::left(passwordTitle, t::len(passwordTitle) - 1);
}

QString notesForStorage(const QString& notes)
{
    const QString tab(QChar(9));
    QString n = t::replaceAllExact(notes, u"\r\n", tab);
    n = t::replaceAllExact(n, u"\r", tab);
    return t::replaceAllExact(n, u"\n", tab);
}

SaveOutcome saveService(ServiceFields& f, SaveMode mode, int32_t& editedIndex)
{
    store::StoreState& s = store::state();

    // Trimmed before the tests and the placeholders, so that a name or a
    // user name of blanks only is neither stored empty (the loader drops
    // such a service) nor let through as a name.
    f.name = t::trim(f.name);
    f.username = t::trim(f.username);
    f.password = t::trim(f.password);
    f.webAddress = t::trim(f.webAddress);
    if (f.username.isEmpty())
        f.username = QString::fromUtf16(store::kNoUsername);
    if (f.password.isEmpty())
        f.password = QString::fromUtf16(store::kNoPassword);

    if (std::optional<SaveOutcome> refusal = testFields(f))
        return *refusal;
    if (mode == SaveMode::Update && (editedIndex < 0 || editedIndex >= store::serviceCount()))
        return SaveOutcome {};

    const QString stamp = fw::format(fw::now().totalSeconds(), u"#");

    if (t::indexOf(s.CategoryNameArray, f.category) < 0) {
        s.LastSelectedCategory = f.category;
        s.CategoryNameArray.append(f.category);
        store::sortCategories();
        store::rebuildCategoryMenus();
    }

    store::ServiceRecordClass row;
    row.ServiceName = f.name;
    row.ServiceType = titlePair(f.usernameTitle, f.passwordTitle);
    row.ServiceUsername = f.username;
    row.ServicePassword = f.password;
    row.ServiceNotes = notesForStorage(f.notes);
    row.ServiceCategory = f.category;
    row.ServiceSubCategory = joinSubcategory(f.upperSubcategory, f.lowerSubcategory);
    row.ServiceWebAddress = f.webAddress;
    row.ServiceUpdateTime = stamp;
    row.ServiceUseCount = 0;
    row.ServiceLastUseTime = stamp;

    SaveOutcome outcome;
    if (mode == SaveMode::Add) {
        if (nameTaken(f.name, -1))
            return refused(messages::kNameTaken);
        long reuse = s.Services.indexOfName(f.name);
        reuse -= removeDeletionMarks(f.name, reuse, reuse);
        if (reuse >= 0) {
            s.Services.at(reuse) = std::move(row);
            outcome.row = reuse;
        } else {
            s.Services.append(std::move(row));
            outcome.row = store::serviceCount() - 1;
        }
    } else {
        long e = editedIndex;
        if (nameTaken(f.name, e))
            return refused(messages::kNameTaken);
        e -= removeDeletionMarks(f.name, -1, e);
        if (!nameAt(e, f.name)) {
            outcome.renamed = true;
            outcome.oldCategory = s.Services.at(e).ServiceCategory;
            markDeleted(e, stamp);
            s.Services.append(std::move(row));
            e = store::serviceCount() - 1;
        } else {
            row.ServiceUseCount = s.Services.at(e).ServiceUseCount;
            s.Services.at(e) = std::move(row);
        }
        editedIndex = int32_t(e);
        outcome.row = e;
    }
    s.ServiceDataChanged = true;
    outcome.stored = true;
    return outcome;
}

} // namespace editor
