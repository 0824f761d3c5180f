#include "transfer/change_lines.h"

#include <cmath>

#include "framework/text/numbers.h"
#include "framework/time/date.h"

namespace transfer {

QString ChangeLineWriter::line(QStringView label, const QString& category, const QString& name,
                               const QString& updateTime) const
{
    // Records of one merge often share their time: its texts are made once.
    if (updateTime != lastStamp_ || lastTime_.isNull()) {
        const fw::Date moment = fw::Date::fromTotalSeconds(std::fabs(fw::val(updateTime)));
        lastStamp_ = updateTime;
        lastTime_ = texts_.shortTime(moment);
        lastDate_ = texts_.shortDate(moment);
    }
    // Built in one piece: a merge writes a line for most of its records.
    QString out;
    out.reserve(label.size() + category.size() + name.size() + lastTime_.size() + lastDate_.size() + 7);
    out.append(label).append(category).append(u" / ").append(name).append(u" (");
    for (const QChar c : lastTime_)
        if (!c.isSpace())
            out.append(c.toLower());
    out.append(u' ').append(lastDate_).append(u')');
    return out;
}

} // namespace transfer
