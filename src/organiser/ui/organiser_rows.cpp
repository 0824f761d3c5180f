#include "organiser/ui/organiser_rows.h"

#include <exception>

#include "app/ui/bundle_pictures.h"
#include "framework/text/text.h"
#include "framework/ui/list_box.h"

namespace organiser {

namespace {

std::shared_ptr<fw::Picture> folderPicture(bool highlight)
{
    try {
        return highlight ? app::foldericonhighlightPicture() : app::foldericonPicture();
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

int addFolderRow(fw::ListBox& list, const QString& name, bool editable, bool italic)
{
    const int row = list.addRow(name);
    setRowHighlighted(list, row, false);
    if (editable)
        list.setCellType(row, 0, fw::ListBox::CellType::Editable);
    if (italic)
        list.setCellItalic(row, 0, true);
    return row;
}

bool listShows(const fw::ListBox& list, const QString& name)
{
    for (int row = 0; row < list.listCount(); ++row)
        if (fw::text::eq(list.list(row), name))
            return true;
    return false;
}

bool rowHighlighted(const fw::ListBox& list, int row)
{
    return list.rowTag(row).toBool();
}

void setRowHighlighted(fw::ListBox& list, int row, bool on)
{
    list.setRowTag(row, on);
    list.setRowPicture(row, folderPicture(on));
}

} // namespace organiser
