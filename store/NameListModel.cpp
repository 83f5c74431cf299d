// The lines are Windows-1252 bytes; they become text only when a view asks for them.
#include "store/NameListModel.h"

#include "store/Cp1252.h"

#include <QMimeData>

int NameListModel::rowCount(const QModelIndex& parent) const
{
    // Lines have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : Count();
}

QModelIndex NameListModel::index(int row, int column, const QModelIndex& parent) const
{
    return row >= 0 && row < m_lines.size() && column == 0 && !parent.isValid() ? createIndex(row, 0) : QModelIndex();
}

QVariant NameListModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= Count())
        return {};
    return Text(index.row());
}

Qt::ItemFlags NameListModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractListModel::flags(index);
    if (MimeOfLine && index.isValid() && ListRules::IsEntryLine(Line(index.row())))
        f |= Qt::ItemIsDragEnabled;
    return f;
}

QStringList NameListModel::mimeTypes() const
{
    return MimeTypesOfLines;
}

QMimeData* NameListModel::mimeData(const QModelIndexList& indexes) const
{
    return MimeOfLine && !indexes.isEmpty() ? MimeOfLine(indexes.first().row()) : nullptr;
}

QString NameListModel::Text(int i) const
{
    return Cp1252::Decode(Line(i));
}

void NameListModel::Insert(int i, const QByteArray& line)
{
    beginInsertRows({}, i, i);
    m_lines.insert(i, line);
    // Headings at or after i move down one row with their lines. With headings at 0 and 4,
    // inserting a heading at 4 first makes them 0 and 5, then adds 4, giving 0, 4, 5.
    auto at = std::lower_bound(m_headingRows.begin(), m_headingRows.end(), i);
    for (auto r = at; r != m_headingRows.end(); ++r)
        ++*r;
    // Counting up moved no elements, so at still points to the ascending place for i.
    if (!ListRules::IsEntryLine(line))
        m_headingRows.insert(at, i);
    endInsertRows();
}

void NameListModel::Remove(int i)
{
    beginRemoveRows({}, i, i);
    m_lines.removeAt(i);
    auto at = std::lower_bound(m_headingRows.begin(), m_headingRows.end(), i);
    // The removed row's own entry goes before the later ones are lowered: headings 0, 4, 7 without
    // row 4 become 0, 6.
    if (at != m_headingRows.end() && *at == i)
        at = m_headingRows.erase(at);
    for (auto r = at; r != m_headingRows.end(); ++r)
        --*r;
    endRemoveRows();
}

void NameListModel::SetLines(Lines lines)
{
    // Found in a statement of its own, because the move in the call below may empty lines before
    // another argument reads them.
    std::vector<int> headingRows = ListRules::HeadingRows(lines);
    SetLines(std::move(lines), std::move(headingRows));
}

void NameListModel::SetLines(Lines lines, std::vector<int> headingRows)
{
    beginResetModel();
    m_lines = std::move(lines);
    m_lines.reserve(m_lines.size() + kSpareLines);
    m_headingRows = std::move(headingRows);
    endResetModel();
}

Lines NameListModel::BeginReplace()
{
    // The reset stays open until EndReplace, so each call needs one, even to put the old lines
    // back, as RebuildLists does when its reading stops early.
    beginResetModel();
    m_headingRows.clear();
    return std::exchange(m_lines, {});
}

void NameListModel::EndReplace(Lines lines)
{
    std::vector<int> headingRows = ListRules::HeadingRows(lines);
    EndReplace(std::move(lines), std::move(headingRows));
}

void NameListModel::EndReplace(Lines lines, std::vector<int> headingRows)
{
    // No beginResetModel here: this ends the reset that BeginReplace opened.
    m_lines = std::move(lines);
    m_lines.reserve(m_lines.size() + kSpareLines);
    m_headingRows = std::move(headingRows);
    endResetModel();
}
