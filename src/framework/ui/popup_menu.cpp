/*
 * Keeps a combo box's rows and selection in rows_ and index_, with Qt's model and current row
 * following them. Changes from code update rows_ and index_ first, then the Qt side inside
 * updateQt, and raise change last where the selection changed. A user's choice comes the other
 * way, through currentIndexChanged into userIndexChanged. The editable box adds lastText_, against
 * which noteText decides whether the text really changed.
 */
#include "framework/ui/popup_menu.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include "framework/exceptions.h"
#include "framework/text/display_text.h"

namespace fw {

namespace {

void checkRow(int row, int count, const char* what)
{
    if (row < 0 || row >= count)
        throw OutOfBoundsException(std::string(what) + ": row " + std::to_string(row) + " of " + std::to_string(count));
}

} // namespace

// --- RowModel ---

int RowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

QVariant RowModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    if (!index.isValid() || row >= shown_.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return shown_[row];
    // What Qt's combo box and its delegate test to draw a separator.
    if (role == Qt::AccessibleDescriptionRole && separator_[size_t(row)])
        return QStringLiteral("separator");
    return {};
}

Qt::ItemFlags RowModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= shown_.size() || separator_[size_t(index.row())])
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void RowModel::append(const QStringList& shown)
{
    // With no rows the inclusive range below would end before it starts, which Qt does not accept.
    // Three rows added to five announce 5 to 7.
    if (shown.isEmpty())
        return;
    const int first = int(shown_.size());
    beginInsertRows({}, first, first + int(shown.size()) - 1);
    shown_.append(shown);
    separator_.resize(size_t(shown_.size()), false);
    endInsertRows();
}

void RowModel::insert(int row, const QString& shown, bool separator)
{
    beginInsertRows({}, row, row);
    shown_.insert(row, shown);
    separator_.insert(separator_.begin() + row, separator);
    endInsertRows();
}

void RowModel::remove(int row)
{
    beginRemoveRows({}, row, row);
    shown_.removeAt(row);
    separator_.erase(separator_.begin() + row);
    endRemoveRows();
}

void RowModel::clear()
{
    beginResetModel();
    shown_.clear();
    separator_.clear();
    endResetModel();
}

// --- RowControl ---

RowControl::RowControl(QWidget* parent)
    : Control<QComboBox>(parent)
    , model_(new RowModel(this))
{
    setModel(model_);
    setFocusPolicy(Qt::StrongFocus);
    QComboBox::setCurrentIndex(-1);
    connect(this, &QComboBox::currentIndexChanged, this, [this](int row) {
        if (!updating_ && row != index_)
            userIndexChanged(row);
    });
}

void RowControl::userIndexChanged(int row)
{
    index_ = row < 0 || row >= listCount() ? -1 : row;
    change.raise();
}

void RowControl::updateQt(const std::function<void()>& fn)
{
    // Blocking the box's signals does not silence its line edit, a separate object; updating_
    // covers that one. The model's signals stay live, so the box still learns of the rows.
    updating_ = true;
    const bool blocked = blockSignals(true);
    fn();
    // Inserting into an empty box or removing the current row can move Qt's current row, so index_
    // is written back while the signals are still blocked.
    QComboBox::setCurrentIndex(index_);
    afterQtUpdate();
    blockSignals(blocked);
    updating_ = false;
    settled();
}

void RowControl::addRow(const QString& text)
{
    rows_.append(text);
    updateQt([&] { model_->append({ toDisplay(text) }); });
}

void RowControl::addRows(const QStringList& rows)
{
    rows_.append(rows);
    // One insertion of every row: a row at a time costs a model signal per
    // row, most of a rebuild of a list of 10,000 services.
    updateQt([&] {
        QStringList shown;
        shown.reserve(rows.size());
        for (const QString& text : rows)
            shown.append(toDisplay(text));
        model_->append(shown);
    });
}

void RowControl::addSeparator()
{
    // The stored "-" is what list() returns, while Qt gets an empty text and the separator flag. A
    // "-" passed to addRow becomes an ordinary row.
    rows_.append(QStringLiteral("-"));
    updateQt([&] { model_->insert(model_->rowCount(), QString(), true); });
}

void RowControl::insertRow(int row, const QString& text)
{
    // row may equal listCount(), which appends; hence the count plus one.
    if (row < 0 || row > listCount())
        checkRow(row, listCount() + 1, "insertRow");
    rows_.insert(row, text);
    // The selected row keeps its selection under a new number: with index_ at 2, an insertion at 1
    // makes it 3, and change is not raised.
    if (index_ >= row)
        ++index_;
    updateQt([&] { model_->insert(row, toDisplay(text), false); });
}

void RowControl::removeRow(int row)
{
    checkRow(row, listCount(), "removeRow");
    const bool lost = row == index_;
    rows_.removeAt(row);
    if (lost)
        index_ = -1;
    else if (index_ > row)
        --index_;
    updateQt([&] { model_->remove(row); });
    if (lost)
        change.raise();
}

void RowControl::deleteAllRows()
{
    const bool lost = index_ != -1;
    rows_.clear();
    index_ = -1;
    updateQt([&] { model_->clear(); });
    if (lost)
        change.raise();
}

QString RowControl::list(int row) const
{
    checkRow(row, listCount(), "list");
    return rows_[row];
}

void RowControl::setListIndex(int row)
{
    if (row != -1)
        checkRow(row, listCount(), "setListIndex");
    if (row == index_)
        return;
    index_ = row;
    updateQt([] {});
    change.raise();
}

void RowControl::wheelEvent(QWheelEvent* e)
{
    // An ignored event goes on to the parent, which can scroll with it.
    e->ignore();
}

void RowControl::mousePressEvent(QMouseEvent* e)
{
    const QPoint p = e->position().toPoint();
    if (mouseDown.raise(p.x(), p.y())) {
        e->accept();
        return;
    }
    QComboBox::mousePressEvent(e);
}

// --- PopupMenu ---

PopupMenu::PopupMenu(QWidget* parent)
    : RowControl(parent)
{
    setEditable(false);
}

QString PopupMenu::text() const
{
    return index_ >= 0 ? rows_[index_] : QString();
}

// --- ComboBox ---

ComboBox::ComboBox(QWidget* parent)
    : RowControl(parent)
{
    // Comes first because it creates the line edit that the completer call and the connection
    // below need.
    setEditable(true);
    setCompleter(nullptr);
    // Otherwise Enter would add the typed text to the model with no matching entry in rows_.
    setInsertPolicy(QComboBox::NoInsert);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        if (!updating_)
            noteText();
    });
    // activated also comes when the user picks the current row again, so picked is raised where
    // change is not.
    connect(this, &QComboBox::activated, this, [this](int row) {
        if (!updating_)
            picked.raise(row);
    });
}

void ComboBox::noteText()
{
    const QString now = text();
    if (now == lastText_)
        return;
    // Stored before raising, so a nested noteText, from a handler that calls setText, compares
    // with the new text.
    lastText_ = now;
    textChange.raise();
}

QString ComboBox::text() const
{
    return lineEdit()->text();
}

void ComboBox::setText(const QString& text)
{
    if (text == this->text())
        return;
    updating_ = true;
    const bool blocked = blockSignals(true);
    lineEdit()->setText(text);
    blockSignals(blocked);
    updating_ = false;
    noteText();
}

// lastText_ is left alone here; settled() then calls noteText, which raises textChange if the
// field now differs. In setListIndex that comes before change.
void ComboBox::afterQtUpdate()
{
    // Qt writes the current row into the field; with no row the text stays.
    if (index_ < 0)
        lineEdit()->setText(lastText_);
    else if (lineEdit()->text() != toDisplay(rows_[index_]))
        lineEdit()->setText(toDisplay(rows_[index_]));
}

} // namespace fw
