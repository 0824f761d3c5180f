#pragma once

#include <QString>
#include <memory>
#include <optional>

namespace fw {

struct FileChooserRequest {
    enum class Mode { Open, Save, Folder };
    Mode mode = Mode::Open;
    QString title = {};
    // QFileDialog filters joined with ";;" ("Text (*.txt);;All files (*)").
    QString filter = {};
    QString proposedName = {}; // Save: the name offered
    // Empty: the folder of the user's last choice in this run, else the
    // user's documents folder.
    QString startFolder = {};
};

// The open and save dialogs. Production shows a QFileDialog; the test fake
// returns a fixture path or "cancelled".
class FileChooser {
public:
    virtual ~FileChooser() = default;
    // The chosen absolute path, or nothing when cancelled.
    virtual std::optional<QString> choose(const FileChooserRequest& request) = 0;
};

// Through the installed chooser (nothing when none is installed), starting
// where the request says, else in the folder of the user's last choice in
// this run while it exists, else in the user's documents folder.
std::optional<QString> chooseFile(const FileChooserRequest& request);

// The folder of the user's last choice through chooseFile in this run (the
// chosen folder itself, or the chosen file's); empty before the first.
QString lastChosenFolder();
// Forgets it, as a new run starts (the tests' fakes call it).
void forgetChosenFolder();

} // namespace fw
