#pragma once

#include <QPoint>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace fw {

// A contextual menu built on the spot: items with a tag, "-" separators
// and submenus.
struct MenuSpec {
    struct Item {
        QString text; // "-" makes a separator; "&" is shown as it is
        QString tag = {};
        bool enabled = true;
        bool checked = false;
        std::vector<Item> children = {}; // a submenu when not empty
    };
    std::vector<Item> items;

    Item& add(const QString& text, const QString& tag = {})
    {
        items.push_back(Item { text, tag });
        return items.back();
    }
    void addSeparator() { items.push_back(Item { QStringLiteral("-") }); }
};

struct ChosenMenuItem {
    QString text;
    QString tag;
    bool operator==(const ChosenMenuItem&) const = default;
};

// Shows a contextual menu at a screen point and returns the chosen item.
// Production runs QMenu::exec with "&" escaped; tests script the choice.
class PopupChooser {
public:
    virtual ~PopupChooser() = default;
    virtual std::optional<ChosenMenuItem> choose(const MenuSpec& menu, QPoint globalPos) = 0;
};

// Through the installed chooser (nothing when none is installed).
std::optional<ChosenMenuItem> choosePopup(const MenuSpec& menu, QPoint globalPos);

} // namespace fw
