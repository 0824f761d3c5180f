#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>

#include "framework/ui/production_ui.h"

#include "framework/platform.h"
#include "framework/system/file_chooser.h"
#include "framework/system/message_box.h"
#include "framework/system/popup_chooser.h"
#include "framework/system/screen_info.h"
#include "framework/text/display_text.h"
#include "framework/ui/input/clipboard.h"
#include "framework/ui/input/drag.h"
#include "framework/ui/input/keyboard.h"
#include "framework/ui/input/keystrokes.h"
#include "framework/ui/printing.h"
#include "framework/ui/url_opener.h"
#include "framework/ui/window.h"

namespace fw {

namespace {

class QtMessageBox : public MessageBoxSink {
public:
    void beep() override { QApplication::beep(); }

    int show(const MessageBoxRequest& request) override
    {
        // The box belongs to the window that asks: it opens centred over it
        // and the window manager keeps it in front of it. A parentless box
        // would go to the middle of the screen, or wherever the window
        // manager finds room.
        QPointer<QMessageBox> box = new QMessageBox(WindowRegistry::asker());
        box->setIcon(QMessageBox::NoIcon);
        box->setWindowTitle(crToLf(request.title));
        box->setTextFormat(Qt::PlainText);
        box->setText(toDisplay(request.text));
        QList<QAbstractButton*> buttons;
        if (request.buttons.isEmpty()) {
            buttons.append(box->addButton(QMessageBox::Ok));
        } else {
            for (int i = 0; i < request.buttons.size(); ++i)
                buttons.append(box->addButton(request.buttons[i], QMessageBox::AcceptRole));
        }
        box->setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
        box->exec();
        // The window that asked may have been closed meanwhile, and the box
        // with it.
        if (!box)
            return -1;
        const int pressed = int(buttons.indexOf(box->clickedButton()));
        delete box;
        return pressed;
    }
};

// Qt's own choice is too small for the list's columns (624 x 412 on a usual
// screen): at least 900 x 560, as far as the screen of the window that asks
// has room for it and its frame.
QSize chooserSize(const QFileDialog& dialog, const QWidget* asker)
{
    const QSize wanted = dialog.sizeHint().expandedTo(QSize(900, 560));
    const auto& screen = platform().screenInfo;
    const QPoint at = asker ? asker->frameGeometry().center() : QPoint();
    const QRect area = screen ? screen->availableGeometryAt(at) : QRect();
    if (area.isEmpty())
        return wanted;
    // The asker's frame stands for the chooser's, which the window manager
    // frames alike; with no window asking, the content alone fits.
    const QSize frame = asker ? asker->frameGeometry().size() - asker->geometry().size() : QSize(0, 0);
    return wanted.boundedTo(area.size() - frame);
}

// Qt sizes the list's columns for short English texts, so that a kind such as
// "Plain text document" or a date in the user's own format is cut at any
// dialog size: each folder, once read, widens every column but the name to
// what it shows (never narrower than the user made it), and the name takes
// the rest of the list's width, or what it shows where that is wider. (Qt
// keeps the widths of the last dialog of any program, so they may fit
// another list.)
void fitColumnsAsFoldersLoad(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>();
    auto* model = view ? qobject_cast<QFileSystemModel*>(view->model()) : nullptr;
    if (!model)
        return;
    QObject::connect(model, &QFileSystemModel::directoryLoaded, view, [view] {
        QHeaderView* header = view->header();
        int others = 0;
        for (int i = 1; i < header->count(); ++i) {
            if (header->isSectionHidden(i))
                continue;
            const int before = header->sectionSize(i);
            view->resizeColumnToContents(i);
            if (header->sectionSize(i) < before)
                header->resizeSection(i, before);
            others += header->sectionSize(i);
        }
        if (header->count() == 0)
            return;
        view->resizeColumnToContents(0);
        const int rest = view->viewport()->width() - others;
        if (rest > header->sectionSize(0))
            header->resizeSection(0, rest);
    });
}

class QtFileChooser : public FileChooser {
public:
    std::optional<QString> choose(const FileChooserRequest& request) override
    {
        // Over the window that asks, as a message box; made on the heap so
        // that a window closed meanwhile takes the dialog with it safely.
        Window* asker = WindowRegistry::asker();
        QPointer<QFileDialog> dialog = new QFileDialog(asker, request.title, request.startFolder, request.filter);
        // The list with its columns (name, size, kind, date), wide and tall
        // enough that they show, within the screen.
        dialog->setViewMode(QFileDialog::Detail);
        dialog->resize(chooserSize(*dialog, asker));
        fitColumnsAsFoldersLoad(*dialog);
        switch (request.mode) {
        case FileChooserRequest::Mode::Open: dialog->setFileMode(QFileDialog::ExistingFile); break;
        case FileChooserRequest::Mode::Save:
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setFileMode(QFileDialog::AnyFile);
            if (!request.proposedName.isEmpty())
                dialog->selectFile(request.proposedName);
            break;
        case FileChooserRequest::Mode::Folder:
            dialog->setFileMode(QFileDialog::Directory);
            dialog->setOption(QFileDialog::ShowDirsOnly);
            break;
        }
        const bool accepted = dialog->exec() == QDialog::Accepted;
        if (!dialog)
            return std::nullopt;
        const QStringList chosen = dialog->selectedFiles();
        delete dialog;
        if (!accepted || chosen.isEmpty() || chosen.first().isEmpty())
            return std::nullopt;
        return chosen.first();
    }
};

class QtPopupChooser : public PopupChooser {
public:
    std::optional<ChosenMenuItem> choose(const MenuSpec& item, QPoint globalPos) override
    {
        QMenu menu;
        fill(menu, item.items);
        QAction* chosen = menu.exec(globalPos);
        if (!chosen)
            return std::nullopt;
        return chosen_.value(chosen);
    }

private:
    void fill(QMenu& menu, const std::vector<MenuSpec::Item>& items)
    {
        for (const auto& item : items) {
            if (item.text == QLatin1String("-")) {
                menu.addSeparator();
            } else if (!item.children.empty()) {
                QMenu* sub = menu.addMenu(escapeMnemonics(item.text));
                sub->setEnabled(item.enabled);
                fill(*sub, item.children);
            } else {
                QAction* action = menu.addAction(escapeMnemonics(item.text));
                action->setEnabled(item.enabled);
                if (item.checked) {
                    action->setCheckable(true);
                    action->setChecked(true);
                }
                chosen_.insert(action, ChosenMenuItem { item.text, item.tag });
            }
        }
    }

    QHash<QAction*, ChosenMenuItem> chosen_;
};

} // namespace

std::shared_ptr<MessageBoxSink> makeQtMessageBox()
{
    return std::make_shared<QtMessageBox>();
}

std::shared_ptr<FileChooser> makeQtFileChooser()
{
    return std::make_shared<QtFileChooser>();
}

std::shared_ptr<PopupChooser> makeQtPopupChooser()
{
    return std::make_shared<QtPopupChooser>();
}

void installProductionUiSeams(Platform& p)
{
    p.messageBox = makeQtMessageBox();
    p.fileChooser = makeQtFileChooser();
    p.popupChooser = makeQtPopupChooser();
    p.modalHook = nullptr;
    p.keyboard = makeProductionKeyboardState();
    p.keyStrokes = makeProductionKeyStrokeSinkFactory();
    p.clipboard = makeProductionClipboard();
    p.drag = makeProductionDragSource();
    p.urlOpener = makeProductionUrlOpener();
    p.screenInfo = makeProductionScreenInfo();
    p.printDialog = makeQtPrintDialog();
}

void installProductionPlatform()
{
    installProductionCoreSeams(platform());
    installProductionUiSeams(platform());
}

} // namespace fw
