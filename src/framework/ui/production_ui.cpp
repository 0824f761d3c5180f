#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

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

class QtFileChooser : public FileChooser {
public:
    std::optional<QString> choose(const FileChooserRequest& request) override
    {
        // Over the window that asks, as a message box; made on the heap so
        // that a window closed meanwhile takes the dialog with it safely.
        QPointer<QFileDialog> dialog =
            new QFileDialog(WindowRegistry::asker(), request.title, request.startFolder, request.filter);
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
