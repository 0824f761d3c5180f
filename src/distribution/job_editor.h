#pragma once

#include <QString>
#include <QStringList>

#include "distribution/job_list.h"

// The rules of the auto-distribution window's job editor, without a window:
// the text of a job's row, completeness, new jobs and their names, the
// renaming and timing rules, and the location forms the editor writes.
// Every comparison ignores letter case.
namespace distribution {

// The category the exporters leave out unless the user checks it.
inline constexpr char16_t kReservedCategory[] = u"DAVoruziredive";

// The kind "Export" (ignoring case); any other kind is an importer.
bool isExporter(const DistributionJob& job);

// Password and location not empty, and for an exporter categories too.
bool isCompleteJob(const DistributionJob& job);

// The number of fields that TAB divides the category text into (one more
// than its TABs); 0 for the empty text.
long categoryFieldCount(const QString& categories);

// The job list's two cells of a job: the name and its kind; the timing,
// for an exporter its category count, and " - incomplete" for a job not
// complete.
struct JobRowText {
    QString name;
    QString timing;
};
JobRowText jobRowText(const DistributionJob& job);

// The base itself when no job bears it, else the base, a blank and the
// first number from 1 that makes a name no job bears.
QString uniqueJobName(const QStringList& names, const QString& base);

// A rename of the job at `index` to `text` is stored only when the text is
// not empty, does not begin with "XXXOnlineSync", and is no other job's
// name.
bool isAcceptableJobName(const QStringList& names, long index, const QString& text);

// The timing of the period field's text: "Every " and the text, or
// "Every 10" when its number is below 10 (the empty text counts as 0).
QString periodTiming(const QString& fieldText);

// The period of a timing "Every <n>": its second blank-separated word.
QString timingPeriod(const QString& every);

// A new exporter: "Export", "OnEveryChange", the password, no location and
// the categories given.
DistributionJob newExporterJob(const QString& name, const QString& password, const QString& categories);
// A new importer: "Import", "Every 60", the password, no location and no
// categories.
DistributionJob newImporterJob(const QString& name, const QString& password);

// The categories a new exporter carries: every listed category but the
// reserved one, joined by TAB.
QString defaultExportCategories(const QStringList& listed);

// True when `name` is one whole entry of the TAB-joined list.
bool jobCarriesCategory(const QString& categories, const QString& name);

// The location of a web address typed without its scheme.
QString webLocation(const QString& fieldText);

// The text without its line feeds and carriage returns.
QString fixTextLine(const QString& text);

} // namespace distribution
