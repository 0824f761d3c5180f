#pragma once

#include <QString>
#include <QStringList>

#include "framework/text/numbers.h"
#include "framework/time/clock.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "support/service_records.h"

// The organiser tests' services as one short text each,
// "name|category|subcategory|update time" (the other fields the usual
// "user"/"pass", no web address), so a case states the table before and
// after a change. Shared by the logic and the window tests.
namespace organisertest {

inline store::ServiceRecordClass row(const QString& text)
{
    const QStringList f = text.split('|');
    return testenv::serviceRecord(f.value(0), "Username/Password", "user", "pass", "", f.value(1), f.value(2), "",
                                  f.value(3), 0, "0");
}

inline void setRows(const QStringList& texts)
{
    store::state().Services.clear();
    for (const QString& text : texts)
        store::state().Services.append(row(text));
}

inline QStringList rows()
{
    QStringList out;
    for (const store::ServiceRecordClass& r : store::state().Services)
        out.append(
            QStringList { r.ServiceName, r.ServiceCategory, r.ServiceSubCategory, r.ServiceUpdateTime }.join('|'));
    return out;
}

// The seconds of the fake clock, as a change stamps them.
inline QString now()
{
    return fw::format(fw::now().totalSeconds(), u"#");
}

} // namespace organisertest
