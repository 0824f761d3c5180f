#include "framework/ui/control.h"

#include <QFontDatabase>

namespace fw {

QFont fontNamed(const QFont& base, const QString& family)
{
    QFont f = base;
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive)) {
        f.setFamily(family);
    } else {
        const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        f.setFamily(general.family());
        f.setStyleHint(QFont::SansSerif);
    }
    return f;
}

} // namespace fw
