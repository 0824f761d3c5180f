#include "framework/ui/control.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace fw {

namespace {

// The family the font matcher draws for a name that is not installed under
// it. Fontconfig's substitutes come first: its metric aliases give Liberation
// Sans for "Arial" and "Helvetica", whose letters are as wide as the named
// font's, so texts fit the places made for them; a name with no substitute
// gets the default sans face.
QString substituteFamily(const QString& family)
{
    QFont probe(family);
    probe.setStyleHint(QFont::SansSerif);
    return QFontInfo(probe).family();
}

} // namespace

QFont fontNamed(const QFont& base, const QString& family)
{
    QFont f = base;
    if (family.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0) {
        // The desktop's own font for controls.
        f.setFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        f.setStyleHint(QFont::SansSerif);
    } else if (QFontDatabase::families().contains(family, Qt::CaseInsensitive)) {
        f.setFamily(family);
    } else {
        f.setFamily(substituteFamily(family));
    }
    return f;
}

} // namespace fw
