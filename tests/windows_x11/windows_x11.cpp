#include "windows_x11/windows_x11.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "app/ui/app_state.h"
#include "distribution/job_list.h"
#include "framework/ui/canvas.h"
#include "framework/ui/picture.h"
#include "framework/ui/popup_menu.h"
#include "lock/lock_state.h"
#include "mainwindow/service_list_state.h"
#include "mainwindow/ui/main_window.h"
#include "placement_x11/openbox.h"
#include "prefs/ui/preferences_dialog.h"
#include "store/category_helpers.h"
#include "store/service_table.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/service_records.h"
#include "support/ui/fake_window_links.h"
#include "support/ui/fakes_ui.h"
#include "support/ui/x11_windows.h"
#include "support/ui/x_input.h"
#include "themes/ui/button_style.h"
#include "transfer/transfer_state.h"

namespace windowstest {

namespace x = testenv::x;

void pause(int ms)
{
    testenv::waitUntil([] { return false; }, ms);
}

bool shownAndActive(fw::Window& window)
{
    return testenv::x11::activate(window, 10000);
}

bool hidden(const QPointer<fw::Window>& guard)
{
    return testenv::waitUntil([&] { return !guard || guard->isClosed() || !guard->isVisible(); }, 20000);
}

namespace {

QString digest(const std::shared_ptr<fw::Picture>& picture)
{
    if (!picture)
        return QStringLiteral("none");
    const QImage image = picture->image().convertToFormat(QImage::Format_ARGB32);
    const QByteArray bytes(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(12));
}

QString describe(QWidget* c, fw::Window& window)
{
    QStringList parts { QString::fromLatin1(c->metaObject()->className()), c->objectName(),
                        c->isVisibleTo(&window) ? QStringLiteral("shown") : QStringLiteral("hidden"),
                        c->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled") };
    if (auto* rows = dynamic_cast<fw::RowControl*>(c)) {
        QStringList texts;
        for (int r = 0; r < rows->listCount(); ++r)
            texts << rows->list(r);
        parts << QStringLiteral("rows [%1] at %2").arg(texts.join(u','), QString::number(rows->listIndex()));
        parts << QStringLiteral("text ") + rows->currentText();
    } else if (auto* tree = qobject_cast<QTreeWidget*>(c)) {
        QStringList texts;
        for (int r = 0; r < tree->topLevelItemCount(); ++r)
            texts << tree->topLevelItem(r)->text(0);
        parts << QStringLiteral("rows [%1]").arg(texts.join(u','));
    } else if (auto* line = qobject_cast<QLineEdit*>(c)) {
        parts << QStringLiteral("text ") + line->text();
        if (line->echoMode() != QLineEdit::Normal)
            parts << QStringLiteral("masked");
    } else if (auto* area = qobject_cast<QPlainTextEdit*>(c)) {
        parts << QStringLiteral("text ") + area->toPlainText();
    } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
        parts << QStringLiteral("caption ") + button->text() + (button->isChecked() ? " on" : "");
    } else if (auto* label = qobject_cast<QLabel*>(c)) {
        parts << QStringLiteral("text ") + label->text();
    }
    if (auto* picture = dynamic_cast<fw::PictureButton*>(c))
        parts << QStringLiteral("pictures ") + digest(picture->upPicture()) + u'/' + digest(picture->downPicture());
    else if (auto* canvas = dynamic_cast<fw::Canvas*>(c))
        parts << QStringLiteral("backdrop ") + digest(canvas->backdrop());
    if (QApplication::focusWidget() == c)
        parts << QStringLiteral("FOCUS");
    return parts.join(QStringLiteral(" | "));
}

} // namespace

QStringList controlsOf(fw::Window& window)
{
    QStringList out;
    // The controls a window made, in the order it made them; the parts a
    // control is built of (a combo box's list) are the control's.
    for (QWidget* c : window.findChildren<QWidget*>()) {
        if (c == window.content() || c->isWindow())
            continue;
        QWidget* owner = c->parentWidget();
        bool ownControl = true;
        for (; owner && owner != &window; owner = owner->parentWidget())
            if (owner != window.content()
                && (dynamic_cast<fw::RowControl*>(owner) || qobject_cast<QTreeWidget*>(owner)
                    || qobject_cast<QPlainTextEdit*>(owner)))
                ownControl = false;
        if (ownControl)
            out << describe(c, window);
    }
    return out;
}

void closeBy(CloseBy how, fw::Window& window)
{
    ASSERT_TRUE(shownAndActive(window)) << testenv::x11::describe(window).toStdString();
    if (how == CloseBy::AltF4) {
        x::tap("F4", { "Alt_L" });
        return;
    }
    const QPoint button = testenv::x11::closeButtonOf(window);
    ASSERT_FALSE(button.isNull());
    x::click(button);
}

namespace {

// No window and no state of an earlier test.
void resetProgram()
{
    testenv::destroyAllWindows();
    store::resetState();
    transfer::resetState();
    lock::resetState();
    app::resetState();
    mainwindow::resetListState();
    distribution::resetJobs();
    themes::resetState();
}

} // namespace

void WindowsX11::SetUp()
{
    if (!x::available() || !testenv::x11::hasXTest())
        GTEST_SKIP() << "needs an X display with XTest";
    if (!placementtest::Openbox::running())
        GTEST_SKIP() << "needs Openbox";
    resetProgram();
    testenv::useProgramWindowsInStore();
    app::state().HelpTextColor = QColor(0, 0, 0);
    app::state().HelpTextAlertColor = QColor(170, 0, 0);

    // As the start-up leaves the program: the categories in every list, a
    // service, the button style that is not the built-in one first made.
    store::StoreState& s = store::state();
    store::initReservedCategoryNames();
    for (const char* c : { "Work", "Leisure" })
        s.CategoryNameArray.append(QString::fromLatin1(c));
    store::sortCategories();
    s.LastSelectedCategory = QStringLiteral("Work");
    s.Services.append(
        testenv::serviceRecord("Club", "Username/Password", "ann", "club-pw", "", "Work", "", "", "3800000001", 0, ""));
    s.MasterPassword = QStringLiteral("Old-Secret");
    s.PasswordGeneratorType = QStringLiteral("Alphanumeric");
    s.PasswordSize = 12;
    s.ButtonStyle = QStringLiteral("Sketch");
    store::rebuildCategoryMenus();
    themes::applyButtonStyle();
    // The preferences as the data file's loading fills them.
    prefs::PreferencesDialog& preferences = prefs::preferencesDialogInstance();
    preferences.PasswordSizeField().setText(QStringLiteral("12"));
    preferences.TimedPasteField().setText(QStringLiteral("3"));

    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    main.setLeft(60);
    main.setTop(60);
    fw::PopupMenu& category = main.CategoryPopupMenu();
    category.setListIndex(0);
    fw::PopupMenu& services = main.ServiceMenu();
    services.deleteAllRows();
    services.addRow(QStringLiteral("Club"));
    services.setListIndex(0);
    // The windows open over the main window, which takes the focus back
    // when one of them closes.
    main.show();
    ASSERT_TRUE(testenv::x11::activate(main)) << testenv::x11::describe(main).toStdString();
}

void WindowsX11::TearDown()
{
    resetProgram();
}

} // namespace windowstest
