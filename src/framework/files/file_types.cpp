#include "framework/files/file_types.h"

#include "framework/text/text.h"

namespace fw {

QStringList FileType::extensionList() const
{
    QStringList out;
    for (const QString& e : extensions.split(u';', Qt::SkipEmptyParts))
        out << e.trimmed();
    return out;
}

void FileTypes::add(const FileType& type)
{
    for (FileType& t : types_) {
        if (text::eq(t.name, type.name)) {
            t = type;
            return;
        }
    }
    types_.push_back(type);
}

const FileType* FileTypes::find(const QString& name) const
{
    for (const FileType& t : types_)
        if (text::eq(t.name, name))
            return &t;
    return nullptr;
}

QStringList FileTypes::extensions(const QString& name) const
{
    const FileType* t = find(name);
    return t ? t->extensionList() : QStringList();
}

QString FileTypes::filter(const QStringList& names, bool allFiles) const
{
    QStringList parts;
    QStringList known;
    QStringList allGlobs;
    for (const QString& name : names) {
        const FileType* t = find(name);
        if (!t)
            continue;
        QStringList globs;
        for (const QString& e : t->extensionList())
            globs << u'*' + e;
        parts << QStringLiteral("%1 (%2)").arg(t->name, globs.join(u' '));
        known << t->name;
        allGlobs << globs;
    }
    // The first filter is the one a dialog starts on: with several types it
    // shows the files of them all.
    if (known.size() > 1)
        parts.prepend(QStringLiteral("%1 (%2)").arg(known.join(QStringLiteral(" or ")), allGlobs.join(u' ')));
    if (allFiles)
        parts << QStringLiteral("All files (*)");
    return parts.join(u";;");
}

FileTypes& fileTypes()
{
    static FileTypes registry;
    return registry;
}

} // namespace fw
