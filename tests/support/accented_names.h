#pragma once

// Names whose place in alphabetical order differs from their place in code
// point order: accented capitals sort among their letters, a name in another
// script after the Latin ones (before them in Chinese).

#include <QString>

namespace testenv::accented {

inline const QString kZurich = QString::fromUtf8("Z\xc3\xbcrich");
inline const QString kAerztekammer = QString::fromUtf8("\xc3\x84rztekammer Portal");
inline const QString kTokyoBank = QString::fromUtf8("\xe6\x9d\xb1\xe4\xba\xac Bank");
inline const QString kEclair = QString::fromUtf8("\xc3\x89"
                                                 "clair");
inline const QString kAemter = QString::fromUtf8("\xc3\x84mter");
inline const QString kOel = QString::fromUtf8("\xc3\x96l");
inline const QString kAehre = QString::fromUtf8("\xc3\x84hre");

} // namespace testenv::accented
