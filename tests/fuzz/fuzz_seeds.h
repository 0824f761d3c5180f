#pragma once

// The secrets the seed corpus is written under (seed_writer.cpp) and the
// fuzz targets open it with.

#include <QString>

#include "framework/text/array.h"

namespace fuzzseeds {

// The master password of the data-file seeds.
inline QString masterPassword()
{
    return QStringLiteral("Fuzz-Pass1");
}

// The recovery answers of the data-file seeds, one per question.
inline fw::Array<QString> recoveryAnswers()
{
    return { QStringLiteral("Rex"), QStringLiteral("Lisbon") };
}

// The password of the encrypted export and distribution seeds.
inline QString exportPassword()
{
    return QStringLiteral("FilePw");
}

inline QString jobPassword()
{
    return QStringLiteral("JobPw");
}

} // namespace fuzzseeds
