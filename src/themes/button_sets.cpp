/*
 * Finds custom button sets on disk, reads their PNG bytes within fixed limits and judges the
 * pictures once they are decoded. A caller goes from buttonSetFolders to readButtonSetFiles,
 * decodes the bytes itself, hands each size to judgeButtonSetPicture and gets the messages for a
 * refused set from buttonSetRejectionLines. One index links these steps: the position in
 * buttonSetFileNames, which also orders the bytes and the outcomes.
 */
#include "themes/button_sets.h"

#include <QFile>
#include <QFileInfo>

#include "framework/text/numbers.h"
#include "framework/text/text.h"

namespace themes {

namespace t = fw::text;

namespace {

// The eight bytes that start a PNG file. The letter P is no hex digit, so the escape before it
// ends after 89.
const QByteArray kPngSignature = QByteArrayLiteral("\x89PNG\r\n\x1a\n");

// At most the limit, read from a regular file (a device or pipe under a
// required name could otherwise be read without end); empty when it
// cannot be read or holds the limit or more.
QByteArray readBounded(const fw::FolderItem& file)
{
    const QFileInfo info(file.path());
    // A file of 49999 bytes passes, one of 50000 does not.
    if (!info.isFile() || info.size() >= kButtonSetFileLimit)
        return {};
    QFile in(file.path());
    if (!in.open(QIODevice::ReadOnly))
        return {};
    // One byte more than may be accepted shows a file that grew since.
    QByteArray bytes = in.read(kButtonSetFileLimit);
    // A file that grew to 60000 bytes after the size test gives 50000 bytes here and is refused.
    // The signature only shows that the file claims to be a PNG; decoding comes later.
    if (bytes.size() >= kButtonSetFileLimit || !bytes.startsWith(kPngSignature))
        return {};
    return bytes;
}

} // namespace

const std::array<QString, kButtonSetFileCount>& buttonSetFileNames()
{
    // Each name must end in a size of five characters and ".png", as sizeFromButtonSetFileName
    // cuts by position. With too few names the array would still compile and end in empty strings.
    static const std::array<QString, kButtonSetFileCount> names {
        QStringLiteral("addservice31x31.png"), QStringLiteral("editservice31x31.png"),
        QStringLiteral("export16x16.png"),     QStringLiteral("generatepassword25x25.png"),
        QStringLiteral("goweb25x25.png"),      QStringLiteral("help25x25.png"),
        QStringLiteral("import16x16.png"),     QStringLiteral("key31x31.png"),
        QStringLiteral("lock25x25.png"),       QStringLiteral("maximize25x25.png"),
        QStringLiteral("minimize25x25.png"),   QStringLiteral("organizeservices31x31.png"),
        QStringLiteral("password25x25.png"),   QStringLiteral("removeservice31x31.png"),
        QStringLiteral("target26x27.png"),     QStringLiteral("textclip25x25.png"),
        QStringLiteral("unmask25x25.png"),     QStringLiteral("user25x25.png"),
    };
    return names;
}

int buttonSetFileIndex(const QString& name)
{
    const auto& names = buttonSetFileNames();
    for (std::size_t i = 0; i < names.size(); ++i)
        if (t::eq(names[i], name))
            return int(i);
    return -1;
}

QSize sizeFromButtonSetFileName(const QString& name)
{
    // Of the last nine characters ("25x25.png") the first five.
    const QString size = t::left(t::right(name, 9), 5);
    // For "target26x27.png" the cut leaves "26x27", which gives 26 and 27. Only two-digit sizes
    // fit: "key100x100.png" would leave "0x100", and the width of 0 makes the size invalid.
    const long width = long(fw::val(t::nthField(size, u"x", 1)));
    const long height = long(fw::val(t::nthField(size, u"x", 2)));
    if (width < 1 || height < 1)
        return {};
    return QSize(int(width), int(height));
}

std::vector<fw::FolderItem> buttonSetFolders(const fw::FolderItem& buttonSetsFolder)
{
    std::vector<fw::FolderItem> sets;
    if (buttonSetsFolder.isNil() || !buttonSetsFolder.isDirectory())
        return sets;
    for (const fw::FolderItem& entry : buttonSetsFolder.items())
        if (entry.isDirectory())
            sets.push_back(entry);
    return sets;
}

ButtonSetFiles readButtonSetFiles(const fw::FolderItem& setFolder)
{
    // Starts with empty byte arrays, so a file that is skipped or refused leaves its slot empty.
    ButtonSetFiles files;
    for (const fw::FolderItem& entry : setFolder.items()) {
        // Length and name are tested before the name is looked up.
        const QString name = entry.name();
        if (t::len(name) > kButtonSetNameLimit || entry.length() >= kButtonSetFileLimit)
            continue;
        const int index = buttonSetFileIndex(name);
        if (index < 0)
            continue;
        // Names match without regard to case, so a folder may hold both "Lock25x25.png" and
        // "lock25x25.png"; the usable one listed last wins.
        const QByteArray bytes = readBounded(entry);
        if (!bytes.isEmpty())
            files[std::size_t(index)] = bytes;
    }
    return files;
}

ButtonSetFileOutcome judgeButtonSetPicture(std::size_t index, QSize decoded)
{
    // QSize counts 0 x 25 as valid, so isEmpty is needed to treat it as no picture.
    if (!decoded.isValid() || decoded.isEmpty())
        return ButtonSetFileOutcome::NotFound;
    // The index is not checked and must be below kButtonSetFileCount.
    return decoded == sizeFromButtonSetFileName(buttonSetFileNames()[index]) ? ButtonSetFileOutcome::Accepted
                                                                             : ButtonSetFileOutcome::WrongSize;
}

QStringList buttonSetRejectionLines(const std::array<ButtonSetFileOutcome, kButtonSetFileCount>& outcomes)
{
    QStringList lines;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        // Outcomes and names have the same length by type, so this index cannot run past the
        // names.
        const QString& name = buttonSetFileNames()[i];
        if (outcomes[i] == ButtonSetFileOutcome::WrongSize)
            lines << QStringLiteral("Required button PNG file '") + name
                         + QStringLiteral("' was not the correct hori x vert size.");
        else if (outcomes[i] == ButtonSetFileOutcome::NotFound)
            lines << QStringLiteral("Required button PNG file '") + name + QStringLiteral("' not found.");
    }
    return lines;
}

} // namespace themes
