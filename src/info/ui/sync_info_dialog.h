#pragma once

#include <QString>
#include <QStringList>

#include "framework/ui/buttons.h"
#include "framework/ui/label.h"
#include "framework/ui/list_box.h"
#include "framework/ui/window.h"

// The change report window: a summary message, a list of one row per
// changed service that folds out below it, and a button that copies the
// list. Every report is a window of its own, made, filled, shown modally
// and let go when the user closes it.
//
// The report is read whole: the message takes the height its text needs
// (its text can be selected and copied), the list scrolls sideways to a row
// wider than itself, and the user can make the window larger, the message
// (folded) or the list (unfolded) taking the room.
namespace info {

class SyncInfoDialog : public fw::Window {
public:
    // The collapsed and the expanded height of a report whose message fits
    // the message's design height (209).
    static constexpr int kCollapsedHeight = 287;
    static constexpr int kExpandedHeight = 502;

    SyncInfoDialog();

    // The collapsed and the expanded height for this report's message at
    // the window's width: the design heights, and more for a message that
    // needs it.
    int collapsedHeight() const;
    int expandedHeight() const;

    fw::Label& MessageText() { return *messageText_; }
    fw::PushButton& OKButton() { return *okButton_; }
    fw::Label& MoreLessText() { return *moreLessText_; }
    fw::DisclosureTriangle& DisclosureTriangle1() { return *disclosureTriangle1_; }
    fw::ListBox& ServiceChangeListBox() { return *serviceChangeListBox_; }
    fw::PushButton& CopyToClipboardButton() { return *copyToClipboardButton_; }

    void OKButton_Action(fw::PushButton& button);
    void DisclosureTriangle1_Action(fw::DisclosureTriangle& triangle);
    void CopyToClipboardButton_Action(fw::PushButton& button);

    // Sets the list's column to its widest row (at least the list's width)
    // and the least size to what shows the message whole; showChangeReport
    // calls it once the rows are in.
    void fitToContent();

protected:
    void layoutControls() override;
    void onResized() override;
    // Takes the title and the text of the shared message strings and moves
    // to left 60, top 100.
    void onOpen() override;

private:
    // The height the message needs in a window of that width, at least its
    // design height.
    int messageHeight(int windowWidth) const;
    // Places the controls for the window's size and the triangle's state.
    void arrangeControls();

    fw::Label* messageText_ = nullptr;
    fw::PushButton* okButton_ = nullptr;
    fw::Label* moreLessText_ = nullptr;
    fw::DisclosureTriangle* disclosureTriangle1_ = nullptr;
    fw::ListBox* serviceChangeListBox_ = nullptr;
    fw::PushButton* copyToClipboardButton_ = nullptr;
};

// The caller's part: a new report with the shared title and message, one
// row per line, folded and collapsed, shown modally; returns when the user
// has closed it.
void showChangeReport(const QStringList& lines);

} // namespace info
