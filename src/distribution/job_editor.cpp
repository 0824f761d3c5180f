/*
 * Turns job fields into display text and typed text into job fields, working only on its
 * arguments. New jobs start without a location, so isCompleteJob refuses them until one is set,
 * and jobRowText marks them until then. Timings are stored as words that periodTiming writes and
 * timingPeriod takes apart again.
 */
#include "distribution/job_editor.h"

#include "framework/text/numbers.h"
#include "framework/text/text.h"

namespace distribution {

namespace t = fw::text;

namespace {

const QChar kTab(9);

} // namespace

bool isExporter(const DistributionJob& job)
{
    return t::eq(job.type, u"Export");
}

// Categories count for an exporter only; an importer with an empty list can still be complete.
bool isCompleteJob(const DistributionJob& job)
{
    return !job.password.isEmpty() && !job.location.isEmpty() && (!isExporter(job) || !job.categories.isEmpty());
}

// Counts separators, not names: "A", TAB, "B" gives 2, and a trailing TAB would add one more.
long categoryFieldCount(const QString& categories)
{
    return categories.isEmpty() ? 0 : long(categories.count(kTab)) + 1;
}

QString timingPeriod(const QString& every)
{
    return t::nthField(every, u" ", 2);
}

JobRowText jobRowText(const DistributionJob& job)
{
    const bool exporter = isExporter(job);
    QString suffix;
    if (exporter)
        suffix = QStringLiteral(" (") + fw::str(int64_t(categoryFieldCount(job.categories))) + QLatin1Char(')');
    if (!isCompleteJob(job))
        suffix += QStringLiteral(" - incomplete");

    // Any timing other than the two fixed words is read as an interval, so "Every 60" becomes
    // "Every 60 Minutes".
    QString timing;
    if (t::eq(job.every, u"Manually"))
        timing = QStringLiteral("Manually");
    else if (t::eq(job.every, u"OnEveryChange"))
        timing = QStringLiteral("On Every Change");
    else
        timing = QStringLiteral("Every ") + timingPeriod(job.every) + QStringLiteral(" Minutes");
    // An exporter run on every change, with two categories and no location, shows "On Every Change
    // (2) - incomplete".
    return { job.name + (exporter ? QStringLiteral(" (Export)") : QStringLiteral(" (Import)")), timing + suffix };
}

QString uniqueJobName(const QStringList& names, const QString& base)
{
    const auto taken = [&names](const QString& candidate) {
        for (const QString& n : names)
            if (t::eq(n, candidate))
                return true;
        return false;
    };
    // With "Backup" and "Backup 1" taken, the result is "Backup 2". The loop ends because a finite
    // list can block only so many numbers.
    QString candidate = base;
    for (int64_t n = 1; taken(candidate); ++n)
        candidate = base + QLatin1Char(' ') + fw::str(n);
    return candidate;
}

bool isAcceptableJobName(const QStringList& names, long index, const QString& text)
{
    if (text.isEmpty() || isOnlineSyncJobName(text))
        return false;
    // Skipping the job's own entry lets a rename change nothing but letter case.
    for (long j = 0; j < names.size(); ++j)
        if (j != index && t::eq(names.at(j), text))
            return false;
    return true;
}

QString periodTiming(const QString& fieldText)
{
    return QStringLiteral("Every ") + (fw::val(fieldText) < 10 ? QStringLiteral("10") : fieldText);
}

DistributionJob newExporterJob(const QString& name, const QString& password, const QString& categories)
{
    return { name, QStringLiteral("Export"), QStringLiteral("OnEveryChange"), password, QString(), categories };
}

DistributionJob newImporterJob(const QString& name, const QString& password)
{
    return { name, QStringLiteral("Import"), QStringLiteral("Every 60"), password, QString(), QString() };
}

QString defaultExportCategories(const QStringList& listed)
{
    QStringList kept;
    for (const QString& c : listed)
        if (!t::eq(c, kReservedCategory))
            kept.append(c);
    // If only the reserved category was listed, this is empty and the new exporter counts as
    // incomplete.
    return kept.join(kTab);
}

bool jobCarriesCategory(const QString& categories, const QString& name)
{
    // The TABs around both sides force a whole-entry match: "Mail" is not found in "Webmail".
    return t::contains(kTab + categories + kTab, kTab + name + kTab);
}

QString webLocation(const QString& fieldText)
{
    // The prefix is added unconditionally, so the text must come without a scheme.
    return QStringLiteral("http://") + fieldText;
}

QString fixTextLine(const QString& text)
{
    QString out = text;
    out.remove(QChar(10));
    out.remove(QChar(13));
    return out;
}

} // namespace distribution
