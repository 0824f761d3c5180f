#pragma once

#include <QString>
#include <QStringView>

// The help line of the auto-distribution window: the text shown while the
// pointer is over one of its controls. Paragraphs are separated by two CR.
namespace distribution {

// The text of the control of that name; three controls (the file path
// field, its "..." button and the file radio button) have one text for an
// exporter and one for an importer. Empty for a control without help.
QString autoDistributionHelpText(QStringView control, bool exportMode);

} // namespace distribution
