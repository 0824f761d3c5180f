#include "info/ui/edit_menu_bar.h"

namespace info {

namespace {

std::unique_ptr<EditMenuBar>& editMenuBar()
{
    static std::unique_ptr<EditMenuBar> bar;
    return bar;
}

} // namespace

EditMenuBar::EditMenuBar()
{
    Untitled1();
}

void EditMenuBar::Untitled1()
{
    bar().append({ QStringLiteral("EditMenu"), QStringLiteral("&Edit") });
    // clang-format off
    const fw::MenuItemSpec items[] = {
        { QStringLiteral("EditCut"),   QStringLiteral("Cu&t"),   QStringLiteral("Cmd+X") },
        { QStringLiteral("EditCopy"),  QStringLiteral("&Copy"),  QStringLiteral("Cmd+C") },
        { QStringLiteral("EditPaste"), QStringLiteral("&Paste"), QStringLiteral("Cmd+V") },
        { QStringLiteral("EditClear"), QStringLiteral("Clear"),  QString() },
    };
    // clang-format on
    for (const fw::MenuItemSpec& item : items)
        bar().child(QStringLiteral("EditMenu"))->append(item);
}

EditMenuBar& editMenuBarInstance()
{
    std::unique_ptr<EditMenuBar>& bar = editMenuBar();
    if (!bar)
        bar = std::make_unique<EditMenuBar>();
    return *bar;
}

void initEditMenuBarGlobal() {}

void releaseEditMenuBarGlobal()
{
    editMenuBar().reset();
}

bool editMenuBarExists()
{
    return editMenuBar() != nullptr;
}

} // namespace info
