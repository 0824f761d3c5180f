#pragma once

#include <QString>

#include "framework/text/dictionary.h"

namespace store::detail {

// Reads numbered service records from the settings dictionary into the
// service table by the load rules: a record without name, user name or
// password, or with a name already loaded in this pass, is dropped; its
// category still enters the category list. An update time that reads as 0
// becomes the pass's load time.
class ServiceRecordReader {
public:
    // `loadSeconds`: the load's current time in whole seconds.
    explicit ServiceRecordReader(double loadSeconds);

    // Reads record i (keys "xServiceName" i "x" and so on).
    void read(long i);

private:
    QStringView key(QStringView prefix, long i);

    QString loadTime_;
    fw::Dictionary<bool> names_;
    QString key_;
};

} // namespace store::detail
