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
    QString startFolder = {};  // empty: the user's documents folder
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
// in the user's documents folder unless the request names a folder.
std::optional<QString> chooseFile(const FileChooserRequest& request);

} // namespace fw
