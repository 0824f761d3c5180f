#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <vector>

#include "framework/files/folder_item.h"

// Custom button sets on disk: one folder per set inside the button-sets
// folder, holding the eighteen PNG files the picture buttons, drop boxes and
// import/export indicators take their pictures from. This half finds the
// sets and reads their files within bounds; decoding the pictures and
// keeping them belongs to the button styles (themes/ui).
namespace themes {

// The picture files every set must hold, in one fixed order.
constexpr std::size_t kButtonSetFileCount = 18;
const std::array<QString, kButtonSetFileCount>& buttonSetFileNames();
// Index of the required file named `name` ignoring case, or -1.
int buttonSetFileIndex(const QString& name);

// A required file is taken only when it is shorter than this many bytes
// and its name has at most kButtonSetNameLimit characters.
constexpr qint64 kButtonSetFileLimit = 50000;
constexpr int kButtonSetNameLimit = 50;

// The picture size a file name gives: the five characters before ".png"
// ("lock25x25.png" gives 25 x 25). An invalid size when they read as none.
QSize sizeFromButtonSetFileName(const QString& name);

// The sets of the button-sets folder, in its listing order: every entry that
// is a folder, symbolic links to folders included (a link to a set elsewhere
// is a set too, named after the folder it points to). Plain files and broken
// links are left out; a nil or missing folder gives none.
std::vector<fw::FolderItem> buttonSetFolders(const fw::FolderItem& buttonSetsFolder);

// The bytes of a set's required files, by the index of buttonSetFileNames:
// empty where the set holds no usable file of that name (none, a name too
// long, not a regular file, 50000 bytes or more, or not a PNG file).
// Other entries of the folder are ignored. At most the limit is ever read.
using ButtonSetFiles = std::array<QByteArray, kButtonSetFileCount>;
ButtonSetFiles readButtonSetFiles(const fw::FolderItem& setFolder);

// What became of one required file once decoded.
enum class ButtonSetFileOutcome { Accepted, NotFound, WrongSize };

// The outcome of a decoded picture: NotFound when nothing decoded (an
// invalid size), WrongSize when it is not the size its name gives.
ButtonSetFileOutcome judgeButtonSetPicture(std::size_t index, QSize decoded);

// The monitor lines of a set with these outcomes: one per file that was not
// accepted, in the order of buttonSetFileNames; none for an accepted set.
QStringList buttonSetRejectionLines(const std::array<ButtonSetFileOutcome, kButtonSetFileCount>& outcomes);

} // namespace themes
