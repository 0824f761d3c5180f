#pragma once

#include <QString>
#include <QStringView>

#include "framework/time/locale_texts.h"

namespace transfer {

// Writes the change lines of a merge: the label, the category, " / ", the
// name and, in brackets, the moment of the change (the magnitude of the
// update time): the short time in lower case without blanks, a blank and the
// short date, in the system's formats. One writer serves a whole merge.
class ChangeLineWriter {
public:
    QString line(QStringView label, const QString& category, const QString& name, const QString& updateTime) const;

private:
    fw::LocaleTexts texts_;
    mutable QString lastStamp_;
    mutable QString lastTime_;
    mutable QString lastDate_;
};

} // namespace transfer
