// The rows of the files page and the texts each role shows.
#include "pages/files/files_list_model.h"

#include "pages/files/model/file_size_text.h"
#include "render/qt/time_text.h"
#include "settings/time_column.h"
#include "settings/ui_messages.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace parlix::pages {

namespace {

QString ToQt(const std::u16string& text)
{
    return QString::fromStdU16String(text);
}

// In the locale's digits and decimal sign, as its spin boxes write numbers ("١٫٥ ميغابايت").
QString LocaleSizeText(std::int64_t bytes)
{
    return ToQt(FileSizeText(bytes, [](double value, int decimals) {
        return QLocale().toString(value, 'f', decimals).toStdU16String();
    }));
}

QString SizeText(const engine::ListItem& entry)
{
    const QString size = LocaleSizeText(static_cast<std::int64_t>(entry.File_Size()));
    if (entry.IsPending()) {
        return size;
    }
    return LocaleSizeText(static_cast<std::int64_t>(entry.File_SizeCompleted())) + QStringLiteral(" / ") + size;
}

QString DetailsText(const FileRow& row)
{
    const engine::ListItem& entry = row.entry;
    const QString separator = QStringLiteral("  ·  ");
    QString address = ToQt(entry.Name3);
    if (!entry.Name5.empty()) {
        address += QStringLiteral(" (") + ToQt(entry.Name5) + QLatin1Char(')');
    }
    // The sizes move while a transfer runs: they come before the address, which a narrow page
    // may cut (the tooltip shows it whole).
    const auto direction = row.outgoing ? settings::UiMessage::FileRecipient : settings::UiMessage::FileSender;
    // When the offer came, as the chat's time column writes times, beside the nick: neither moves
    // nor is cut by a narrow page.
    const QString when = render_qt::FormatTimeOfDayOrDate(row.recordedAt, settings::ReadTimeColumn().format);
    return ToQt(settings::FormatUiMessage(direction, {entry.Name1})) + separator + when + separator +
           SizeText(entry) + separator + address;
}

}  // namespace

int FilesListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant FilesListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const FileRow& row = m_rows[static_cast<std::size_t>(index.row())];
    const engine::ListItem& entry = row.entry;
    switch (role) {
    case Qt::DisplayRole:
        return ToQt(entry.Name2);
    case TagRole:
        return QVariant::fromValue<quint64>(entry.Ptr);
    case DetailsRole:
        return DetailsText(row);
    case ProgressRole:
        return static_cast<int>(std::lround(std::clamp(entry.ProgressValue(), 0.0, 1.0) * kProgressSteps));
    case PendingRole:
        return entry.IsPending();
    case StateRole:
        return ToQt(entry.Name4);
    case NoteRole:
        return ToQt(row.note);
    case SpeedRole:
        return ToQt(row.pace.speed);
    case TimeLeftRole:
        return ToQt(row.pace.left);
    case OpenableRole:
        return row.openable;
    default:
        return {};
    }
}

void FilesListModel::Apply(std::vector<RowsStep> steps)
{
    for (RowsStep& step : steps) {
        const auto first = m_rows.begin() + step.first;
        const int last = step.first + step.count - 1;
        switch (step.kind) {
        case RowsStep::Kind::Remove:
            beginRemoveRows({}, step.first, last);
            m_rows.erase(first, first + step.count);
            endRemoveRows();
            break;
        case RowsStep::Kind::Insert:
            beginInsertRows({}, step.first, last);
            m_rows.insert(first, std::make_move_iterator(step.rows.begin()), std::make_move_iterator(step.rows.end()));
            endInsertRows();
            break;
        case RowsStep::Kind::Change:
            std::move(step.rows.begin(), step.rows.end(), first);
            emit dataChanged(index(step.first), index(last));
            break;
        }
    }
}

}  // namespace parlix::pages
