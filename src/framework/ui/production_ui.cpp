#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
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

namespace fw {

namespace {

class QtMessageBox : public MessageBoxSink {
public:
    void beep() override { QApplication::beep(); }

    int show(const MessageBoxRequest& request) override
    {
        QMessageBox box;
        box.setIcon(QMessageBox::NoIcon);
        box.setWindowTitle(crToLf(request.title));
        box.setTextFormat(Qt::PlainText);
        box.setText(toDisplay(request.text));
        QList<QAbstractButton*> buttons;
        if (request.buttons.isEmpty()) {
            buttons.append(box.addButton(QMessageBox::Ok));
        } else {
            for (int i = 0; i < request.buttons.size(); ++i)
                buttons.append(box.addButton(request.buttons[i], QMessageBox::AcceptRole));
        }
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.first()));
        box.exec();
        return int(buttons.indexOf(box.clickedButton()));
    }
};

class QtFileChooser : public FileChooser {
public:
    std::optional<QString> choose(const FileChooserRequest& request) override
    {
        QString path;
        switch (request.mode) {
        case FileChooserRequest::Mode::Open:
            path = QFileDialog::getOpenFileName(nullptr, request.title, request.startFolder, request.filter);
            break;
        case FileChooserRequest::Mode::Save: {
            QString start = request.startFolder;
            if (!request.proposedName.isEmpty())
                start = start.isEmpty() ? request.proposedName : start + QLatin1Char('/') + request.proposedName;
            path = QFileDialog::getSaveFileName(nullptr, request.title, start, request.filter);
            break;
        }
        case FileChooserRequest::Mode::Folder:
            path = QFileDialog::getExistingDirectory(nullptr, request.title, request.startFolder);
            break;
        }
        if (path.isEmpty())
            return std::nullopt;
        return path;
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
