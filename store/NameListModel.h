// One name list as an item model: the list views show its lines and never sort them.
#pragma once

#include "store/ListRules.h"

#include <QAbstractListModel>

#include <functional>

class NameListModel : public QAbstractListModel {
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    /// Room for the entries of a session: filing one never has to move the whole list to grow it.
    static constexpr qsizetype kSpareLines = 1024;

    int rowCount(const QModelIndex& parent = {}) const override;
    /// The index of a line, or an invalid one past the list. A view lays out a list by asking
    /// for every line's index, so this one checks the row itself instead of through rowCount
    /// and columnCount, as the base class does.
    QModelIndex index(int row, int column = 0, const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    /// Entry lines can be dragged out when MimeOfLine is set; headings never.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    /// What MimeOfLine gives for the first of the lines.
    QMimeData* mimeData(const QModelIndexList& indexes) const override;

    /// What an entry line carries when it is dragged out of the list (the window makes it
    /// from the line's entry), or null for none.
    std::function<QMimeData*(int row)> MimeOfLine;
    /// The types MimeOfLine gives.
    QStringList MimeTypesOfLines;

    const Lines& AllLines() const { return m_lines; }
    /// The positions of the heading lines, ascending.
    const std::vector<int>& HeadingRows() const { return m_headingRows; }
    int Count() const { return int(m_lines.size()); }
    /// The line at i, or the empty text past the end.
    QByteArray Line(int i) const { return i >= 0 && i < m_lines.size() ? m_lines[i] : QByteArray(); }
    /// The line as text.
    QString Text(int i) const;

    void Insert(int i, const QByteArray& line);
    void Remove(int i);
    void Append(const QByteArray& line) { Insert(Count(), line); }
    /// Replaces all lines at once.
    void SetLines(Lines lines);
    /// SetLines for lines whose heading rows (ListRules::HeadingRows) were found already, as the
    /// side files' readers find them in their own threads while the window is built.
    void SetLines(Lines lines, std::vector<int> headingRows);
    /// Takes all lines out for a replacement; the views see nothing until EndReplace.
    Lines BeginReplace();
    void EndReplace(Lines lines);
    /// EndReplace for lines whose heading rows were found already (in another thread).
    void EndReplace(Lines lines, std::vector<int> headingRows);

private:
    Lines m_lines;
    std::vector<int> m_headingRows;
};
